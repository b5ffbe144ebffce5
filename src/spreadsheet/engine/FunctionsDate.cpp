// Date and time functions over serial day numbers.
#include "DateSerial.h"
#include "DayCount.h"
#include "FunctionHelpers.h"

#include <algorithm>
#include <array>

namespace orvane::engine::fn {

namespace {

bool dateParts(double serial, int &y, int &m, int &d) { return serialToDate(serial, y, m, d); }

// Serial from a date argument: numbers, or text such as "2024-01-15".
bool dateArg(EvalContext &ctx, Args a, std::size_t i, double &out, Value &error)
{
    // Any failure from number() is passed through as it stands. A negative serial is rejected with
    // #NUM, so every caller of FN_DATE can rely on a serial of zero or more.
    if (!number(ctx, a, i, out, error)) return false;
    if (out < 0) { error = err(ErrorCode::Num); return false; }
    return true;
}
// Declares the variable and, on failure, returns the error from the enclosing function. It is
// therefore usable only inside functions that have ctx and a in scope and return a Value.
#define FN_DATE(i, var) double var = 0; { Value e_; if (!dateArg(ctx, a, i, var, e_)) return e_; }

Value fDate(EvalContext &ctx, Args a)
{
    FN_NUM(0, y); FN_NUM(1, m); FN_NUM(2, d);
    double s;
    // Each part is truncated toward zero before conversion, so DATE(2024.9, 1.5, 3.7) asks for
    // year 2024, month 1, day 3. Any combination dateToSerial rejects becomes #NUM.
    if (!dateToSerial(int(std::trunc(y)), int(std::trunc(m)), int(std::trunc(d)), s)) return err(ErrorCode::Num);
    return num(s);
}
Value fTime(EvalContext &ctx, Args a)
{
    FN_NUM(0, h); FN_NUM(1, m); FN_NUM(2, s);
    // Only a negative total is an error. A total of a day or more wraps to its fraction, so
    // TIME(25,0,0) gives 90000/86400 = 1.0417, minus its floor, which is 1/24.
    const double t = (std::trunc(h) * 3600 + std::trunc(m) * 60 + std::trunc(s)) / 86400.0;
    if (t < 0) return err(ErrorCode::Num);
    return num(t - std::floor(t));
}
Value part(EvalContext &ctx, Args a, int which)
{
    FN_DATE(0, s);
    int y, m, d;
    if (!dateParts(s, y, m, d)) return err(ErrorCode::Num);
    // which selects the field: 0 year, 1 month, 2 day.
    return num(which == 0 ? y : which == 1 ? m : d);
}
Value fYear(EvalContext &ctx, Args a) { return part(ctx, a, 0); }
Value fMonth(EvalContext &ctx, Args a) { return part(ctx, a, 1); }
Value fDay(EvalContext &ctx, Args a) { return part(ctx, a, 2); }
Value timePart(EvalContext &ctx, Args a, int which)
{
    FN_DATE(0, s);
    int h, mi, se;
    double frac;
    serialToTime(s, h, mi, se, frac);
    // For seconds with frac at 0.5 or more, the second comes from rounding the whole time of day
    // to seconds and taking it modulo 60. The other fields use the split given by serialToTime.
    if (frac >= 0.5 && which == 2) {
        // Seconds round to the nearest whole second.
        double t = std::round((s - std::floor(s)) * 86400.0);
        return num(std::fmod(t, 60));
    }
    return num(which == 0 ? h : which == 1 ? mi : se);
}
Value fHour(EvalContext &ctx, Args a) { return timePart(ctx, a, 0); }
Value fMinute(EvalContext &ctx, Args a) { return timePart(ctx, a, 1); }
Value fSecond(EvalContext &ctx, Args a) { return timePart(ctx, a, 2); }
Value fToday(EvalContext &ctx, Args) { return num(std::floor(ctx.nowSerial())); }
Value fNow(EvalContext &ctx, Args) { return num(ctx.nowSerial()); }
Value fWeekday(EvalContext &ctx, Args a)
{
    FN_DATE(0, s); FN_NUM_OR(1, type, 1);
    // The +6 shift makes serial 1 give 0, and the comment counts 0 as Sunday. The switch then
    // rotates this so each return type starts on its own day.
    const int dow = int(std::fmod(std::floor(s) + 6, 7)); // 0 = Sunday
    switch (int(type)) {
    case 1: case 17: return num(dow + 1);
    // Types 2 and 11 start on Monday: Monday (dow 1) gives 1 and Sunday (dow 0) gives 7. Type 3 is
    // the same rotation counted from 0.
    case 2: case 11: return num((dow + 6) % 7 + 1);
    case 3: return num((dow + 6) % 7);
    // Types 12 to 16 start on Tuesday through Saturday. For example, type 16 maps Saturday (dow 6)
    // to (6+1)%7+1 = 1.
    case 12: return num((dow + 5) % 7 + 1);
    case 13: return num((dow + 4) % 7 + 1);
    case 14: return num((dow + 3) % 7 + 1);
    case 15: return num((dow + 2) % 7 + 1);
    case 16: return num((dow + 1) % 7 + 1);
    default: return err(ErrorCode::Num);
    }
}
Value fDateValue(EvalContext &ctx, Args a)
{
    FN_TEXT(0, t);
    double d;
    if (!parseNumberText(t, d)) return err(ErrorCode::Value);
    // The text is read as a number and only the whole-day part is kept. TIMEVALUE below keeps only
    // the fraction.
    return num(std::floor(d));
}
Value fTimeValue(EvalContext &ctx, Args a)
{
    FN_TEXT(0, t);
    double d;
    if (!parseNumberText(t, d)) return err(ErrorCode::Value);
    return num(d - std::floor(d));
}
Value fDays(EvalContext &ctx, Args a) { FN_DATE(0, e); FN_DATE(1, s); return num(std::floor(e) - std::floor(s)); }
Value monthsLater(EvalContext &ctx, Args a, bool endOfMonth)
{
    FN_DATE(0, s); FN_NUM(1, months);
    int y, m, d;
    if (!dateParts(s, y, m, d)) return err(ErrorCode::Num);
    // Counts months from year 0 so that adding months carries into years. For 2024-01-31 plus 1:
    // total = 2024*12 + 0 + 1, so ny = 2024 and nm = 2.
    const long long total = (long long)y * 12 + (m - 1) + (long long)std::trunc(months);
    const int ny = int(total / 12), nm = int(total % 12) + 1;
    // Any total below 1900*12, negative ones included, lands here before the division or modulo
    // can yield an unusable month.
    if (ny < 1900 || ny > 9999) return err(ErrorCode::Num);
    const int dim = QDate(ny, nm, 1).daysInMonth();
    double out;
    // EDATE clamps the day to the target month's length: the 31st moved into a 29-day February
    // becomes the 29th. EOMONTH always takes the last day.
    if (!dateToSerial(ny, nm, endOfMonth ? dim : std::min(d, dim), out)) return err(ErrorCode::Num);
    return num(out);
}
Value fEdate(EvalContext &ctx, Args a) { return monthsLater(ctx, a, false); }
Value fEomonth(EvalContext &ctx, Args a) { return monthsLater(ctx, a, true); }
// ISO 8601 week: weeks start on Monday and week 1 holds the year's first
// Thursday.
int isoWeek(double serial)
{
    const double day = std::floor(serial);
    // Same shift as mondayIndex: Sunday gives 6 and Monday gives 0.
    const int dow = int(std::fmod(day + 5, 7)); // 0 = Monday
    // The Thursday of the same Monday-based week. Its year is the ISO week-year, so late December
    // days can count in the next year and early January days in the previous one.
    const double thursday = day - dow + 3;
    int y, m, d;
    // If that Thursday falls before the first date dateParts accepts, week 1 is returned.
    if (!dateParts(thursday, y, m, d)) return 1; // first days of serial 0
    double jan1;
    dateToSerial(y, 1, 1, jan1);
    // A Thursday 10 days after 1 January gives int(10/7) + 1 = 2.
    return int((thursday - jan1) / 7) + 1;
}
Value fIsoWeeknum(EvalContext &ctx, Args a)
{
    FN_DATE(0, s);
    return num(isoWeek(s));
}
Value fWeeknum(EvalContext &ctx, Args a)
{
    FN_DATE(0, s); FN_NUM_OR(1, typeNum, 1);
    const int type = int(std::trunc(typeNum));
    int y, m, d;
    if (!dateParts(s, y, m, d)) return err(ErrorCode::Num);
    // First day of the week, 0 = Sunday ... 6 = Saturday.
    int startDay;
    if (type == 1 || type == 17) startDay = 0;
    else if (type == 2 || type == 11) startDay = 1;
    else if (type >= 12 && type <= 16) startDay = type - 10;
    else if (type == 21) return num(isoWeek(s));
    else return err(ErrorCode::Num);
    double jan1;
    dateToSerial(y, 1, 1, jan1);
    // The number of days 1 January lies past the start of its week.
    const int dowJan1 = (int(std::fmod(jan1 + 6, 7)) - startDay + 7) % 7;
    // With a Sunday start and 1 January on a Wednesday, dowJan1 is 3. January 5 then gives
    // floor((4+3)/7) + 1 = 2, because the Sunday begins week 2.
    return num(std::floor((std::floor(s) - jan1 + dowJan1) / 7) + 1);
}
Value fDays360(EvalContext &ctx, Args a)
{
    FN_DATE(0, s); FN_DATE(1, e); FN_BOOL_OR(2, european, false);
    int y1, m1, d1, y2, m2, d2;
    if (!dateParts(s, y1, m1, d1) || !dateParts(e, y2, m2, d2)) return err(ErrorCode::Num);
    if (european) {
        if (d1 == 31) d1 = 30;
        if (d2 == 31) d2 = 30;
    } else {
        // The US method treats the last day of February as the 30th, so it needs the actual
        // February length for that year.
        const bool lastFeb1 = m1 == 2 && d1 == QDate(y1, 2, 1).daysInMonth();
        if (d1 == 31 || lastFeb1) d1 = 30;
        // The end day moves from 31 to 30 only when the start day is already 30 or 31. For
        // example, January 30 to March 31 gives 0*360 + 2*30 + 0 = 60.
        if (d2 == 31 && d1 >= 30) d2 = 30;
    }
    return num(double((y2 - y1) * 360 + (m2 - m1) * 30 + (d2 - d1)));
}
Value fDatedif(EvalContext &ctx, Args a)
{
    FN_DATE(0, s); FN_DATE(1, e); FN_TEXT(2, unit);
    if (s > e) return err(ErrorCode::Num);
    int y1, m1, d1, y2, m2, d2;
    if (!dateParts(s, y1, m1, d1) || !dateParts(e, y2, m2, d2)) return err(ErrorCode::Num);
    const QString u = unit.toUpper();
    // Whole months between the dates, one fewer when the end day is earlier in its month than the
    // start day. January 31 to March 1 gives 2 - 1 = 1.
    int months = (y2 - y1) * 12 + (m2 - m1);
    if (d2 < d1) --months;
    if (u == QLatin1String("D")) return num(std::floor(e) - std::floor(s));
    if (u == QLatin1String("M")) return num(months);
    if (u == QLatin1String("Y")) return num(months / 12);
    if (u == QLatin1String("YM")) return num(months % 12);
    // When the end day is earlier, the days are counted through the month before the end. In a
    // non-leap year, January 15 to March 10 gives 28 - 15 + 10 = 23.
    if (u == QLatin1String("MD")) {
        if (d2 >= d1) return num(d2 - d1);
        const int pm = m2 == 1 ? 12 : m2 - 1, py = m2 == 1 ? y2 - 1 : y2;
        return num(QDate(py, pm, 1).daysInMonth() - d1 + d2);
    }
    // Counts days from the last anniversary of the start's month and day that is not after the end
    // date. It first tries the end's year, then steps back one year.
    if (u == QLatin1String("YD")) {
        double anniversary;
        int yy = y2;
        dateToSerial(yy, m1, d1, anniversary);
        if (anniversary > std::floor(e)) dateToSerial(yy - 1, m1, d1, anniversary);
        return num(std::floor(e) - anniversary);
    }
    return err(ErrorCode::Num);
}
// Which days of the week are off, indexed 0 = Monday ... 6 = Sunday.
using WeekMask = std::array<bool, 7>;
int mondayIndex(double serial) { return int(std::fmod(std::floor(serial) + 5, 7)); }

// A weekend argument: 1-7 two days (1 Saturday and Sunday, 2 Sunday and
// Monday ...), 11-17 one day (11 Sunday, 12 Monday ... 17 Saturday), or seven
// characters 0/1 from Monday to Sunday where 1 is off.
bool weekendMask(EvalContext &ctx, Args a, std::size_t i, WeekMask &mask, Value &error)
{
    // With no weekend argument, the weekend is Saturday and Sunday (Monday indexes 5 and 6).
    mask = {false, false, false, false, false, true, true};
    if (!has(a, i)) return true;
    const Value v = ctx.scalar(a[i]);
    if (v.isError()) { error = v; return false; }
    if (v.isText()) {
        const QString &t = v.text;
        // The text form must be exactly seven characters of 0 or 1 from Monday to Sunday;
        // "0000011" equals the default.
        if (t.size() != 7) { error = err(ErrorCode::Value); return false; }
        for (int k = 0; k < 7; ++k) {
            if (t[k] != u'0' && t[k] != u'1') { error = err(ErrorCode::Value); return false; }
            mask[std::size_t(k)] = t[k] == u'1';
        }
        return true;
    }
    double d;
    ErrorCode e;
    if (!EvalContext::toNumber(v, d, e)) { error = err(e); return false; }
    const int n = int(std::trunc(d));
    mask.fill(false);
    if (n >= 1 && n <= 7) {
        // n = 1 is Saturday and Sunday; each further number moves a day on.
        const int first = (n + 4) % 7; // Monday index of the first day off
        mask[std::size_t(first)] = mask[std::size_t((first + 1) % 7)] = true;
    } else if (n >= 11 && n <= 17) {
        // Maps 11 to index 6 (Sunday), 12 to 0 (Monday) and 17 to 5 (Saturday).
        mask[std::size_t((n - 11 + 6) % 7)] = true;
    } else {
        error = err(ErrorCode::Num);
        return false;
    }
    return true;
}
bool holidayList(EvalContext &ctx, Args a, std::size_t i, std::vector<double> &out, Value &error)
{
    if (!has(a, i)) return true;
    if (!collect(ctx, a.subspan(i, 1), out, error)) return false;
    for (double &d : out) {
        if (d < 0) { error = err(ErrorCode::Num); return false; }
        d = std::floor(d);
    }
    // Sorting allows the binary search in isHoliday. Removing duplicates means a holiday listed
    // twice is subtracted only once by networkdays.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
}
bool isHoliday(const std::vector<double> &hol, double d) { return std::binary_search(hol.begin(), hol.end(), d); }

Value networkdays(EvalContext &ctx, Args a, bool intl)
{
    FN_DATE(0, s); FN_DATE(1, e);
    WeekMask mask;
    Value er;
    if (intl && !weekendMask(ctx, a, 2, mask, er)) return er;
    if (!intl) mask = {false, false, false, false, false, true, true};
    std::vector<double> hol;
    if (!holidayList(ctx, a, intl ? 3 : 2, hol, er)) return er;
    const double lo = std::floor(std::min(s, e)), hi = std::floor(std::max(s, e));
    // Working days per week. Any seven consecutive days hold exactly this many, whatever day they
    // start on.
    const int perWeek = int(std::count(mask.begin(), mask.end(), false));
    // Whole weeks at once, the remaining days one by one.
    const double weeks = std::floor((hi - lo + 1) / 7);
    double n = weeks * perWeek;
    for (double d = lo + weeks * 7; d <= hi; ++d)
        if (!mask[std::size_t(mondayIndex(d))]) ++n;
    for (double h : hol)
        if (h >= lo && h <= hi && !mask[std::size_t(mondayIndex(h))]) --n;
    // The count is over the ordered span, then negated when the start lies after the end.
    return num(s <= e ? n : -n);
}
Value fNetworkdays(EvalContext &ctx, Args a) { return networkdays(ctx, a, false); }
Value fNetworkdaysIntl(EvalContext &ctx, Args a) { return networkdays(ctx, a, true); }

Value workday(EvalContext &ctx, Args a, bool intl)
{
    FN_DATE(0, s); FN_NUM(1, days);
    WeekMask mask = {false, false, false, false, false, true, true};
    Value er;
    if (intl && !weekendMask(ctx, a, 2, mask, er)) return er;
    std::vector<double> hol;
    if (!holidayList(ctx, a, intl ? 3 : 2, hol, er)) return er;
    const int perWeek = int(std::count(mask.begin(), mask.end(), false));
    // With every day off, the loop below would never find a working day, so this returns #VALUE
    // first.
    if (perWeek == 0) return err(ErrorCode::Value);
    // Bounds the day-by-day loop. Together with the serial bounds checked on each step, this keeps
    // the work finite.
    if (std::fabs(days) > 3'000'000) return err(ErrorCode::Num);
    double d = std::floor(s);
    // left moves toward zero by one for each working, non-holiday day passed. With days = 0, the
    // start date is returned even if it is a weekend day or holiday.
    long left = long(std::trunc(days));
    const int step = left >= 0 ? 1 : -1;
    while (left != 0) {
        d += step;
        if (d < 0 || d > 2958465) return err(ErrorCode::Num);
        if (!mask[std::size_t(mondayIndex(d))] && !isHoliday(hol, d)) left -= step;
    }
    return num(d);
}
Value fWorkday(EvalContext &ctx, Args a) { return workday(ctx, a, false); }
Value fWorkdayIntl(EvalContext &ctx, Args a) { return workday(ctx, a, true); }

// Easter Sunday of the Gregorian calendar (the anonymous Gregorian
// computus); two-digit years are taken as 1900-1999 or 2000-2029 as dates
// typed with two digits are.
Value fEasterSunday(EvalContext &ctx, Args a)
{
    FN_NUM(0, yearNum);
    int y = int(std::trunc(yearNum));
    // Two-digit years: 25 becomes 2025 and 45 becomes 1945. Years from 1583 are accepted because
    // the computation is for the Gregorian calendar.
    if (y >= 0 && y < 30) y += 2000;
    else if (y >= 30 && y < 100) y += 1900;
    if (y < 1583 || y > 9999) return err(ErrorCode::Num);
    const int g = y % 19, c = y / 100, h = (c - c / 4 - (8 * c + 13) / 25 + 19 * g + 15) % 30;
    const int i = h - (h / 28) * (1 - (h / 28) * (29 / (h + 1)) * ((21 - g) / 11));
    const int j = (y + y / 4 + i + 2 - c + c / 4) % 7;
    const int l = i - j;
    // The month comes out as 3 or 4, and the day is counted within that month.
    const int month = 3 + (l + 40) / 44, day = l + 28 - 31 * (month / 4);
    double out;
    if (!dateToSerial(y, month, day, out)) return err(ErrorCode::Num);
    return num(out);
}
Value fYearFrac(EvalContext &ctx, Args a)
{
    FN_DATE(0, s); FN_DATE(1, e); FN_NUM_OR(2, basisNum, 0);
    const int basis = int(std::trunc(basisNum));
    if (!daycount::validBasis(basis)) return err(ErrorCode::Num);
    // The order of the two dates does not matter. Only the later date is range-checked, after
    // which both are truncated to whole days for daycount.
    if (s > e) std::swap(s, e);
    if (e >= 2958466) return err(ErrorCode::Num);
    return num(daycount::yearFraction(int(s), int(e), basis));
}

// Each entry holds the name, the fewest and most arguments, the implementation, per-argument
// kinds, the argument names shown to the user and a description. TODAY and NOW are marked
// FnVolatile.
const FunctionInfo kDate[] = {
    {"DATE", 3, 3, fDate, "v", "year, month, day", "Gives the serial number of a date from its year, month and day."},
    {"TIME", 3, 3, fTime, "v", "hour, minute, second", "Gives the fraction of a day for a time of day."},
    {"YEAR", 1, 1, fYear, "v", "serial_number", "Gives the year of a date."},
    {"MONTH", 1, 1, fMonth, "v", "serial_number", "Gives the month of a date, 1 to 12."},
    {"DAY", 1, 1, fDay, "v", "serial_number", "Gives the day of the month of a date, 1 to 31."},
    {"HOUR", 1, 1, fHour, "v", "serial_number", "Gives the hour of a time, 0 to 23."},
    {"MINUTE", 1, 1, fMinute, "v", "serial_number", "Gives the minute of a time, 0 to 59."},
    {"SECOND", 1, 1, fSecond, "v", "serial_number", "Gives the second of a time, 0 to 59."},
    {"TODAY", 0, 0, fToday, "v", "", "Gives today's date.", FnVolatile},
    {"NOW", 0, 0, fNow, "v", "", "Gives the current date and time.", FnVolatile},
    {"WEEKDAY", 1, 2, fWeekday, "v", "serial_number, [return_type]", "Gives the day of the week of a date as a number."},
    {"DATEVALUE", 1, 1, fDateValue, "v", "date_text", "Converts a date written as text into its serial number."},
    {"TIMEVALUE", 1, 1, fTimeValue, "v", "time_text", "Converts a time written as text into a fraction of a day."},
    {"DAYS", 2, 2, fDays, "v", "end_date, start_date", "Gives the number of days between two dates."},
    {"EDATE", 2, 2, fEdate, "v", "start_date, months", "Gives the date a number of months before or after a date."},
    {"EOMONTH", 2, 2, fEomonth, "v", "start_date, months", "Gives the last day of the month a number of months before or after a date."},
    {"WEEKNUM", 1, 2, fWeeknum, "v", "serial_number, [return_type]", "Gives the week number of a date within its year."},
    {"ISOWEEKNUM", 1, 1, fIsoWeeknum, "v", "date", "Gives the ISO 8601 week number of a date."},
    {"DAYS360", 2, 3, fDays360, "v", "start_date, end_date, [method]", "Gives the days between two dates counted on a 360-day year."},
    {"DATEDIF", 3, 3, fDatedif, "v", "start_date, end_date, unit", "Gives the whole days, months or years between two dates."},
    {"NETWORKDAYS", 2, 3, fNetworkdays, "vvr", "start_date, end_date, [holidays]", "Gives the number of working days between two dates."},
    {"NETWORKDAYS.INTL", 2, 4, fNetworkdaysIntl, "vvvr", "start_date, end_date, [weekend], [holidays]", "Gives the number of working days between two dates with chosen weekend days."},
    {"WORKDAY", 2, 3, fWorkday, "vvr", "start_date, days, [holidays]", "Gives the date a number of working days before or after a date."},
    {"WORKDAY.INTL", 2, 4, fWorkdayIntl, "vvvr", "start_date, days, [weekend], [holidays]", "Gives the date a number of working days away with chosen weekend days."},
    {"YEARFRAC", 2, 3, fYearFrac, "v", "start_date, end_date, [basis]", "Gives the fraction of a year between two dates."},
    {"EASTERSUNDAY", 1, 1, fEasterSunday, "v", "year", "Gives the date of Easter Sunday in a year."},
};

} // namespace

// Exposes the table as a span, so the registry sees all entries in their written order.
std::span<const FunctionInfo> dateFunctions() { return kDate; }

} // namespace orvane::engine::fn
