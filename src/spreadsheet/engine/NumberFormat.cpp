/*
 * Turns spreadsheet number format codes into display text. A code splits on unquoted, unbracketed
 * semicolons into at most four sections, each parsed into tokens and flags (date, digits,
 * thousands, scale, percent, colour, condition), and parsed codes are cached by their text under a
 * mutex. formatValue picks a section by value type, sign, zero or condition, then renders it as a
 * date, a General number or a digit pattern. formatValueToFit shortens a General number that is
 * too wide for its room, or otherwise fills the room with '#'.
 */
#include "NumberFormat.h"

#include "DateSerial.h"

#include <QHash>
#include <QMutex>
#include <algorithm>
#include <cmath>
#include <vector>

namespace orvane::engine {

namespace {

enum class T { Literal, Digit, Point, Percent, Exp, Slash, At, General, Year, Month, Day, Hour, Minute, Second,
               SubSecond, AmPm, ElapsedH, ElapsedM, ElapsedS, MonthName, DayName };

struct Tok {
    T type;
    QString text;   // Literal text; Digit: '0' '#' '?'; Exp: "E+" / "E-"
    int count = 0;  // date parts: letter count; SubSecond: digits
};

struct Section {
    std::vector<Tok> toks;
    QColor colour;
    bool hasCond = false;
    QString condOp;
    double condValue = 0;
    bool isDate = false, hasDigits = false, thousands = false, hasAmPm = false, isText = false;
    int scale = 0;       // scaling commas
    // The number of % signs; each one multiplies the value by 100 before rendering.
    int percent = 0;
};

struct Parsed {
    std::vector<Section> sections;
};

// The lookup ignores case, and an unknown name gives an invalid QColor; parseSection relies on
// that to tell colours from other bracket contents.
QColor namedColour(const QString &n)
{
    static const QHash<QString, QColor> colours = {
        {QStringLiteral("black"), QColor(0, 0, 0)},     {QStringLiteral("blue"), QColor(0, 0, 255)},
        {QStringLiteral("cyan"), QColor(0, 255, 255)},  {QStringLiteral("green"), QColor(0, 255, 0)},
        {QStringLiteral("magenta"), QColor(255, 0, 255)}, {QStringLiteral("red"), QColor(255, 0, 0)},
        {QStringLiteral("white"), QColor(255, 255, 255)}, {QStringLiteral("yellow"), QColor(255, 255, 0)}};
    return colours.value(n.toLower());
}

Section parseSection(const QString &s)
{
    Section sec;
    // Consecutive literal pieces are joined into one token.
    auto lit = [&](const QString &t) {
        if (!sec.toks.empty() && sec.toks.back().type == T::Literal)
            sec.toks.back().text += t;
        else
            sec.toks.push_back({T::Literal, t});
    };
    const int n = int(s.size());
    int i = 0;
    bool afterPoint = false;
    while (i < n) {
        const QChar c = s[i];
        const QChar lc = c.toLower();
        // A quoted run is literal text; an unterminated quote runs to the end of the section.
        if (c == u'"') {
            int j = i + 1;
            QString t;
            while (j < n && s[j] != u'"')
                t += s[j++];
            lit(t);
            i = j + 1;
        } else if (c == u'\\') {
            if (i + 1 < n)
                lit(QString(s[i + 1]));
            i += 2;
        } else if (c == u'_') {
            lit(QStringLiteral(" "));
            i += 2;
        } else if (c == u'*') {
            i += 2; // fill to column width: nothing to repeat in a plain text
        } else if (c == u'[') {
            const int j = int(s.indexOf(u']', i));
            if (j < 0) { lit(s.mid(i)); break; }
            const QString inner = s.mid(i + 1, j - i - 1);
            const QString li = inner.toLower();
            if (namedColour(inner).isValid()) {
                sec.colour = namedColour(inner);
            } else if (li.startsWith(QLatin1String("color"))) {
                sec.colour = QColor(0, 0, 0);
            } else if (!inner.isEmpty() && (inner[0] == u'<' || inner[0] == u'>' || inner[0] == u'=')) {
                int k = 0;
                while (k < inner.size() && (inner[k] == u'<' || inner[k] == u'>' || inner[k] == u'='))
                    ++k;
                sec.hasCond = true;
                sec.condOp = inner.left(k);
                sec.condValue = inner.mid(k).toDouble();
            } else if (inner.startsWith(u'$')) {
                const int dash = int(inner.indexOf(u'-'));
                lit(inner.mid(1, dash < 0 ? -1 : dash - 1));
            } else if (li == QLatin1String("h") || li == QLatin1String("hh")) {
                sec.toks.push_back({T::ElapsedH, {}, int(li.size())}); sec.isDate = true;
            } else if (li == QLatin1String("m") || li == QLatin1String("mm")) {
                sec.toks.push_back({T::ElapsedM, {}, int(li.size())}); sec.isDate = true;
            } else if (li == QLatin1String("s") || li == QLatin1String("ss")) {
                sec.toks.push_back({T::ElapsedS, {}, int(li.size())}); sec.isDate = true;
            }
            i = j + 1;
        } else if (s.mid(i, 7).compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
            sec.toks.push_back({T::General, {}});
            i += 7;
        } else if (s.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            sec.toks.push_back({T::AmPm, s.mid(i, 5)});
            sec.hasAmPm = true; sec.isDate = true;
            i += 5;
        } else if (s.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            sec.toks.push_back({T::AmPm, s.mid(i, 3)});
            sec.hasAmPm = true; sec.isDate = true;
            i += 3;
        } else if (c == u'0' || c == u'#' || c == u'?') {
            sec.toks.push_back({T::Digit, QString(c)});
            sec.hasDigits = true;
            ++i;
        } else if (c == u'.') {
            // ".0" after seconds is a fraction of a second.
            bool sub = false;
            for (int k = int(sec.toks.size()) - 1; k >= 0; --k) {
                if (sec.toks[k].type == T::Literal) continue;
                sub = sec.toks[k].type == T::Second || sec.toks[k].type == T::ElapsedS;
                break;
            }
            if (sub && i + 1 < n && s[i + 1] == u'0') {
                int j = i + 1;
                while (j < n && s[j] == u'0') ++j;
                sec.toks.push_back({T::SubSecond, {}, j - i - 1});
                i = j;
            } else if (!afterPoint) {
                sec.toks.push_back({T::Point, {}});
                afterPoint = true;
                ++i;
            } else {
                lit(QStringLiteral("."));
                ++i;
            }
        } else if (c == u',') {
            // Between digit placeholders: thousands; after the last one: scale by 1000.
            bool digitBefore = false;
            // The look-back skips only literals on its way to a Digit. "#,##0" sets thousands,
            // "0.0,," gives scale 2 (divide by 1,000,000), and a comma with no placeholder before
            // it stays literal.
            for (int k = int(sec.toks.size()) - 1; k >= 0; --k) {
                if (sec.toks[k].type == T::Digit) { digitBefore = true; break; }
                if (sec.toks[k].type != T::Literal) break;
            }
            int j = i + 1;
            while (j < n && s[j] == u',') ++j;
            const bool digitAfter = j < n && (s[j] == u'0' || s[j] == u'#' || s[j] == u'?');
            if (digitBefore && digitAfter)
                sec.thousands = true;
            else if (digitBefore)
                sec.scale += j - i;
            else
                lit(QStringLiteral(","));
            // A thousands comma consumes one character; a scaling run or a literal run is consumed
            // whole.
            i = (digitBefore && digitAfter) ? i + 1 : j;
            if (!digitBefore) i = j;
        } else if (c == u'%') {
            sec.toks.push_back({T::Percent, {}});
            ++sec.percent;
            ++i;
        } else if ((lc == u'e') && i + 1 < n && (s[i + 1] == u'+' || s[i + 1] == u'-') && sec.hasDigits) {
            sec.toks.push_back({T::Exp, s.mid(i, 2)});
            i += 2;
        } else if (c == u'/' && sec.hasDigits && !sec.isDate) {
            sec.toks.push_back({T::Slash, {}});
            ++i;
        } else if (c == u'@') {
            sec.toks.push_back({T::At, {}});
            sec.isText = true;
            ++i;
        } else if (lc == u'y' || lc == u'm' || lc == u'd' || lc == u'h' || lc == u's') {
            int j = i;
            while (j < n && s[j].toLower() == lc) ++j;
            const int cnt = j - i;
            T type = lc == u'y' ? T::Year : lc == u'm' ? T::Month : lc == u'd' ? T::Day : lc == u'h' ? T::Hour : T::Second;
            sec.toks.push_back({type, {}, cnt});
            sec.isDate = true;
            i = j;
        } else {
            lit(QString(c));
            ++i;
        }
    }
    // "m" right after hours or right before seconds means minutes.
    for (std::size_t k = 0; k < sec.toks.size(); ++k) {
        if (sec.toks[k].type != T::Month || sec.toks[k].count > 2)
            continue;
        bool minute = false;
        for (int p = int(k) - 1; p >= 0; --p) {
            if (sec.toks[p].type == T::Literal) continue;
            minute = sec.toks[p].type == T::Hour || sec.toks[p].type == T::ElapsedH;
            break;
        }
        for (std::size_t p = k + 1; !minute && p < sec.toks.size(); ++p) {
            if (sec.toks[p].type == T::Literal) continue;
            minute = sec.toks[p].type == T::Second || sec.toks[p].type == T::ElapsedS;
            break;
        }
        if (minute)
            sec.toks[k].type = T::Minute;
    }
    return sec;
}

// Splits on ';' outside quotes and brackets. An escaped character is copied together with its
// backslash, so an escaped ';' does not split. There is always at least one section; an empty code
// gives one empty section.
std::vector<QString> splitSections(const QString &code)
{
    std::vector<QString> out;
    QString cur;
    bool quoted = false, bracket = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"' && !bracket) quoted = !quoted;
        else if (c == u'[' && !quoted) bracket = true;
        else if (c == u']' && !quoted) bracket = false;
        else if (c == u'\\' && !quoted && i + 1 < code.size()) { cur += c; cur += code[++i]; continue; }
        if (c == u';' && !quoted && !bracket) {
            out.push_back(cur);
            cur.clear();
            continue;
        }
        cur += c;
    }
    out.push_back(cur);
    return out;
}

// The whole code string is the key. Once the cache holds more than 4096 codes it is emptied, and
// only the first four sections of a code are kept.
const Parsed &parsed(const QString &code)
{
    static QHash<QString, Parsed> cache;
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    auto it = cache.find(code);
    if (it != cache.end())
        return *it;
    if (cache.size() > 4096)
        cache.clear();
    Parsed p;
    for (const QString &s : splitSections(code))
        p.sections.push_back(parseSection(s));
    if (p.sections.size() > 4)
        p.sections.resize(4);
    return *cache.insert(code, p);
}

// "=" and any operator text not listed above compare for equality.
bool condHolds(const Section &s, double v)
{
    const QString &op = s.condOp;
    if (op == QLatin1String(">")) return v > s.condValue;
    if (op == QLatin1String(">=")) return v >= s.condValue;
    if (op == QLatin1String("<")) return v < s.condValue;
    if (op == QLatin1String("<=")) return v <= s.condValue;
    if (op == QLatin1String("<>")) return v != s.condValue;
    return v == s.condValue;
}

const char *const kMonths[] = {"January", "February", "March", "April", "May", "June", "July",
                               "August", "September", "October", "November", "December"};
const char *const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Values are serial numbers, with the whole part as the date and the fraction as the time of day.
// Negative, non-finite or too-large values give eleven '#'.
QString renderDate(const Section &sec, double v)
{
    if (v < 0 || !std::isfinite(v) || v >= 2958466)
        return QString(255, u'#').left(11);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    double frac = 0;
    // Seconds are rounded unless sub-seconds are shown.
    bool sub = false;
    for (const Tok &t : sec.toks)
        if (t.type == T::SubSecond) sub = true;
    double val = v;
    // Rounding to the nearest second makes a value just below the next day show that day's
    // midnight, instead of one second before it.
    if (!sub)
        val = std::round(v * 86400.0) / 86400.0;
    serialToDate(val, y, mo, d);
    serialToTime(val, h, mi, se, frac);
    QString out;
    // For example, serial 1 gives (1+6) mod 7 = 0, which is kDays[0], and serial 2 gives Monday.
    const int weekday = int(std::fmod(std::floor(val) + 6, 7)); // serial 1 was a Sunday
    for (const Tok &t : sec.toks) {
        switch (t.type) {
        case T::Literal: out += t.text; break;
        // A year token with up to two letters shows the last two digits, zero-padded; for example,
        // a year ending in 5 shows "05".
        case T::Year: out += t.count <= 2 ? QStringLiteral("%1").arg(y % 100, 2, 10, QChar('0')) : QString::number(y); break;
        // m gives the month unpadded, mm padded, mmm its first three letters, mmmmm its first
        // letter, and any other count the full name.
        case T::Month:
            if (t.count == 1) out += QString::number(mo);
            else if (t.count == 2) out += QStringLiteral("%1").arg(mo, 2, 10, QChar('0'));
            else if (t.count == 3) out += QString::fromLatin1(kMonths[mo - 1]).left(3);
            else if (t.count == 5) out += QString::fromLatin1(kMonths[mo - 1]).left(1);
            else out += QString::fromLatin1(kMonths[mo - 1]);
            break;
        case T::Day:
            if (t.count == 1) out += QString::number(d);
            else if (t.count == 2) out += QStringLiteral("%1").arg(d, 2, 10, QChar('0'));
            else if (t.count == 3) out += QString::fromLatin1(kDays[weekday]).left(3);
            else out += QString::fromLatin1(kDays[weekday]);
            break;
        case T::Hour: {
            int hh = h;
            // With AM/PM in the section, hours are 12-hour: 0 shows as 12 and 13 as 1.
            if (sec.hasAmPm) { hh = h % 12; if (hh == 0) hh = 12; }
            out += t.count >= 2 ? QStringLiteral("%1").arg(hh, 2, 10, QChar('0')) : QString::number(hh);
            break;
        }
        case T::Minute: out += t.count >= 2 ? QStringLiteral("%1").arg(mi, 2, 10, QChar('0')) : QString::number(mi); break;
        case T::Second: out += t.count >= 2 ? QStringLiteral("%1").arg(se, 2, 10, QChar('0')) : QString::number(se); break;
        case T::SubSecond: {
            const long long scaled = std::llround(frac * std::pow(10.0, t.count));
            out += u'.' + QStringLiteral("%1").arg(scaled, t.count, 10, QChar('0'));
            break;
        }
        case T::AmPm: {
            const bool pm = h >= 12;
            // The A/P form echoes the case of the letter written in the code; the AM/PM form is
            // always upper case.
            if (t.text.size() == 3) out += pm ? (t.text[2].isUpper() ? u'P' : u'p') : (t.text[0].isUpper() ? u'A' : u'a');
            else out += pm ? QStringLiteral("PM") : QStringLiteral("AM");
            break;
        }
        // Elapsed parts count the whole span; for example, 1.5 with [h] gives 36. The small
        // epsilon keeps products such as 2.9999999 from dropping a unit, elapsed seconds round,
        // and each result is zero-padded to the letter count.
        case T::ElapsedH: out += QStringLiteral("%1").arg(qint64(std::floor(val * 24 + 1e-9)), t.count, 10, QChar('0')); break;
        case T::ElapsedM: out += QStringLiteral("%1").arg(qint64(std::floor(val * 1440 + 1e-9)), t.count, 10, QChar('0')); break;
        case T::ElapsedS: out += QStringLiteral("%1").arg(qint64(std::floor(val * 86400 + 0.5)), t.count, 10, QChar('0')); break;
        // Inside a date section, a '0' placeholder prints a 0 and the other placeholders print
        // nothing.
        case T::Digit: out += t.text == QLatin1String("0") ? QStringLiteral("0") : QString(); break;
        default: break;
        }
    }
    return out;
}

// Best fraction n/d of x with d <= maxDen.
void bestFraction(double x, int maxDen, long long &num, long long &den)
{
    // Each denominator from 2 to maxDen is tried, and only an improvement larger than 1e-12 is
    // kept, so the smallest denominator wins ties; the search stops once a fraction is exact. For
    // example, 0.3 with maxDen 9 gives 2/7 (error 0.014) over 1/3 (0.033).
    num = std::llround(x);
    den = 1;
    double best = std::fabs(x - double(num));
    for (int d = 2; d <= maxDen && best > 1e-12; ++d) {
        const long long n = std::llround(x * d);
        const double err = std::fabs(x - double(n) / d);
        if (err < best - 1e-12) {
            best = err;
            num = n;
            den = d;
        }
    }
}

// Renders |v| after the percent and scaling factors; the sign comes only through showMinus.
QString renderNumber(const Section &sec, double v, bool showMinus)
{
    bool generalSeen = false;
    for (const Tok &t : sec.toks)
        if (t.type == T::General) generalSeen = true;
    double x = std::fabs(v);
    for (int i = 0; i < sec.percent; ++i) x *= 100;
    for (int i = 0; i < sec.scale; ++i) x /= 1000;
    const std::vector<Tok> &toks = sec.toks;

    // With no digit placeholders, only literals, General text and % are written, and a minus
    // appears only when General is present. For example, "\"n/a\"" prints n/a for every number.
    if (!sec.hasDigits) {
        QString out;
        for (const Tok &t : toks) {
            if (t.type == T::Literal) out += t.text;
            else if (t.type == T::General) out += formatGeneral(x);
            else if (t.type == T::Percent) out += u'%';
        }
        // A section with no tokens gives empty text.
        if (!generalSeen && sec.percent == 0 && out.isEmpty() && toks.empty())
            return QString();
        return (showMinus && v < 0 && (generalSeen) ? QStringLiteral("-") : QString()) + out;
    }

    // Locate structure.
    int expAt = -1, slashAt = -1, pointAt = -1;
    for (int i = 0; i < int(toks.size()); ++i) {
        if (toks[i].type == T::Exp && expAt < 0) expAt = i;
        if (toks[i].type == T::Slash && slashAt < 0) slashAt = i;
        if (toks[i].type == T::Point && pointAt < 0) pointAt = i;
    }

    // The numerator is the digit group just before the slash, and there is a whole part only when
    // digit placeholders come earlier than that group.
    if (slashAt >= 0) {
        // Fraction: [whole] num/den. Digit groups: the last group before the slash is the numerator.
        int numStart = slashAt - 1;
        while (numStart >= 0 && toks[numStart].type == T::Digit) --numStart;
        ++numStart;
        bool hasWhole = false;
        for (int i = 0; i < numStart; ++i)
            if (toks[i].type == T::Digit) hasWhole = true;
        int denDigits = 0;
        QString fixedDen;
        int denEnd = slashAt + 1;
        while (denEnd < int(toks.size()) && toks[denEnd].type == T::Digit) { ++denDigits; ++denEnd; }
        if (denDigits == 0 && denEnd < int(toks.size()) && toks[denEnd].type == T::Literal) {
            const QString &lt = toks[denEnd].text;
            int k = 0;
            while (k < lt.size() && lt[k].isDigit()) fixedDen += lt[k++];
        }
        double whole = hasWhole ? std::floor(x) : 0;
        double rest = x - whole;
        long long num, den;
        // A literal number after the slash fixes the denominator. For example, "# ?/8" with 2.3
        // gives whole 2 and 0.3×8 = 2.4, rounded to 2, so "2 2/8", where the 8 is the trailing
        // literal.
        if (!fixedDen.isEmpty()) {
            den = fixedDen.toLongLong();
            num = den > 0 ? std::llround(rest * den) : 0;
        } else {
            bestFraction(rest, int(std::pow(10.0, std::min(denDigits, 4))) - 1, num, den);
        }
        // A fraction that rounds up to 1 carries into the whole part; for example, 2.97 with "#
        // ?/8" gives 8/8, so it becomes 3 with numerator 0.
        if (num == den && den > 0 && hasWhole) { whole += 1; num = 0; }
        QString out;
        if (showMinus && v < 0 && (whole != 0 || num != 0)) out += u'-';
        // The whole number is written at the first whole placeholder only. For example, 0.5 with
        // "# ?/?" writes nothing there and gives " 1/2"; an exact zero shows "0".
        for (int i = 0; i < numStart; ++i) {
            if (toks[i].type == T::Literal) out += toks[i].text;
            else if (toks[i].type == T::Digit) {
                // all whole digits at the first whole placeholder
                bool first = true;
                for (int k = 0; k < i; ++k) if (toks[k].type == T::Digit) first = false;
                if (first) {
                    if (whole != 0 || (num == 0 && toks[i].text == QLatin1String("0")))
                        out += QString::number(qint64(whole));
                    else if (num == 0)
                        out += QStringLiteral("0");
                }
            }
        }
        const int numWidth = slashAt - numStart;
        // When the fraction is zero and there is a whole part, spaces take the fraction's width,
        // so 3 with "# ?/?" gives "3" followed by four spaces and stays aligned with other
        // fractions.
        if (num == 0 && hasWhole) {
            out += QString(numWidth + 1 + std::max(denDigits, int(fixedDen.size())), u' ');
        } else {
            QString ns = QString::number(num), ds = QString::number(den);
            // The numerator is padded on the left and the denominator on the right, with spaces up
            // to their placeholder counts.
            if (ns.size() < numWidth) ns = QString(numWidth - ns.size(), u' ') + ns;
            if (denDigits > 0 && ds.size() < denDigits) ds += QString(denDigits - ds.size(), u' ');
            out += ns + u'/' + (fixedDen.isEmpty() ? ds : QString());
        }
        for (int i = denEnd; i < int(toks.size()); ++i)
            if (toks[i].type == T::Literal) out += toks[i].text;
        return out;
    }

    // Count integer and decimal placeholders (before the exponent).
    const int mantEnd = expAt >= 0 ? expAt : int(toks.size());
    int intPh = 0, decPh = 0;
    for (int i = 0; i < mantEnd; ++i) {
        if (toks[i].type != T::Digit) continue;
        if (pointAt >= 0 && i > pointAt) ++decPh; else ++intPh;
    }
    int exponent = 0;
    if (expAt >= 0) {
        // More than one integer placeholder makes the exponent a multiple of that count; for
        // example, "##0.0E+0" with 12345 gives exponent 3 and mantissa 12.345. With no integer
        // placeholder, the mantissa falls below 1, so ".00E+0" with 5 gives 0.5 and exponent 1.
        if (x != 0) {
            exponent = int(std::floor(std::log10(x)));
            const int group = std::max(1, intPh);
            if (group > 1) exponent = int(std::floor(double(exponent) / group)) * group;
            else if (intPh == 0) exponent += 1;
            x /= std::pow(10.0, exponent);
            // Rounding may carry to the next power of ten.
            const double r = std::round(x * std::pow(10.0, decPh)) / std::pow(10.0, decPh);
            // For example, 9.996 with "0.00E+00" rounds to 10.00, so the exponent becomes 1 and x
            // becomes 0.9996, which prints as "1.00E+01".
            if (r >= std::pow(10.0, std::max(1, group))) { exponent += std::max(1, group); x /= std::pow(10.0, std::max(1, group)); }
        }
    }
    // At most 30 decimals are used, and values of 1e21 or more print whole digits only.
    QString fixed = QString::number(x, 'f', std::min(decPh, 30));
    if (x >= 1e21) fixed = QString::number(x, 'f', 0);
    QString intDigits = fixed.section(u'.', 0, 0);
    QString decDigits = decPh > 0 ? fixed.section(u'.', 1, 1) : QString();
    // An integer part of "0" is dropped, so "#.00" shows ".50" for 0.5, while "0.00" gets its zero
    // from the '0' placeholder.
    if (intDigits == QLatin1String("0")) intDigits.clear();
    // isZero keeps a minus off values that round to zero; for example, −0.001 with "0.00" shows
    // "0.00".
    const bool isZero = intDigits.isEmpty() && decDigits.count(u'0') == decDigits.size();

    QString out;
    if (showMinus && v < 0 && !isZero) out += u'-';
    // Integer part.
    int phIndex = 0; // placeholders seen from the left
    const int nd = int(intDigits.size());
    for (int i = 0; i < mantEnd; ++i) {
        const Tok &t = toks[i];
        if (t.type == T::Literal) { out += t.text; continue; }
        if (t.type == T::Percent) { out += u'%'; continue; }
        if (t.type == T::General) { continue; }
        if (t.type == T::Point) {
            if (decPh > 0 || true) out += u'.';
            continue;
        }
        if (t.type != T::Digit) continue;
        if (pointAt >= 0 && i > pointAt) {
            // decimal placeholder
            const int di = [&] { int k = 0; for (int j = pointAt + 1; j < i; ++j) if (toks[j].type == T::Digit) ++k; return k; }();
            const QChar digit = di < decDigits.size() ? decDigits[di] : QChar('0');
            // trailing zeros for # and ? placeholders
            bool restZero = true;
            for (int k = di; k < decDigits.size(); ++k) if (decDigits[k] != u'0') restZero = false;
            if (restZero && t.text != QLatin1String("0")) {
                bool laterForced = false;
                for (int j = i + 1; j < mantEnd; ++j) if (toks[j].type == T::Digit && toks[j].text == QLatin1String("0")) laterForced = true;
                if (!laterForced) { out += t.text == QLatin1String("?") ? QStringLiteral(" ") : QString(); continue; }
            }
            out += digit;
            continue;
        }
        // integer placeholder number phIndex from the left; position from the right:
        const int fromRight = intPh - 1 - phIndex;
        auto emitDigit = [&](int pos, QChar d) {
            out += d;
            // A comma follows each digit whose position from the right is a nonzero multiple of 3.
            if (sec.thousands && pos > 0 && pos % 3 == 0) out += u',';
        };
        // The first placeholder takes the digits that have no placeholder of their own. For
        // example, 1234567 with "#,##0" writes "1,23" there and then "4,567", giving "1,234,567".
        if (phIndex == 0) {
            // overflow digits go to the first placeholder
            for (int k = 0; k < nd - intPh; ++k)
                emitDigit(nd - 1 - k, intDigits[k]);
        }
        if (fromRight < nd) {
            emitDigit(fromRight, intDigits[nd - 1 - fromRight]);
        } else if (t.text == QLatin1String("0")) {
            emitDigit(fromRight, u'0');
        } else if (t.text == QLatin1String("?")) {
            out += u' ';
        }
        ++phIndex;
    }
    // A trailing "." with no decimals is kept, as users expect from "0.".
    if (expAt >= 0) {
        const Tok &e = toks[expAt];
        int expDigits = 0;
        for (int i = expAt + 1; i < int(toks.size()); ++i) if (toks[i].type == T::Digit) ++expDigits;
        // The E keeps the case it has in the code. A minus is written for a negative exponent, a
        // plus only for "E+", and the digits are zero-padded to the number of placeholders after
        // the E; for example, exponent 4 with "E+00" gives "E+04".
        out += e.text[0];
        if (exponent < 0) out += u'-';
        else if (e.text[1] == u'+') out += u'+';
        QString es = QString::number(std::abs(exponent));
        if (es.size() < expDigits) es = QString(expDigits - es.size(), u'0') + es;
        out += es;
        for (int i = expAt + 1; i < int(toks.size()); ++i)
            if (toks[i].type == T::Literal) out += toks[i].text;
    }
    return out;
}

// Scientific form with `decimals` mantissa decimals, trailing zeros dropped: 1.2E+12, 1E-05.
QString scientific(double d, int decimals)
{
    // For example, 4.56e-10 with 5 decimals gives "4.56000E-10", which becomes "4.56E-10"; leading
    // exponent zeros are trimmed down to two digits.
    const QString s = QString::number(d, 'E', decimals);
    QString mant = s.section(u'E', 0, 0), ex = s.section(u'E', 1, 1);
    if (mant.contains(u'.')) {
        while (mant.endsWith(u'0')) mant.chop(1);
        if (mant.endsWith(u'.')) mant.chop(1);
    }
    const QChar sign = ex[0];
    QString digits = ex.mid(1);
    while (digits.size() > 2 && digits.startsWith(u'0')) digits.remove(0, 1);
    return mant + u'E' + sign + digits;
}

} // namespace

