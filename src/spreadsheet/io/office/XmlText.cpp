/*
 * Escapes text for XML element content and attribute values straight into a UTF-8 byte buffer, and
 * undoes Excel's "_xHHHH_" spelling on reading. The QString overload can first spell characters
 * XML 1.0 cannot carry as "_xHHHH_", then hands its UTF-8 bytes to the byte overload, which does
 * the entity escaping.
 */
#include "XmlText.h"

namespace orvane::sheetfiles::office {

// Unchanged runs are copied in one append between replacements. Line ends and tabs become
// character references so they survive attribute-value normalization; other bytes below 0x20 are
// dropped. Bytes from 0x80 up pass through as UTF-8.
void appendEscaped(QByteArray &out, QByteArrayView s)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const char *rep = nullptr;
        switch (c) {
        case '&': rep = "&amp;"; break;
        case '<': rep = "&lt;"; break;
        case '>': rep = "&gt;"; break;
        case '"': rep = "&quot;"; break;
        case '\n': rep = "&#10;"; break;
        case '\r': rep = "&#13;"; break;
        case '\t': rep = "&#9;"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) rep = "";
            break;
        }
        if (rep) {
            out.append(s.data() + from, i - from);
            out.append(rep);
            from = i + 1;
        }
    }
    out.append(s.data() + from, s.size() - from);
}

void appendEscaped(QByteArray &out, const QString &text, bool controlEscape)
{
    if (!controlEscape) {
        appendEscaped(out, QByteArrayView(text.toUtf8()));
        return;
    }
    QString t;
    t.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) {
            // U+001B gives "_x001b_", toUpper makes "_X001B_", and the replace restores the
            // lowercase x: "_x001B_".
            t += QStringLiteral("_x%1_").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("_X"), QLatin1String("_x"));
        } else if (c == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            // Text "_x0041_" is written "_x005F_x0041_", which unescapeExcel reads as "_" followed
            // by the literal "x0041_".
            t += QStringLiteral("_x005F_"); // a literal "_xHHHH_" must not read back as a character
        } else {
            t += c;
        }
    }
    appendEscaped(out, QByteArrayView(t.toUtf8()));
}

QString unescapeExcel(const QString &text)
{
    // Text with no "_x" comes back unchanged without copying.
    if (!text.contains(QLatin1String("_x"))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            // "_x0041_" gives "A"; when the four characters are not hex, the underscore is kept
            // and the scan goes on at the next character.
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace orvane::sheetfiles::office
