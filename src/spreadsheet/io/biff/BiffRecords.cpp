/*
 * Splits a BIFF byte stream into records, decodes and encodes the strings inside them, and
 * serializes records for writing. RecordStream::next hands out one record at a time and glues any
 * CONTINUE records onto the record before them. It notes where each of those CONTINUE records
 * began, so readUnicodeChars can read the flag byte that restarts a string at each seam. Byte
 * strings go through decodeCodePage, which uses iconv for most code pages and a built-in
 * Windows-1252 table for the rest. encodeCodePage writes only Windows-1252, and RecordWriter::end
 * splits an oversized body back into CONTINUE records.
 */
#include "BiffRecords.h"

#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>

namespace orvane::sheetfiles::biff {

bool RecordStream::next(Record &out)
{
    // With fewer than four bytes left there is no header to read. Leftover bytes short of a header
    // mark the stream truncated, while ending exactly on a record boundary does not.
    if (pos_ + 4 > stream_.size()) {
        if (pos_ < stream_.size()) truncated = true;
        return false;
    }
    auto header = [&](qsizetype at, quint16 &id, quint16 &len) {
        id = qFromLittleEndian<quint16>(stream_.data() + at);
        len = qFromLittleEndian<quint16>(stream_.data() + at + 2);
    };
    quint16 id, len;
    header(pos_, id, len);
    if (pos_ + 4 + len > stream_.size()) {
        truncated = true;
        return false;
    }
    out.id = id;
    out.offset = pos_;
    out.seams.clear();
    qsizetype end = pos_ + 4 + len;
    // Join the CONTINUE records that follow; most records have none.
    quint16 nid = 0, nlen = 0;
    // nid stays 0 when no full header follows, so the last record of the stream is never joined.
    if (end + 4 <= stream_.size()) header(end, nid, nlen);
    // A record with nothing to join views the stream directly, with no copy. A CONTINUE with no
    // record before it stands alone. A following CONTINUE whose data runs past the stream is left
    // for the next call, which then reports truncation.
    if (nid != rec::Continue || end + 4 + nlen > stream_.size() || id == rec::Continue) {
        out.data = stream_.sliced(pos_ + 4, len);
        pos_ = end;
        return true;
    }
    // Joined data lives in joined_, so the view handed out stays valid only until a later call
    // builds another joined record.
    joined_ = QByteArray(stream_.data() + pos_ + 4, len);
    while (end + 4 <= stream_.size()) {
        header(end, nid, nlen);
        if (nid != rec::Continue || end + 4 + nlen > stream_.size()) break;
        // A seam is the offset in the joined data where that CONTINUE's bytes begin. A 100-byte
        // record followed by CONTINUEs of 50 and 20 bytes gives seams 100 and 150.
        out.seams.push_back(joined_.size());
        joined_.append(stream_.data() + end + 4, nlen);
        end += 4 + nlen;
    }
    out.data = joined_;
    pos_ = end;
    return true;
}

namespace {
// Windows-1252's 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// These code pages skip iconv and use the built-in table in decodeCodePage.
bool isLatin1CodePage(int cp) { return cp == 1252 || cp == 0 || cp == 367 || cp == 0x8000; }

QString viaIconv(QByteArrayView bytes, int codePage)
{
    // Code page 1251, for example, becomes "CP1251". A name iconv does not know gives a null
    // string, which tells the caller to use the built-in table.
    const QByteArray name = "CP" + QByteArray::number(codePage);
    iconv_t cd = iconv_open("UTF-16LE", name.constData());
    if (cd == iconv_t(-1)) return QString();
    // UTF-16 needs at most four bytes per input byte, and a replaced byte needs two, so the buffer
    // holds a full conversion.
    QByteArray out(bytes.size() * 4 + 4, '\0');
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = size_t(bytes.size()), outLeft = size_t(out.size());
    char *o = out.data();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1)) {
            // A full output buffer stops decoding. Any other failure, an incomplete sequence at
            // the end included, goes to the replacement below.
            if (errno == E2BIG) break;
            // An undefined byte becomes U+FFFD and decoding goes on.
            ++in;
            --inLeft;
            if (outLeft < 2) break;
            *o++ = char(0xFD);
            *o++ = char(0xFF);
            outLeft -= 2;
        }
    }
    iconv_close(cd);
    return QString(reinterpret_cast<const QChar *>(out.constData()), (o - out.data()) / 2);
}
}

