#pragma once
// Day counts of the financial date bases and the coupon schedules that
// securities are priced on. Dates are whole serial day numbers.
//   basis 0  US (NASD) 30/360      basis 1  actual/actual
//   basis 2  actual/360            basis 3  actual/365
//   basis 4  European 30/360
namespace orvane::engine::daycount {

inline bool validBasis(int basis) { return basis >= 0 && basis <= 4; }
inline bool validFrequency(int freq) { return freq == 1 || freq == 2 || freq == 4; }

// Calendar parts of a serial and back; serials outside years 1..9999 are
// refused (false).
bool split(int serial, int &y, int &m, int &d);
int serialOf(int y, int m, int d);
bool isLastOfMonth(int serial);

// 30/360 day counts.
enum class Method360 {
    // DAYS360's US method: a start on the 31st or the last day of February
    // becomes the 30th, then an end on the 31st becomes the 30th when the
    // start is the 30th.
    Us,
    // YEARFRAC's basis 0: the 31st rules first; only when none applies does
    // a start on the last day of February become the 30th (and an end on
    // the last day of February too when both are).
    UsYearFraction,
    // Every 31st becomes the 30th.
    European,
};
int days360(int d1, int d2, Method360 method);

// Days from d1 to d2 as the basis counts them (30/360 for bases 0 and 4,
// actual days otherwise).
int days(int d1, int d2, int basis);

// Fraction of a year between two dates (d1 <= d2) as YEARFRAC gives it.
// Actual/actual divides by 366 or 365 within one year (366 when a 29
// February lies in the span), else by the average length of the calendar
// years spanned.
double yearFraction(int d1, int d2, int basis);

// Shifts a date by whole months; on the last day of a month when `endOfMonth`,
// else on the same day clipped to the month's length. 0 when out of range.
int addMonths(int serial, int months, bool endOfMonth);

// The coupon period a settlement date falls in, counted back from maturity
// in steps of 12/frequency months (coupons stay on month ends when maturity
// is one). count: coupons still payable after settlement.
struct CouponPeriod {
    int previous = 0, next = 0, count = 0;
};
bool couponPeriod(int settlement, int maturity, int frequency, CouponPeriod &out);

// Days in the coupon period the basis assumes (actual for basis 1).
double couponDays(const CouponPeriod &p, int frequency, int basis);
// Days from the previous coupon to settlement, and from settlement to the next.
double couponDaysBefore(const CouponPeriod &p, int settlement, int basis);
double couponDaysAfter(const CouponPeriod &p, int settlement, int frequency, int basis);

} // namespace orvane::engine::daycount