// Magnitudes from 1e-9 up to below 1e11 are written in fixed form with about ten significant
// digits and trailing zeros dropped, and are kept when they take at most 11 characters besides a
// minus. For example, 123.4567890123 gives "123.456789" and 0.0000123456789 gives "0.000012346";
// anything else uses scientific form.
QString formatGeneral(double d)
{
    if (std::isnan(d)) return QStringLiteral("#NUM!");
    if (std::isinf(d)) return d > 0 ? QStringLiteral("#NUM!") : QStringLiteral("#NUM!");
    if (d == 0) return QStringLiteral("0");
    const double a = std::fabs(d);
    if (a >= 1e-9 && a < 1e11) {
        const int intDigits = a >= 1 ? int(std::floor(std::log10(a))) + 1 : 1;
        int decimals = std::max(0, 10 - intDigits);
        QString s = QString::number(d, 'f', decimals);
        if (s.contains(u'.')) {
            while (s.endsWith(u'0')) s.chop(1);
            if (s.endsWith(u'.')) s.chop(1);
        }
        if (s == QLatin1String("-0")) s = QStringLiteral("0");
        // Rounding may have produced 12 digits (e.g. 99999999999.6): fall through to scientific.
        if (s.size() - (d < 0 ? 1 : 0) <= 11 || !s.contains(u'.'))
            if (s.size() - (d < 0 ? 1 : 0) <= 11) return s;
    }
    return scientific(d, 5); // 1.23457E+11
}

