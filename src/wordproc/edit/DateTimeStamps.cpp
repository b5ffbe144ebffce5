/*
 * Builds the program's date and time patterns from the locale and expands them into text.
 * fromLocale translates Qt's format letters into these patterns, keeping the date separator apart
 * behind a '/' placeholder. current() keeps one such set for the whole process, built from the
 * system locale on first use and changeable through its reference. format reads a pattern run by
 * run, matching letters case-insensitively, and some runs expand a stored pattern recursively.
 * stamp writes the chosen pattern and separator into the DateTimeFormats it is given and formats
 * through it, so those values stay for later calls.
 */
#include "DateTimeStamps.h"

namespace {

// Pads to two digits: 7 gives "07", while 12 stays "12".
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Qt's time and date letters in ours: h/H hours, m minutes, s seconds, AP.
QString fromQtTimeFormat(const QString &qt)
{
    QString out;
    // Each run of one letter is translated as a whole. Example: "h:mm:ss AP t" becomes "hh:mm:ss
    // AM/PM " before trimming: hours of either case become "hh", the AP pair becomes "AM/PM", and
    // the zone letter is dropped.
    for (int i = 0; i < qt.size();) {
        const QChar c = qt[i];
        int run = 1;
        while (i + run < qt.size() && qt[i + run] == c)
            ++run;
        if (c == u'h' || c == u'H')
            out += QStringLiteral("hh");
        else if (c == u'm')
            out += QStringLiteral("mm"); // after an hour: minutes
        else if (c == u's')
            out += QStringLiteral("ss");
        else if (c == u'z')
            out += QStringLiteral("zzz");
        else if (c == u'A' || c == u'a') {
            // Qt's marker may be "AP" or "ap", so the following P is swallowed rather than copied
            // as a letter.
            out += QStringLiteral("AM/PM");
            if (i + run < qt.size() && (qt[i + run] == u'P' || qt[i + run] == u'p'))
                ++run;
        } else if (c == u't')
            ; // time zone: not a letter of ours
        else if (c == u'\'')
            ;
        else
            out += QString(run, c);
        i += run;
    }
    // Trimming removes the space left where a dropped zone letter stood at either end.
    return out.trimmed();
}

QString fromQtDateFormat(const QString &qt, QChar *separator)
{
    QString out;
    for (int i = 0; i < qt.size();) {
        const QChar c = qt[i];
        int run = 1;
        while (i + run < qt.size() && qt[i + run] == c)
            ++run;
        // Runs of four or more d become "dddd", and runs of M likewise stop at "mmmm". Months turn
        // into lower-case m, which format tells from minutes by what comes before it.
        if (c == u'd')
            out += run == 1 ? QStringLiteral("d") : run == 2 ? QStringLiteral("dd") : run == 3 ? QStringLiteral("ddd") : QStringLiteral("dddd");
        else if (c == u'M')
            out += run == 1 ? QStringLiteral("m") : run == 2 ? QStringLiteral("mm") : run == 3 ? QStringLiteral("mmm") : QStringLiteral("mmmm");
        else if (c == u'y')
            out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        else if (c == u'.' || c == u'/' || c == u'-') {
            *separator = c;
            // Each '.', '/' or '-' becomes the '/' placeholder, and the last one seen is kept as
            // the separator. Example: "dd.MM.yyyy" gives "dd/mm/yyyy" with '.'.
            out += u'/';
        } else
            out += QString(run, c);
        i += run;
    }
    return out;
}

}

DateTimeFormats DateTimeFormats::fromLocale(const QLocale &locale)
{
    DateTimeFormats f;
    // The short date is always replaced. The time patterns are replaced only when the locale
    // yields something, otherwise the struct's own values stay.
    f.shortDate = fromQtDateFormat(locale.dateFormat(QLocale::ShortFormat), &f.dateSeparator);
    const QString longTime = fromQtTimeFormat(locale.timeFormat(QLocale::LongFormat));
    const QString shortTime = fromQtTimeFormat(locale.timeFormat(QLocale::ShortFormat));
    if (!longTime.isEmpty())
        f.longTime = longTime;
    if (!shortTime.isEmpty())
        f.shortTime = shortTime;
    return f;
}

DateTimeFormats &DateTimeFormats::current()
{
    // Built once on the first call; the non-const reference lets callers change this shared set.
    static DateTimeFormats formats = fromLocale(QLocale::system());
    return formats;
}

