#pragma once
// Date and time stamps: the four process-wide formatting values (date
// separator, short date, short time and long time patterns), the pattern
// letters that turn a moment into text, and the stamp commands that set
// some of the values and then format. What a stamp leaves set is what the
// next formatting sees, in every document window and in the statistics box.
#include <QDateTime>
#include <QLocale>
#include <QString>

struct DateTimeFormats {
    QChar dateSeparator = u'/';
    QString shortDate = QStringLiteral("dd/mm/yyyy");
    QString shortTime = QStringLiteral("hh:mm");
    QString longTime = QStringLiteral("hh:mm:ss");

    // The values of this system's regional settings, in the pattern letters below.
    static DateTimeFormats fromLocale(const QLocale &locale);
    // The values the program shares; taken from the system on first use.
    static DateTimeFormats &current();
};

namespace DateTimeStamps {

// Pattern letters: d dd ddd dddd, ddddd (short date pattern), dddddd (the
// locale's long date), m mm mmm mmmm (minutes when they follow an hour), yy
// yyyy, h hh, n nn (minutes), s ss, z zzz, AM/PM and am/pm (12-hour clock),
// t (short time pattern), tt (long time pattern), "/" the date separator,
// ":" the time separator; text in single or double quotes is copied.
QString format(const QString &pattern, const QDateTime &moment, const DateTimeFormats &formats,
               const QLocale &names = QLocale::system());

QString formatDate(const QDate &date, const DateTimeFormats &formats, const QLocale &names = QLocale::system());
QString formatTime(const QTime &time, const DateTimeFormats &formats, const QLocale &names = QLocale::system());

enum class Stamp {
    CurrentDate,   // the "Insert Current Date" button
    LongDate,      // "Long Date - dd-mmmm-yyyy"
    Date,          // "Date - dd/mm/yyyy"
    ShortDate,     // "Short Date - dd/mm/yy"
    IsoDate,       // "Date - yyyy-mm-dd"
    ShortIsoDate,  // "Short Date - yy-mm-dd"
    LongTime,      // "Long Time - hh:mm:ss AM/PM"
    ShortTime,     // "Short Time - hh:mm:ss"
    AccurateTime,  // "Accurate Time - hh:mm:ss:zzz"
    DayOfWeek,     // "Day of the Week"
    MonthOfYear,   // "Month of the Year"
    Year,          // "Year of this Century"
};

// The menu caption of a stamp (the button's stamp has none).
QString caption(Stamp stamp);
// Sets what the stamp sets in formats and returns the text it inserts.
QString stamp(Stamp stamp, const QDateTime &now, DateTimeFormats &formats, const QLocale &names = QLocale::system());

}
