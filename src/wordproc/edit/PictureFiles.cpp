/*
 * Loads picture files into a `LoadedPicture` and places one in a text document at a cursor. `load`
 * picks a reader from the file's first bytes, not its suffix, and sends PNG to `loadPng`. Before
 * decoding, both check the header's pixel size against `PictureLimits`, and `load` also refuses
 * truncated data. A successful load yields a 32-bit `QImage` and, for PNG and JPEG, the file's own
 * bytes with their kind. `insert` then registers the image as a document resource and attaches
 * those bytes as format properties so they can be saved unchanged.
 */
#include "PictureFiles.h"

#include "PngUnit.h"
#include "RtfFormatProperties.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <QUuid>
#include <QtEndian>

#include <cstdlib>

namespace {

// 256 MiB, that is 268,435,456 bytes; larger files are refused before any of their bytes are read.
constexpr qint64 kMaxFileBytes = qint64(256) << 20;

// Every read failure names only the file's name, not its folder, followed by the reason.
QString cannotRead(const QString &path, const QString &why)
{
    return QStringLiteral("Cannot read the picture \"%1\": %2").arg(QFileInfo(path).fileName(), why);
}

// Fails in three places: opening, the size cap, and an error raised while reading, so a short read
// is never passed on as a whole file.
Result<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QByteArray>::failure(cannotRead(path, file.errorString()));
    // Checked on the reported size before readAll, so an oversized file never lands in memory.
    if (file.size() > kMaxFileBytes)
        return Result<QByteArray>::failure(cannotRead(path, QStringLiteral("the file is too large.")));
    QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError)
        return Result<QByteArray>::failure(cannotRead(path, file.errorString()));
    return bytes;
}

QString tooLarge(const QString &path, QSize size)
{
    return QStringLiteral("The picture \"%1\" is too large to insert (%2 x %3 pixels).")
        .arg(QFileInfo(path).fileName())
        .arg(size.width())
        .arg(size.height());
}

// Both sides must be positive and within maxSide, and their product within maxPixels. With the
// defaults, 10000 x 10000 is refused: 100,000,000 pixels exceeds 67,108,864, although each side is
// under 32767. The product is taken in 64 bits so it cannot overflow int.
bool withinLimits(QSize size, const PictureLimits &limits)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= limits.maxSide && size.height() <= limits.maxSide
           && qint64(size.width()) * size.height() <= limits.maxPixels;
}

