/*
 * Packs a file's bytes into an RTF \object group and unpacks them again, and ties that group to an
 * icon picture in the text. fromFile loads a file within kMaxBytes. rtfObject builds a
 * little-endian package, wraps it in an object header, and writes both as hex lines with the drawn
 * icon as the result picture. insert stores the group on the picture's format, where carriesFile
 * and fromFormat find it later. fromRtfObject walks the same layout back with Reader, which turns
 * a short read into a failed flag instead of reading past the end, and writeCopy puts the bytes
 * back on disk under a name reduced by safeName.
 */
#include "EmbeddedFile.h"

#include "RtfFormatProperties.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <QUuid>
#include <QtEndian>

#include <cctype>

namespace {

// Both helpers append the value least significant byte first, the order Reader reads back;
// putU16(out, 2) appends the bytes 0x02 0x00.
void putU16(QByteArray &out, quint16 v) { char b[2]; qToLittleEndian(v, b); out.append(b, 2); }
void putU32(QByteArray &out, quint32 v) { char b[4]; qToLittleEndian(v, b); out.append(b, 4); }

// Reads little-endian fields with every length checked against what is left.
struct Reader {
    QByteArrayView data;
    qsizetype at = 0;
    // No method clears the flag, so once set it stays set, and a caller can check it once after
    // several reads.
    bool failed = false;
    quint32 u32()
    {
        if (at + 4 > data.size()) { failed = true; return 0; }
        const quint32 v = qFromLittleEndian<quint32>(data.data() + at);
        at += 4;
        return v;
    }
    quint16 u16()
    {
        if (at + 2 > data.size()) { failed = true; return 0; }
        const quint16 v = qFromLittleEndian<quint16>(data.data() + at);
        at += 2;
        return v;
    }
    QByteArray bytes(quint32 n)
    {
        // Compared with the size left rather than as at + n, so a huge n taken from the data
        // cannot overflow the sum and slip past the check.
        if (n > quint64(data.size() - at)) { failed = true; return {}; }
        QByteArray b(data.data() + at, n);
        at += n;
        return b;
    }
    QByteArray cString()
    {
        // A string with no terminating zero counts as truncated; on success the position moves
        // past the zero.
        const qsizetype end = data.indexOf('\0', at);
        if (end < 0) { failed = true; return {}; }
        QByteArray b(data.data() + at, end - at);
        at = end + 1;
        return b;
    }
};

QString safeName(const QString &name)
{
    // Only the last part of a stored name, never a path, and never empty.
    QString base = name;
    // Backslashes count as separators too, so "..\\docs\\a.txt" keeps just "a.txt"; a name ending
    // in a slash leaves an empty last part and gets the default name.
    base.replace(u'\\', u'/');
    base = base.section(u'/', -1);
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        base = QStringLiteral("embedded file");
    return base;
}

Result<EmbeddedFile> notAFile() { return Result<EmbeddedFile>::failure(QStringLiteral("The object is not an embedded file.")); }

}

