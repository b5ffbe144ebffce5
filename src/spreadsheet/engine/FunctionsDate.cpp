// Date and time functions over serial day numbers.
#include "DateSerial.h"
#include "FunctionHelpers.h"

namespace orvane::engine::fn {

namespace {

bool dateParts(double serial, int &y, int &m, int &d) { return serialToDate(serial, y, m, d); }

// Serial from a date argument: numbers, or text such as "2024-01-15".
bool dateArg(EvalContext &ctx, Args a, std::size_t i, double &out, Value &error)
{
    if (!number(ctx, a, i, out, error)) return false;
    if (out < 0) { error = err(ErrorCode::Num); return false; }
    return true;
}
#define FN_DATE(i, var) double var = 0; { Value e_; if (!dateArg(ctx, a, i, var, e_)) return e_; }

Value fDate(EvalContext &ctx, Args a)
{
    FN_NUM(0, y); FN_NUM(1, m); FN_NUM(2, d);
    double s;
    if (!dateToSerial(int(std::trunc(y)), int(std::trunc(m)), int(std::trunc(d)), s)) return err(ErrorCode::Num);
    return num(s);
}
Value fTime(EvalContext &ctx, Args a)
{
    FN_NUM(0, h); FN_NUM(1, m); FN_NUM(2, s);
    const double t = (std::trunc(h) * 3600 + std::trunc(m) * 60 + std::trunc(s)) / 86400.0;
    if (t < 0) return err(ErrorCode::Num);
    return num(t - std::floor(t));
}
Value part(EvalContext &ctx, Args a, int which)
{
    FN_DATE(0, s);
    int y, m, d;
    if (!dateParts(s, y, m, d)) return err(ErrorCode::Num);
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
    const int dow = int(std::fmod(std::floor(s) + 6, 7)); // 0 = Sunday
    switch (int(type)) {
    case 1: case 17: return num(dow + 1);
    case 2: case 11: return num((dow + 6) % 7 + 1);
    case 3: return num((dow + 6) % 7);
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
    const long long total = (long long)y * 12 + (m - 1) + (long long)std::trunc(months);
    const int ny = int(total / 12), nm = int(total % 12) + 1;
    if (ny < 1900 || ny > 9999) return err(ErrorCode::Num);
    const int dim = QDate(ny, nm, 1).daysInMonth();
    double out;
    if (!dateToSerial(ny, nm, endOfMonth ? dim : std::min(d, dim), out)) return err(ErrorCode::Num);
    return num(out);
}
Value fEdate(EvalContext &ctx, Args a) { return monthsLater(ctx, a, false); }
Value fEomonth(EvalContext &ctx, Args a) { return monthsLater(ctx, a, true); }
Value fWeeknum(EvalContext &ctx, Args a)
{
    FN_DATE(0, s); FN_NUM_OR(1, type, 1);
    int y, m, d;
    if (!dateParts(s, y, m, d)) return err(ErrorCode::Num);
    double jan1;
    dateToSerial(y, 1, 1, jan1);
    const int startDay = int(type) == 2 ? 1 : 0; // week starts Monday (2) or Sunday (1)
    const int dowJan1 = (int(std::fmod(jan1 + 6, 7)) - startDay + 7) % 7;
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
        const bool lastFeb1 = m1 == 2 && d1 == QDate(y1, 2, 1).daysInMonth();
        if (d1 == 31 || lastFeb1) d1 = 30;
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
    int months = (y2 - y1) * 12 + (m2 - m1);
    if (d2 < d1) --months;
    if (u == QLatin1String("D")) return num(std::floor(e) - std::floor(s));
    if (u == QLatin1String("M")) return num(months);
    if (u == QLatin1String("Y")) return num(months / 12);
    if (u == QLatin1String("YM")) return num(months % 12);
    if (u == QLatin1String("MD")) {
        if (d2 >= d1) return num(d2 - d1);
        const int pm = m2 == 1 ? 12 : m2 - 1, py = m2 == 1 ? y2 - 1 : y2;
        return num(QDate(py, pm, 1).daysInMonth() - d1 + d2);
    }
    if (u == QLatin1String("YD")) {
        double anniversary;
        int yy = y2;
        dateToSerial(yy, m1, d1, anniversary);
        if (anniversary > std::floor(e)) dateToSerial(yy - 1, m1, d1, anniversary);
        return num(std::floor(e) - anniversary);
    }
    return err(ErrorCode::Num);
}
bool weekend(double s)
{
    const int dow = int(std::fmod(std::floor(s) + 6, 7));
    return dow == 0 || dow == 6;
}
bool holidayList(EvalContext &ctx, Args a, std::size_t i, std::vector<double> &out, Value &error)
{
    if (i >= a.size()) return true;
    return collect(ctx, a.subspan(i, 1), out, error);
}
Value fNetworkdays(EvalContext &ctx, Args a)
{
    FN_DATE(0, s); FN_DATE(1, e);
    std::vector<double> hol; Value er;
    if (!holidayList(ctx, a, 2, hol, er)) return er;
    double lo = std::floor(std::min(s, e)), hi = std::floor(std::max(s, e));
    if (hi - lo > 3'000'000) return err(ErrorCode::Num);
    double n = 0;
    for (double d = lo; d <= hi; ++d)
        if (!weekend(d) && std::find(hol.begin(), hol.end(), d) == hol.end()) ++n;
    return num(s <= e ? n : -n);
}
Value fWorkday(EvalContext &ctx, Args a)
{
    FN_DATE(0, s); FN_NUM(1, days);
    std::vector<double> hol; Value er;
    if (!holidayList(ctx, a, 2, hol, er)) return er;
    double d = std::floor(s);
    long left = long(std::trunc(days));
    if (std::fabs(days) > 1'000'000) return err(ErrorCode::Num);
    const int step = left >= 0 ? 1 : -1;
    while (left != 0) {
        d += step;
        if (!weekend(d) && std::find(hol.begin(), hol.end(), d) == hol.end()) left -= step;
    }
    return num(d);
}
Value fYearFrac(EvalContext &ctx, Args a)
{
    FN_DATE(0, s); FN_DATE(1, e); FN_NUM_OR(2, basis, 0);
    if (s > e) std::swap(s, e);
    const double days = std::floor(e) - std::floor(s);
    switch (int(basis)) {
    case 1: return num(days / 365.25);
    case 2: return num(days / 360);
    case 3: return num(days / 365);
    case 0:
    case 4: {
        Value args[3] = {Value::fromNumber(s), Value::fromNumber(e), Value::fromBool(int(basis) == 4)};
        const Value d360 = fDays360(ctx, Args(args, 3));
        return d360.isNumber() ? num(d360.number / 360) : d360;
    }
    default: return err(ErrorCode::Num);
    }
}

const FunctionInfo kDate[] = {
    {"DATE", 3, 3, fDate},
    {"TIME", 3, 3, fTime},
    {"YEAR", 1, 1, fYear},
    {"MONTH", 1, 1, fMonth},
    {"DAY", 1, 1, fDay},
    {"HOUR", 1, 1, fHour},
    {"MINUTE", 1, 1, fMinute},
    {"SECOND", 1, 1, fSecond},
    {"TODAY", 0, 0, fToday, nullptr, nullptr, nullptr, FnVolatile},
    {"NOW", 0, 0, fNow, nullptr, nullptr, nullptr, FnVolatile},
    {"WEEKDAY", 1, 2, fWeekday},
    {"DATEVALUE", 1, 1, fDateValue},
    {"TIMEVALUE", 1, 1, fTimeValue},
    {"DAYS", 2, 2, fDays},
    {"EDATE", 2, 2, fEdate},
    {"EOMONTH", 2, 2, fEomonth},
    {"WEEKNUM", 1, 2, fWeeknum},
    {"DAYS360", 2, 3, fDays360},
    {"DATEDIF", 3, 3, fDatedif},
    {"NETWORKDAYS", 2, 3, fNetworkdays},
    {"WORKDAY", 2, 3, fWorkday},
    {"YEARFRAC", 2, 3, fYearFrac},
};

} // namespace

std::span<const FunctionInfo> dateFunctions() { return kDate; }

} // namespace orvane::engine::fn
