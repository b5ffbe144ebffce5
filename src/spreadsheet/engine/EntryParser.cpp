/*
 * Reads typed cell text as a value. parseEntry tries TRUE or FALSE, then error text, then
 * parseNumericEntry, and otherwise keeps the entry as text. parseNumericEntry strips parentheses,
 * a sign, a dollar sign and a percent sign, then tries a plain number. Only when no negative,
 * dollar or percent marker was seen does it go on to try a time, a date, and a date with a time.
 * Each numeric reading also yields the number format it suggests.
 */
#include "EntryParser.h"

#include "DateSerial.h"

#include <QRegularExpression>
#include <cmath>

namespace orvane::engine {

namespace {

int monthFromName(QStringView s)
{
    // Matches the first three letters after lowercasing, so Sept and September both give 9; fewer
    // than three characters give 0.
    static const char *names[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    if (s.size() < 3)
        return 0;
    const QString l = s.toString().toLower();
    for (int i = 0; i < 12; ++i)
        if (l.startsWith(QLatin1String(names[i])))
            return i + 1;
    return 0;
}

bool parsePlainNumber(QStringView t, double &out, bool &thousands)
{
    thousands = false;
    if (t.isEmpty())
        return false;
    QString s;
    s.reserve(t.size());
    int digits = 0;
    bool seenDot = false, seenExp = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        // Only ASCII digits count; any other character not handled below ends in failure.
        if (c.isDigit() && c.unicode() < 128) {
            ++digits;
            s += c;
        } else if (c == u',' && !seenDot && !seenExp && digits > 0) {
            // Thousands separators must group three digits.
            qsizetype j = i + 1, n = 0;
            while (j < t.size() && t[j].isDigit())
                ++j, ++n;
            // Commas are left out of s and need exactly three digits after them: 1,234,567 passes,
            // while 1,23 and 12,3456 fail. A comma must also follow a digit and come before any
            // dot or exponent.
            if (n != 3)
                return false;
            thousands = true;
        } else if (c == u'.' && !seenDot && !seenExp) {
            seenDot = true;
            s += c;
        } else if ((c == u'e' || c == u'E') && digits > 0 && !seenExp) {
            seenExp = true;
            s += c;
            if (i + 1 < t.size() && (t[i + 1] == u'+' || t[i + 1] == u'-'))
                s += t[++i];
            // An exponent needs a digit before it and something after its optional sign, so 1e and
            // 1e+ fail.
            if (i + 1 >= t.size())
                return false;
        } else {
            return false;
        }
    }
    // Rejects entries with no digit, such as a lone dot.
    if (digits == 0)
        return false;
    bool ok = false;
    out = s.toDouble(&ok);
    return ok && std::isfinite(out);
}

bool parseTime(QStringView t, double &out)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,4}):(\\d{1,2})(?::(\\d{1,2}(?:\\.\\d+)?))?\\s*([AaPp][Mm]?)?$"));
    // A time starts with a digit and has a colon; other entries stop here.
    if (t.isEmpty() || !t.front().isDigit() || !t.contains(u':'))
        return false;
    const auto m = re.match(t.toString());
    if (!m.hasMatch())
        return false;
    int h = m.captured(1).toInt();
    const int mi = m.captured(2).toInt();
    const double sec = m.captured(3).isEmpty() ? 0 : m.captured(3).toDouble();
    // Minutes above 59 and seconds of 60 or more fail. Without a marker, hours up to four digits
    // pass, so 25:00 is about 1.0417 days.
    if (mi > 59 || sec >= 60)
        return false;
    if (!m.captured(4).isEmpty()) {
        // With a marker the hour must be 1..12. 12 AM becomes 0 and 12 PM stays 12, so 1:30 pm
        // gives 13.5 / 24 = 0.5625.
        if (h < 1 || h > 12)
            return false;
        const bool pm = m.captured(4).front().toLower() == u'p';
        h = h % 12 + (pm ? 12 : 0);
    }
    out = (h * 3600.0 + mi * 60.0 + sec) / 86400.0;
    return true;
}

bool parseDate(QStringView t, double &out, QString &fmt)
{
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression mdy(QStringLiteral("^(\\d{1,2})/(\\d{1,2})(?:/(\\d{1,4}))?$"));
    static const QRegularExpression dmy(QStringLiteral("^(\\d{1,2})[- ]([A-Za-z]{3,9})(?:[- ](\\d{2,4}))?$"));
    static const QRegularExpression mdyName(QStringLiteral("^([A-Za-z]{3,9}) (\\d{1,2}),? (\\d{4})$"));
    // Every date form has a separator; most entries have none and stop here.
    if (!t.contains(u'/') && !t.contains(u'-') && !t.contains(u' '))
        return false;
    const QString s = t.toString();
    int y = -1, mo = 0, d = 0; // the year defaults to this year only when the entry has none
    // One- and two-digit years below 30 land in the 2000s and the rest in the 1900s: 29 is 2029,
    // and 30 is 1930.
    auto fixYear = [](int yy, int len) { return len <= 2 ? (yy < 30 ? 2000 + yy : 1900 + yy) : yy; };
    // Forms are tried in order: ISO, then month/day with an optional year, then day and month name
    // with an optional year, then month name, day and year.
    if (auto m = iso.match(s); m.hasMatch()) {
        y = m.captured(1).toInt(); mo = m.captured(2).toInt(); d = m.captured(3).toInt();
        fmt = QStringLiteral("yyyy-mm-dd");
    } else if (auto m = mdy.match(s); m.hasMatch()) {
        mo = m.captured(1).toInt(); d = m.captured(2).toInt();
        if (!m.captured(3).isEmpty())
            y = fixYear(m.captured(3).toInt(), int(m.captured(3).size()));
        fmt = m.captured(3).isEmpty() ? QStringLiteral("d-mmm") : QStringLiteral("m/d/yyyy");
    } else if (auto m = dmy.match(s); m.hasMatch()) {
        d = m.captured(1).toInt(); mo = monthFromName(m.captured(2));
        if (!m.captured(3).isEmpty())
            y = fixYear(m.captured(3).toInt(), int(m.captured(3).size()));
        fmt = m.captured(3).isEmpty() ? QStringLiteral("d-mmm") : QStringLiteral("d-mmm-yy");
    } else if (auto m = mdyName.match(s); m.hasMatch()) {
        mo = monthFromName(m.captured(1)); d = m.captured(2).toInt(); y = m.captured(3).toInt();
        fmt = QStringLiteral("d-mmm-yy");
    } else {
        return false;
    }
    // Without a year the current year is used, so the serial depends on the day the entry is
    // parsed.
    if (y < 0)
        y = QDate::currentDate().year();
    // Unlike dateToSerial, days past the month's end are rejected here, so 4/31 fails rather than
    // rolling over.
    if (mo < 1 || mo > 12 || d < 1 || !QDate::isValid(y, mo, d))
        return false;
    return dateToSerial(y, mo, d, out);
}

} // namespace

