/*
 * Reads and writes the fixed-layout option records of the two programs. Each field sits at a set
 * offset, numbers little-endian, text as a length byte followed by Windows-1252 bytes. The read
 * functions load the whole file and decode it after a size check. encode builds a zero-filled
 * record, and write hands it to AtomicSave so the file is replaced whole or left as it was.
 */
#include "OptionsRecord.h"

#include "Windows1252.h"

#include <QFile>
#include "AtomicSave.h"
#include <QtEndian>

namespace {

QString readShortString(const QByteArray &b, int offset, int maxChars)
{
    // The length byte is capped at the field size, so a byte of 200 in a 50-byte field reads 50
    // bytes; this relies on the caller's size check for the bytes it reads.
    const int len = std::min<int>(static_cast<unsigned char>(b[offset]), maxChars);
    return Windows1252::decode(QByteArrayView(b.constData() + offset + 1, len));
}

void writeShortString(QByteArray &b, int offset, int maxChars, const QString &s)
{
    // Text is cut to maxChars bytes after encoding; the record is zero-filled, so the rest of the
    // field stays zero.
    const QByteArray bytes = Windows1252::encode(s).left(maxChars);
    b[offset] = static_cast<char>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), b.begin() + offset + 1);
}

int32_t i32(const QByteArray &b, int offset) { return qFromLittleEndian<qint32>(b.constData() + offset); }
int16_t i16(const QByteArray &b, int offset) { return qFromLittleEndian<qint16>(b.constData() + offset); }
uint8_t u8(const QByteArray &b, int offset) { return static_cast<uint8_t>(b[offset]); }
void put32(QByteArray &b, int offset, int32_t v) { qToLittleEndian<qint32>(v, b.data() + offset); }
void put16(QByteArray &b, int offset, int16_t v) { qToLittleEndian<qint16>(v, b.data() + offset); }

QString shortRecordMessage() { return QStringLiteral("Read beyond end of file"); }

QByteArray readFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    return file.readAll();
}

}

namespace OptionsRecord {

Result<QuillmarkOptions> decodeQuillmark(const QByteArray &b)
{
    if (b.size() < QuillmarkOptions::kSize)
        return Result<QuillmarkOptions>::failure(shortRecordMessage());
    // Bytes 121 to 123 after the zoom step are not read; 129 and 131 are held so encode writes
    // them back unchanged.
    QuillmarkOptions o;
    o.fontName = readShortString(b, 0, 50);
    o.folder = readShortString(b, 51, 50);
    o.spellingLanguage = readShortString(b, 102, 13);
    o.fontSize = i32(b, 116);
    o.zoomStep = u8(b, 120);
    o.textWidth = i32(b, 124);
    o.afrikaansHelp = u8(b, 128) != 0;
    o.reserved129 = u8(b, 129);
    o.rightToLeft = u8(b, 130) != 0;
    o.reserved131 = u8(b, 131);
    o.marginTop = i32(b, 132);
    o.marginRight = i32(b, 136);
    o.marginBottom = i32(b, 140);
    o.marginLeft = i32(b, 144);
    return o;
}

Result<TabulonOptions> decodeTabulon(const QByteArray &b)
{
    if (b.size() < TabulonOptions::kSize)
        return Result<TabulonOptions>::failure(shortRecordMessage());
    TabulonOptions o;
    o.fontName = readShortString(b, 0, 50);
    o.folder = readShortString(b, 51, 50);
    // Bytes 102 and 103 are not read; the font size starts at 104 and the scale is a 16-bit value.
    o.fontSize = i32(b, 104);
    o.viewScale = i16(b, 108);
    o.afrikaansHelp = u8(b, 112) != 0;
    return o;
}

QByteArray encode(const QuillmarkOptions &o)
{
    QByteArray b(QuillmarkOptions::kSize, '\0');
    writeShortString(b, 0, 50, o.fontName);
    writeShortString(b, 51, 50, o.folder);
    writeShortString(b, 102, 13, o.spellingLanguage);
    put32(b, 116, o.fontSize);
    b[120] = static_cast<char>(o.zoomStep);
    put32(b, 124, o.textWidth);
    b[128] = o.afrikaansHelp ? 1 : 0;
    b[129] = static_cast<char>(o.reserved129);
    b[130] = o.rightToLeft ? 1 : 0;
    b[131] = static_cast<char>(o.reserved131);
    put32(b, 132, o.marginTop);
    put32(b, 136, o.marginRight);
    put32(b, 140, o.marginBottom);
    put32(b, 144, o.marginLeft);
    return b;
}

QByteArray encode(const TabulonOptions &o)
{
    QByteArray b(TabulonOptions::kSize, '\0');
    writeShortString(b, 0, 50, o.fontName);
    writeShortString(b, 51, 50, o.folder);
    put32(b, 104, o.fontSize);
    put16(b, 108, o.viewScale);
    b[112] = o.afrikaansHelp ? 1 : 0;
    return b;
}

Result<QuillmarkOptions> readQuillmark(const QString &path)
{
    QString error;
    const QByteArray bytes = readFile(path, &error);
    // The error text, not an empty result, tells a failed open apart from an empty file, which
    // decode then refuses as short.
    if (!error.isEmpty())
        return Result<QuillmarkOptions>::failure(error);
    return decodeQuillmark(bytes);
}

Result<TabulonOptions> readTabulon(const QString &path)
{
    QString error;
    const QByteArray bytes = readFile(path, &error);
    if (!error.isEmpty())
        return Result<TabulonOptions>::failure(error);
    return decodeTabulon(bytes);
}

Status write(const QString &path, const QByteArray &record)
{
    orvane::AtomicSave file(path);
    // The steps stop at the first failure, whose reason AtomicSave keeps; a QSaveFile that is
    // never committed discards its temporary file, so the old options stay.
    if (!file.open() || !file.write(record) || !file.commit())
        return Status::failure(file.errorString());
    return Status::success();
}

// For a 1280-pixel screen the text width is 880; below 800 pixels it stays at 400.
QuillmarkOptions defaultQuillmark(int screenWidth)
{
    QuillmarkOptions o;
    o.fontName = QStringLiteral("Arial");
    o.fontSize = 12;
    o.zoomStep = 1;
    // Side panels of 200 pixels each leave the rest of the screen to the text.
    o.textWidth = std::max(400, screenWidth - 400);
    o.marginTop = o.marginRight = o.marginBottom = o.marginLeft = 25;
    o.spellingLanguage = QStringLiteral("British");
    return o;
}

TabulonOptions defaultTabulon()
{
    TabulonOptions o;
    o.fontName = QStringLiteral("Arial");
    o.fontSize = 10;
    o.viewScale = 100;
    return o;
}

}
