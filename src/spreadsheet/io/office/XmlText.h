#pragma once
// Building XML parts quickly: escaped text and attribute values appended
// straight into one byte buffer.
#include <QByteArray>
#include <QString>
#include <charconv>
#include <cmath>

namespace orvane::sheetfiles::office {

// Characters XML 1.0 cannot carry (controls other than tab and line ends)
// are left out unless `controlEscape` spells them as Excel does ("_x0001_").
void appendEscaped(QByteArray &out, const QString &text, bool controlEscape = false);
void appendEscaped(QByteArray &out, QByteArrayView utf8);
// Undoes Excel's "_xHHHH_" spelling of characters.
QString unescapeExcel(const QString &text);

// The shortest text that reads back as the same double.
inline void appendNumber(QByteArray &out, double d)
{
    char buf[32];
    if (!std::isfinite(d)) d = 0;
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, r.ptr - buf);
}
inline void appendInt(QByteArray &out, long long v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr - buf);
}

} // namespace orvane::sheetfiles::office