Result<EmbeddedFile> EmbeddedFile::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<EmbeddedFile>::failure(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    // Checked before reading, so an oversized file is never loaded; the limit in the message is
    // kMaxBytes shifted down to megabytes, 64.
    if (file.size() > kMaxBytes)
        return Result<EmbeddedFile>::failure(
            QStringLiteral("\"%1\" is too large to embed (at most %2 MB).").arg(QFileInfo(path).fileName()).arg(kMaxBytes >> 20));
    EmbeddedFile e;
    e.name = QFileInfo(path).fileName();
    e.data = file.readAll();
    // readAll returns whatever it could read, so only the error state tells whether the bytes are
    // complete.
    if (file.error() != QFile::NoError)
        return Result<EmbeddedFile>::failure(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    return e;
}

QImage EmbeddedFile::icon() const
{
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A sheet with a folded corner above the file's name.
    const QPolygonF sheet({QPointF(42, 6), QPointF(70, 6), QPointF(80, 16), QPointF(80, 58), QPointF(42, 58)});
    p.setPen(QPen(QColor(70, 90, 120), 1.5));
    p.setBrush(QColor(235, 242, 252));
    p.drawPolygon(sheet);
    p.drawLine(QPointF(70, 6), QPointF(70, 16));
    p.drawLine(QPointF(70, 16), QPointF(80, 16));
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(Qt::black);
    // Elided in the middle to the 116-pixel text box, so both the start of the name and its
    // extension stay visible.
    const QString shown = p.fontMetrics().elidedText(name, Qt::ElideMiddle, 116);
    p.drawText(QRect(2, 62, 116, 24), Qt::AlignCenter, shown);
    return image;
}

QByteArray EmbeddedFile::rtfObject() const
{
    // The label goes through the local 8-bit encoding, and fromRtfObject decodes it the same way,
    // so characters that encoding cannot hold may not come back.
    const QByteArray label = name.toLocal8Bit();
    // The package: its label, the name it came from, and the file itself.
    QByteArray native;
    // fromRtfObject requires this first field to be 2. It reads the first label, then skips the
    // second, the two 16-bit fields and the length-prefixed copy of the label, and keeps only the
    // size and the data.
    putU16(native, 2);
    native += label + '\0';
    native += label + '\0';
    putU16(native, 0);
    putU16(native, 3); // an embedded file
    putU32(native, quint32(label.size() + 1));
    native += label + '\0';
    putU32(native, quint32(data.size()));
    native += data;
    // The object around it: embedded, of the class "Package", no presentation.
    QByteArray object;
    // Header fields in the order fromRtfObject reads them: a version it ignores, a value it
    // requires to be 2, the class name length (8 for "Package" and its zero), the name, two empty
    // name lengths, then the native size.
    putU32(object, 0x0501);
    putU32(object, 2);
    putU32(object, 8);
    object += QByteArrayLiteral("Package") + '\0';
    putU32(object, 0);
    putU32(object, 0);
    putU32(object, quint32(native.size()));
    object += native;
    putU32(object, 0x0501);
    putU32(object, 0);

    const QImage picture = icon();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // RTF goal sizes are in twips at 15 per pixel, so the 120 by 90 icon becomes 1800 by 1350.
    const int w = picture.width() * 15, h = picture.height() * 15;

    // Splits the hex digits into lines of 128, that is 64 bytes; fromRtfObject skips the newlines
    // with every other non-hex character.
    auto hexLines = [](const QByteArray &bytes) {
        QByteArray out;
        const QByteArray hex = bytes.toHex();
        for (qsizetype i = 0; i < hex.size(); i += 128)
            out += hex.mid(i, 128) + '\n';
        return out;
    };
    QByteArray rtf = "{\\object\\objemb\\objw" + QByteArray::number(w) + "\\objh" + QByteArray::number(h)
                     + "{\\*\\objclass Package}{\\*\\objdata\n" + hexLines(object) + "}";
    // The \result picture is the same icon as PNG, so a reader that cannot open the object still
    // shows it.
    rtf += "{\\result{\\pict\\pngblip\\picw" + QByteArray::number(picture.width()) + "\\pich"
           + QByteArray::number(picture.height()) + "\\picwgoal" + QByteArray::number(w) + "\\pichgoal"
           + QByteArray::number(h) + "\n" + hexLines(png) + "}}}";
    return rtf;
}

Result<EmbeddedFile> EmbeddedFile::fromRtfObject(const QByteArray &group)
{
    // A cheap test first: without an objdata tag or the word Package anywhere, nothing is parsed.
    const qsizetype tag = group.indexOf("\\objdata");
    if (tag < 0 || !group.contains("Package"))
        return notAFile();
    // The hexadecimal digits up to the end of the objdata group.
    QByteArray hex;
    // Starts 8 characters on to skip "\objdata" itself, whose d and a are hex digits, and stops at
    // the first closing brace; spaces, newlines and other non-hex characters are dropped.
    for (qsizetype i = tag + 8; i < group.size() && group[i] != '}'; ++i) {
        const char c = group[i];
        if (std::isxdigit(static_cast<unsigned char>(c)))
            hex += c;
        // At two digits per byte, this caps the input at kMaxBytes plus 4096 bytes of headers
        // before anything is decoded.
        if (hex.size() > 2 * (kMaxBytes + 4096))
            return notAFile();
    }
    const QByteArray bytes = QByteArray::fromHex(hex);
    Reader r{bytes};
    r.u32(); // version
    if (r.u32() != 2)
        return notAFile();
    const quint32 classLength = r.u32();
    // startsWith below rather than equality, because the name read here includes the trailing zero
    // that rtfObject writes.
    if (classLength > 256)
        return notAFile();
    const QByteArray className = r.bytes(classLength);
    if (r.failed || !className.startsWith("Package"))
        return notAFile();
    // These lengths come from the data; one too large sets the failed flag, which is tested after
    // the native part is read.
    for (int i = 0; i < 2; ++i) { // topic and item names
        const quint32 n = r.u32();
        r.bytes(n);
    }
    const quint32 nativeSize = r.u32();
    const QByteArray native = r.bytes(nativeSize);
    if (r.failed)
        return notAFile();
    // The native part gets its own Reader, so its lengths are checked against the native size
    // alone.
    Reader n{native};
    if (n.u16() != 2)
        return notAFile();
    const QByteArray label = n.cString();
    n.cString(); // where it came from
    n.u16();
    n.u16();
    const quint32 tempLength = n.u32();
    n.bytes(tempLength);
    const quint32 size = n.u32();
    // Refused before bytes() is called, so a package claiming more than kMaxBytes fails even when
    // that much data is present.
    if (size > kMaxBytes)
        return notAFile();
    EmbeddedFile e;
    e.data = n.bytes(size);
    if (n.failed)
        return notAFile();
    // The label comes from the document, so only its last part is kept before writeCopy can turn
    // it into a path.
    e.name = safeName(QString::fromLocal8Bit(label));
    return e;
}

Result<EmbeddedFile> EmbeddedFile::fromFormat(const QTextImageFormat &format)
{
    // An empty value means an ordinary picture without an object group.
    const QByteArray group = format.property(RtfProperty::PictureObject).toByteArray();
    if (group.isEmpty())
        return notAFile();
    return fromRtfObject(group);
}

bool EmbeddedFile::carriesFile(const QTextImageFormat &format)
{
    const QByteArray group = format.property(RtfProperty::PictureObject).toByteArray();
    // Only the prefix and the class marker that rtfObject writes are tested, so this is cheap for
    // every picture but does not prove that fromFormat will succeed.
    return group.startsWith("{\\object") && group.contains("{\\*\\objclass Package}");
}

void EmbeddedFile::insert(QTextCursor &cursor) const
{
    QTextDocument *document = cursor.document();
    const QImage picture = icon();
    // A fresh UUID on each insert keeps two embedded files with identical icons from sharing one
    // resource name.
    const QString resource = QStringLiteral("object:") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    document->addResource(QTextDocument::ImageResource, QUrl(resource), picture);
    QTextImageFormat f;
    f.setName(resource);
    f.setWidth(picture.width());
    f.setHeight(picture.height());
    // The RTF group rides on the picture's format, which is where carriesFile and fromFormat look
    // for it.
    f.setProperty(RtfProperty::PictureObject, rtfObject());
    cursor.insertImage(f);
}

Result<QString> EmbeddedFile::writeCopy(const QString &folder) const
{
    // safeName again, so even a name set directly on the struct cannot point outside folder.
    const QString path = QDir(folder).filePath(safeName(name));
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed or short write leaves no partial
    // file; a short write counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return Result<QString>::failure(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
    // Data, never a program: no execute permission.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}
