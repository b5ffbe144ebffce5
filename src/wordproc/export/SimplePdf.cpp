/*
 * Writes a PDF 1.4 file straight to a device, object by object, keeping each object's byte offset
 * for the cross-reference table. Calls run beginPage, any drawImage and drawText, then endPage for
 * each page, and finish once at the end. Pictures and fonts become objects as they are drawn;
 * endPage adds the page's content stream and page object, and finish writes the page tree,
 * catalogue, information, cross-reference table and trailer. Every byte passes through put, which
 * counts the offset and latches the first write failure; endPage and finish report it.
 */
#include "SimplePdf.h"

#include "Windows1252.h"
#include "WriteFully.h"

#include <QDateTime>
#include <QIODevice>
#include <cerrno>
#include <cstring>
#include <zlib.h>

namespace {
// Coordinates with two decimals: 595.276 becomes "595.28".
QByteArray number(double v) { return QByteArray::number(v, 'f', 2); }

// zlib level 6 into a buffer of compressBound size, trimmed to what was written; an empty array
// when compress2 reports an error.
QByteArray deflate(const QByteArray &data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.constData()),
                  uLong(data.size()), 6) != Z_OK)
        return {};
    out.resize(qsizetype(size));
    return out;
}

// A text string of the document information: UTF-16BE with its byte-order
// mark, in hexadecimal, so no character needs escaping.
QByteArray infoString(const QString &text)
{
    QByteArray hex = "<FEFF";
    // OR-ing 0x10000 forces five hex digits and mid(1) drops the leading 1, leaving four
    // zero-padded digits: "A" (0x41) gives "0041".
    for (QChar c : text)
        hex += QByteArray::number(c.unicode() | 0x10000, 16).mid(1).toUpper();
    return hex + '>';
}
}

SimplePdf::SimplePdf(QIODevice &device) : device_(device)
{
    // The second line is a comment of bytes above 127, which marks the file as binary.
    put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    // Objects 1 and 2 are reserved first so every page can name the page tree as 2 0 R before it
    // is written; both are written in finish.
    newObject(); // 1: catalogue
    newObject(); // 2: page tree
}

QByteArray SimplePdf::escapeText(const QString &text)
{
    QByteArray out;
    for (QChar c : text) {
        // Characters without a Windows-1252 byte become "?". "a(b" gives "a\(b"; a tab gives
        // "\011".
        const int code = Windows1252::byteOf(c);
        const unsigned char b = code < 0 ? '?' : static_cast<unsigned char>(code);
        if (b == '\\' || b == '(' || b == ')') {
            out += '\\';
            out += char(b);
        } else if (b < 32 || b == 127) {
            out += '\\' + QByteArray::number(b, 8).rightJustified(3, '0');
        } else {
            out += char(b);
        }
    }
    return out;
}

int SimplePdf::newObject()
{
    // A new object holds offset -1 until writeObject records it; numbers are 1-based, so object n
    // sits at offsets_[n - 1].
    offsets_.append(-1);
    return int(offsets_.size());
}

bool SimplePdf::put(const QByteArray &bytes)
{
    if (failed_)
        return false;
    // errno is cleared so only a code set by this write is reported; the system text replaces Qt's
    // when that is empty or the default "Unknown error". After the first failure later puts write
    // nothing and offset_ stops growing.
    errno = 0;
    if (!orvane::writeFully(device_, bytes)) {
        const int code = errno;
        failed_ = true;
        reason_ = device_.errorString();
        if ((reason_.isEmpty() || reason_ == QLatin1String("Unknown error")) && code != 0)
            reason_ = QString::fromLocal8Bit(std::strerror(code));
        return false;
    }
    offset_ += bytes.size();
    return true;
}

bool SimplePdf::writeObject(int n, const QByteArray &dictionary, const QByteArray *stream)
{
    // The offset is taken before the object's first byte, as the cross-reference table needs.
    // Since a failed put makes later ones fail too, the last put's result covers all three.
    offsets_[n - 1] = offset_;
    QByteArray text = QByteArray::number(n) + " 0 obj\n" + dictionary;
    if (stream) {
        put(text + "\nstream\n");
        put(*stream);
        return put("\nendstream\nendobj\n");
    }
    return put(text + "\nendobj\n");
}

Status SimplePdf::failure() const
{
    return Status::failure(reason_.isEmpty() ? QStringLiteral("The PDF file could not be written.") : reason_);
}

void SimplePdf::beginPage(double width, double height)
{
    width_ = width;
    height_ = height;
    content_.clear();
    images_.clear();
}