bool parseNumericEntry(QStringView text, double &out, QString *impliedFormat)
{
    QString fmt;
    QStringView t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool negative = false;
    if (t.startsWith(u'(') && t.endsWith(u')')) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        // A sign toggles the minus from parentheses, so (-5) reads as 5 and (5) as -5.
        negative = negative != (t[0] == u'-');
        t = t.mid(1).trimmed();
    }
    bool currency = false, percent = false;
    if (t.startsWith(u'$')) {
        currency = true;
        t = t.mid(1).trimmed();
        // Accepts $-5 as negative, taking the minus after the dollar sign.
        if (!negative && t.startsWith(u'-')) {
            negative = true;
            t = t.mid(1);
        }
    }
    if (t.endsWith(u'%')) {
        percent = true;
        t = t.chopped(1).trimmed();
    }
    double v = 0;
    bool thousands = false;
    if (parsePlainNumber(t, v, thousands)) {
        // Percent takes precedence over currency and thousands. The value is divided by 100 and
        // gets 0% when whole as a percentage, else 0.00%: 50% gives 0.5 with 0%, and 12.5% gives
        // 0.125 with 0.00%.
        if (percent)
            v /= 100.0, fmt = (v * 100 == std::floor(v * 100)) ? QStringLiteral("0%") : QStringLiteral("0.00%");
        else if (currency)
            fmt = QStringLiteral("$#,##0.00_);($#,##0.00)");
        else if (thousands)
            fmt = QStringLiteral("#,##0");
        out = negative ? -v : v;
        if (impliedFormat)
            *impliedFormat = fmt;
        return true;
    }
    // Entries that carry a minus, parentheses, dollar or percent sign but are not plain numbers
    // stop here, so parseEntry keeps them as text.
    if (currency || percent || negative)
        return false;
    // Date, time, or date and time.
    double d = 0;
    if (parseTime(t, d)) {
        out = d;
        // An m can only come from an AM or PM marker, which selects the 12-hour format; otherwise
        // two colons add seconds.
        if (impliedFormat)
            *impliedFormat = t.contains(QLatin1String("m"), Qt::CaseInsensitive)
                                 ? QStringLiteral("h:mm AM/PM")
                                 : (t.count(u':') == 2 ? QStringLiteral("h:mm:ss") : QStringLiteral("h:mm"));
        return true;
    }
    if (parseDate(t, d, fmt)) {
        out = d;
        if (impliedFormat)
            *impliedFormat = fmt;
        return true;
    }
    // Date and time are split at the last space. When that last word is only AM or PM, the split
    // moves one space left, so 3/4/2024 1:30 PM gives date 3/4/2024 and time 1:30 PM.
    const qsizetype space = t.lastIndexOf(u' ');
    if (space > 0) {
        double tm = 0;
        QStringView timePart = t.mid(space + 1);
        QStringView datePart = t.left(space).trimmed();
        // "1:30 PM" keeps its marker with the time.
        if (timePart.compare(QLatin1String("AM"), Qt::CaseInsensitive) == 0 || timePart.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0) {
            const qsizetype sp2 = datePart.lastIndexOf(u' ');
            if (sp2 <= 0)
                return false;
            timePart = t.mid(sp2 + 1);
            datePart = t.left(sp2).trimmed();
        }
        if (parseTime(timePart, tm) && parseDate(datePart, d, fmt)) {
            // The time fraction is added to the day number, e.g. the date's serial plus 0.5625 for
            // 1:30 PM.
            out = d + tm;
            if (impliedFormat)
                *impliedFormat = QStringLiteral("m/d/yyyy h:mm");
            return true;
        }
    }
    return false;
}

ParsedEntry parseEntry(const QString &entry)
{
    ParsedEntry p;
    // Trimmed only for classifying; text values keep the entry as typed, spaces included.
    const QString t = entry.trimmed();
    // The comparison ignores case, so true and False are read as logicals.
    if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
        p.value = Value::fromBool(t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0);
        return p;
    }
    if (auto e = errorFromText(t)) {
        p.value = Value::fromError(*e);
        return p;
    }
    double d = 0;
    if (parseNumericEntry(t, d, &p.impliedFormat)) {
        p.value = Value::fromNumber(d);
        return p;
    }
    p.value = Value::fromText(entry);
    return p;
}

} // namespace orvane::engine
