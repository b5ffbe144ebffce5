#pragma once
// The texts of the history dialog's file properties panel.
#include <QDateTime>
#include <QString>

namespace HistoryTexts {
// "1024 Bytes", "1 KB", "1.5 MB", "2.25 GB": up to two decimals, no trailing
// zeros; bytesUnit is the flavour's "Bytes" or "bytes".
QString sizeText(qint64 size, const QString &bytesUnit = QStringLiteral("Bytes"));
// "09:05:03  PM  2013-04-07" for 21:05:03 on 7 April 2013; midnight is 00, noon 12.
QString timeText(const QDateTime &local);
// The file name without its last four characters (cut to 30 characters plus
// "..." when longer), then "   >>   Unique Index No. " and both halves of the
// file identifier in decimal.
QString panelCaption(const QString &fileName, quint64 fileIdentifier);
// "<type name> with <n> links to this file."
QString associationText(const QString &typeName, quint64 links);
}

#include <functional>

namespace HistoryTexts {
// The path on one line within maxWidth: folders from the middle give way to
// "...", the file name stays; a name too long even alone is cut at its end.
QString pathEllipsis(const QString &path, int maxWidth, const std::function<int(const QString &)> &widthOf);
}
