/*
 * Converts plain-text file bytes to a QString and back. decode tries byte-order marks first, then
 * strict UTF-8, then Windows-1252, and always returns LF line ends. The two encoders write UTF-8
 * without a mark, or UTF-16 little-endian with one.
 */
#include "PlainTextCodec.h"

#include "RtfCodePage.h"

#include <QStringDecoder>

namespace {
QString normaliseLineEnds(QString s)
{
    if (s.contains(u'\r')) {
        // CR LF must collapse first, or its CR would become a second line end. Example:
        // "a\r\nb\rc" becomes "a\nb\nc".
        s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        s.replace(u'\r', u'\n');
    }
    return s;
}
}

namespace PlainTextCodec {
QString decode(QByteArrayView bytes)
{
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE) {
        QStringDecoder d(QStringDecoder::Utf16LE);
        return normaliseLineEnds(d(bytes.sliced(2)));
    }
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFE && uchar(bytes[1]) == 0xFF) {
        QStringDecoder d(QStringDecoder::Utf16BE);
        return normaliseLineEnds(d(bytes.sliced(2)));
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Stateless decoding of the whole buffer, so hasError reports any invalid sequence anywhere in
    // it.
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return normaliseLineEnds(std::move(text));
    text.clear();
    RtfTextDecoder cp;
    // The partial UTF-8 result is dropped and the original bytes are decoded afresh as code page
    // 1252.
    cp.decode(bytes, 1252, text);
    return normaliseLineEnds(std::move(text));
}

QByteArray encodeAnsi(QStringView text)
{
    return text.toUtf8();
}

QByteArray encodeUtf16(QStringView text)
{
    QByteArray out;
    out.reserve(2 + text.size() * 2);
    out.append("\xFF\xFE", 2);
    // Each UTF-16 code unit is written low byte first; a surrogate pair passes through as its two
    // units.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        out.append(char(u & 0xFF));
        out.append(char(u >> 8));
    }
    return out;
}
}
