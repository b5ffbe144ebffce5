/*
 * Supplies the fixed texts of the document window and a small time formatter. The long time
 * pattern lives in DateTimeFormats::current() and is reached through a reference, so
 * setLongTimeFormat changes it for every later reader. statistics combines the date and time stamp
 * formatting with elapsed, which gives the open time.
 */
#include "DocumentTexts.h"

#include "DateTimeStamps.h"

#include <QLocale>

namespace {
// The long time pattern is the one the time stamps set and read.
QString &longTimePattern() { return DateTimeFormats::current().longTime; }
}

namespace DocumentTexts {

QString shortcutKeys()
{
    // Lines are joined with CR LF.
    return QStringLiteral(
        "Short-Cut keys for the Editor.\r\n^^^^^^^^^^^^^^^^^^\r\n\r\n"
        "Ctrl + O   -   Open Document...\r\nCtrl + N   -   New Document...\r\nCtrl + S   -   Save Document...\r\n"
        "Ctrl + P   -   Print Document...\r\nCtrl + H   -   Document History...\r\n\r\n"
        "Ctrl + Home -   Move cursor to start of document\r\nCtrl + End    -   Move Cursor to end of document\r\n\r\n"
        "F7   -   Zoom In +    >>  With your mouse - Hold Left button and scroll down.\r\n"
        "F8   -   Zoom Out -   >>  With your mouse - Hold Left button and scroll up.\r\n\r\n"
        "Ctrl + F7   -   Flip to last active document\r\nCtrl + F8   -   Step to next document\r\n\r\n"
        "Ctrl + X   -   Cut\r\nCtrl + C   -   Copy\r\nCtrl + V   -   Paste\r\n\r\n"
        "Ctrl + B   -   Bold\r\nCtrl + I    -   Italic\r\nCtrl + U   -   Underline\r\n\r\n"
        "F3            -   Search Again\r\nCtrl + F    -   Find Text\r\nCtrl + R    -   Find and Replace\r\n\r\n"
        "Ctrl + Shift + L   -   Step through all bullet styles by toggling the L key\r\n\r\n"
        "Ctrl + Alt + P   -   Open Print Preview\r\nCtrl + Alt + K   -   Enable Format Painter\r\n"
        "Ctrl + Alt + T   -   Open Template Library\r\nCtrl + Alt + O   -   Open Font Dialog Window\r\n"
        "Ctrl + Alt + A   -   Open Paragraph Alignment Window");
}

QString longTimeFormat() { return longTimePattern(); }
void setLongTimeFormat(const QString &pattern) { longTimePattern() = pattern; }

QString formatTime(const QTime &time, const QString &pattern)
{
    // An AM/PM anywhere in the pattern switches every hh to the 12-hour form.
    const bool twelveHour = pattern.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive);
    QString out;
    // Scans the pattern left to right, matches the tokens case-insensitively and copies any other
    // character as it is. Example: "hh:mm AM/PM" at 13:05 gives "01:05 PM".
    for (int i = 0; i < pattern.size();) {
        const QStringView rest = QStringView(pattern).mid(i);
        if (rest.startsWith(QLatin1String("AM/PM"), Qt::CaseInsensitive)) {
            out += time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            i += 5;
        } else if (rest.startsWith(QLatin1String("hh"), Qt::CaseInsensitive)) {
            int h = time.hour();
            if (twelveHour) {
                // Midnight and noon both become 12, because 0 % 12 and 12 % 12 are both 0.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
            i += 2;
        } else if (rest.startsWith(QLatin1String("mm"), Qt::CaseInsensitive)) {
            out += QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0'));
            i += 2;
        } else if (rest.startsWith(QLatin1String("ss"), Qt::CaseInsensitive)) {
            out += QStringLiteral("%1").arg(time.second(), 2, 10, QLatin1Char('0'));
            i += 2;
        } else if (rest.startsWith(QLatin1String("zzz"), Qt::CaseInsensitive)) {
            out += QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'));
            i += 3;
        } else {
            out += pattern[i];
            ++i;
        }
    }
    return out;
}

QString elapsed(qint64 seconds)
{
    // Hours are not wrapped at 24 and may take more than two digits: 90061 seconds gives
    // "25:01:01".
    if (seconds < 0)
        seconds = 0;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString statistics(const QDateTime &now, const QTime &startTime)
{
    // Only times of day are compared. Example: start 23:30:00 and now 00:15:00 give secsTo -83700,
    // plus 86400 is 2700, shown as "00:45:00".
    qint64 open = startTime.secsTo(now.time());
    if (open < 0)
        open += 24 * 3600; // the document was opened before midnight
    // Uses the DateTimeStamps formatters with the current formats, not the formatTime of this
    // namespace.
    return QStringLiteral("Curent Date: ") + DateTimeStamps::formatDate(now.date(), DateTimeFormats::current())
           + QStringLiteral("\r\n\r\nCurrent Time: ") + DateTimeStamps::formatTime(now.time(), DateTimeFormats::current())
           + QStringLiteral("\r\n\r\nDocument Start Time: ") + DateTimeStamps::formatTime(startTime, DateTimeFormats::current())
           + QStringLiteral("\r\n\r\nDocument Open Time: ") + elapsed(open);
}

}
