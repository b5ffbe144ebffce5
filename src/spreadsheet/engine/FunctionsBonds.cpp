// Securities: bonds, coupons, treasury bills and discounted papers.
#include "DayCount.h"
#include "FunctionHelpers.h"

#include <algorithm>
#include <functional>

namespace orvane::engine::fn {

namespace {

using daycount::CouponPeriod;

// A date argument as a whole day number; negative or unreadable dates fail.
bool dayArg(EvalContext &ctx, Args a, std::size_t i, int &out, Value &error)
{
    double d;
    if (!number(ctx, a, i, d, error)) return false;
    // Fractions of a day are dropped before the range check, so 45000.9 becomes day 45000, while
    // -0.5 floors to -1 and fails; values at or past the upper bound also give #NUM!.
    d = std::floor(d);
    if (d < 0 || d >= 2958466) { error = err(ErrorCode::Num); return false; }
    out = int(d);
    return true;
}
// Declares `var` and, on failure, returns the error from the enclosing function, so it only works
// inside a function returning Value with `ctx` and `a` in scope.
#define FN_DAY(i, var) int var = 0; { Value e_; if (!dayArg(ctx, a, i, var, e_)) return e_; }
// Frequency and basis arguments: whole numbers from their allowed sets.
#define FN_FREQ(i, var) int var = 0; { FN_NUM(i, f_); var = int(std::trunc(f_)); if (!daycount::validFrequency(var)) return err(ErrorCode::Num); }
// Basis is optional and defaults to 0. The range test runs before truncation, so 4.9 is accepted
// as basis 4, while 5 and -0.5 both fail.
#define FN_BASIS(i, var) int var = 0; { FN_NUM_OR(i, b_, 0); if (b_ < 0 || b_ >= 5) return err(ErrorCode::Num); var = int(std::trunc(b_)); }

// Root of f near `guess`: Newton's method first, then bisection over a
// bracket found by scanning [lo, hi]. False when neither converges.
bool solve(const std::function<double(double)> &f, double guess, double lo, double hi, double &root)
{
    double x = guess;
    // Up to 100 Newton steps. A non-finite value, a flat slope, or a step leaving the open
    // interval (lo, hi) drops to the scan below rather than failing.
    for (int i = 0; i < 100; ++i) {
        const double y = f(x);
        if (!std::isfinite(y)) break;
        if (std::fabs(y) < 1e-12) { root = x; return true; }
        // The forward-difference step grows with |x| so it stays meaningful at large rates: at x =
        // 0.05 it is the 1e-8 floor, at x = 1000 it is 1e-5.
        const double h = std::max(1e-8, std::fabs(x) * 1e-8);
        const double dy = (f(x + h) - y) / h;
        if (dy == 0 || !std::isfinite(dy)) break;
        const double next = x - y / dy;
        if (!std::isfinite(next) || next <= lo || next >= hi) break;
        // A tiny step also counts as converged, even if |f| is not yet below 1e-12.
        if (std::fabs(next - x) < 1e-12 * std::max(1.0, std::fabs(x))) { root = next; return true; }
        x = next;
    }
    // Scan for a sign change, then halve the bracket.
    double a = lo, fa = f(a);
    // The scan checks 400 sub-intervals of [lo, hi], testing each consecutive pair of points for a
    // sign change.
    const int steps = 400;
    for (int i = 1; i <= steps; ++i) {
        // Cubing the fraction crowds the probes near lo, where yields usually lie. With lo near -2
        // and hi = 1e4, the first probe is about 1.6e-4 above lo, and i = 200 already lands an
        // eighth of the way up, near 1248.
        const double b = lo + (hi - lo) * std::pow(double(i) / steps, 3);
        const double fb = f(b);
        // Both ends must be finite. An exact zero at the left end is taken at once; otherwise the
        // signs must differ strictly.
        if (std::isfinite(fa) && std::isfinite(fb) && (fa == 0 || fa * fb < 0)) {
            if (fa == 0) { root = a; return true; }
            double l = a, r = b, fl = fa;
            for (int k = 0; k < 200; ++k) {
                const double m = (l + r) / 2, fm = f(m);
                // Bisection stops on an exact zero or once the bracket is narrower than about
                // 1e-15 relative to the midpoint.
                if (fm == 0 || (r - l) < 1e-15 * std::max(1.0, std::fabs(m))) { root = m; return true; }
                // `fl` tracks the sign at the left end, so the half whose ends differ in sign is
                // the one kept.
                if (fl * fm < 0) r = m;
                else { l = m; fl = fm; }
            }
            // After 200 halvings the midpoint is returned even if the width test never passed.
            root = (l + r) / 2;
            return true;
        }
        // A non-finite sample becomes the next left end, so the pair after it is skipped too.
        a = b;
        fa = fb;
    }
    // No sign change was found among the 401 sampled points.
    return false;
}

// The coupon period of a settlement date, with the day counts every coupon
// formula uses: A days run, DSC days to the next coupon, E days in the period.
struct Coupon {
    // Filled by daycount::couponPeriod; the code below reads its previous and next coupon dates
    // and its coupon count.
    CouponPeriod period;
    int frequency = 2, basis = 0;
    // These are day counts under `basis`; a/e and dsc/e give the parts of a period already run and
    // still to run.
    double a = 0, dsc = 0, e = 0;
};
bool couponOf(int settlement, int maturity, int frequency, int basis, Coupon &c)
{
    // If no coupon period can be built for these dates, the caller returns #NUM!.
    if (!daycount::couponPeriod(settlement, maturity, frequency, c.period)) return false;
    c.frequency = frequency;
    c.basis = basis;
    c.e = daycount::couponDays(c.period, frequency, basis);
    c.a = daycount::couponDaysBefore(c.period, settlement, basis);
    c.dsc = daycount::couponDaysAfter(c.period, settlement, frequency, basis);
    return true;
}

// Reads settlement, maturity, then frequency and basis at the given places.
#define FN_COUPON(fi, bi, c)                                                        \
    FN_DAY(0, settlement_); FN_DAY(1, maturity_); FN_FREQ(fi, freq_); FN_BASIS(bi, basis_); \
    Coupon c;                                                                       \
    if (!couponOf(settlement_, maturity_, freq_, basis_, c)) return err(ErrorCode::Num);

// The six COUP functions share FN_COUPON with frequency at argument 2 and basis at 3. Each returns
// one field, and dates come back as day numbers.
Value fCoupDayBs(EvalContext &ctx, Args a) { FN_COUPON(2, 3, c); return num(c.a); }
Value fCoupDays(EvalContext &ctx, Args a) { FN_COUPON(2, 3, c); return num(c.e); }
Value fCoupDaysNc(EvalContext &ctx, Args a) { FN_COUPON(2, 3, c); return num(c.dsc); }
Value fCoupNcd(EvalContext &ctx, Args a) { FN_COUPON(2, 3, c); return num(c.period.next); }
Value fCoupPcd(EvalContext &ctx, Args a) { FN_COUPON(2, 3, c); return num(c.period.previous); }
Value fCoupNum(EvalContext &ctx, Args a) { FN_COUPON(2, 3, c); return num(c.period.count); }

// Clean price per 100 face value: the remaining coupons and the redemption
// discounted at the yield, less the interest accrued since the last coupon.
double priceOf(const Coupon &c, double rate, double yld, double redemption)
{
    // Per-period coupon and yield: rate 0.06 at frequency 2 gives a coupon of 3 per 100 face and y
    // = yld / 2.
    const double f = c.frequency, coupon = 100 * rate / f, y = yld / f;
    // Accrued interest is the run part of one coupon: with a = 60 and e = 180, a 3 coupon has
    // accrued 1.
    const double n = c.period.count, dsc = c.dsc / c.e, accrued = coupon * c.a / c.e;
    // With one coupon left, the last coupon and the redemption are discounted by simple interest
    // over the fraction dsc.
    if (n == 1) return (redemption + coupon) / (1 + dsc * y) - accrued;
    // Redemption arrives with the last coupon, n - 1 whole periods after the next coupon date.
    double sum = redemption / std::pow(1 + y, n - 1 + dsc);
    // Coupon k is paid k - 1 whole periods plus the fraction dsc from settlement.
    for (double k = 1; k <= n; ++k)
        sum += coupon / std::pow(1 + y, k - 1 + dsc);
    return sum - accrued;
}
Value fPrice(EvalContext &ctx, Args a)
{
    // PRICE has frequency at argument 5 and basis at 6, after rate, yield and redemption.
    FN_COUPON(5, 6, c);
    FN_NUM(2, rate); FN_NUM(3, yld); FN_NUM(4, redemption);
    if (rate < 0 || yld < 0 || redemption <= 0) return err(ErrorCode::Num);
    return num(priceOf(c, rate, yld, redemption));
}
Value fYield(EvalContext &ctx, Args a)
{
    FN_COUPON(5, 6, c);
    FN_NUM(2, rate); FN_NUM(3, price); FN_NUM(4, redemption);
    if (rate < 0 || price <= 0 || redemption <= 0) return err(ErrorCode::Num);
    const double f = c.frequency;
    // Inverts the one-coupon case of priceOf in closed form, without solving.
    if (c.period.count <= 1) {
        // One coupon left: simple interest to maturity, solved directly.
        const double paid = price / 100 + c.a / c.e * rate / f;
        const double got = redemption / 100 + rate / f;
        // The period's return is scaled to a year by f and by e/dsc. Continuing the example with
        // redemption 100 and dsc = 90: got = 1.03, giving 0.025 / 1.005 * 2 * 2 ≈ 0.0995.
        return num((got - paid) / paid * f * c.e / c.dsc);
    }
    double y;
    // The search starts at the coupon rate (at least 5%). The lower bound sits just above -f so
    // that 1 + y/f stays positive in priceOf.
    if (!solve([&](double r) { return priceOf(c, rate, r, redemption) - price; }, std::max(rate, 0.05), -f + 1e-9, 1e4, y))
        return err(ErrorCode::Num);
    return num(y);
}
// Macaulay duration in years of the remaining cash flows.
double durationOf(const Coupon &c, double rate, double yld)
{
    // Uses the same discounting layout as priceOf, but always with 100 as the redemption.
    const double f = c.frequency, coupon = 100 * rate / f, y = yld / f, dsc = c.dsc / c.e;
    const double n = c.period.count;
    double weighted = 0, total = 0;
    for (double k = 1; k <= n; ++k) {
        const double t = k - 1 + dsc;
        // The final flow adds the 100 redemption to the last coupon.
        const double flow = (coupon + (k == n ? 100 : 0)) / std::pow(1 + y, t);
        weighted += t * flow;
        total += flow;
    }
    // This is the present-value-weighted mean time in periods; dividing by f turns it into years.
    return weighted / total / f;
}
Value duration(EvalContext &ctx, Args a, bool modified)
{
    // Frequency is at argument 4 and basis at 5, since there is no redemption argument.
    FN_COUPON(4, 5, c);
    FN_NUM(2, rate); FN_NUM(3, yld);
    if (rate < 0 || yld < 0) return err(ErrorCode::Num);
    const double d = durationOf(c, rate, yld);
    // Modified duration divides by 1 + yld/f. For example, 4.5 years at 6% semiannual gives 4.5 /
    // 1.03 ≈ 4.37.
    return num(modified ? d / (1 + yld / c.frequency) : d);
}
Value fDuration(EvalContext &ctx, Args a) { return duration(ctx, a, false); }
Value fMDuration(EvalContext &ctx, Args a) { return duration(ctx, a, true); }

// Normal length in days of a coupon period from `start` to `end`.
double periodLength(int start, int end, int frequency, int basis)
{
    // Basis 1 uses the real length of this particular period. The others use fixed lengths:
    // frequency 4 gives 90 days, or 91.25 under basis 3.
    if (basis == 1) return end - start;
    return (basis == 3 ? 365.0 : 360.0) / frequency;
}

Value fAccrint(EvalContext &ctx, Args a)
{
    FN_DAY(0, issue); FN_DAY(1, firstInterest); FN_DAY(2, settlement);
    // calc_method is optional and defaults to true, meaning interest accrues from issue.
    FN_NUM(3, rate); FN_NUM(4, par); FN_FREQ(5, freq); FN_BASIS(6, basis); FN_BOOL_OR(7, fromIssue, true);
    // Rate and par must be positive and issue must come strictly before settlement; any other case
    // gives #NUM!.
    if (rate <= 0 || par <= 0 || issue >= settlement) return err(ErrorCode::Num);
    // Coupon dates run both ways from the first interest date; interest
    // accrues period by period, each over its own normal length.
    const int step = 12 / freq;
    const bool eom = daycount::isLastOfMonth(firstInterest);
    // date(k) is the k-th coupon date counted from the first interest date, with negative k before
    // it. A 0 result is treated as an unusable date throughout.
    auto date = [&](int k) { return daycount::addMonths(firstInterest, k * step, eom); };
    int y1, m1, d1, y2, m2, d2;
    daycount::split(issue, y1, m1, d1);
    daycount::split(firstInterest, y2, m2, d2);
    // A rough start from the month difference, one step early. For example, issue in month 3 and
    // first interest in month 9 of the same year give -6 / 6 - 1 = -2.
    int k = ((y1 - y2) * 12 + (m1 - m2)) / step - 1;
    while (date(k + 1) != 0 && date(k + 1) <= issue) ++k;
    // After both loops, date(k) <= issue < date(k + 1), so period k holds the issue date. The
    // -200000 guard stops a search that never succeeds.
    while (date(k) == 0 || date(k) > issue) { --k; if (k < -200000) return err(ErrorCode::Num); }
    int start = issue;
    // When accrual starts at the first interest date, k is moved up to the period that holds that
    // date.
    if (!fromIssue && settlement > firstInterest) {
        // Only the interest from the first interest date on.
        start = firstInterest;
        while (date(k + 1) != 0 && date(k + 1) <= start) ++k;
    }
    double periods = 0;
    // Walks whole periods until one begins on or after settlement, so the last period counted is
    // the one holding settlement.
    for (; ; ++k) {
        const int from = date(k), to = date(k + 1);
        if (from == 0 || to == 0) return err(ErrorCode::Num);
        if (from >= settlement) break;
        // Only the part of the period inside [start, settlement] counts.
        const int lo = std::max(start, from), hi = std::min(settlement, to);
        // Each part is measured against its own period's normal length. For example, 90 of 180
        // days adds 0.5.
        if (hi > lo) periods += daycount::days(lo, hi, basis) / periodLength(from, to, freq, basis);
    }
    // Each full period is worth one coupon, par * rate / f. For example, par 1000, rate 0.06, f =
    // 2 and 1.5 periods give 45.
    return num(par * rate / freq * periods);
}
Value fAccrintM(EvalContext &ctx, Args a)
{
    FN_DAY(0, issue); FN_DAY(1, settlement); FN_NUM(2, rate); FN_NUM(3, par); FN_BASIS(4, basis);
    if (rate <= 0 || par <= 0 || issue >= settlement) return err(ErrorCode::Num);
    // Simple interest over the whole span from issue to settlement, with no coupon periods
    // involved.
    return num(par * rate * daycount::yearFraction(issue, settlement, basis));
}

// Discounted papers: settlement, maturity, two amounts, basis. The year
// fraction between the dates is `t`.
#define FN_PAPER(t)                                                               \
    FN_DAY(0, settlement); FN_DAY(1, maturity); FN_NUM(2, x); FN_NUM(3, y); FN_BASIS(4, basis); \
    if (settlement >= maturity) return err(ErrorCode::Num);                       \
    const double t = daycount::yearFraction(settlement, maturity, basis);

Value fDisc(EvalContext &ctx, Args a)
{
    FN_PAPER(t); // x price, y redemption
    if (x <= 0 || y <= 0) return err(ErrorCode::Num);
    // Discount is taken relative to redemption. For example, price 97.5, redemption 100 and t =
    // 0.5 give 0.025 / 0.5 = 0.05.
    return num((y - x) / y / t);
}
Value fIntRate(EvalContext &ctx, Args a)
{
    FN_PAPER(t); // x investment, y redemption
    if (x <= 0 || y <= 0) return err(ErrorCode::Num);
    // Same as DISC but relative to the investment: 97.5 and 100 over half a year give about
    // 0.0513.
    return num((y - x) / x / t);
}
Value fReceived(EvalContext &ctx, Args a)
{
    FN_PAPER(t); // x investment, y discount
    if (x <= 0 || y <= 0) return err(ErrorCode::Num);
    const double left = 1 - y * t;
    // A discount that uses up the whole year fraction (y * t >= 1) leaves no finite amount, so
    // #NUM! is returned.
    if (left <= 0) return err(ErrorCode::Num);
    return num(x / left);
}
Value fPriceDisc(EvalContext &ctx, Args a)
{
    FN_PAPER(t); // x discount, y redemption
    if (x <= 0 || y <= 0) return err(ErrorCode::Num);
    // For example, discount 0.05, redemption 100 and t = 0.5 give 100 - 2.5 = 97.5.
    return num(y - x * y * t);
}
Value fYieldDisc(EvalContext &ctx, Args a)
{
    FN_PAPER(t); // x price, y redemption
    if (x <= 0 || y <= 0) return err(ErrorCode::Num);
    // Simple annual yield: 100 / 97.5 - 1 over half a year is about 0.0513.
    return num((y / x - 1) / t);
}

// Securities paying interest at maturity, issued at `issue`.
struct AtMaturity {
    // Year fractions under the chosen basis. The FN_AT_MATURITY check lets issue equal settlement,
    // in which case issueToSettlement is 0.
    double issueToMaturity, issueToSettlement, settlementToMaturity;
};
#define FN_AT_MATURITY(m)                                                                  \
    FN_DAY(0, settlement); FN_DAY(1, maturity); FN_DAY(2, issue); FN_NUM(3, rate); FN_NUM(4, x); \
    FN_BASIS(5, basis);                                                                    \
    if (settlement >= maturity || issue > settlement || rate < 0) return err(ErrorCode::Num); \
    const AtMaturity m{daycount::yearFraction(issue, maturity, basis),                       \
                       daycount::yearFraction(issue, settlement, basis),                     \
                       daycount::yearFraction(settlement, maturity, basis)};

Value fPriceMat(EvalContext &ctx, Args a)
{
    FN_AT_MATURITY(m); // x yield
    if (x < 0) return err(ErrorCode::Num);
    // Redemption plus all interest from issue to maturity is discounted by simple interest from
    // settlement, and the interest already accrued at settlement is subtracted.
    return num((100 + m.issueToMaturity * rate * 100) / (1 + m.settlementToMaturity * x)
               - m.issueToSettlement * rate * 100);
}
Value fYieldMat(EvalContext &ctx, Args a)
{
    FN_AT_MATURITY(m); // x price
    if (x <= 0) return err(ErrorCode::Num);
    const double paid = x / 100 + m.issueToSettlement * rate;
    // Inverts PRICEMAT. Cost per unit of face includes accrued interest, and the simple return is
    // spread over the time left.
    return num((1 + m.issueToMaturity * rate - paid) / paid / m.settlementToMaturity);
}

// Treasury bills: actual days to maturity on a 360-day year, at most one
// year long.
#define FN_TBILL(dsm, x)                                                              \
    FN_DAY(0, settlement); FN_DAY(1, maturity); FN_NUM(2, x);                         \
    if (settlement >= maturity || maturity > daycount::addMonths(settlement, 12, false)) \
        return err(ErrorCode::Num);                                                   \
    const double dsm = maturity - settlement;

Value fTbillPrice(EvalContext &ctx, Args a)
{
    FN_TBILL(dsm, discount);
    if (discount <= 0) return err(ErrorCode::Num);
    // For example, discount 0.05 over 90 days gives 100 * (1 - 0.0125) = 98.75. A large enough
    // discount would drive the price to 0 or below, which is rejected.
    const double price = 100 * (1 - discount * dsm / 360);
    if (price <= 0) return err(ErrorCode::Num);
    return num(price);
}
Value fTbillYield(EvalContext &ctx, Args a)
{
    FN_TBILL(dsm, price);
    if (price <= 0) return err(ErrorCode::Num);
    // The yield is measured against the price paid: 98.75 over 90 days gives about 0.0506.
    return num((100 - price) / price * 360 / dsm);
}
Value fTbillEq(EvalContext &ctx, Args a)
{
    FN_TBILL(dsm, discount);
    if (discount <= 0) return err(ErrorCode::Num);
    // The same quantity as the price divided by 100/360, scaled by the day count; it must stay
    // positive.
    const double denom = 360 - discount * dsm;
    if (denom <= 0) return err(ErrorCode::Num);
    // Up to 182 days the yield is simple interest on a 365-day year.
    if (dsm <= 182) return num(365 * discount / denom);
    // Past half a year the bond-equivalent yield assumes one coupon on the
    // way, which makes the price equation quadratic in the yield.
    const double price = 100 * (1 - discount * dsm / 360), t = dsm / 365;
    // This is the discriminant of that quadratic; a negative value has no real yield, so #NUM! is
    // returned.
    const double root = t * t - (2 * t - 1) * (1 - 100 / price);
    if (root < 0) return err(ErrorCode::Num);
    return num((-2 * t + 2 * std::sqrt(root)) / (2 * t - 1));
}

// Bonds whose first period is odd: from the issue date to the first coupon
// the period is cut into quasi-coupon periods counted back from the first
// coupon, each weighed over its normal length.
struct OddFirst {
    // All are day numbers except frequency and basis. FN_ODD_FIRST guarantees issue < settlement <
    // first < maturity.
    int settlement, maturity, issue, first, frequency, basis;
};
bool oddFirstPrice(const OddFirst &b, double rate, double yld, double redemption, double &price)
{
    const int step = 12 / b.frequency;
    const bool eom = daycount::isLastOfMonth(b.first);
    const double coupon = 100 * rate / b.frequency, y = yld / b.frequency;
    double firstCoupon = 0, accrued = 0, toFirst = -1;
    // Walks back one quasi-coupon period at a time from the first coupon date. j = 1 is the period
    // ending on it, and the loop stops once a period reaches back to the issue date.
    for (int j = 1;; ++j) {
        const int start = daycount::addMonths(b.first, -j * step, eom);
        const int end = daycount::addMonths(b.first, -(j - 1) * step, eom);
        if (start == 0 || end == 0) return false;
        const double length = periodLength(start, end, b.frequency, b.basis);
        const int from = std::max(b.issue, start);
        // The odd first coupon is one coupon times the sum of the parts of each period from issue
        // onward, each measured in its own normal period.
        firstCoupon += daycount::days(from, end, b.basis) / length;
        if (b.settlement > from)
            accrued += daycount::days(from, std::min(b.settlement, end), b.basis) / length;
        if (b.settlement >= start && b.settlement < end)
            toFirst = (j - 1) + daycount::days(b.settlement, end, b.basis) / length;
        if (start <= b.issue) break;
    }
    // toFirst stays -1 when no walked period held settlement.
    if (toFirst < 0) return false;
    // Regular coupons after the first one, up to maturity.
    int n = 1;
    while (true) {
        const int d = daycount::addMonths(b.first, n * step, eom);
        if (d == 0) return false;
        if (d >= b.maturity) break;
        // n ends as the number of regular coupon dates after the first one, up to and including
        // the first date on or past maturity; redemption is paid at that count.
        ++n;
    }
    // The odd first coupon is paid toFirst periods out, and the redemption is paid with the n-th
    // regular coupon.
    double sum = redemption / std::pow(1 + y, toFirst + n) + coupon * firstCoupon / std::pow(1 + y, toFirst);
    for (int k = 1; k <= n; ++k)
        sum += coupon / std::pow(1 + y, toFirst + k);
    price = sum - coupon * accrued;
    // Overflowing powers make the price non-finite, which the callers report as #NUM!.
    return std::isfinite(price);
}
#define FN_ODD_FIRST(b, x)                                                                \
    FN_DAY(0, settlement); FN_DAY(1, maturity); FN_DAY(2, issue); FN_DAY(3, first);     \
    FN_NUM(4, rate); FN_NUM(5, x); FN_NUM(6, redemption); FN_FREQ(7, freq); FN_BASIS(8, basis); \
    if (!(maturity > first && first > settlement && settlement > issue) || rate < 0 || redemption <= 0) \
        return err(ErrorCode::Num);                                                       \
    const OddFirst b{settlement, maturity, issue, first, freq, basis};

Value fOddFPrice(EvalContext &ctx, Args a)
{
    FN_ODD_FIRST(b, yld);
    if (yld < 0) return err(ErrorCode::Num);
    double price;
    if (!oddFirstPrice(b, rate, yld, redemption, price)) return err(ErrorCode::Num);
    return num(price);
}
Value fOddFYield(EvalContext &ctx, Args a)
{
    FN_ODD_FIRST(b, price);
    if (price <= 0) return err(ErrorCode::Num);
    double y;
    // A failed pricing returns NaN, which solve treats as non-finite: it ends Newton and excludes
    // that scan point from any bracket.
    auto gap = [&](double r) {
        double p;
        return oddFirstPrice(b, rate, r, redemption, p) ? p - price : std::nan("");
    };
    if (!solve(gap, std::max(rate, 0.05), -b.frequency + 1e-9, 1e4, y)) return err(ErrorCode::Num);
    return num(y);
}

// Bonds whose last period is odd: quasi-coupon periods counted on from the
// last interest date; what is left is paid with the redemption at maturity.
struct OddLast {
    // Each field is measured in normal coupon periods: the odd coupon's size, the part accrued at
    // settlement, and the part still to run.
    double coupons = 0, accrued = 0, remaining = 0; // in normal periods
};
bool oddLast(int settlement, int maturity, int last, int frequency, int basis, OddLast &o)
{
    const int step = 12 / frequency;
    const bool eom = daycount::isLastOfMonth(last);
    // Walks forward one quasi-coupon period at a time from the last interest date until a period
    // reaches maturity.
    for (int j = 1;; ++j) {
        const int start = daycount::addMonths(last, (j - 1) * step, eom);
        const int end = daycount::addMonths(last, j * step, eom);
        if (start == 0 || end == 0) return false;
        // The final period is cut at maturity, so only its part before maturity counts.
        const int stop = std::min(end, maturity);
        const double length = periodLength(start, end, frequency, basis);
        o.coupons += daycount::days(start, stop, basis) / length;
        if (settlement > start)
            o.accrued += daycount::days(start, std::min(settlement, stop), basis) / length;
        if (settlement < stop)
            o.remaining += daycount::days(std::max(settlement, start), stop, basis) / length;
        if (end >= maturity) break;
    }
    return true;
}
#define FN_ODD_LAST(o, x)                                                              \
    FN_DAY(0, settlement); FN_DAY(1, maturity); FN_DAY(2, last); FN_NUM(3, rate);     \
    FN_NUM(4, x); FN_NUM(5, redemption); FN_FREQ(6, freq); FN_BASIS(7, basis);         \
    if (!(maturity > settlement && settlement > last) || rate < 0 || redemption <= 0) \
        return err(ErrorCode::Num);                                                    \
    OddLast o;                                                                         \
    if (!oddLast(settlement, maturity, last, freq, basis, o)) return err(ErrorCode::Num); \
    const double coupon = 100 * rate / freq;

Value fOddLPrice(EvalContext &ctx, Args a)
{
    FN_ODD_LAST(o, yld);
    if (yld < 0) return err(ErrorCode::Num);
    // Redemption and the odd coupon are paid together at maturity and discounted by simple
    // interest over the remaining periods, less accrued interest.
    return num((redemption + coupon * o.coupons) / (1 + o.remaining * yld / freq) - coupon * o.accrued);
}
Value fOddLYield(EvalContext &ctx, Args a)
{
    FN_ODD_LAST(o, price);
    if (price <= 0) return err(ErrorCode::Num);
    const double paid = price + coupon * o.accrued;
    // Inverts ODDLPRICE: the gain on the dirty price, annualised over the remaining periods.
    return num((redemption + coupon * o.coupons - paid) / paid * freq / o.remaining);
}

// Each entry gives the name, the least and most argument counts, the handler, and three strings.
// Minimum counts must cover every required argument a handler reads; frequency, for example, is
// read without a default.
const FunctionInfo kBonds[] = {
    {"ACCRINT", 6, 8, fAccrint, "v", "issue, first_interest, settlement, rate, par, frequency, [basis], [calc_method]", "Gives the interest accrued on a security paying periodic interest."},
    {"ACCRINTM", 4, 5, fAccrintM, "v", "issue, settlement, rate, par, [basis]", "Gives the interest accrued on a security paying interest at maturity."},
    {"COUPDAYBS", 3, 4, fCoupDayBs, "v", "settlement, maturity, frequency, [basis]", "Gives the days from the start of the coupon period to settlement."},
    {"COUPDAYS", 3, 4, fCoupDays, "v", "settlement, maturity, frequency, [basis]", "Gives the number of days in the coupon period holding settlement."},
    {"COUPDAYSNC", 3, 4, fCoupDaysNc, "v", "settlement, maturity, frequency, [basis]", "Gives the days from settlement to the next coupon date."},
    {"COUPNCD", 3, 4, fCoupNcd, "v", "settlement, maturity, frequency, [basis]", "Gives the next coupon date after settlement."},
    {"COUPNUM", 3, 4, fCoupNum, "v", "settlement, maturity, frequency, [basis]", "Gives the number of coupons payable between settlement and maturity."},
    {"COUPPCD", 3, 4, fCoupPcd, "v", "settlement, maturity, frequency, [basis]", "Gives the last coupon date on or before settlement."},
    {"PRICE", 6, 7, fPrice, "v", "settlement, maturity, rate, yld, redemption, frequency, [basis]", "Gives the price per 100 face value of a security paying periodic interest."},
    {"YIELD", 6, 7, fYield, "v", "settlement, maturity, rate, pr, redemption, frequency, [basis]", "Gives the yield of a security paying periodic interest."},
    {"DURATION", 5, 6, fDuration, "v", "settlement, maturity, coupon, yld, frequency, [basis]", "Gives the Macaulay duration of a security paying periodic interest."},
    {"MDURATION", 5, 6, fMDuration, "v", "settlement, maturity, coupon, yld, frequency, [basis]", "Gives the modified duration of a security paying periodic interest."},
    {"DISC", 4, 5, fDisc, "v", "settlement, maturity, pr, redemption, [basis]", "Gives the discount rate of a security."},
    {"INTRATE", 4, 5, fIntRate, "v", "settlement, maturity, investment, redemption, [basis]", "Gives the interest rate of a fully invested security."},
    {"RECEIVED", 4, 5, fReceived, "v", "settlement, maturity, investment, discount, [basis]", "Gives the amount received at maturity for a fully invested security."},
    {"PRICEDISC", 4, 5, fPriceDisc, "v", "settlement, maturity, discount, redemption, [basis]", "Gives the price per 100 face value of a discounted security."},
    {"YIELDDISC", 4, 5, fYieldDisc, "v", "settlement, maturity, pr, redemption, [basis]", "Gives the annual yield of a discounted security."},
    {"PRICEMAT", 5, 6, fPriceMat, "v", "settlement, maturity, issue, rate, yld, [basis]", "Gives the price per 100 face value of a security paying interest at maturity."},
    {"YIELDMAT", 5, 6, fYieldMat, "v", "settlement, maturity, issue, rate, pr, [basis]", "Gives the annual yield of a security paying interest at maturity."},
    {"TBILLPRICE", 3, 3, fTbillPrice, "v", "settlement, maturity, discount", "Gives the price per 100 face value of a treasury bill."},
    {"TBILLYIELD", 3, 3, fTbillYield, "v", "settlement, maturity, pr", "Gives the yield of a treasury bill."},
    {"TBILLEQ", 3, 3, fTbillEq, "v", "settlement, maturity, discount", "Gives the bond-equivalent yield of a treasury bill."},
    {"ODDFPRICE", 8, 9, fOddFPrice, "v", "settlement, maturity, issue, first_coupon, rate, yld, redemption, frequency, [basis]", "Gives the price per 100 face value of a security with an odd first period."},
    {"ODDFYIELD", 8, 9, fOddFYield, "v", "settlement, maturity, issue, first_coupon, rate, pr, redemption, frequency, [basis]", "Gives the yield of a security with an odd first period."},
    {"ODDLPRICE", 7, 8, fOddLPrice, "v", "settlement, maturity, last_interest, rate, yld, redemption, frequency, [basis]", "Gives the price per 100 face value of a security with an odd last period."},
    {"ODDLYIELD", 7, 8, fOddLYield, "v", "settlement, maturity, last_interest, rate, pr, redemption, frequency, [basis]", "Gives the yield of a security with an odd last period."},
};

} // namespace

// The span views the static table, so it stays valid for the life of the program.
std::span<const FunctionInfo> bondFunctions() { return kBonds; }

} // namespace orvane::engine::fn
