/*
 * Turns raw file values into the properties panel's strings and fits paths into a pixel width. The
 * functions keep no state, and pathEllipsis measures text only through the widthOf callback it is
 * given.
 */
#include "HistoryTexts.h"

namespace HistoryTexts {

namespace {
QString twoDecimals(double value)
{
    QString text = QString::number(value, 'f', 2);
    // Zeros are cut only back to the point, which then goes too: "1.50" becomes "1.5", "2.00"
    // becomes "2", "10.00" becomes "10".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}
}

QString sizeText(qint64 size, const QString &bytesUnit)
{
    constexpr qint64 kKilo = 1024, kMega = 1048576, kGiga = 1073741824;
    // The limits are inclusive. 1024 stays in bytes. 1025 / 1024 rounds to "1 KB". 1536 gives "1.5
    // KB", and exactly 1048576 gives "1024 KB".
    if (size <= kKilo)
        return QString::number(size) + u' ' + bytesUnit;
    if (size <= kMega)
        return twoDecimals(double(size) / kKilo) + QStringLiteral(" KB");
    if (size <= kGiga)
        return twoDecimals(double(size) / kMega) + QStringLiteral(" MB");
    return twoDecimals(double(size) / kGiga) + QStringLiteral(" GB");
}

QString timeText(const QDateTime &local)
{
    if (!local.isValid())
        return QString();
    const QTime t = local.time();
    const QDate d = local.date();
    // Only hours after 12 lose 12, so 0 stays 00 and 12 stays 12; AM or PM comes from the 24-hour
    // value.
    const int hour = t.hour() > 12 ? t.hour() - 12 : t.hour();
    return twoDigits(hour) + u':' + twoDigits(t.minute()) + u':' + twoDigits(t.second()) + u' '
        + (t.hour() < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM")) + QStringLiteral("  ")
        + QString::number(d.year()) + u'-' + twoDigits(d.month()) + u'-' + twoDigits(d.day());
}

QString panelCaption(const QString &fileName, quint64 fileIdentifier)
{
    QString name = fileName;
    // The last four characters go as a three-letter extension with its dot: "report.rtf" gives
    // "report".
    name.chop(4);
    if (name.size() > 30)
        name = name.left(30) + QStringLiteral("...");
    // The high and low 32 bits are printed one after the other with no separator: identifier 5
    // gives "0" then "5".
    return name + QStringLiteral("   >>   Unique Index No. ") + QString::number(fileIdentifier >> 32)
        + QString::number(fileIdentifier & 0xFFFFFFFFu);
}

QString associationText(const QString &typeName, quint64 links)
{
    return typeName + QStringLiteral(" with ") + QString::number(links) + QStringLiteral(" links to this file.");
}

}

namespace HistoryTexts {

QString pathEllipsis(const QString &path, int maxWidth, const std::function<int(const QString &)> &widthOf)
{
    if (widthOf(path) <= maxWidth)
        return path;
    // Only '/' separates folders here. Example: "/home/a/b/doc.rtf" splits into "", home, a, b and
    // doc.rtf. The tries are "/home/a/.../doc.rtf", "/home/.../doc.rtf" and "/.../doc.rtf", then
    // ".../doc.rtf".
    const QStringList parts = path.split(u'/');
    const QString ellipsis = QStringLiteral("...");
    if (parts.size() >= 2) {
        const QString name = parts.last();
        // Keep as many leading folders as fit, dropping those nearest the name first.
        for (qsizetype keep = parts.size() - 2; keep >= 1; --keep) {
            const QString candidate = QStringList(parts.mid(0, keep)).join(u'/') + u'/' + ellipsis + u'/' + name;
            if (widthOf(candidate) <= maxWidth)
                return candidate;
        }
        const QString bare = ellipsis + u'/' + name;
        if (widthOf(bare) <= maxWidth)
            return bare;
    }
    // Not even the file name fits: cut it.
    QString cut = path;
    // The whole path is cut from its end, not only the name; if even "..." is too wide, "..."
    // alone is returned.
    while (!cut.isEmpty() && widthOf(cut + ellipsis) > maxWidth)
        cut.chop(1);
    return cut + ellipsis;
}

}
