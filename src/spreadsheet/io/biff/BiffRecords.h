#pragma once
// The record layer of Excel's binary workbooks: a bounds-checked reader over
// record data, the record stream (with CONTINUE records joined to the record
// they continue, their seams kept for the strings that care), the record
// builder for writing, and the strings of each version.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtEndian>
#include <cstring>
#include <vector>

namespace orvane::sheetfiles::biff {

enum class Version { Biff4 = 4, Biff5 = 5, Biff8 = 8 };

namespace rec {
enum : quint16 {
    Formula = 0x0006, Eof = 0x000A, CalcMode = 0x000D, Name = 0x0018, ExternSheet = 0x0017,
    Window2Old = 0x003E, ExternName = 0x0023, DateMode = 0x0022, FilePass = 0x002F,
    Font = 0x0031, Continue = 0x003C, Window1 = 0x003D, CodePage = 0x0042, DefColWidth = 0x0055,
    ColInfo = 0x007D, Guts = 0x0080, WsBool = 0x0081, BoundSheet = 0x0085, Palette = 0x0092,
    StandardWidth = 0x0099, MulRk = 0x00BD, MulBlank = 0x00BE, RString = 0x00D6, Xf = 0x00E0,
    MergedCells = 0x00E5, Sst = 0x00FC, LabelSst = 0x00FD, ExtSst = 0x00FF, SupBook = 0x01AE,
    Dimensions = 0x0200, Blank = 0x0201, Number = 0x0203, Label = 0x0204, BoolErr = 0x0205,
    String = 0x0207, Row = 0x0208, Bof = 0x0809, Index = 0x020B, Array = 0x0221, Window2 = 0x023E,
    Rk = 0x027E, Style = 0x0293, Font4 = 0x0231, Name4 = 0x0218, Formula4 = 0x0406, Bof4 = 0x0409,
    Format = 0x041E, Xf4 = 0x0443, ShrFmla = 0x04BC, DefaultRowHeight = 0x0225, Bof3 = 0x0209,
    Bof2 = 0x0009, Country = 0x008C, UseSelfs = 0x0160,
};
}

// Reads little-endian fields; reading past the end yields zeros and sets
// `bad`, so callers check once after a group of fields.
class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(QByteArrayView data, qsizetype pos = 0) : data_(data), pos_(pos) {}
    quint8 u8() { return take(1) ? quint8(data_[pos_ - 1]) : 0; }
    quint16 u16() { return take(2) ? qFromLittleEndian<quint16>(data_.data() + pos_ - 2) : 0; }
    qint16 i16() { return qint16(u16()); }
    quint32 u32() { return take(4) ? qFromLittleEndian<quint32>(data_.data() + pos_ - 4) : 0; }
    double f64()
    {
        if (!take(8)) return 0;
        const quint64 bits = qFromLittleEndian<quint64>(data_.data() + pos_ - 8);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    QByteArrayView bytes(qsizetype n)
    {
        if (n < 0 || !take(n)) return {};
        return data_.sliced(pos_ - n, n);
    }
    void skip(qsizetype n) { if (n < 0 || !take(n)) bad = true; }
    qsizetype pos() const { return pos_; }
    void seek(qsizetype p) { pos_ = p <= data_.size() ? p : data_.size(); }
    qsizetype remaining() const { return data_.size() - pos_; }
    bool atEnd() const { return pos_ >= data_.size(); }
    bool bad = false;

private:
    bool take(qsizetype n)
    {
        if (n > data_.size() - pos_) {
            bad = true;
            pos_ = data_.size();
            return false;
        }
        pos_ += n;
        return true;
    }
    QByteArrayView data_;
    qsizetype pos_ = 0;
};

struct Record {
    quint16 id = 0;
    qsizetype offset = 0;           // where the record starts in the stream
    QByteArrayView data;            // the record's data, CONTINUE records joined
    std::vector<qsizetype> seams;   // offsets in `data` where a CONTINUE began
};

class RecordStream {
public:
    explicit RecordStream(QByteArrayView stream) : stream_(stream) {}
    // False at the end of the stream or when a record's length runs past it
    // (then `truncated` is set).
    bool next(Record &out);
    void seek(qsizetype offset) { pos_ = offset; }
    qsizetype pos() const { return pos_; }
    bool truncated = false;

private:
    QByteArrayView stream_;
    qsizetype pos_ = 0;
    QByteArray joined_;
};

// Strings. Byte strings (Excel 4.0, 5.0) are in the workbook's code page;
// Excel 97-2003 strings are Latin-1 or UTF-16 by a flag byte.
QString decodeCodePage(QByteArrayView bytes, int codePage);
QByteArray encodeCodePage(const QString &text, int codePage, bool *lossy);
// An Excel 97-2003 string of `count` characters at the reader's position,
// continuing across CONTINUE seams, each of which restarts with a flag byte.
QString readUnicodeChars(ByteReader &r, int count, bool highByte, const std::vector<qsizetype> &seams);
// XLUnicodeString (16-bit count) or ShortXLUnicodeString (8-bit count) with
// rich-text runs and phonetic data skipped.
QString readUnicodeString(ByteReader &r, bool shortCount, const std::vector<qsizetype> &seams = {});
QString readByteString(ByteReader &r, bool shortCount, int codePage);

// Builds records for writing.
class RecordWriter {
public:
    void begin(quint16 id) { id_ = id; body_.clear(); }
    RecordWriter &u8(quint8 v) { body_.append(char(v)); return *this; }
    RecordWriter &u16(quint16 v) { char b[2]; qToLittleEndian(v, b); body_.append(b, 2); return *this; }
    RecordWriter &u32(quint32 v) { char b[4]; qToLittleEndian(v, b); body_.append(b, 4); return *this; }
    RecordWriter &f64(double d) { quint64 bits; std::memcpy(&bits, &d, 8); char b[8]; qToLittleEndian(bits, b); body_.append(b, 8); return *this; }
    RecordWriter &bytes(QByteArrayView b) { body_.append(b); return *this; }
    QByteArray &body() { return body_; }
    // Appends the record to `out`, splitting data past `maxData` into CONTINUE records.
    void end(QByteArray &out, qsizetype maxData);

private:
    quint16 id_ = 0;
    QByteArray body_;
};

void appendRecord(QByteArray &out, quint16 id, QByteArrayView body);

} // namespace orvane::sheetfiles::biff