namespace DateTimeStamps {

QString format(const QString &pattern, const QDateTime &moment, const DateTimeFormats &formats, const QLocale &names)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    // Hours become 12-hour whenever "am/pm" appears anywhere in the pattern, before or after the
    // hour.
    const bool twelveHour = pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive);
    QString out;
    bool afterHour = false; // "m" straight after an hour means minutes
    const int n = pattern.size();
    for (int i = 0; i < n;) {
        const QChar c = pattern[i];
        const QChar lower = c.toLower();
        int run = 1;
        // Letters compare case-insensitively, so "Dd" counts as one run of two.
        while (i + run < n && pattern[i + run].toLower() == lower)
            ++run;
        // Text inside single or double quotes is copied as is. With no closing quote, the rest of
        // the pattern is literal and i moves past n, which ends the loop.
        if (c == u'\'' || c == u'"') {
            const int end = pattern.indexOf(c, i + 1);
            const int stop = end < 0 ? n : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (QStringView(pattern).mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            // The case of the first letter chooses between "AM"/"PM" and "am"/"pm".
            const bool upper = pattern[i].isUpper();
            const QString mark = time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            out += upper ? mark.toUpper() : mark;
            i += 5;
            continue;
        }
        switch (lower.unicode()) {
        // By run length: 1 is the day number, 2 the padded day, 3 the short day name and 4 the
        // long day name. 5 formats the short date pattern as a pattern of its own, and 6 gives the
        // locale's long date.
        case 'd':
            afterHour = false;
            if (run == 1) out += QString::number(date.day());
            else if (run == 2) out += twoDigits(date.day());
            else if (run == 3) out += names.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (run == 4) out += names.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (run == 5) out += format(formats.shortDate, moment, formats, names);
            else {
                QString longDate = names.toString(date, QLocale::LongFormat);
                out += longDate;
            }
            // Runs longer than six are read as six followed by the rest.
            if (run > 6) { i += 6; continue; }
            break;
        case 'm':
            // An hour sets the flag, which survives ':', '/', 'z' runs, month runs, spaces,
            // commas, periods and hyphens. Day, year, minute and second runs, and any other
            // character, clear it. So "hh:mm" gives minutes, while "dd/mm" gives the month.
            if (afterHour && run <= 2) {
                out += run == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
                afterHour = false;
                break;
            }
            if (run == 1) out += QString::number(date.month());
            else if (run == 2) out += twoDigits(date.month());
            else if (run == 3) out += names.monthName(date.month(), QLocale::ShortFormat);
            else out += names.monthName(date.month(), QLocale::LongFormat);
            // Runs longer than four are read as four followed by the rest: "mmmmm" gives the long
            // month name, then the month number.
            if (run > 4) { i += 4; continue; }
            break;
        case 'y':
            afterHour = false;
            // One or two y give the year modulo 100, zero-padded; three or more give it padded to
            // four digits.
            if (run <= 2) out += twoDigits(date.year() % 100);
            else out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            break;
        case 'h': {
            int h = time.hour();
            if (twelveHour) {
                // In 12-hour mode, hour 0 shows as 12 and hour 13 as 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += run == 1 ? QString::number(h) : twoDigits(h);
            afterHour = true;
            // Three or more h are read as "hh" followed by the rest, which is taken as another
            // hour.
            if (run > 2) { i += 2; continue; }
            i += run;
            continue;
        }
        case 'n':
            out += run == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            afterHour = false;
            break;
        case 's':
            out += run == 1 ? QString::number(time.second()) : twoDigits(time.second());
            afterHour = false;
            break;
        case 'z':
            // Fewer than three z give the milliseconds unpadded, three or more pad them to three
            // digits: 7 ms gives "7" or "007".
            out += run < 3 ? QString::number(time.msec()) : QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'));
            break;
        // One t expands the short time pattern and two expand the long one; longer runs are read
        // as two followed by the rest.
        case 't':
            // The time patterns do not name themselves: no endless nesting.
            if (run == 1)
                out += formats.shortTime.contains(u't', Qt::CaseInsensitive) ? format(QStringLiteral("hh:nn"), moment, formats, names)
                                                                             : format(formats.shortTime, moment, formats, names);
            else
                out += formats.longTime.contains(u't', Qt::CaseInsensitive) ? format(QStringLiteral("hh:nn:ss"), moment, formats, names)
                                                                            : format(formats.longTime, moment, formats, names);
            if (run > 2) { i += 2; continue; }
            break;
        case '/':
            // Each '/' becomes the current date separator, one per slash in the run.
            out += QString(run, formats.dateSeparator);
            break;
        case ':':
            // The separator between hour and minutes keeps "hh:mm" reading as a time.
            out += QString(run, u':');
            i += run;
            continue;
        default:
            // Spaces, commas, periods and hyphens between hour and minutes keep the minute
            // reading; any other character ends it.
            if (!c.isSpace() && c != u',' && c != u'.' && c != u'-')
                afterHour = false;
            out += pattern.mid(i, run);
            break;
        }
        i += run;
    }
    return out;
}

QString formatDate(const QDate &date, const DateTimeFormats &formats, const QLocale &names)
{
    // The date is paired with midnight, so the time only matters if the pattern holds time
    // letters.
    return format(formats.shortDate, QDateTime(date, QTime(0, 0)), formats, names);
}

QString formatTime(const QTime &time, const DateTimeFormats &formats, const QLocale &names)
{
    // The time is paired with a fixed day, so the date only matters if the pattern holds date
    // letters.
    return format(formats.longTime, QDateTime(QDate(2000, 1, 1), time), formats, names);
}

QString caption(Stamp s)
{
    switch (s) {
    case Stamp::CurrentDate: return QStringLiteral("Insert Current Date");
    case Stamp::LongDate: return QStringLiteral("Long Date - dd-mmmm-yyyy");
    case Stamp::Date: return QStringLiteral("Date - dd/mm/yyyy");
    case Stamp::ShortDate: return QStringLiteral("Short Date - dd/mm/yy");
    case Stamp::IsoDate: return QStringLiteral("Date - yyyy-mm-dd");
    case Stamp::ShortIsoDate: return QStringLiteral("Short Date - yy-mm-dd");
    case Stamp::LongTime: return QStringLiteral("Long Time - hh:mm:ss AM/PM");
    case Stamp::ShortTime: return QStringLiteral("Short Time - hh:mm:ss");
    case Stamp::AccurateTime: return QStringLiteral("Accurate Time - hh:mm:ss:zzz");
    case Stamp::DayOfWeek: return QStringLiteral("Day of the Week");
    case Stamp::MonthOfYear: return QStringLiteral("Month of the Year");
    case Stamp::Year: return QStringLiteral("Year of this Century");
    }
    return {};
}

QString stamp(Stamp s, const QDateTime &now, DateTimeFormats &f, const QLocale &names)
{
    // Overwrites the separator unless given a null QChar, and always overwrites the short date
    // pattern in f. Both changes remain for later calls.
    auto date = [&](QChar separator, const QString &pattern) {
        if (!separator.isNull())
            f.dateSeparator = separator;
        f.shortDate = pattern;
        return formatDate(now.date(), f, names);
    };
    auto time = [&](const QString &pattern) {
        f.longTime = pattern;
        return formatTime(now.time(), f, names);
    };
    switch (s) {
    case Stamp::CurrentDate: {
        f.dateSeparator = u' ';
        // Six d expand to the locale's long date.
        f.shortDate = QStringLiteral("dddddd");
        // The locale's long date with its date separators shown as the separator now set.
        QString text = formatDate(now.date(), f, names);
        for (QChar sep : {u'/', u'.', u'-'})
            text.replace(sep, f.dateSeparator);
        return text;
    }
    // With a space separator and a long month, this gives the day, the month name and a four-digit
    // year separated by spaces.
    case Stamp::LongDate: return date(u' ', QStringLiteral("dd/mmmm/yyyy"));
    case Stamp::Date: return date(u'/', QStringLiteral("dd/mm/yyyy"));
    case Stamp::ShortDate: return date(u'/', QStringLiteral("dd/mm/yy"));
    // The ISO forms keep '/' placeholders in the pattern and take '-' as the separator, giving
    // year-month-day.
    case Stamp::IsoDate: return date(u'-', QStringLiteral("yyyy/mm/dd"));
    case Stamp::ShortIsoDate: return date(u'-', QStringLiteral("yy/mm/dd"));
    case Stamp::LongTime:
        // Only the short time pattern is set; the long time pattern already in f is formatted as
        // it stands.
        f.shortTime = QStringLiteral("tt");
        return formatTime(now.time(), f, names);
    // "mm" follows "hh:", so it reads as minutes.
    case Stamp::ShortTime: return time(QStringLiteral("hh:mm:ss"));
    case Stamp::AccurateTime: return time(QStringLiteral("hh:mm:ss:zzz"));
    // A null separator leaves f's separator as it was; the output is only the day name, month name
    // or year.
    case Stamp::DayOfWeek: return date(QChar(), QStringLiteral("dddd"));
    case Stamp::MonthOfYear: return date(QChar(), QStringLiteral("mmmm"));
    case Stamp::Year: return date(QChar(), QStringLiteral("yyyy"));
    }
    return {};
}

}