// Only the first section decides.
bool isDateFormat(const QString &formatCode)
{
    const Parsed &p = parsed(formatCode);
    return !p.sections.empty() && p.sections[0].isDate;
}

namespace {

// The section a number is shown by, and whether it shows its own minus.
// Null when a condition matches no section.
const Section *numberSection(const Parsed &p, double d, bool &showMinus)
{
    // With four sections, the fourth is for text, so only three are numeric.
    const int numericSections = int(p.sections.size()) == 4 ? 3 : int(p.sections.size());
    const Section *sec = &p.sections[0];
    showMinus = true;
    bool anyCond = false;
    for (int i = 0; i < numericSections; ++i) if (p.sections[i].hasCond) anyCond = true;
    // The first section whose condition holds is chosen, otherwise the first section without a
    // condition, otherwise none. A minus is shown except when that fallback section is not the
    // first; for example, "[>100]0;0" shows −5 as "5".
    if (anyCond) {
        int chosen = -1;
        for (int i = 0; i < numericSections; ++i)
            if (p.sections[i].hasCond && condHolds(p.sections[i], d)) { chosen = i; break; }
        if (chosen < 0)
            for (int i = 0; i < numericSections; ++i)
                if (!p.sections[i].hasCond) { chosen = i; break; }
        if (chosen < 0) return nullptr;
        sec = &p.sections[chosen];
        showMinus = chosen == 0 || !p.sections[chosen].hasCond ? (chosen == 0 || numericSections == 1) : true;
        if (chosen > 0 && !p.sections[chosen].hasCond) showMinus = false;
    } else if (numericSections >= 2 && d < 0) {
        sec = &p.sections[1];
        showMinus = false;
    } else if (numericSections >= 3 && d == 0) {
        sec = &p.sections[2];
    }
    return sec;
}

bool isPlainGeneral(const Section &sec)
{
    return !sec.hasDigits && sec.toks.size() == 1 && sec.toks[0].type == T::General;
}

// A General number in fewer characters: the same digits rounded to fewer
// decimals while the whole part fits and the value does not round away to
// zero, then scientific form. Empty when nothing fits.
QString shortGeneral(double d, double room, const std::function<double(const QString &)> &width)
{
    const auto fits = [&](const QString &s) { return width(s) <= room + 1e-6; };
    const QString full = formatGeneral(d);
    const double a = std::fabs(d);
    if (!full.contains(u'E')) {
        const int point = int(full.indexOf(u'.'));
        // The loop starts one decimal below the current count, and is skipped when there is no
        // point. For example, 2.71828 tries "2.7183", "2.718", "2.72" and so on until one fits. It
        // stops when the text rounds to zero, as 0.0004 does at 3 decimals.
        for (int decimals = point < 0 ? -1 : int(full.size()) - point - 2; decimals >= 0; --decimals) {
            QString s = QString::number(d, 'f', decimals);
            if (s.contains(u'.')) {
                while (s.endsWith(u'0')) s.chop(1);
                if (s.endsWith(u'.')) s.chop(1);
            }
            if (s == QLatin1String("0") || s == QLatin1String("-0"))
                break; // every digit that fits is zero: scientific form says more
            if (fits(s))
                return s;
        }
    }
    if (a == 0)
        return fits(QStringLiteral("0")) ? QStringLiteral("0") : QString();
    // Scientific form is tried from 5 decimals down to 0; the result is empty when even the
    // shortest form does not fit.
    for (int decimals = 5; decimals >= 0; --decimals) {
        const QString s = scientific(d, decimals);
        if (fits(s))
            return s;
    }
    return {};
}

QString hashesToFit(double room, const std::function<double(const QString &)> &width)
{
    // The count is the room divided by the width of one '#', clamped to 1–255, so at least one '#'
    // is shown; for example, room 50 with a '#' of width 7 gives 7.
    const double one = std::max(1e-6, width(QStringLiteral("#")));
    const int count = int(std::clamp(std::floor((room + 1e-6) / one), 1.0, 255.0));
    return QString(count, u'#');
}

} // namespace

