#pragma once
// Fixed texts of the document window and the program-wide long time format
// they share with later time insertions.
#include <QDateTime>
#include <QString>

namespace DocumentTexts {
QString shortcutKeys();
// The four lines of "Document Statistics...": today's date (in the short
// date pattern the date stamps leave set), the time now and
// at the document's start (in the long time format as it stands), and the
// time the document has been open as "hh:mm:ss".
QString statistics(const QDateTime &now, const QTime &startTime);

QString longTimeFormat();
void setLongTimeFormat(const QString &pattern);
// Formats with the pattern letters hh, mm (minutes), ss, zzz and AM/PM.
QString formatTime(const QTime &time, const QString &pattern);
QString elapsed(qint64 seconds);
}
