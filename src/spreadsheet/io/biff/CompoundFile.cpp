/*
 * Reads and writes OLE2 compound files, the container that holds a workbook stream. Reading goes
 * through Reader: open() checks the header and loads the allocation table (FAT), the directory and
 * the mini allocation table. rootStreams() then lists the stream entries of the root storage.
 * streamData() follows a stream's chain either through the FAT in whole sectors or through the
 * mini FAT in 64-byte pieces of the mini stream, which is loaded on first use. open() must return
 * empty before any other Reader call. Writing lays every stream out in one pass with 512-byte
 * sectors and builds the header, tables and a directory tree around them.
 */
#include "CompoundFile.h"

#include <QtEndian>
#include <algorithm>

namespace orvane::sheetfiles::biff {

namespace {
// Allocation-table markers; a slot holding any other value names the next sector of its chain.
constexpr quint32 kFree = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kDifatSector = 0xFFFFFFFC;
// Marks an absent sibling or child link in a directory entry.
constexpr quint32 kNoStream = 0xFFFFFFFF;
// Header slots for allocation-sector indices; any further ones go into DIFAT sectors.
constexpr int kHeaderDifat = 109;
// Streams shorter than this many bytes are kept in the mini stream.
constexpr quint32 kMiniCutoff = 4096;
const char kSignature[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};

quint16 u16(const char *p) { return qFromLittleEndian<quint16>(p); }
quint32 u32(const char *p) { return qFromLittleEndian<quint32>(p); }

QString damaged(const char *why)
{
    return QStringLiteral("The compound file is damaged: %1.").arg(QLatin1String(why));
}

class Reader {
public:
    explicit Reader(QByteArrayView data) : data_(data) {}