// An Empty value gives empty text and an invalid colour; an empty format code means General.
FormattedValue formatValue(const Value &v, const QString &formatCode)
{
    FormattedValue out;
    switch (v.type) {
    case Value::Type::Empty: return out;
    case Value::Type::Error: out.text = errorText(v.error); return out;
    case Value::Type::Logical: out.text = v.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); return out;
    default: break;
    }
    const QString code = formatCode.isEmpty() ? QStringLiteral("General") : formatCode;
    const Parsed &p = parsed(code);
    // Text uses the fourth section when there are four, otherwise the first section with '@';
    // without one, the text is returned unchanged and uncoloured. Literals are written and each
    // '@' inserts the text, so "\"Name: \"@" prefixes it.
    if (v.type == Value::Type::Text) {
        const Section *sec = nullptr;
        if (p.sections.size() == 4) sec = &p.sections[3];
        else for (const Section &s : p.sections) if (s.isText) { sec = &s; break; }
        if (!sec) { out.text = v.text; return out; }
        for (const Tok &t : sec->toks) {
            if (t.type == T::Literal) out.text += t.text;
            else if (t.type == T::At) out.text += v.text;
        }
        out.colour = sec->colour;
        return out;
    }
    // Any other value type gives empty text.
    if (v.type != Value::Type::Number) return out;
    const double d = v.number;
    if (!std::isfinite(d)) { out.text = QStringLiteral("#NUM!"); return out; }
    bool showMinus = true;
    const Section *sec = numberSection(p, d, showMinus);
    // Eleven '#' when the conditions match no section.
    if (!sec) { out.text = QString(11, u'#'); return out; }
    out.colour = sec->colour;
    if (sec->isDate)
        out.text = renderDate(*sec, d);
    else if (isPlainGeneral(*sec))
        out.text = formatGeneral(showMinus ? d : std::fabs(d));
    else
        out.text = renderNumber(*sec, d, showMinus);
    return out;
}

