/*
 * Reads and writes the zip containers of office files. ZipReader::open finds the end record, walks
 * the central directory into entries and a name index, and skips encrypted entries; stream then
 * finds an entry's local header, charges its stated size against the inflate budget and hands
 * stored bytes, or inflated pieces, to a sink while checking size and CRC. ZipWriter::add writes
 * each local header and its data while noting offsets, and finish, called last, writes the central
 * directory and end record. A write failure sticks in failed_, and sizes and offsets are all
 * 32-bit.
 */
#include "ZipArchive.h"

#include <QIODevice>
#include <zlib.h>

#include <cstring>

namespace orvane::sheetfiles {

namespace {
// Little-endian reads; callers check the bounds first.
quint16 u16(const char *p) { return quint16(quint8(p[0]) | quint8(p[1]) << 8); }
quint32 u32(const char *p) { return quint32(u16(p)) | quint32(u16(p + 2)) << 16; }

void putU16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}
void putU32(QByteArray &b, quint32 v)
{
    putU16(b, quint16(v & 0xffff));
    putU16(b, quint16(v >> 16));
}

const QString kDamaged = QStringLiteral("The file is damaged: its zip container cannot be read.");
// Bounds the directory walk and the entries reserved ahead of it.
constexpr int kMaxEntries = 100000;
} // namespace

bool ZipReader::open(QByteArrayView data, QString &error)
{
    data_ = data;
    entries_.clear();
    index_.clear();
    const qint64 n = data.size();
    // Under 22 bytes there is no room even for the end record.
    if (n < 22 || !data.startsWith("PK")) {
        error = QStringLiteral("The file is not a zip archive.");
        return false;
    }
    // The end record lies in the last 22 + 65535 bytes (after an optional comment).
    const char *p = data.data();
    qint64 eocd = -1;
    // Scans backwards from the last place the 22-byte record can start, so the last signature
    // wins; a 100-byte file starts at offset 78.
    for (qint64 i = n - 22; i >= 0 && i >= n - 22 - 65535; --i) {
        if (p[i] == 'P' && p[i + 1] == 'K' && p[i + 2] == 5 && p[i + 3] == 6) {
            eocd = i;
            break;
        }
    }
    if (eocd < 0) {
        error = kDamaged;
        return false;
    }
    // Entry count, directory size and directory offset sit at 10, 12 and 16 in the end record; the
    // directory must end before that record, checked in 64 bits so the sum cannot wrap.
    const quint32 count = u16(p + eocd + 10);
    const qint64 dirSize = u32(p + eocd + 12), dirOffset = u32(p + eocd + 16);
    if (count > kMaxEntries || dirOffset + dirSize > eocd) {
        error = kDamaged;
        return false;
    }
    qint64 at = dirOffset;
    entries_.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        // Each central header is at least 46 bytes and must start with its signature, or the whole
        // archive is refused.
        if (at + 46 > eocd || std::memcmp(p + at, "PK\1\2", 4) != 0) {
            error = kDamaged;
            return false;
        }
        Entry e;
        const quint16 flags = u16(p + at + 8);
        e.method = u16(p + at + 10);
        e.crc = u32(p + at + 16);
        e.packed = u32(p + at + 20);
        e.size = u32(p + at + 24);
        const qint64 nameLen = u16(p + at + 28), extraLen = u16(p + at + 30), commentLen = u16(p + at + 32);
        e.localOffset = u32(p + at + 42);
        if (at + 46 + nameLen + extraLen + commentLen > eocd) {
            error = kDamaged;
            return false;
        }
        const QByteArrayView rawName(p + at + 46, nameLen);
        // Flag bit 11 marks UTF-8 names; others are taken as Latin-1.
        const QString name = (flags & 0x800) ? QString::fromUtf8(rawName) : QString::fromLatin1(rawName);
        at += 46 + nameLen + extraLen + commentLen;
        // The offset has already moved past the entry, so the walk continues; a later stream of
        // that name reports it missing.
        if (flags & 1) // encrypted parts are not read
            continue;
        index_.insert(name, int(entries_.size()));
        entries_.push_back(e);
    }
    return true;
}