    // Returns an empty string on success, otherwise a message; the tables below are only usable
    // after an empty return.
    QString open()
    {
        if (!isCompoundFile(data_) || data_.size() < 512)
            return QStringLiteral("The file is not an OLE2 compound file.");
        const char *h = data_.data();
        // Offsets 30 and 32 hold the sector and mini-sector sizes as powers of two: 9 gives
        // 512-byte sectors, 12 gives 4096, and mini sectors must be 64 bytes.
        const quint16 shift = u16(h + 30), miniShift = u16(h + 32);
        if (u16(h + 28) != 0xFFFE || (shift != 9 && shift != 12) || miniShift != 6)
            return damaged("its header is not valid");
        sectorSize_ = 1u << shift;
        // A last sector cut short reads as if padded with zeros.
        sectorCount_ = quint32((data_.size() - 1) / sectorSize_);
        // Example: a 1025-byte file with 512-byte sectors gives (1025 - 1) / 512 = 2 sectors after
        // the header, the second holding one real byte; a file no longer than one sector has only
        // its header.
        if (data_.size() <= qsizetype(sectorSize_)) sectorCount_ = 0;
        const quint32 fatSectors = u32(h + 44);
        // Each FAT sector needs a sector of the file, so a larger count is rejected before the
        // reserve below.
        if (fatSectors > sectorCount_) return damaged("its allocation table is larger than the file");

        // The allocation table's own sectors: 109 in the header, the rest in a chain of DIFAT sectors.
        std::vector<quint32> fatList;
        for (int i = 0; i < kHeaderDifat && fatList.size() < fatSectors; ++i)
            fatList.push_back(u32(h + 76 + 4 * i));
        // Offset 68 names the first DIFAT sector; each one holds sectorSize/4 - 1 FAT sector
        // indices and ends with the next DIFAT sector, so 512-byte sectors give 127 per DIFAT
        // sector.
        quint32 difat = u32(h + 68);
        const quint32 perDifat = sectorSize_ / 4 - 1;
        // Marks DIFAT sectors already read, so a looping chain ends with an error instead of
        // running forever.
        std::vector<bool> seen(sectorCount_, false);
        while (fatList.size() < fatSectors) {
            if (difat >= sectorCount_ || seen[difat]) return damaged("its sector list is broken");
            seen[difat] = true;
            const char *s = sector(difat);
            for (quint32 i = 0; i < perDifat && fatList.size() < fatSectors; ++i)
                fatList.push_back(u32(s + 4 * i));
            difat = u32(s + 4 * perDifat);
        }
        // The FAT is all its sectors joined, one 32-bit next-sector entry per four bytes, 128
        // entries per 512-byte sector.
        fat_.reserve(std::size_t(fatSectors) * (sectorSize_ / 4));
        for (quint32 f : fatList) {
            if (f >= sectorCount_) return damaged("an allocation sector lies outside the file");
            const char *s = sector(f);
            for (quint32 i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(u32(s + 4 * i));
        }

        QString err;
        // The directory chain starts at offset 48 and is read whole; each entry is 128 bytes, and
        // entry 0 is the root.
        directory_ = chainData(u32(h + 48), fat_, sectorSize_, &err);
        if (!err.isEmpty()) return err;
        if (directory_.size() < 128) return damaged("it has no directory");
        // The mini FAT is read only when the header gives a start (offset 60) and a nonzero sector
        // count (offset 64); otherwise miniFat_ stays empty and any non-empty small stream fails
        // at its first mini sector.
        const QByteArray miniFatBytes = u32(h + 60) == kEndOfChain || u32(h + 64) == 0
                                            ? QByteArray()
                                            : chainData(u32(h + 60), fat_, sectorSize_, &err);
        if (!err.isEmpty()) return err;
        for (qsizetype i = 0; i + 4 <= miniFatBytes.size(); i += 4)
            miniFat_.push_back(u32(miniFatBytes.constData() + i));
        // The cutoff comes from the header, so streams below it are read from the mini stream even
        // when it is not 4096.
        miniCutoff_ = u32(h + 56);
        return {};
    }

    // Streams of the root storage, walked without recursion and with every
    // entry visited at most once.
    std::vector<int> rootStreams(QString *err) const
    {
        std::vector<int> out;
        const int count = int(directory_.size() / 128);
        std::vector<bool> seen(std::size_t(count), false);
        // Offset 76 of the root is its child, the top of the tree of root-level entries; offsets
        // 68 and 72 of each entry are its left and right siblings. Children of sub-storages are
        // not followed.
        std::vector<quint32> todo{u32(entry(0) + 76)};
        while (!todo.empty()) {
            const quint32 i = todo.back();
            todo.pop_back();
            if (i == kNoStream) continue;
            // An index past the directory or one met twice means the tree is broken, and the whole
            // list is dropped.
            if (i >= quint32(count) || seen[i]) {
                *err = damaged("its directory is broken");
                return {};
            }
            seen[i] = true;
            const char *e = entry(int(i));
            // Type 2 marks a stream; other entry types are walked past but not returned.
            if (quint8(e[66]) == 2) out.push_back(int(i));
            todo.push_back(u32(e + 68));
            todo.push_back(u32(e + 72));
        }
        return out;
    }

    QString entryName(int i) const
    {
        const char *e = entry(i);
        // Offset 64 holds the name length in bytes including the terminating zero, capped at the
        // 64-byte name field; UTF-16 units are read up to a zero or that length.
        const int bytes = std::min<int>(u16(e + 64), 64);
        QString name;
        for (int k = 0; k + 1 < bytes; k += 2) {
            const QChar c(u16(e + k));
            if (c.isNull()) break;
            name.append(c);
        }
        return name;
    }

    // Returns the stream's bytes cut to its recorded size, or sets *err and returns empty. Not
    // const because it may load and cache the mini stream.
    QByteArray streamData(int i, QString *err)
    {
        const char *e = entry(i);
        quint64 size = u32(e + 120);
        if (sectorSize_ == 4096) size |= quint64(u32(e + 124)) << 32; // version 3 files leave the high half undefined
        // A size beyond the whole file cannot be met and is rejected before memory is reserved for
        // it.
        if (size > quint64(data_.size())) {
            *err = damaged("a stream is larger than the file");
            return {};
        }
        const quint32 start = u32(e + 116);
        QByteArray out;
        if (size < miniCutoff_) {
            // The mini stream is the root entry's chain in the FAT, loaded once and kept; isNull()
            // marks it as not yet loaded.
            if (miniStream_.isNull()) {
                const char *root = entry(0);
                miniStream_ = chainData(u32(root + 116), fat_, sectorSize_, err);
                if (!err->isEmpty()) return {};
                // An absent mini stream becomes an empty non-null array so later calls do not
                // reload it; reads from it then fail as outside the file.
                if (miniStream_.isNull()) miniStream_ = QByteArray("");
            }
            // Mini sector s is bytes s*64 to s*64+63 of the mini stream; the lambda returns null
            // past its end.
            out = chain(start, miniFat_, 64, size, err, [this](quint32 s) -> const char * {
                const qsizetype at = qsizetype(s) * 64;
                return at + 64 <= miniStream_.size() ? miniStream_.constData() + at : nullptr;
            });
        } else {
            out = chainData(start, fat_, sectorSize_, err, size);
        }
        return out;
    }

private:
    // A pointer into padded_ holds only until the next call that pads, so callers use it before
    // calling again.
    const char *sector(quint32 n) const
    {
        // Sector n starts after the header sector; the caller checked n < sectorCount_.
        const qsizetype at = qsizetype(n + 1) * sectorSize_;
        if (at + qsizetype(sectorSize_) <= data_.size()) return data_.data() + at;
        // The last sector may be cut short: read it padded.
        padded_ = QByteArray(data_.data() + at, data_.size() - at);
        padded_.resize(sectorSize_, '\0');
        return padded_.constData();
    }
    const char *entry(int i) const { return directory_.constData() + qsizetype(i) * 128; }

    // Follows a chain from start through table, taking unit bytes per link; size ~0 means read to
    // the end marker, otherwise stop once size bytes are held and trim the last piece. Example:
    // size 100 with 64-byte units takes 64, then 36 bytes.
    template <typename SectorAt>
    QByteArray chain(quint32 start, const std::vector<quint32> &table, quint32 unit, quint64 size, QString *err, SectorAt at)
    {
        QByteArray out;
        const bool whole = size == ~quint64(0);
        if (!whole) out.reserve(qsizetype(size));
        quint32 s = start;
        // Each link may be visited once; a repeat means the chain loops.
        std::vector<bool> seen(table.size(), false);
        while (s != kEndOfChain && (whole || quint64(out.size()) < size)) {
            if (s >= table.size() || seen[s]) {
                *err = damaged(s >= table.size() ? "a sector lies outside the file" : "a sector chain loops");
                return {};
            }
            seen[s] = true;
            const char *p = at(s);
            if (!p) {
                *err = damaged("a sector lies outside the file");
                return {};
            }
            const qsizetype take = whole ? qsizetype(unit) : qsizetype(std::min<quint64>(unit, size - quint64(out.size())));
            out.append(p, take);
            s = table[s];
        }
        // Reaching the end marker before size bytes means the directory entry claims more than the
        // chain holds.
        if (!whole && quint64(out.size()) < size) {
            *err = damaged("a stream is shorter than its size");
            return {};
        }
        return out;
    }

    QByteArray chainData(quint32 start, const std::vector<quint32> &table, quint32 unit, QString *err,
                         quint64 size = ~quint64(0))
    {
        // An empty chain with no size asked for gives a null array, which streamData uses to tell
        // an absent mini stream.
        if (start == kEndOfChain && size == ~quint64(0)) return {};
        return chain(start, table, unit, size, err, [this](quint32 s) -> const char * {
            return s < sectorCount_ ? sector(s) : nullptr;
        });
    }

    // Only a view is held; the caller's bytes must outlive the Reader.
    QByteArrayView data_;
    quint32 sectorSize_ = 512;
    quint32 sectorCount_ = 0;
    quint32 miniCutoff_ = kMiniCutoff;
    std::vector<quint32> fat_, miniFat_;
    QByteArray directory_, miniStream_;
    // Holds a short last sector padded to full size; mutable so that const sector() can fill it.
    mutable QByteArray padded_;
};

void put16(QByteArray &b, qsizetype at, quint16 v) { qToLittleEndian<quint16>(v, b.data() + at); }
void put32(QByteArray &b, qsizetype at, quint32 v) { qToLittleEndian<quint32>(v, b.data() + at); }

// Rounds up: 65 bytes in 64-byte units gives 2.
quint32 sectorsFor(qsizetype bytes, qsizetype unit) { return quint32((bytes + unit - 1) / unit); }
} // namespace

bool isCompoundFile(QByteArrayView data)
{
    // Only the eight-byte signature is checked.
    return data.size() >= 8 && std::equal(kSignature, kSignature + 8, data.data());
}

// Names are a priority list: the first entry of names that matches any root-level stream,
// case-insensitively, wins. Any error stops the search with out.error set; with no match the
// result carries a no-workbook message.
CompoundRead readCompoundStream(QByteArrayView data, const QStringList &names)
{
    CompoundRead out;
    Reader reader(data);
    out.error = reader.open();
    if (!out.ok()) return out;
    const std::vector<int> streams = reader.rootStreams(&out.error);
    if (!out.ok()) return out;
    for (const QString &wanted : names) {
        for (int i : streams) {
            const QString name = reader.entryName(i);
            if (name.compare(wanted, Qt::CaseInsensitive) != 0) continue;
            out.name = name;
            out.data = reader.streamData(i, &out.error);
            return out;
        }
    }
    out.error = QStringLiteral("The compound file holds no workbook.");
    return out;
}

// Streams shorter than 4096 bytes are packed into the mini stream, and the rest and all tables get
// consecutive sectors. The header, tables, data and directory are then written into one
// zero-filled buffer.
QByteArray writeCompoundFile(const std::vector<CompoundStream> &streams)
{
    constexpr qsizetype kSector = 512;
    const int n = int(streams.size());
    // Small streams go into the mini stream, 64 bytes a piece.
    QByteArray mini;
    std::vector<quint32> miniFat, start(std::size_t(n), kEndOfChain);
    std::vector<bool> inMini(std::size_t(n), false);
    for (int i = 0; i < n; ++i) {
        const QByteArray &d = streams[std::size_t(i)].data;
        // Empty streams take no sectors and keep kEndOfChain as their start.
        if (d.isEmpty() || quint32(d.size()) >= kMiniCutoff) continue;
        inMini[std::size_t(i)] = true;
        // Example: a 100-byte stream starting at mini sector 3 takes sectors 3 and 4, with entries
        // 4 then end of chain, and its data is padded to 128 bytes.
        const quint32 first = quint32(miniFat.size()), count = sectorsFor(d.size(), 64);
        start[std::size_t(i)] = first;
        for (quint32 k = 0; k < count; ++k) miniFat.push_back(k + 1 < count ? first + k + 1 : kEndOfChain);
        mini.append(d);
        mini.resize(qsizetype(miniFat.size()) * 64, '\0');
    }

    // Sector layout: big streams, the mini stream, the directory, the mini
    // allocation table, then the allocation table and its DIFAT sectors.
    std::vector<quint32> chainsStart, chainsCount;
    quint32 next = 0;
    // Hands out consecutive sectors and records each chain for the FAT; a zero-byte request takes
    // none and returns the end marker.
    auto place = [&](qsizetype bytes) {
        const quint32 first = next, count = sectorsFor(bytes, kSector);
        chainsStart.push_back(first);
        chainsCount.push_back(count);
        next += count;
        return count ? first : kEndOfChain;
    };
    for (int i = 0; i < n; ++i)
        if (!inMini[std::size_t(i)] && !streams[std::size_t(i)].data.isEmpty())
            start[std::size_t(i)] = place(streams[std::size_t(i)].data.size());
    const quint32 miniStart = place(mini.size());
    // One entry for the root plus one per stream.
    const quint32 dirEntries = quint32(n + 1);
    const quint32 dirStart = place(qsizetype(dirEntries) * 128);
    const quint32 miniFatStart = place(qsizetype(miniFat.size()) * 4);
    const quint32 miniFatSectors = sectorsFor(qsizetype(miniFat.size()) * 4, kSector);
    quint32 fatSectors = 0, difatSectors = 0;
    // The FAT must also cover its own sectors and the DIFAT sectors, so its size is repeated until
    // it stops changing. Example: 200 sectors need 2 FAT sectors, and 202 still fit in 2, so the
    // loop ends with no DIFAT.
    for (;;) {
        const quint32 total = next + fatSectors + difatSectors;
        const quint32 f = sectorsFor(qsizetype(total), kSector / 4);
        const quint32 d = f > kHeaderDifat ? sectorsFor(qsizetype(f - kHeaderDifat), kSector / 4 - 1) : 0;
        if (f == fatSectors && d == difatSectors) break;
        fatSectors = f;
        difatSectors = d;
    }
    const quint32 fatStart = next, difatStart = next + fatSectors;
    const quint32 total = next + fatSectors + difatSectors;

    // Slots not set below, including the tail of the last FAT sector, stay free.
    std::vector<quint32> fat(std::size_t(fatSectors) * (kSector / 4), kFree);
    for (std::size_t c = 0; c < chainsStart.size(); ++c)
        for (quint32 k = 0; k < chainsCount[c]; ++k)
            fat[chainsStart[c] + k] = k + 1 < chainsCount[c] ? chainsStart[c] + k + 1 : kEndOfChain;
    for (quint32 k = 0; k < fatSectors; ++k) fat[fatStart + k] = kFatSector;
    for (quint32 k = 0; k < difatSectors; ++k) fat[difatStart + k] = kDifatSector;

    // One extra sector holds the 512-byte header, so sector s starts at byte (s + 1) * 512.
    QByteArray out(qsizetype(total + 1) * kSector, '\0');
    auto sectorAt = [&](quint32 s) { return qsizetype(s + 1) * kSector; };
    // Header.
    std::copy(kSignature, kSignature + 8, out.data());
    // Minor version 0x3E and major version 3 go with 512-byte sectors (shift 9) and 64-byte mini
    // sectors (shift 6).
    put16(out, 24, 0x003E);
    put16(out, 26, 3);
    put16(out, 28, 0xFFFE);
    put16(out, 30, 9);
    put16(out, 32, 6);
    put32(out, 44, fatSectors);
    put32(out, 48, dirStart);
    put32(out, 56, kMiniCutoff);
    put32(out, 60, miniFatSectors ? miniFatStart : kEndOfChain);
    put32(out, 64, miniFatSectors);
    put32(out, 68, difatSectors ? difatStart : kEndOfChain);
    put32(out, 72, difatSectors);
    // The header lists the first 109 FAT sectors and marks its remaining slots free.
    for (int i = 0; i < kHeaderDifat; ++i)
        put32(out, 76 + 4 * i, quint32(i) < fatSectors ? fatStart + quint32(i) : kFree);
    // DIFAT sectors: the allocation sectors past the header's 109, chained.
    for (quint32 d = 0; d < difatSectors; ++d) {
        const qsizetype at = sectorAt(difatStart + d);
        for (quint32 k = 0; k < kSector / 4 - 1; ++k) {
            const quint32 f = kHeaderDifat + d * (kSector / 4 - 1) + k;
            put32(out, at + 4 * k, f < fatSectors ? fatStart + f : kFree);
        }
        put32(out, at + kSector - 4, d + 1 < difatSectors ? difatStart + d + 1 : kEndOfChain);
    }
    for (quint32 k = 0; k < fat.size(); ++k) put32(out, sectorAt(fatStart) + 4 * k, fat[k]);
    for (int i = 0; i < n; ++i)
        if (!inMini[std::size_t(i)] && !streams[std::size_t(i)].data.isEmpty())
            std::copy(streams[std::size_t(i)].data.begin(), streams[std::size_t(i)].data.end(), out.data() + sectorAt(start[std::size_t(i)]));
    if (!mini.isEmpty()) std::copy(mini.begin(), mini.end(), out.data() + sectorAt(miniStart));
    for (std::size_t k = 0; k < miniFat.size(); ++k) put32(out, sectorAt(miniFatStart) + qsizetype(4 * k), miniFat[k]);

    // Directory: the root, then the streams as one balanced tree of
    // siblings ordered as the format compares names (length, then upper case).
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) order[std::size_t(i)] = i;
    // Siblings sort by name length first, then by upper-cased name, so "Book" comes before
    // "Workbook" whatever the letters.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const QString &x = streams[std::size_t(a)].name, &y = streams[std::size_t(b)].name;
        return x.size() != y.size() ? x.size() < y.size() : x.toUpper() < y.toUpper();
    });
    const qsizetype dir = sectorAt(dirStart);
    // Names are cut to 31 UTF-16 units, and the length field counts bytes with the terminator, so
    // "Workbook" stores 18. All three links start empty and are set by the tree pass.
    auto writeEntry = [&](int index, const QString &name, quint8 type, quint32 first, quint32 size) {
        const qsizetype e = dir + qsizetype(index) * 128;
        const int len = int(std::min<qsizetype>(name.size(), 31));
        for (int k = 0; k < len; ++k) put16(out, e + 2 * k, name.at(k).unicode());
        put16(out, e + 64, quint16((len + 1) * 2));
        out[e + 66] = char(type);
        out[e + 67] = 1; // black
        put32(out, e + 68, kNoStream);
        put32(out, e + 72, kNoStream);
        put32(out, e + 76, kNoStream);
        put32(out, e + 116, first);
        put32(out, e + 120, size);
    };
    // The root's chain is the mini stream, and its size is the padded mini stream length.
    writeEntry(0, QStringLiteral("Root Entry"), 5, mini.isEmpty() ? kEndOfChain : miniStart, quint32(mini.size()));
    for (int i = 0; i < n; ++i)
        writeEntry(i + 1, streams[std::size_t(i)].name, 2, start[std::size_t(i)], quint32(streams[std::size_t(i)].data.size()));
    // Balanced tree over the sorted order; entries below the top are red so
    // every path holds one black node (exact for up to three streams).
    std::vector<std::pair<int, int>> spans{{0, n - 1}};
    // Ranges of the sorted order are handled breadth first. Each puts its middle entry into its
    // recorded slot, a byte offset in out that starts as the root's child field. It then queues
    // its left half for that entry's left link and its right half for the right link. Example:
    // with sorted A, B, C, B goes under the root and stays black, and A and C become its red
    // siblings.
    std::vector<quint32> parentSlot{quint32(dir + 76)};
    for (std::size_t k = 0; k < spans.size(); ++k) {
        const auto [lo, hi] = spans[k];
        // An empty range leaves its slot at kNoStream.
        if (lo > hi) continue;
        const int mid = (lo + hi) / 2;
        const int entryIndex = order[std::size_t(mid)] + 1;
        put32(out, parentSlot[k], quint32(entryIndex));
        const qsizetype e = dir + qsizetype(entryIndex) * 128;
        if (k > 0) out[e + 67] = 0;
        spans.push_back({lo, mid - 1});
        parentSlot.push_back(quint32(e + 68));
        spans.push_back({mid + 1, hi});
        parentSlot.push_back(quint32(e + 72));
    }
    return out;
}

} // namespace orvane::sheetfiles::biff