QString decodeCodePage(QByteArrayView bytes, int codePage)
{
    // Code page 1200 in an Excel 5.0/95 file: cell texts hold UTF-16 counted
    // in bytes, while some writers keep sheet and font names in 8 bits; the
    // zero high bytes of Latin text tell the two apart.
    int zeroHigh = 0;
    // Counts the zero bytes at odd offsets, which are the high bytes if the text is UTF-16LE.
    if (codePage == 1200)
        for (qsizetype i = 1; i < bytes.size(); i += 2) zeroHigh += bytes[i] == 0;
    // An even length with at least half the high bytes zero is read as UTF-16. "Ab" stored as 41
    // 00 62 00 gives zeroHigh 2, and 2*4 >= 4 holds. An 8-bit "Sheet1" gives zeroHigh 0 and falls
    // through.
    if (codePage == 1200 && bytes.size() % 2 == 0 && zeroHigh * 4 >= bytes.size()) {
        QString s(bytes.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < s.size(); ++i) s[i] = QChar(qFromLittleEndian<quint16>(bytes.data() + 2 * i));
        return s;
    }
    if (!isLatin1CodePage(codePage)) {
        const QString s = viaIconv(bytes, codePage);
        // An empty input is returned at once. Otherwise a null result means iconv refused the code
        // page, and the table below is used instead.
        if (!s.isNull() || bytes.isEmpty()) return s;
    }
    QString s(bytes.size(), Qt::Uninitialized);
    QChar *d = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const quint8 b = quint8(bytes[i]);
        // Bytes below 0x80 and from 0xA0 up keep their value as the code point; only 0x80..0x9F go
        // through the table.
        d[i] = QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
    }
    return s;
}

QByteArray encodeCodePage(const QString &text, int /*codePage*/, bool *lossy)
{
    // Written files always say Windows-1252.
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        char b = '?';
        // Each UTF-16 unit becomes exactly one byte, so the output is as long as the text, and a
        // surrogate pair becomes two '?'.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            b = char(c);
        } else {
            int k = 0;
            while (k < 32 && kCp1252High[k] != c) ++k;
            // The table's U+FFFD holes must not match, or a U+FFFD in the text would be written as
            // an undefined byte. Characters with no match stay '?' and set *lossy when a flag is
            // given.
            if (k < 32 && c != 0xFFFD) b = char(0x80 + k);
            else if (lossy) *lossy = true;
        }
        out[i] = b;
    }
    return out;
}

QString readUnicodeChars(ByteReader &r, int count, bool highByte, const std::vector<qsizetype> &seams)
{
    QString s;
    s.reserve(count);
    // Seams before the start belong to earlier fields and are passed over. A seam exactly at the
    // start is kept, so a string whose characters open a CONTINUE first reads that record's flag
    // byte.
    std::size_t seam = 0;
    while (seam < seams.size() && seams[seam] < r.pos()) ++seam;
    while (count > 0 && !r.bad) {
        // Characters up to the next seam; there a new flag byte says the width.
        const qsizetype limit = seam < seams.size() ? seams[seam] - r.pos() : r.remaining();
        const int width = highByte ? 2 : 1;
        // Wide characters are taken whole: 10 wide characters with the seam 7 bytes ahead read 3
        // here, and the seek below steps over the spare byte.
        const int here = int(std::min<qsizetype>(count, limit / width));
        const QByteArrayView b = r.bytes(qsizetype(here) * width);
        if (r.bad) break;
        if (highByte)
            for (int i = 0; i < here; ++i) s.append(QChar(qFromLittleEndian<quint16>(b.data() + 2 * i)));
        else
            for (int i = 0; i < here; ++i) s.append(QChar(char16_t(quint8(b[i]))));
        count -= here;
        if (count == 0) break;
        // Characters still owed with no seam left means the data ran out. The string read so far
        // is returned and the reader is marked bad.
        if (seam >= seams.size()) {
            r.bad = true;
            break;
        }
        r.seek(seams[seam]);
        ++seam;
        // Only bit 0 of the new flag byte is used; it sets the width for the rest of the string.
        highByte = r.u8() & 1;
    }
    return s;
}

QString readUnicodeString(ByteReader &r, bool shortCount, const std::vector<qsizetype> &seams)
{
    const int count = shortCount ? r.u8() : r.u16();
    const quint8 flags = r.u8();
    // Run and extension counts come before the characters, but their data is stored after them, so
    // it is skipped once the characters are read, without regard to seams.
    const int runs = (flags & 0x08) ? r.u16() : 0;
    const quint32 ext = (flags & 0x04) ? r.u32() : 0;
    QString s = readUnicodeChars(r, count, flags & 1, seams);
    r.skip(qsizetype(runs) * 4);
    r.skip(qsizetype(ext));
    return s;
}

QString readByteString(ByteReader &r, bool shortCount, int codePage)
{
    const int count = shortCount ? r.u8() : r.u16();
    // A count past the data gives an empty view and marks the reader bad, so the decoded string is
    // empty.
    return decodeCodePage(r.bytes(count), codePage);
}

void appendRecord(QByteArray &out, quint16 id, QByteArrayView body)
{
    char h[4];
    qToLittleEndian<quint16>(id, h);
    qToLittleEndian<quint16>(quint16(body.size()), h + 2);
    out.append(h, 4);
    out.append(body);
}

void RecordWriter::end(QByteArray &out, qsizetype maxData)
{
    // The do-while writes one record even for an empty body. A 5000-byte body with maxData 2080
    // goes out as 2080 bytes under the record's own id, then CONTINUE records of 2080 and 840
    // bytes.
    qsizetype at = 0;
    quint16 id = id_;
    do {
        const qsizetype n = std::min(maxData, body_.size() - at);
        appendRecord(out, id, QByteArrayView(body_).sliced(at, n));
        at += n;
        id = rec::Continue;
    } while (at < body_.size());
}

} // namespace orvane::sheetfiles::biff