bool ZipReader::stream(const QString &name, const std::function<bool(QByteArrayView, bool)> &sink, QString &error)
{
    const auto it = index_.constFind(name);
    if (it == index_.constEnd()) {
        error = QStringLiteral("The file is damaged: part \"%1\" is missing.").arg(name);
        return false;
    }
    const Entry &e = entries_[std::size_t(*it)];
    const qint64 n = data_.size();
    const char *p = data_.data();
    if (e.localOffset + 30 > n || std::memcmp(p + e.localOffset, "PK\3\4", 4) != 0) {
        error = kDamaged;
        return false;
    }
    // The name and extra lengths are read from the local header, since they can differ from the
    // directory's.
    const qint64 start = e.localOffset + 30 + u16(p + e.localOffset + 26) + u16(p + e.localOffset + 28);
    if (start + e.packed > n) {
        error = kDamaged;
        return false;
    }
    // Charged with the declared size before any inflating; inflation then holds the part to that
    // size. Each read of a part is charged again.
    if (e.size > budget_) {
        error = QStringLiteral("The file inflates to more than Tabulon opens.");
        return false;
    }
    budget_ -= e.size;
    // A stored part must have equal sizes and a matching CRC before the sink sees it, and goes in
    // one call marked last.
    if (e.method == 0) {
        if (e.packed != e.size
            || crc32(0, reinterpret_cast<const Bytef *>(p + start), uInt(e.size)) != e.crc) {
            error = kDamaged;
            return false;
        }
        return sink(QByteArrayView(p + start, e.size), true);
    }
    if (e.method != 8) {
        error = QStringLiteral("The file uses a compression Tabulon cannot read.");
        return false;
    }
    // Inflated a piece at a time into the reader: the part never has to be
    // in memory whole. It must come to exactly the size the directory
    // states, with its checksum: a part that inflates to more (or less) is
    // damaged, whatever it claims.
    z_stream z{};
    // Negative window bits: raw deflate, without the zlib header zip leaves out.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        error = kDamaged;
        return false;
    }
    constexpr qsizetype kPiece = 1 << 20;
    QByteArray piece(kPiece, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(p + start));
    qint64 inLeft = e.packed, produced = 0;
    uLong crc = crc32(0, nullptr, 0);
    bool ok = true, ended = false;
    while (ok && !ended) {
        // Input goes in steps of up to 1 GiB because avail_in is a uInt; each pass refills the 1
        // MiB output piece.
        const uInt inStep = uInt(std::min<qint64>(inLeft, 1 << 30));
        z.avail_in = inStep;
        z.next_out = reinterpret_cast<Bytef *>(piece.data());
        z.avail_out = uInt(kPiece);
        const int rc = inflate(&z, Z_NO_FLUSH);
        inLeft -= inStep - z.avail_in;
        const qsizetype got = kPiece - qsizetype(z.avail_out);
        produced += got;
        // Damaged on a zlib error, on more output than declared, or on a pass that produced
        // nothing without ending.
        if ((rc != Z_OK && rc != Z_STREAM_END) || produced > e.size || (got == 0 && rc != Z_STREAM_END)) {
            ok = false;
            break;
        }
        ended = rc == Z_STREAM_END;
        crc = crc32(crc, reinterpret_cast<const Bytef *>(piece.constData()), uInt(got));
        // Size and CRC can only be checked at the end, after earlier pieces have reached the sink,
        // so a sink must be ready for stream to fail after taking data.
        if (ended && (produced != e.size || crc != e.crc)) {
            ok = false;
            break;
        }
        // An empty final piece is still delivered, so on success the sink always gets one call
        // marked last.
        if ((got > 0 || ended) && !sink(QByteArrayView(piece.constData(), got), ended)) {
            inflateEnd(&z);
            // error is left as the sink set it.
            return false; // the sink said why
        }
    }
    inflateEnd(&z);
    if (!ok) error = kDamaged;
    return ok;
}

