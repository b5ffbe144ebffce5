// Financial functions (annuities, cash flows, depreciation).
#include "DayCount.h"
#include "FunctionHelpers.h"

#include <algorithm>

namespace orvane::engine::fn {

namespace {

// Payment of an annuity: the standard time-value equation solved for pmt.
double pmtOf(double rate, double n, double pv, double fv, bool begin)
{
    // With no interest the loan and the target value are spread evenly: pv 1200 over 12 periods
    // with fv 0 gives -100 a period.
    if (rate == 0) return -(pv + fv) / n;
    const double f = std::pow(1 + rate, n);
    // Money received is positive and money paid negative: rate 0.1, 2 periods and pv 1000 give f =
    // 1.21 and a payment of -(0.1 * 1210) / 0.21 = -576.19; type 1 divides by a further 1 + rate.
    return -(rate * (pv * f + fv)) / ((1 + rate * (begin ? 1 : 0)) * (f - 1));
}
double fvOf(double rate, double n, double pmt, double pv, bool begin)
{
    // With no interest the future value is the negated sum of the present value and all payments.
    if (rate == 0) return -(pv + pmt * n);
    const double f = std::pow(1 + rate, n);
    // Same time-value equation as pmtOf, solved for fv; payments at the start of each period earn
    // one extra period of interest.
    return -(pv * f + pmt * (1 + rate * (begin ? 1 : 0)) * (f - 1) / rate);
}

Value fPmt(EvalContext &ctx, Args a)
{
    FN_NUM(0, rate); FN_NUM(1, n); FN_NUM(2, pv); FN_NUM_OR(3, fv, 0); FN_NUM_OR(4, type, 0);
    // Zero periods would divide by zero in the payment formula, so it is #NUM! here.
    if (n == 0) return err(ErrorCode::Num);
    // Any nonzero type means payments at the start of each period.
    return num(pmtOf(rate, n, pv, fv, type != 0));
}
Value fFv(EvalContext &ctx, Args a)
{
    FN_NUM(0, rate); FN_NUM(1, n); FN_NUM(2, pmt); FN_NUM_OR(3, pv, 0); FN_NUM_OR(4, type, 0);
    // No argument checks: a zero rate is handled inside fvOf.
    return num(fvOf(rate, n, pmt, pv, type != 0));
}
Value fPv(EvalContext &ctx, Args a)
{
    FN_NUM(0, rate); FN_NUM(1, n); FN_NUM(2, pmt); FN_NUM_OR(3, fv, 0); FN_NUM_OR(4, type, 0);
    // With no interest the payments and future value are simply added.
    if (rate == 0) return num(-(fv + pmt * n));
    const double f = std::pow(1 + rate, n);
    // The future value and the payments' value at the end are discounted back over n periods by
    // dividing by f.
    return num(-(fv + pmt * (1 + rate * (type != 0 ? 1 : 0)) * (f - 1) / rate) / f);
}
Value fNper(EvalContext &ctx, Args a)
{
    FN_NUM(0, rate); FN_NUM(1, pmt); FN_NUM(2, pv); FN_NUM_OR(3, fv, 0); FN_NUM_OR(4, type, 0);
    if (rate == 0) {
        // With no interest and no payment the balance never changes, so there is no count to give.
        if (pmt == 0) return err(ErrorCode::Num);
        return num(-(pv + fv) / pmt);
    }
    // The payment stream's value expressed as a perpetuity; the number of periods then solves (1 +
    // rate)^n = (adj - fv) / (adj + pv).
    const double adj = pmt * (1 + rate * (type != 0 ? 1 : 0)) / rate;
    const double num1 = adj - fv, den = adj + pv;
    // A ratio at or below zero has no logarithm, so it is #NUM!.
    if (num1 / den <= 0) return err(ErrorCode::Num);
    // rate 0.1, pmt -576.19 and pv 1000 give adj -5761.9 and a ratio of 1.21, so the result is
    // log(1.21) / log(1.1) = 2 periods.
    return num(std::log(num1 / den) / std::log(1 + rate));
}
Value fRate(EvalContext &ctx, Args a)
{
    FN_NUM(0, n); FN_NUM(1, pmt); FN_NUM(2, pv); FN_NUM_OR(3, fv, 0); FN_NUM_OR(4, type, 0); FN_NUM_OR(5, guess, 0.1);
    double r = guess;
    // Newton's method on the annuity equation, at most 100 steps, starting at the guess, which
    // defaults to 0.1.
    for (int i = 0; i < 100; ++i) {
        // The residual of the time-value equation at r; a rate of exactly zero divides by 1e-12
        // instead of zero.
        const double y = pv * std::pow(1 + r, n) + pmt * (1 + r * type) * (std::pow(1 + r, n) - 1) / (r == 0 ? 1e-12 : r) + fv;
        const double h = 1e-7;
        const double r2 = r + h;
        const double y2 = pv * std::pow(1 + r2, n) + pmt * (1 + r2 * type) * (std::pow(1 + r2, n) - 1) / r2 + fv;
        // The slope is a forward difference with a step of 1e-7 rather than an analytic
        // derivative.
        const double dy = (y2 - y) / h;
        // A flat or non-finite slope ends the search, and the last estimate is checked below.
        if (dy == 0 || !std::isfinite(dy)) break;
        const double next = r - y / dy;
        // A step smaller than 1e-12 counts as converged and returns the new estimate directly.
        if (std::fabs(next - r) < 1e-12) return num(next);
        r = next;
    }
    // Without convergence the last estimate is still accepted if the equation's residual there is
    // within 1e-6, otherwise #NUM!.
    return std::fabs(pv * std::pow(1 + r, n) + pmt * (1 + r * type) * (std::pow(1 + r, n) - 1) / r + fv) < 1e-6
               ? num(r) : err(ErrorCode::Num);
}
// Interest part of payment `per`. With payments at the start of each period
// a payment settles the interest of the period before it, so the first one
// holds none.
double ipmtOf(double rate, double per, double pv, bool begin, double pmt)
{
    // Payments at the end: the interest is the rate times the balance after per - 1 payments; rate
    // 0.1, pv 1000 and per 1 give -1000 * 0.1 = -100.
    if (!begin) return fvOf(rate, per - 1, pmt, pv, false) * rate;
    if (per == 1) return 0;
    // Payments at the start: the interest is charged on the balance after per - 1 payments, the
    // last of which is added back as -pmt.
    return (fvOf(rate, per - 2, pmt, pv, true) - pmt) * rate;
}
Value fIpmtImpl(EvalContext &ctx, Args a, bool interest)
{
    FN_NUM(0, rate); FN_NUM(1, per); FN_NUM(2, n); FN_NUM(3, pv); FN_NUM_OR(4, fv, 0); FN_NUM_OR(5, type, 0);
    // The period is not truncated, but it must lie between 1 and the number of periods.
    if (per < 1 || per > n) return err(ErrorCode::Num);
    const bool begin = type != 0;
    // The full payment includes the target future value, so the principal part covers fv as well.
    const double pmt = pmtOf(rate, n, pv, fv, begin);
    const double ip = ipmtOf(rate, per, pv, begin, pmt);
    // The principal part is the payment minus its interest: with the numbers above, -576.19 -
    // (-100) = -476.19.
    return num(interest ? ip : pmt - ip);
}
Value fIpmt(EvalContext &ctx, Args a) { return fIpmtImpl(ctx, a, true); }
Value fPpmt(EvalContext &ctx, Args a) { return fIpmtImpl(ctx, a, false); }
Value fNpv(EvalContext &ctx, Args a)
{
    FN_NUM(0, rate);
    std::vector<double> v; Value e;
    // All arguments after the rate are flattened by collect into one series, in order.
    if (!collect(ctx, a.subspan(1), v, e)) return e;
    double s = 0, f = 1;
    // The first value is already discounted by one whole period: rate 0.1 with values 110 and 121
    // gives 100 + 100 = 200.
    for (double x : v) { f *= 1 + rate; s += x / f; }
    return num(s);
}
Value fIrr(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    // The cash flows come only from the first argument; the second is the guess.
    if (!collect(ctx, a.first(1), v, e)) return e;
    FN_NUM_OR(1, guess, 0.1);
    double r = guess;
    // Newton's method with at most 200 steps on the net present value as a function of the rate.
    for (int i = 0; i < 200; ++i) {
        double f = 0, df = 0, p = 1;
        // p holds (1 + r)^k, so each flow's value and its derivative -k * v[k] / (1 + r)^(k + 1)
        // come out in one pass; -100 followed by 110 has its root at 0.1.
        for (std::size_t k = 0; k < v.size(); ++k) {
            f += v[k] / p;
            df -= double(k) * v[k] / (p * (1 + r));
            p *= 1 + r;
        }
        if (df == 0 || !std::isfinite(df)) break;
        const double next = r - f / df;
        if (std::fabs(next - r) < 1e-12) return num(next);
        r = next;
        // A rate at or below -1 leaves the discount factors undefined, so the search stops and
        // returns #NUM!.
        if (r <= -1) break;
    }
    return err(ErrorCode::Num);
}
Value fSln(EvalContext &ctx, Args a)
{
    FN_NUM(0, cost); FN_NUM(1, salvage); FN_NUM(2, life);
    // A zero life has no per-period amount; a negative life is not refused.
    if (life == 0) return err(ErrorCode::Div0);
    return num((cost - salvage) / life);
}
Value fSyd(EvalContext &ctx, Args a)
{
    FN_NUM(0, cost); FN_NUM(1, salvage); FN_NUM(2, life); FN_NUM(3, per);
    if (life <= 0 || per < 1 || per > life) return err(ErrorCode::Num);
    // Years are weighted in reverse: cost 1000, salvage 100 and life 3 give 450, 300 and 150 for
    // periods 1 to 3, which add up to 900.
    return num((cost - salvage) * (life - per + 1) * 2 / (life * (life + 1)));
}
Value fEffect(EvalContext &ctx, Args a)
{
    FN_NUM(0, nominal); FN_NUM(1, n);
    // Compounding periods are truncated: 12.9 periods per year count as 12.
    n = std::trunc(n);
    if (nominal <= 0 || n < 1) return err(ErrorCode::Num);
    // A nominal rate of 0.12 compounded 12 times gives 1.01^12 - 1 = 0.126825.
    return num(std::pow(1 + nominal / n, n) - 1);
}
Value fNominal(EvalContext &ctx, Args a)
{
    FN_NUM(0, effect); FN_NUM(1, n);
    n = std::trunc(n);
    if (effect <= 0 || n < 1) return err(ErrorCode::Num);
    // Exact inverse of EFFECT: the per-period rate is the n-th root of 1 + effect, minus 1, times
    // n.
    return num(n * (std::pow(1 + effect, 1 / n) - 1));
}

Value cumulative(EvalContext &ctx, Args a, bool interest)
{
    FN_NUM(0, rate); FN_NUM(1, n); FN_NUM(2, pv); FN_NUM(3, start); FN_NUM(4, end); FN_NUM(5, type);
    // The span is narrowed to whole periods: a start of 1.5 counts from period 2, an end of 4.5
    // stops at period 4.
    start = std::ceil(start);
    end = std::floor(end);
    // The rate, the periods and the present value must be positive, and the type must be exactly 0
    // or 1, unlike in PMT, where any nonzero type counts as the start.
    if (rate <= 0 || n <= 0 || pv <= 0 || start < 1 || end < start || end > n || (type != 0 && type != 1))
        return err(ErrorCode::Num);
    // Each period is summed one by one, so spans over a million periods are refused.
    if (end - start > 1e6) return err(ErrorCode::Num);
    const bool begin = type != 0;
    // The future value is always 0 here, so the loan is fully repaid by the last period.
    const double pmt = pmtOf(rate, n, pv, 0, begin);
    double sum = 0;
    for (double per = start; per <= end; ++per) {
        const double ip = ipmtOf(rate, per, pv, begin, pmt);
        // Each period contributes its interest part, or the payment minus that part for the
        // principal.
        sum += interest ? ip : pmt - ip;
    }
    return num(sum);
}
Value fCumIpmt(EvalContext &ctx, Args a) { return cumulative(ctx, a, true); }
Value fCumPrinc(EvalContext &ctx, Args a) { return cumulative(ctx, a, false); }

// The elements of a range or array in reading order, cut at the sheet's last
// used row and column; `declared` is the full element count.
bool elements(EvalContext &ctx, const Value &arg, std::vector<Value> &out, long long &declared)
{
    // A single value stands for one cash flow or date and counts as one declared element.
    if (!arg.isRange() && !arg.isArray()) {
        out.push_back(ctx.scalar(arg));
        declared = 1;
        return true;
    }
    const int rows = EvalContext::argRows(arg), cols = EvalContext::argCols(arg);
    // The declared count is taken from the full shape, before trimming, so two ranges of equal
    // shape always match in datedFlows.
    declared = (long long)rows * cols;
    // Only the part up to the sheet's last used row and column is read, so a whole-column
    // reference does not visit every empty cell.
    const int ur = std::min(rows, ctx.usedRows(arg)), uc = std::min(cols, ctx.usedCols(arg));
    // Over ten million used cells the read is refused, and datedFlows reports #NUM!.
    if ((long long)ur * uc > 10'000'000) return false;
    // Row by row, left to right, so values and dates pair up by position.
    for (int i = 0; i < ur; ++i)
        for (int j = 0; j < uc; ++j)
            out.push_back(ctx.elementAt(arg, i, j));
    return true;
}

// Paired cash flows and their dates of XNPV and XIRR. Every value must be a
// number and every date on or after the first one.
bool datedFlows(EvalContext &ctx, const Value &valuesArg, const Value &datesArg,
                std::vector<double> &values, std::vector<double> &dates, Value &error)
{
    std::vector<Value> vs, ds;
    long long nv = 0, nd = 0;
    if (!elements(ctx, valuesArg, vs, nv) || !elements(ctx, datesArg, ds, nd)) { error = err(ErrorCode::Num); return false; }
    // The declared shapes must hold the same number of cells: three values against four dates is
    // #NUM! even if the extra cell is empty.
    if (nv != nd) { error = err(ErrorCode::Num); return false; }
    // The used parts can differ in length; the shorter list is padded with empty values.
    const std::size_t n = std::max(vs.size(), ds.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Value v = i < vs.size() ? vs[i] : Value(), d = i < ds.size() ? ds[i] : Value();
        // An error in a value is reported before one in its date.
        if (v.isError()) { error = v; return false; }
        if (d.isError()) { error = d; return false; }
        // Pairs where both cells are empty are dropped, so trailing blank rows are harmless.
        if (v.isEmpty() && d.isEmpty()) continue;
        // Any pair left that isn't two numbers, such as a value whose date is text, is #VALUE!.
        if (!v.isNumber() || !d.isNumber()) { error = err(ErrorCode::Value); return false; }
        values.push_back(v.number);
        // Dates are cut to whole days, so the time of day never changes the result.
        dates.push_back(std::floor(d.number));
    }
    // Ranges with no pairs at all give #NUM!.
    if (values.empty()) { error = err(ErrorCode::Num); return false; }
    for (double d : dates)
        if (d < 0 || d < dates[0]) { error = err(ErrorCode::Num); return false; }
    return true;
}
double xnpvOf(double rate, const std::vector<double> &v, const std::vector<double> &d)
{
    double s = 0;
    for (std::size_t i = 0; i < v.size(); ++i)
        s += v[i] / std::pow(1 + rate, (d[i] - d[0]) / 365.0);
    return s;
}
Value fXnpv(EvalContext &ctx, Args a)
{
    FN_NUM(0, rate);
    std::vector<double> v, d; Value e;
    if (!datedFlows(ctx, a[1], a[2], v, d, e)) return e;
    // The rate is checked after the flows, so errors in the flows are reported first.
    if (rate <= -1) return err(ErrorCode::Num);
    return num(xnpvOf(rate, v, d));
}
Value fXirr(EvalContext &ctx, Args a)
{
    std::vector<double> v, d; Value e;
    if (!datedFlows(ctx, a[0], a[1], v, d, e)) return e;
    FN_NUM_OR(2, guess, 0.1);
    bool pos = false, neg = false;
    for (double x : v) { pos = pos || x > 0; neg = neg || x < 0; }
    // Without at least one positive and one negative flow there is no root, and a guess at or
    // below -1 has no discount factors.
    if (!pos || !neg || guess <= -1) return err(ErrorCode::Num);
    // Newton's method on the dated net present value; at most 100 steps.
    double r = guess;
    for (int i = 0; i < 100; ++i) {
        double f = 0, df = 0;
        for (std::size_t k = 0; k < v.size(); ++k) {
            // Years since the first date, the same exponent xnpvOf uses.
            const double t = (d[k] - d[0]) / 365.0;
            const double p = std::pow(1 + r, t);
            f += v[k] / p;
            // Derivative of each term: -t * v / (1 + r)^(t + 1).
            df -= t * v[k] / (p * (1 + r));
        }
        if (df == 0 || !std::isfinite(df) || !std::isfinite(f)) break;
        double next = r - f / df;
        // A step to -0.5 from -1.2 would instead land halfway between the old rate and -1: (-0.5 -
        // 1) / 2 = -0.75.
        if (next <= -1) next = (r - 1) / 2; // stay where the discount factors exist
        // The tolerance is relative once the rate's size passes 1, and absolute 1e-10 below that.
        if (std::fabs(next - r) <= 1e-10 * std::max(1.0, std::fabs(r))) return num(next);
        r = next;
    }
    // No convergence within 100 steps, or a flat or non-finite step, gives #NUM!.
    return err(ErrorCode::Num);
}
Value fMirr(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    // The cash flows come only from the first argument.
    if (!collect(ctx, a.first(1), v, e)) return e;
    FN_NUM(1, financeRate); FN_NUM(2, reinvestRate);
    const double n = double(v.size());
    // Fewer than two flows leaves no period to compound over, and rates at or below -1 have no
    // discount factor; both give #DIV/0!.
    if (v.size() < 2 || financeRate <= -1 || reinvestRate <= -1) return err(ErrorCode::Div0);
    // Outflows discounted at the finance rate, inflows compounded to the end
    // at the reinvestment rate.
    double outflows = 0, inflows = 0;
    for (std::size_t k = 0; k < v.size(); ++k) {
        // Negative flows are discounted to period 0 and the others compounded to the last period;
        // zeros count as inflows but add nothing.
        if (v[k] < 0) outflows += v[k] / std::pow(1 + financeRate, double(k));
        else inflows += v[k] * std::pow(1 + reinvestRate, n - 1 - double(k));
    }
    // Flows of a single sign leave one side at zero, so there is no rate to give.
    if (outflows == 0 || inflows == 0) return err(ErrorCode::Div0);
    // -100, 0 and 121 at rates of 0.1 give outflows -100 and inflows 121, so the result is
    // 1.21^(1/2) - 1 = 0.1.
    return num(std::pow(-inflows / outflows, 1 / (n - 1)) - 1);
}
Value fIspmt(EvalContext &ctx, Args a)
{
    FN_NUM(0, rate); FN_NUM(1, per); FN_NUM(2, n); FN_NUM(3, pv);
    if (n == 0) return err(ErrorCode::Div0);
    // Interest on a balance that falls in equal steps: pv 1000, rate 0.1, 4 periods and per 1 give
    // 1000 * 0.1 * (0.25 - 1) = -75.
    return num(pv * rate * (per / n - 1));
}
Value fFvSchedule(EvalContext &ctx, Args a)
{
    FN_NUM(0, principal);
    std::vector<double> rates; Value e;
    // The rates come only from the second argument.
    if (!collect(ctx, a.subspan(1, 1), rates, e)) return e;
    // Rates compound in order: 1000 with 0.1 then 0.2 gives 1000 * 1.1 * 1.2 = 1320.
    for (double r : rates) principal *= 1 + r;
    return num(principal);
}
Value fRri(EvalContext &ctx, Args a)
{
    FN_NUM(0, n); FN_NUM(1, pv); FN_NUM(2, fv);
    if (n <= 0 || pv == 0) return err(ErrorCode::Num);
    // Growth from 100 to 121 over 2 periods gives (1.21)^(1/2) - 1 = 0.1.
    return num(std::pow(fv / pv, 1 / n) - 1);
}
Value fPduration(EvalContext &ctx, Args a)
{
    FN_NUM(0, rate); FN_NUM(1, pv); FN_NUM(2, fv);
    if (rate <= 0 || pv <= 0 || fv <= 0) return err(ErrorCode::Num);
    // Growth from 100 to 121 at 0.1 per period takes log(1.21) / log(1.1) = 2 periods.
    return num((std::log(fv) - std::log(pv)) / std::log1p(rate));
}
// DOLLARDE / DOLLARFR: the digits after the point read as a count of
// 1/fraction parts, written with as many digits as fraction has.
Value dollarFraction(EvalContext &ctx, Args a, bool toDecimal)
{
    FN_NUM(0, x); FN_NUM(1, fraction);
    // The fraction is truncated first, so 16.9 counts as 16.
    fraction = std::trunc(fraction);
    if (fraction < 0) return err(ErrorCode::Num);
    if (fraction == 0) return err(ErrorCode::Div0);
    // The decimal width of the fraction: 16 gives 10^ceil(1.204) = 100, and 10 gives exactly 10.
    const double scale = std::pow(10.0, std::ceil(std::log10(fraction)));
    const double whole = std::trunc(x), part = x - whole;
    // DOLLARDE(1.02, 16) reads .02 as 2/16 and gives 1.125; DOLLARFR(1.125, 16) writes .125 as 2
    // sixteenths and gives 1.02; the part keeps the sign of x.
    return num(toDecimal ? whole + part * scale / fraction : whole + part * fraction / scale);
}
Value fDollarDe(EvalContext &ctx, Args a) { return dollarFraction(ctx, a, true); }
Value fDollarFr(EvalContext &ctx, Args a) { return dollarFraction(ctx, a, false); }

// Fixed-declining balance: the rate is rounded to three decimals, the first
// and last periods count only the months the asset is held.
Value fDb(EvalContext &ctx, Args a)
{
    FN_NUM(0, cost); FN_NUM(1, salvage); FN_NUM(2, life); FN_NUM(3, period); FN_NUM_OR(4, month, 12);
    // Month and period are truncated before the range checks.
    month = std::trunc(month);
    period = std::trunc(period);
    if (cost < 0 || salvage < 0 || life <= 0 || period <= 0 || month < 1 || month > 12) return err(ErrorCode::Num);
    // When the first year is partial, one more period than the life is allowed for the months left
    // over.
    if (period > life + 1 || period > 1e6) return err(ErrorCode::Num);
    // A zero cost returns 0 before salvage / cost would divide by zero.
    if (cost == 0) return num(0);
    // Cost 1000, salvage 100 and life 10 give 1 - 0.1^0.1 = 0.2057, which is rounded to 0.206.
    const double rate = std::round((1 - std::pow(salvage / cost, 1 / life)) * 1000) / 1000;
    // The first period is prorated by the months held in it: month 6 gives half a year's
    // depreciation.
    double total = cost * rate * month / 12;
    if (period == 1) return num(total);
    double dep = 0;
    // Each later period depreciates what is left after all earlier periods; only the last period's
    // amount is returned.
    for (double p = 2; p <= period; ++p) {
        dep = (cost - total) * rate;
        // The extra period after the life takes only the months the first period missed: month 6
        // gives a factor of 6 / 12.
        if (p == std::floor(life) + 1) dep *= (12 - month) / 12;
        total += dep;
    }
    return num(dep);
}

// Double-declining balance of one period, never below salvage.
double ddbOf(double cost, double salvage, double life, double period, double factor)
{
    // A factor larger than the life is capped at a rate of 1, which depreciates everything in the
    // first period.
    const double rate = std::min(factor / life, 1.0);
    const double before = cost * (1 - std::pow(1 - rate, period - 1));
    // Total depreciation before and after the period, from the closed form of the declining
    // balance.
    const double after = cost * (1 - std::pow(1 - rate, period));
    const double limit = cost - salvage;
    // Both totals are capped at cost minus salvage: cost 1000, salvage 100, life 5 and factor 2
    // give a rate of 0.4, so period 1 is 400 and period 2 is 640 - 400 = 240.
    return std::max(0.0, std::min(after, limit) - std::min(before, limit));
}
Value fDdb(EvalContext &ctx, Args a)
{
    FN_NUM(0, cost); FN_NUM(1, salvage); FN_NUM(2, life); FN_NUM(3, period); FN_NUM_OR(4, factor, 2);
    // The period may be fractional but not beyond the life.
    if (cost < 0 || salvage < 0 || life <= 0 || period <= 0 || factor <= 0 || period > life) return err(ErrorCode::Num);
    return num(ddbOf(cost, salvage, life, period, factor));
}

// Declining balance over any span of periods: each whole period takes the
// declining-balance amount on what is left, unless spreading the rest evenly
// over the remaining life gives more, from where on it goes straight-line.
// Partial periods take their share of the period's amount.
Value fVdb(EvalContext &ctx, Args a)
{
    FN_NUM(0, cost); FN_NUM(1, salvage); FN_NUM(2, life); FN_NUM(3, start); FN_NUM(4, end);
    FN_NUM_OR(5, factor, 2); FN_BOOL_OR(6, noSwitch, false);
    if (cost < 0 || salvage < 0 || life <= 0 || start < 0 || end < start || end > life || factor <= 0)
        return err(ErrorCode::Num);
    // Every period up to the end is stepped through, so more than a million is refused.
    if (std::ceil(end) > 1e6) return err(ErrorCode::Num);
    // A factor larger than the life is capped at a rate of 1, as in ddbOf.
    const double rate = std::min(factor / life, 1.0);
    double book = cost, total = 0;
    bool straight = false;
    double straightAmount = 0;
    // All whole periods from 1 up to the one holding the end are simulated, even those before the
    // start, so the book value is right when the span begins.
    const double last = std::ceil(end);
    for (double p = 1; p <= last; ++p) {
        double dep;
        if (straight) {
            dep = straightAmount;
        } else {
            double declining = book * rate;
            // The declining amount is cut so the book value never drops below salvage.
            if (book - declining < salvage) declining = std::max(0.0, book - salvage);
            const double remaining = life - (p - 1);
            // The straight-line alternative spreads what is left above salvage over the remaining
            // life.
            const double even = remaining > 0 ? (book - salvage) / remaining : 0;
            // Once the even amount is larger the schedule switches for good and repeats that
            // amount, unless no_switch is set.
            if (!noSwitch && even > declining) {
                straight = true;
                straightAmount = even;
                dep = even;
            } else {
                dep = declining;
            }
        }
        book -= dep;
        // Share of period p inside [start, end].
        const double share = std::max(0.0, std::min(end, p) - std::max(start, p - 1));
        total += dep * share;
    }
    return num(total);
}

// French depreciation (comptabilité française): the first period is
// prorated from the purchase date to the end of the first period.
Value amortization(EvalContext &ctx, Args a, bool degressive)
{
    FN_NUM(0, cost); FN_NUM(1, purchased); FN_NUM(2, firstPeriod); FN_NUM(3, salvage); FN_NUM(4, period);
    FN_NUM(5, rate); FN_NUM_OR(6, basisNum, 0);
    // The basis is truncated and then checked for validity by the day-count module.
    const int basis = int(std::trunc(basisNum));
    period = std::trunc(period);
    if (!daycount::validBasis(basis) || cost < 0 || salvage < 0 || salvage > cost || period < 0 || rate <= 0
        || purchased < 0 || firstPeriod < 0 || purchased > firstPeriod)
        return err(ErrorCode::Num);
    // The degressive schedule loops once per period, so very large periods are refused.
    if (period > 1e6) return err(ErrorCode::Num);
    // Fraction of a year from purchase to the end of the first period, under the given day-count
    // basis.
    const double first = daycount::yearFraction(int(purchased), int(firstPeriod), basis);
    if (!degressive) {
        // Each whole period depreciates cost times rate.
        const double full = cost * rate;
        const double firstAmount = first * full;
        // How many full periods fit after the prorated first one: cost 1000, salvage 100, rate
        // 0.25 and a first fraction of 0.5 give a full amount of 250, a first amount of 125, and
        // floor(775 / 250) = 3.
        const double wholePeriods = std::floor((cost - salvage - firstAmount) / full);
        if (period == 0) return num(std::min(firstAmount, cost - salvage));
        if (period <= wholePeriods) return num(full);
        // With those numbers period 4 takes the remainder, 1000 - 100 - 750 - 125 = 25, and every
        // later period gets 0.
        if (period == wholePeriods + 1) return num(std::max(0.0, cost - salvage - full * wholePeriods - firstAmount));
        return num(0);
    }
    // The declining rate is the linear one times a coefficient set by the
    // asset's life; lives between the listed bands are refused.
    const double life = 1 / rate;
    double coeff;
    if (life < 3) {
        if (life != std::floor(life)) return err(ErrorCode::Num);
        coeff = 1;
    } else if (life <= 4) coeff = 1.5;
    else if (life < 5) return err(ErrorCode::Num);
    else if (life <= 6) coeff = 2;
    else coeff = 2.5;
    rate *= coeff;
    // Every amount is rounded to a whole currency unit; cost is from here on the book value left.
    double amount = std::round(first * rate * cost);
    cost -= amount;
    // What may still be depreciated above salvage.
    double rest = cost - salvage;
    // One pass per period up to the requested one; for period 0 the loop never runs and the
    // prorated first amount is returned.
    for (double n = 0; n < period; ++n) {
        amount = std::round(rate * cost);
        rest -= amount;
        // The period's amount has overrun what is left above salvage.
        if (rest < 0) {
            // The last two periods share what is left.
            return num(period - n <= 1 ? std::round(cost * 0.5) : 0);
        }
        cost -= amount;
    }
    // The amount of the requested period, the last one the loop computed.
    return num(amount);
}
Value fAmorDegrc(EvalContext &ctx, Args a) { return amortization(ctx, a, true); }
Value fAmorLinc(EvalContext &ctx, Args a) { return amortization(ctx, a, false); }

// Maps each sheet function name to its minimum and maximum argument counts and its implementation;
// both CUMIPMT and CUMPRINC require all six arguments.
const FunctionInfo kFinance[] = {
    {"PMT", 3, 5, fPmt, "v", "rate, nper, pv, [fv], [type]", "Gives the payment per period of a loan or annuity at a constant rate."},
    {"FV", 3, 5, fFv, "v", "rate, nper, pmt, [pv], [type]", "Gives the future value of an investment with constant payments and rate."},
    {"PV", 3, 5, fPv, "v", "rate, nper, pmt, [fv], [type]", "Gives the present value of a series of equal future payments."},
    {"NPER", 3, 5, fNper, "v", "rate, pmt, pv, [fv], [type]", "Gives the number of periods an investment with constant payments needs."},
    {"RATE", 3, 6, fRate, "v", "nper, pmt, pv, [fv], [type], [guess]", "Gives the interest rate per period of an annuity."},
    {"IPMT", 4, 6, fIpmt, "v", "rate, per, nper, pv, [fv], [type]", "Gives the interest part of one payment of a loan."},
    {"PPMT", 4, 6, fPpmt, "v", "rate, per, nper, pv, [fv], [type]", "Gives the principal part of one payment of a loan."},
    {"CUMIPMT", 6, 6, fCumIpmt, "v", "rate, nper, pv, start_period, end_period, type", "Gives the interest paid on a loan between two periods."},
    {"CUMPRINC", 6, 6, fCumPrinc, "v", "rate, nper, pv, start_period, end_period, type", "Gives the principal paid on a loan between two periods."},
    {"ISPMT", 4, 4, fIspmt, "v", "rate, per, nper, pv", "Gives the interest paid in one period of a loan repaid in equal principal parts."},
    {"NPV", 2, -1, fNpv, "vr", "rate, value1, [value2], ...", "Gives the net present value of periodic cash flows at a discount rate."},
    {"IRR", 1, 2, fIrr, "rv", "values, [guess]", "Gives the internal rate of return of periodic cash flows."},
    {"MIRR", 3, 3, fMirr, "rv", "values, finance_rate, reinvest_rate", "Gives the modified internal rate of return of periodic cash flows."},
    {"XNPV", 3, 3, fXnpv, "vrr", "rate, values, dates", "Gives the net present value of cash flows on the given dates."},
    {"XIRR", 2, 3, fXirr, "rrv", "values, dates, [guess]", "Gives the internal rate of return of cash flows on the given dates."},
    {"FVSCHEDULE", 2, 2, fFvSchedule, "vr", "principal, schedule", "Gives the future value of a principal after a series of interest rates."},
    {"RRI", 3, 3, fRri, "v", "nper, pv, fv", "Gives the equivalent interest rate per period for the growth of an investment."},
    {"PDURATION", 3, 3, fPduration, "v", "rate, pv, fv", "Gives the number of periods an investment needs to reach a value."},
    {"EFFECT", 2, 2, fEffect, "v", "nominal_rate, npery", "Gives the effective annual interest rate of a nominal rate."},
    {"NOMINAL", 2, 2, fNominal, "v", "effect_rate, npery", "Gives the nominal annual interest rate of an effective rate."},
    {"DOLLARDE", 2, 2, fDollarDe, "v", "fractional_dollar, fraction", "Converts a price written as a fraction into a decimal number."},
    {"DOLLARFR", 2, 2, fDollarFr, "v", "decimal_dollar, fraction", "Converts a decimal price into one written as a fraction."},
    {"SLN", 3, 3, fSln, "v", "cost, salvage, life", "Gives the straight-line depreciation of an asset for one period."},
    {"SYD", 4, 4, fSyd, "v", "cost, salvage, life, per", "Gives the sum-of-years' digits depreciation of an asset for a period."},
    {"DB", 4, 5, fDb, "v", "cost, salvage, life, period, [month]", "Gives the fixed-declining balance depreciation of an asset for a period."},
    {"DDB", 4, 5, fDdb, "v", "cost, salvage, life, period, [factor]", "Gives the double-declining balance depreciation of an asset for a period."},
    {"VDB", 5, 7, fVdb, "v", "cost, salvage, life, start_period, end_period, [factor], [no_switch]", "Gives the declining balance depreciation of an asset between two periods."},
    {"AMORDEGRC", 6, 7, fAmorDegrc, "v", "cost, date_purchased, first_period, salvage, period, rate, [basis]", "Gives the French degressive depreciation of an asset for a period."},
    {"AMORLINC", 6, 7, fAmorLinc, "v", "cost, date_purchased, first_period, salvage, period, rate, [basis]", "Gives the French linear depreciation of an asset for a period."},
};

} // namespace

// Returns a view of the static table, which lives for the whole program.
std::span<const FunctionInfo> financeFunctions() { return kFinance; }

} // namespace orvane::engine::fn