// Whether the data runs to the end of its picture. JPEG: an end-of-image
// marker after the first scan (inside scan data every 0xFF byte is
// followed by 0x00 or a restart marker, so FF D9 is only ever the marker).
// GIF: the trailer byte 0x3B after the last image block.
bool complete(const QByteArray &bytes, const QByteArray &format)
{
    // Data cut off before the first scan has no FF DA, so it counts as incomplete.
    if (format == "jpeg") {
        const qsizetype scan = bytes.indexOf(QByteArrayLiteral("\xFF\xDA"));
        return scan >= 0 && bytes.indexOf(QByteArrayLiteral("\xFF\xD9"), scan) > scan;
    }
    if (format == "gif") {
        // Trailing padding after the trailer is tolerated.
        qsizetype end = bytes.size();
        while (end > 0 && bytes[end - 1] == '\0')
            --end;
        return end > 0 && bytes[end - 1] == '\x3B';
    }
    // Thirty-four bytes cover every header field read below, up to the compression word at offset
    // 30.
    if (format == "bmp" && bytes.size() >= 34) {
        // Uncompressed rows must all be there: offset of the pixels plus the padded rows.
        auto le32 = [&bytes](int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
        auto le16 = [&bytes](int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
        const quint32 headerSize = le32(14);
        if (headerSize < 40)
            return true; // the old small header: Qt checks those itself
        const qint64 width = qint32(le32(18));
        // A negative height marks top-down rows; the row count is its magnitude either way.
        const qint64 height = std::abs(qint64(qint32(le32(22))));
        const int bits = le16(28);
        const quint32 compression = le32(30);
        // Only uncompressed (0) and bit-field (3) pixels have fixed-length rows; other
        // compressions cannot be measured this way and are accepted.
        if (compression != 0 && compression != 3)
            return true;
        // Rows are padded to whole 32-bit words: a row 3 pixels wide at 24 bits holds 72 bits, (72
        // + 31) / 32 = 3 words, so 12 bytes.
        const qint64 rowBytes = ((width * bits + 31) / 32) * 4;
        // The word at offset 10 is where the pixels begin. With it at 54, a 3 x 2 picture at 24
        // bits needs at least 54 + 12 * 2 = 78 bytes.
        return qint64(bytes.size()) >= qint64(le32(10)) + rowBytes * height;
    }
    return true;
}

// Recognises the four formats by their standard leading signatures; anything else gives an empty
// name, which `load` refuses.
QByteArray formatOf(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return "png";
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return "jpeg";
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return "gif";
    if (bytes.startsWith("BM"))
        return "bmp";
    return {};
}

}

namespace PictureFiles {

QString pictureFilter()
{
    return QStringLiteral(
        "All Supported Images (*.*)|*.gif;*.jpg;*.jpeg;*.bmp;*.emf;*.wmf|CompuServe GIF Image (*.gif)|*.gif|"
        "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Windows Bitmap (*.bmp)|*.bmp|"
        "Windows Enhanced Metafile (*.emf)|*.emf|Windows Metafile (*.wmf)|*.wmf");
}

QString pngTitle() { return QStringLiteral("Select PNG Image to Import..."); }
QString pngFilter() { return QStringLiteral("Portable Network Graphic (*.png)|*.png"); }

// The file is read once and used twice: a header probe that checks the size, then the full decode.
// The bytes are then kept as the picture's data.
Result<LoadedPicture> loadPng(const QString &path, const PictureLimits &limits)
{
    auto bytes = readFile(path);
    if (!bytes)
        return Result<LoadedPicture>::failure(bytes.error());
    {
        // The probe has its own buffer and scope, so the decoding below starts from a fresh buffer
        // at position 0.
        QBuffer probe(&bytes.value());
        probe.open(QIODevice::ReadOnly);
        const QSize size = QImageReader(&probe, "png").size();
        // An unreadable header gives an invalid size and falls through, so the PNG decoder reports
        // its own error.
        if (size.isValid() && !withinLimits(size, limits))
            return Result<LoadedPicture>::failure(tooLarge(path, size));
    }
    QBuffer buffer(&bytes.value());
    buffer.open(QIODevice::ReadOnly);
    // The same limits go to the decoder, which applies them again while decoding.
    orvane::PngLimits pngLimits;
    pngLimits.maxSide = quint32(limits.maxSide);
    pngLimits.maxPixels = quint64(limits.maxPixels);
    const auto loaded = orvane::PngUnit::decodePng(buffer, pngLimits);
    if (!loaded.ok())
        return Result<LoadedPicture>::failure(loaded.status.message);
    if (loaded.bitmap.isNull())
        return Result<LoadedPicture>::failure(QStringLiteral("Imported PNG format invalid!"));
    LoadedPicture picture;
    picture.image = loaded.bitmap;
    picture.data = bytes.value();
    picture.kind = RtfPicture::Png;
    return picture;
}

// Metafile suffixes are refused before any bytes are read. The remaining files go by content: PNG
// to `loadPng`, the others through Qt after size and completeness checks.
Result<LoadedPicture> load(const QString &path, const PictureLimits &limits)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("emf") || suffix == QLatin1String("wmf"))
        return Result<LoadedPicture>::failure(
            cannotRead(path, QStringLiteral("Windows metafiles cannot be inserted; save the picture as PNG or JPEG first.")));
    auto bytes = readFile(path);
    if (!bytes)
        return Result<LoadedPicture>::failure(bytes.error());
    // The content decides the reader; a name may lie.
    const QByteArray format = formatOf(bytes.value());
    if (format.isEmpty())
        return Result<LoadedPicture>::failure(cannotRead(path, QStringLiteral("the file is not a PNG, JPEG, BMP or GIF picture.")));
    // `loadPng` reads the file again from its path rather than reusing these bytes.
    if (format == "png")
        return loadPng(path, limits);
    QBuffer buffer(&bytes.value());
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(false); // the kept file bytes are drawn unturned elsewhere too
    // Only the header is read here, so the limits are checked before any pixels are decoded.
    const QSize size = reader.size();
    if (!size.isValid())
        return Result<LoadedPicture>::failure(cannotRead(path, reader.errorString()));
    if (!withinLimits(size, limits))
        return Result<LoadedPicture>::failure(tooLarge(path, size));
    // The completeness check comes before read() because the decoder would accept a short file and
    // fill in the missing rows.
    if (!complete(bytes.value(), format))
        return Result<LoadedPicture>::failure(cannotRead(path, QStringLiteral("the file ends before the picture does.")));
    QImage image = reader.read();
    if (image.isNull())
        return Result<LoadedPicture>::failure(cannotRead(path, reader.errorString()));
    LoadedPicture picture;
    // Pictures with alpha become ARGB32 and the rest RGB32, so every loaded image has 32 bits per
    // pixel.
    picture.image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Only JPEG keeps its bytes; BMP and GIF leave data empty and kind 0, so the document keeps
    // them as PNG.
    if (format == "jpeg") {
        picture.data = bytes.value();
        picture.kind = RtfPicture::Jpeg;
    }
    return picture;
}

void insert(QTextCursor &cursor, const LoadedPicture &picture)
{
    QTextDocument *document = cursor.document();
    // A fresh UUID per insert gives each picture its own resource name, so inserting the same file
    // twice never shares or overwrites a resource.
    const QString name = QStringLiteral("picture:") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    document->addResource(QTextDocument::ImageResource, QUrl(name), picture.image);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(picture.image.width());
    f.setHeight(picture.image.height());
    // Both the bytes and a nonzero kind are needed; otherwise only the resource image is kept.
    if (!picture.data.isEmpty() && picture.kind) {
        f.setProperty(RtfProperty::PictureData, picture.data);
        f.setProperty(RtfProperty::PictureKind, picture.kind);
    }
    cursor.insertImage(f);
}

}