void SimplePdf::drawImage(const QImage &picture, double x, double y, double width, double height)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    QByteArray samples;
    samples.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
    for (int row = 0; row < rgb.height(); ++row)
        samples.append(reinterpret_cast<const char *>(rgb.constScanLine(row)), qsizetype(rgb.width()) * 3);
    const QByteArray packed = deflate(samples);
    // The image object is written at once, before the page that uses it; its resource name is /Im
    // plus its 1-based place in this page's list.
    const int n = newObject();
    writeObject(n, "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(rgb.width()) + " /Height "
                       + QByteArray::number(rgb.height())
                       + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length "
                       + QByteArray::number(packed.size()) + " >>",
                &packed);
    images_.append(n);
    // The matrix scales the unit square to width x height and moves it to the picture's bottom
    // left, as PDF measures y upwards: on an 842-unit page, y 100 and height 200 give 542.
    content_ += "q " + number(width) + " 0 0 " + number(height) + ' ' + number(x) + ' ' + number(height_ - y - height)
                + " cm /Im" + QByteArray::number(images_.size()) + " Do Q\n";
}

void SimplePdf::drawText(const QString &font, double size, double x, double y, const QString &text)
{
    // Each font name gets one object for the whole document, named /F plus its object number.
    auto it = fonts_.find(font);
    if (it == fonts_.end()) {
        const int n = newObject();
        writeObject(n, "<< /Type /Font /Subtype /Type1 /BaseFont /" + font.toLatin1() + " /Encoding /WinAnsiEncoding >>");
        it = fonts_.emplace(font, n).first;
    }
    // The baseline is flipped the same way: y 100 on an 842-unit page becomes 742.
    content_ += "BT /F" + QByteArray::number(it->second) + ' ' + number(size) + " Tf " + number(x) + ' '
                + number(height_ - y) + " Td (" + escapeText(text) + ") Tj ET\n";
}

Status SimplePdf::endPage()
{
    QByteArray resources = "<< /ProcSet [/PDF /Text /ImageC]";
    // fonts_ is never cleared, so each page lists every font used so far in the document; images
    // are only this page's.
    if (!fonts_.empty()) {
        resources += " /Font <<";
        for (const auto &[name, n] : fonts_)
            resources += " /F" + QByteArray::number(n) + ' ' + QByteArray::number(n) + " 0 R";
        resources += " >>";
    }
    if (!images_.isEmpty()) {
        resources += " /XObject <<";
        for (int i = 0; i < images_.size(); ++i)
            resources += " /Im" + QByteArray::number(i + 1) + ' ' + QByteArray::number(images_[i]) + " 0 R";
        resources += " >>";
    }
    resources += " >>";
    // The content stream is written before the page object that refers to it.
    const QByteArray packed = deflate(content_);
    const int contents = newObject();
    writeObject(contents, "<< /Filter /FlateDecode /Length " + QByteArray::number(packed.size()) + " >>", &packed);
    const int page = newObject();
    writeObject(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(width_) + ' ' + number(height_)
                          + "] /Resources " + resources + " /Contents " + QByteArray::number(contents) + " 0 R >>");
    pages_.append(page);
    content_.clear();
    images_.clear();
    return failed_ ? failure() : Status::success();
}

Status SimplePdf::finish(const Info &info)
{
    QByteArray kids;
    // Page tree, catalogue and information object are written only now, as the page tree needs the
    // full list of pages.
    for (int p : pages_)
        kids += QByteArray::number(p) + " 0 R ";
    writeObject(2, "<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " + QByteArray::number(pages_.size()) + " >>");
    writeObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    const int infoObject = newObject();
    const QByteArray date = "(D:" + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)";
    writeObject(infoObject, "<< /Title " + infoString(info.title) + " /Author " + infoString(info.author) + " /Subject "
                                + infoString(info.subject) + " /Keywords " + infoString(info.keywords) + " /Creator "
                                + infoString(info.creator) + " /Producer " + infoString(info.producer)
                                + " /CreationDate " + date + " >>");
    // Each cross-reference entry is 20 bytes ending in \r\n, and entry 0 is the head of the free
    // list; with 6 objects the section starts "0 7" and /Size is 7.
    const qint64 xref = offset_;
    QByteArray table = "xref\n0 " + QByteArray::number(offsets_.size() + 1) + "\n0000000000 65535 f\r\n";
    for (qint64 at : offsets_)
        table += QByteArray::number(at).rightJustified(10, '0') + " 00000 n\r\n";
    table += "trailer\n<< /Size " + QByteArray::number(offsets_.size() + 1) + " /Root 1 0 R /Info "
             + QByteArray::number(infoObject) + " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    put(table);
    return failed_ ? failure() : Status::success();
}