// Only finite numbers whose text is wider than room are changed. A plain General number is
// shortened first; dates, patterns and General numbers that still do not fit become a row of '#'
// as wide as room allows.
FormattedValue formatValueToFit(const Value &v, const QString &formatCode, double room,
                                const std::function<double(const QString &)> &width)
{
    FormattedValue out = formatValue(v, formatCode);
    if (v.type != Value::Type::Number || !std::isfinite(v.number) || out.text.isEmpty()
        || width(out.text) <= room + 1e-6)
        return out;
    const Parsed &p = parsed(formatCode.isEmpty() ? QStringLiteral("General") : formatCode);
    bool showMinus = true;
    const Section *sec = numberSection(p, v.number, showMinus);
    if (sec && isPlainGeneral(*sec)) {
        const QString shorter = shortGeneral(showMinus ? v.number : std::fabs(v.number), room, width);
        if (!shorter.isEmpty()) {
            out.text = shorter;
            return out;
        }
    }
    out.text = hashesToFit(room, width);
    return out;
}

QString presetFormatCode(NumberPreset preset)
{
    switch (preset) {
    case NumberPreset::Currency: return QStringLiteral("$#,##0.00_);($#,##0.00)");
    case NumberPreset::Fraction: return QStringLiteral("# ?/?");
    case NumberPreset::Percentage: return QStringLiteral("0%");
    case NumberPreset::Fixed: return QStringLiteral("0.00");
    case NumberPreset::FixedNoDecimals: return QStringLiteral("0");
    case NumberPreset::General: return QStringLiteral("General");
    case NumberPreset::Scientific: return QStringLiteral("0.00E+00");
    }
    // Any preset value outside the switch gives General.
    return QStringLiteral("General");
}

} // namespace orvane::engine