bool ZipReader::read(const QString &name, QByteArray &out, QString &error)
{
    out.clear();
    return stream(name, [&](QByteArrayView chunk, bool) {
        out.append(chunk);
        return true;
    }, error);
}

bool ZipWriter::put(QByteArrayView bytes)
{
    if (failed_) return false;
    if (out_.write(bytes.data(), bytes.size()) != bytes.size()) failed_ = true;
    written_ += bytes.size();
    return !failed_;
}

bool ZipWriter::add(const QString &name, QByteArrayView data, bool compress)
{
    if (failed_) return false;
    // Part sizes and local offsets must fit the 32-bit fields of the headers.
    if (data.size() >= (qsizetype(1) << 32) - 1 || written_ >= (qint64(1) << 32) - 1) {
        failed_ = true; // past what a zip without 64-bit extensions holds
        return false;
    }
    Entry e;
    e.name = name.toUtf8();
    e.size = quint32(data.size());
    e.crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(data.data()), uInt(data.size())));
    // Where this entry's local header starts, repeated later in the central directory.
    e.localOffset = quint32(written_);
    QByteArray packed;
    // Empty data is never deflated.
    if (compress && !data.isEmpty()) {
        z_stream z{};
        // Level 1: these parts are repetitive markup that deflates well at
        // any level; the faster level keeps saving large sheets quick.
        if (deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            failed_ = true;
            return false;
        }
        // deflateBound is the worst-case output, so one Z_FINISH call must end the stream;
        // anything short of that fails the archive.
        packed.resize(qsizetype(deflateBound(&z, uLong(data.size()))));
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
        z.avail_in = uInt(data.size());
        z.next_out = reinterpret_cast<Bytef *>(packed.data());
        z.avail_out = uInt(packed.size());
        const int rc = deflate(&z, Z_FINISH);
        packed.resize(qsizetype(z.total_out));
        deflateEnd(&z);
        if (rc != Z_STREAM_END) {
            failed_ = true;
            return false;
        }
        e.method = 8;
    } else {
        packed = QByteArray(data.data(), data.size());
    }
    e.packed = quint32(packed.size());
    QByteArray head;
    putU32(head, 0x04034b50);
    putU16(head, 20);
    putU16(head, 0x800); // names in UTF-8
    putU16(head, e.method);
    putU16(head, 0);
    putU16(head, 0x21); // 1980-01-01
    putU32(head, e.crc);
    putU32(head, e.packed);
    putU32(head, e.size);
    putU16(head, quint16(e.name.size()));
    putU16(head, 0);
    head.append(e.name);
    // A failed put sets failed_, which the return below reports.
    put(head);
    put(packed);
    entries_.push_back(std::move(e));
    return !failed_;
}

bool ZipWriter::finish()
{
    // The central directory starts where the last part ended; each record repeats an entry's
    // fields and local offset, with no extra field, comment or attributes.
    const qint64 dirStart = written_;
    QByteArray dir;
    for (const Entry &e : entries_) {
        putU32(dir, 0x02014b50);
        putU16(dir, 20);
        putU16(dir, 20);
        putU16(dir, 0x800);
        putU16(dir, e.method);
        putU16(dir, 0);
        putU16(dir, 0x21);
        putU32(dir, e.crc);
        putU32(dir, e.packed);
        putU32(dir, e.size);
        putU16(dir, quint16(e.name.size()));
        putU16(dir, 0);
        putU16(dir, 0);
        putU16(dir, 0);
        putU16(dir, 0);
        putU32(dir, 0);
        putU32(dir, e.localOffset);
        dir.append(e.name);
    }
    const quint32 dirLength = quint32(dir.size());
    // End record: disk numbers 0, the entry count twice, the directory's length and start, and no
    // comment.
    putU32(dir, 0x06054b50);
    putU16(dir, 0);
    putU16(dir, 0);
    putU16(dir, quint16(entries_.size()));
    putU16(dir, quint16(entries_.size()));
    putU32(dir, dirLength);
    putU32(dir, quint32(dirStart));
    putU16(dir, 0);
    return put(dir);
}

} // namespace orvane::sheetfiles
