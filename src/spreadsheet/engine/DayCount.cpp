/*
 * Computes the day counts of the financial bases on top of serialToDate and QDate. days360 applies
 * each 30/360 method's day-of-month adjustments, and days and yearFraction choose a method or
 * actual days by basis. addMonths moves a date by whole months. couponPeriod uses addMonths to
 * step back from maturity until settlement is bracketed, and the couponDays functions measure the
 * resulting period.
 */
#include "DayCount.h"

#include "DateSerial.h"

#include <QDate>
#include <algorithm>

namespace orvane::engine::daycount {

namespace {
bool isLeap(int y) { return QDate::isLeapYear(y); }
} // namespace

bool split(int serial, int &y, int &m, int &d) { return serialToDate(serial, y, m, d); }

int serialOf(int y, int m, int d)
{
    return int(QDate(y, m, d).toJulianDay() - epochDate().toJulianDay());
}

bool isLastOfMonth(int serial)
{
    int y, m, d;
    // True on 28 February 2023, 29 February 2024 or 30 April; false when the serial cannot be
    // split.
    return split(serial, y, m, d) && d == QDate(y, m, 1).daysInMonth();
}

int days360(int s1, int s2, Method360 method)
{
    int y1, m1, d1, y2, m2, d2;
    if (!split(s1, y1, m1, d1) || !split(s2, y2, m2, d2))
        return 0;
    // These flag the last day of February, which is 28 or 29 by year; only the US methods read
    // them.
    const bool feb1 = m1 == 2 && d1 == QDate(y1, 2, 1).daysInMonth();
    const bool feb2 = m2 == 2 && d2 == QDate(y2, 2, 1).daysInMonth();
    switch (method) {
    case Method360::European:
        if (d1 == 31) d1 = 30;
        if (d2 == 31) d2 = 30;
        break;
    case Method360::Us:
        if (d1 == 31 || feb1) d1 = 30;
        if (d2 == 31 && d1 >= 30) d2 = 30;
        break;
    case Method360::UsYearFraction:
        if (d1 == 31 && d2 == 31) { d1 = 30; d2 = 30; }
        else if (d1 == 31) d1 = 30;
        else if (d1 == 30 && d2 == 31) d2 = 30;
        else if (feb1 && feb2) { d1 = 30; d2 = 30; }
        else if (feb1) d1 = 30;
        break;
    }
    // Each month counts 30 days: 31 January to 1 March 2023 under Us gives 2 * 30 + (1 - 30) = 31.
    return (y2 - y1) * 360 + (m2 - m1) * 30 + (d2 - d1);
}

int days(int d1, int d2, int basis)
{
    if (basis == 0) return days360(d1, d2, Method360::Us);
    if (basis == 4) return days360(d1, d2, Method360::European);
    return d2 - d1;
}

double yearFraction(int d1, int d2, int basis)
{
    switch (basis) {
    case 0: return days360(d1, d2, Method360::UsYearFraction) / 360.0;
    case 2: return (d2 - d1) / 360.0;
    case 3: return (d2 - d1) / 365.0;
    case 4: return days360(d1, d2, Method360::European) / 360.0;
    default: break;
    }
    int y1, m1, dd1, y2, m2, dd2;
    if (!split(d1, y1, m1, dd1) || !split(d2, y2, m2, dd2))
        return 0;
    // The span is at most one year: either the same calendar year, or into the next year no
    // further than the anniversary. So 15 March 2023 to 15 March 2024 qualifies, and 15 March 2023
    // to 16 March 2024 does not.
    const bool withinYear = y1 == y2 || (y2 == y1 + 1 && (m1 > m2 || (m1 == m2 && dd1 >= dd2)));
    if (withinYear) {
        bool leapDay = y1 == y2 && isLeap(y1);
        // When the dates are not both in one leap year, this looks for a 29 February between d1
        // and d2 in each leap year spanned.
        for (int y = y1; y <= y2 && !leapDay; ++y) {
            if (!isLeap(y)) continue;
            const int feb29 = serialOf(y, 2, 29);
            leapDay = feb29 >= d1 && feb29 <= d2;
        }
        return (d2 - d1) / (leapDay ? 366.0 : 365.0);
    }
    const double spanned = serialOf(y2 + 1, 1, 1) - serialOf(y1, 1, 1);
    // Divides by the average length of the calendar years touched: 2023 to 2025 gives 1096 / 3
    // days.
    return (d2 - d1) / (spanned / (y2 - y1 + 1));
}

int addMonths(int serial, int months, bool endOfMonth)
{
    int y, m, d;
    if (!split(serial, y, m, d))
        return 0;
    // Counts months from year 0. For example, 31 January 2024 plus 1 month is February 2024, with
    // the day clipped to 29 unless endOfMonth.
    const long long total = (long long)y * 12 + (m - 1) + months;
    const long long ny = total / 12;
    const int nm = int(total % 12) + 1;
    // Targets before 1900 or after 9999 give 0, which couponPeriod treats as failure.
    if (total < 0 || ny < 1900 || ny > 9999)
        return 0;
    const int dim = QDate(int(ny), nm, 1).daysInMonth();
    return serialOf(int(ny), nm, endOfMonth ? dim : std::min(d, dim));
}

bool couponPeriod(int settlement, int maturity, int frequency, CouponPeriod &out)
{
    if (settlement >= maturity || !validFrequency(frequency))
        return false;
    const int step = 12 / frequency;
    const bool eom = isLastOfMonth(maturity);
    // Start from an estimate a little past settlement so that long bonds do
    // not walk every coupon from maturity.
    int y1, m1, d1, y2, m2, d2;
    if (!split(settlement, y1, m1, d1) || !split(maturity, y2, m2, d2))
        return false;
    // Starts one step short of the whole months between the dates; the two loops then correct k.
    int k = std::max(0, ((y2 - y1) * 12 + (m2 - m1)) / step - 1);
    int date = addMonths(maturity, -k * step, eom);
    if (date == 0) return false;
    while (date > settlement) {
        ++k;
        date = addMonths(maturity, -k * step, eom);
        if (date == 0) return false;
    }
    // `date` is on or before settlement; make sure no later coupon is too.
    while (k > 0) {
        const int later = addMonths(maturity, -(k - 1) * step, eom);
        if (later > settlement) break;
        --k;
        date = later;
    }
    out.previous = date;
    out.next = addMonths(maturity, -(k - 1) * step, eom);
    // k coupons fall after settlement. Example: settlement 1 March 2024, maturity 15 November
    // 2025, frequency 2. k starts at 2 and rises to 4, giving previous 15 November 2023, next 15
    // May 2024 and count 4.
    out.count = k;
    return out.next != 0;
}

double couponDays(const CouponPeriod &p, int frequency, int basis)
{
    // Basis 1 uses the actual days of the period; the other bases use the nominal length, e.g. 360
    // / 2 = 180 for semiannual 30/360.
    if (basis == 1) return p.next - p.previous;
    return (basis == 3 ? 365.0 : 360.0) / frequency;
}

double couponDaysBefore(const CouponPeriod &p, int settlement, int basis)
{
    return days(p.previous, settlement, basis);
}

double couponDaysAfter(const CouponPeriod &p, int settlement, int frequency, int basis)
{
    // 30/360 US: what is left of the nominal period once the days already
    // run are taken off, as the coupon count assumes 360/frequency days.
    if (basis == 0) return couponDays(p, frequency, basis) - couponDaysBefore(p, settlement, basis);
    return days(settlement, p.next, basis);
}

} // namespace orvane::engine::daycount
