// Mathematical and trigonometric functions.
#include "FunctionHelpers.h"
#include "FormulaCode.h"
#include "Workbook.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <set>

namespace orvane::engine::fn {

namespace {

// The sheet limits, 1048576 rows and 16384 columns, cap the ranges that shapedLike builds.
constexpr int kMaxRowsForFunctions = 1048576;
constexpr int kMaxColsForFunctions = 16384;
constexpr double kPi = 3.14159265358979323846;

// Rounds half away from zero at `digits` decimals, correcting for the
// binary representation (2.675 rounds to 2.68 as users expect).
double roundHalfAway(double x, int digits)
{
    // NaN and infinities come back unchanged.
    if (!std::isfinite(x)) return x;
    const double p = std::pow(10.0, digits);
    double y = x * p;
    // Nudge by a few ulps so values printed as ...5 round up.
    y = std::nextafter(y, y > 0 ? INFINITY : -INFINITY);
    // Adds a half to the magnitude, floors, then restores the sign, so -2.5 at 0 digits gives -3.
    const double r = std::copysign(std::floor(std::fabs(y) + 0.5), x);
    const double out = r / p;
    // If dividing back gives a non-finite value, the input is returned instead.
    return std::isfinite(out) ? out : x;
}

double roundDir(double x, int digits, bool up)
{
    const double p = std::pow(10.0, digits);
    const double y = x * p;
    // Rounding y to nine decimals shows whether it sits within noise of a whole number.
    const double fixedY = std::round(y * 1e9) / 1e9; // absorb representation noise
    // A y within 1e-9 of a whole number is taken as that number. A y of 11.0000000001 counts as
    // 11, so rounding up gives 11, not 12.
    const double t = std::fabs(fixedY - std::round(fixedY)) < 1e-9 ? std::round(fixedY) : y;
    // Works on the magnitude and restores the sign, so "up" is away from zero. ROUNDUP(-2.31, 1)
    // gives -2.4 and ROUNDDOWN gives -2.3.
    const double r = up ? std::copysign(std::ceil(std::fabs(t)), x) : std::copysign(std::floor(std::fabs(t)), x);
    return r / p;
}

// Runs a one-argument double function on the first argument; a failed number read returns early
// through FN_NUM.
Value unary(EvalContext &ctx, Args a, double (*f)(double))
{
    FN_NUM(0, x);
    return num(f(x));
}

Value fSum(EvalContext &ctx, Args a)
{
    double s = 0;
    for (const Value &arg : a) {
        if (arg.isRange() || arg.isArray()) {
            Value e;
            double part;
            // For a range, sumOfConstants is tried first. When it succeeds, its total is used;
            // when it fails, e may hold an error to return. Otherwise the values are walked one by
            // one.
            if (arg.isRange() && ctx.sumOfConstants(arg.range, part, e)) {
                s += part;
                continue;
            }
            if (e.isError()) return e;
            bool failed = false;
            // Inside ranges and arrays only numbers add; text and logical values are ignored, and
            // the first error ends the sum.
            ctx.forEachValue(arg, [&](const Value &v, bool) {
                if (failed) return;
                if (v.isNumber()) s += v.number;
                else if (v.isError()) { e = v; failed = true; }
            });
            if (failed) return e;
        } else if (!arg.isEmpty()) {
            double d; ErrorCode ec;
            // A direct argument goes through toNumber; if it cannot be a number, that error code
            // is the answer.
            if (!EvalContext::toNumber(arg, d, ec)) return err(ec);
            s += d;
        }
    }
    return num(s);
}

Value fProduct(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a, v, e)) return e;
    // PRODUCT of no numbers is 0, not 1.
    if (v.empty()) return num(0);
    double p = 1;
    for (double d : v) p *= d;
    return num(p);
}

Value fSumSq(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a, v, e)) return e;
    double s = 0;
    for (double d : v) s += d * d;
    return num(s);
}

Value fSumProduct(EvalContext &ctx, Args a)
{
    const int rows = EvalContext::argRows(a[0]), cols = EvalContext::argCols(a[0]);
    for (const Value &v : a) {
        if (v.isError()) return v;
        // Every argument must match the first one's shape, or the answer is #VALUE!; an error
        // argument is returned first.
        if (EvalContext::argRows(v) != rows || EvalContext::argCols(v) != cols) return err(ErrorCode::Value);
    }
    double s = 0;
    // Past the used part of the sheet every product has an empty factor.
    int usedR = rows, usedC = cols;
    // The walk stops at the smallest used extent among the range arguments.
    for (const Value &v : a)
        if (v.isRange()) { usedR = std::min(usedR, ctx.usedRows(v)); usedC = std::min(usedC, ctx.usedCols(v)); }
    for (int i = 0; i < usedR; ++i)
        for (int j = 0; j < usedC; ++j) {
            double p = 1;
            for (const Value &v : a) {
                const Value x = ctx.elementAt(v, i, j);
                if (x.isError()) return x;
                // Text, logical values and empties count as 0, so they zero the whole product.
                p *= x.isNumber() ? x.number : 0;
            }
            s += p;
        }
    return num(s);
}

Value fAbs(EvalContext &ctx, Args a) { return unary(ctx, a, [](double x) { return std::fabs(x); }); }
Value fSqrt(EvalContext &ctx, Args a) { FN_NUM(0, x); return x < 0 ? err(ErrorCode::Num) : num(std::sqrt(x)); }
Value fSqrtPi(EvalContext &ctx, Args a) { FN_NUM(0, x); return x < 0 ? err(ErrorCode::Num) : num(std::sqrt(x * kPi)); }
Value fPi(EvalContext &, Args) { return num(kPi); }
// Decimal places as an int: far past the range of doubles the answer no
// longer changes, and a huge count must not overflow the conversion.
int placesArg(double d) { return int(std::clamp(std::trunc(d), -330.0, 330.0)); }
// At many negative places every number rounds to zero (10^-400 is no double).
double roundAt(double x, int digits, double (*f)(double, int))
{
    // Below -308 digits every number rounds to 0; above 308 it is returned unchanged, since 10 to
    // such powers is no finite double.
    if (digits < -308) return 0;
    if (digits > 308) return x;
    return f(x, digits);
}
// ROUND goes through roundHalfAway, so 2.5 gives 3 and -2.5 gives -3.
Value fRound(EvalContext &ctx, Args a) { FN_NUM(0, x); FN_NUM(1, d); return num(roundAt(x, placesArg(d), roundHalfAway)); }
Value fRoundUp(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, d);
    const int digits = placesArg(d);
    // ROUNDUP at more than 308 negative digits sends any non-zero number to infinity, instead of
    // the 0 that roundAt would give.
    if (digits < -308) return num(x == 0 ? 0 : INFINITY);
    return num(roundAt(x, digits, [](double v, int n) { return roundDir(v, n, true); }));
}
Value fRoundDown(EvalContext &ctx, Args a) { FN_NUM(0, x); FN_NUM(1, d); return num(roundAt(x, placesArg(d), [](double v, int n) { return roundDir(v, n, false); })); }
// TRUNC rounds toward zero exactly like ROUNDDOWN.
Value fTrunc(EvalContext &ctx, Args a) { FN_NUM(0, x); FN_NUM(1, d); return num(roundAt(x, placesArg(d), [](double v, int n) { return roundDir(v, n, false); })); }
// Floors, so -2.5 gives -3.
Value fInt(EvalContext &ctx, Args a) { FN_NUM(0, x); return num(std::floor(x)); }
Value fMod(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, y);
    if (y == 0) return err(ErrorCode::Div0);
    // The floored remainder takes the divisor's sign. MOD(-7, 3) is -7 - 3 * floor(-2.33) = 2, and
    // MOD(7, -3) is -2.
    double r = x - y * std::floor(x / y);
    // A remainder tiny next to x is representation noise and is set to 0.
    if (std::fabs(r) < 1e-15 * std::fabs(x)) r = 0;
    return num(r);
}
Value fQuotient(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, y);
    if (y == 0) return err(ErrorCode::Div0);
    // Truncates toward zero, so QUOTIENT(-7, 2) gives -3.
    return num(std::trunc(x / y));
}
Value fPower(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, y);
    // 0 to the power 0 gives #NUM!, and 0 to a negative power gives #DIV/0!.
    if (x == 0 && y == 0) return err(ErrorCode::Num);
    if (x == 0 && y < 0) return err(ErrorCode::Div0);
    return num(std::pow(x, y));
}
Value fExp(EvalContext &ctx, Args a) { return unary(ctx, a, [](double x) { return std::exp(x); }); }
Value fLn(EvalContext &ctx, Args a) { FN_NUM(0, x); return x <= 0 ? err(ErrorCode::Num) : num(std::log(x)); }
Value fLog10(EvalContext &ctx, Args a) { FN_NUM(0, x); return x <= 0 ? err(ErrorCode::Num) : num(std::log10(x)); }
Value fLog(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM_OR(1, b, 10);
    if (x <= 0 || b <= 0) return err(ErrorCode::Num);
    // Base 1 would divide by log(1), which is 0.
    if (b == 1) return err(ErrorCode::Div0);
    return num(std::log(x) / std::log(b));
}
Value fSign(EvalContext &ctx, Args a) { FN_NUM(0, x); return num(x > 0 ? 1 : (x < 0 ? -1 : 0)); }

Value ceilingFloor(EvalContext &ctx, Args a, bool ceil)
{
    // Without a significance, a negative number uses -1 and any other number uses 1.
    FN_NUM(0, x); FN_NUM_OR(1, sig, x < 0 && a.size() < 2 ? -1 : 1);
    // FLOOR with a zero significance and a non-zero number gives #DIV/0!; CEILING gives 0.
    if (sig == 0 && !ceil && x != 0) return err(ErrorCode::Div0);
    if (x == 0 || sig == 0) return num(0);
    // Only a positive number with a negative significance is rejected. CEILING(-2.5, 1) is
    // allowed: its quotient -2.5 rounds up to -2.
    if (x > 0 && sig < 0) return err(ErrorCode::Num);
    const double q = x / sig;
    const double qr = std::round(q);
    // A quotient within 1e-12 of a whole number is taken as that number. Otherwise it is rounded
    // up or down along the quotient's sign, so FLOOR(-2.5, -1) gives floor(2.5) * -1 = -2.
    const double base = std::fabs(q - qr) < 1e-12 ? qr : (ceil ? std::ceil(q) : std::floor(q));
    return num(base * sig);
}
Value fCeiling(EvalContext &ctx, Args a) { return ceilingFloor(ctx, a, true); }
Value fFloor(EvalContext &ctx, Args a) { return ceilingFloor(ctx, a, false); }
Value fMround(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, m);
    // A zero multiple gives 0.
    if (m == 0) return num(0);
    // A number and multiple of opposite signs give #NUM!.
    if ((x > 0 && m < 0) || (x < 0 && m > 0)) return err(ErrorCode::Num);
    // Rounds the quotient half away from zero. MROUND(10, 3) gives 9 and MROUND(7.5, 3) gives 9.
    return num(roundHalfAway(x / m, 0) * m);
}
Value fEven(EvalContext &ctx, Args a)
{
    FN_NUM(0, x);
    // The small offset keeps even whole numbers in place. EVEN(2) gives 2, EVEN(3) gives 4 and
    // EVEN(-1) gives -2.
    const double c = std::ceil(std::fabs(x) / 2 - 1e-12) * 2;
    return num(std::copysign(c, x));
}
Value fOdd(EvalContext &ctx, Args a)
{
    FN_NUM(0, x);
    // The offset keeps whole numbers whole, so ODD(3) gives 3 while 1.2 rises to 2, then to 3 in
    // the next step.
    double c = std::ceil(std::fabs(x) - 1e-12);
    // An even ceiling steps up one. For 0 the ceiling is zero, so ODD(0) gives 1.
    if (std::fmod(c, 2) == 0) c += 1;
    return num(x < 0 ? -c : c);
}
Value fFact(EvalContext &ctx, Args a)
{
    FN_NUM(0, x);
    if (x < 0) return err(ErrorCode::Num);
    // A fractional input is floored, so FACT(5.9) gives 120.
    const int n = int(std::floor(x));
    // Above 170 the product is no longer a finite double.
    if (n > 170) return err(ErrorCode::Num);
    double r = 1;
    for (int i = 2; i <= n; ++i) r *= i;
    return num(r);
}
// n over k for whole n >= k >= 0. Every factor is at least one, so the
// loop ends at the first overflow however large k is.
double combin(double n, double k)
{
    double r = 1;
    // Uses the smaller of k and n - k, so COMBIN(100, 98) runs two steps.
    k = std::min(k, n - k);
    // After step i, r is C(n - k + i, i), a whole number, and the final round removes drift. For
    // C(5, 2): 4, then 4 * 5 / 2 = 10.
    for (double i = 1; i <= k && std::isfinite(r); ++i) r = r * (n - k + i) / i;
    return std::round(r);
}
Value fCombin(EvalContext &ctx, Args a)
{
    FN_NUM(0, n); FN_NUM(1, k);
    // Fractions are dropped before the checks, so COMBIN(5.9, 2.1) is COMBIN(5, 2).
    n = std::trunc(n); k = std::trunc(k);
    if (n < 0 || k < 0 || k > n) return err(ErrorCode::Num);
    return num(combin(n, k));
}
Value fPermut(EvalContext &ctx, Args a)
{
    FN_NUM(0, n); FN_NUM(1, k);
    n = std::trunc(n); k = std::trunc(k);
    if (n < 0 || k < 0 || k > n) return err(ErrorCode::Num);
    double r = 1;
    // n (n-1) ... over k factors, so PERMUT(5, 2) = 20; the loop stops once r overflows.
    for (double i = 0; i < k && std::isfinite(r); ++i) r *= (n - i);
    return num(r);
}
// Whole numbers up to 2^53; larger ones, negatives and an overflowing
// multiple give #NUM!.
Value gcdLcm(EvalContext &ctx, Args a, bool gcd)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a, v, e)) return e;
    constexpr double kLimit = 9007199254740992.0; // 2^53
    // GCD starts at 0 because gcd(0, x) is x; LCM starts at 1.
    unsigned long long acc = gcd ? 0 : 1;
    for (double d : v) {
        if (d < 0 || d >= kLimit) return err(ErrorCode::Num);
        // Fractions are dropped, so 6.7 counts as 6.
        const auto x = (unsigned long long)std::floor(d);
        if (gcd) { acc = std::gcd(acc, x); continue; }
        // Any zero makes the LCM 0 at once, and later values are not looked at.
        if (x == 0) return num(0);
        // lcm(acc, x) = acc * x / gcd(acc, x). With acc 4 and x 6, the gcd is 2, step is 3 and acc
        // becomes 12.
        const unsigned long long step = x / std::gcd(acc, x);
        // The product is checked in doubles before the integer multiply, so it cannot wrap.
        if (double(acc) * double(step) >= kLimit) return err(ErrorCode::Num);
        acc *= step;
    }
    return num(double(acc));
}
Value fGcd(EvalContext &ctx, Args a) { return gcdLcm(ctx, a, true); }
Value fLcm(EvalContext &ctx, Args a) { return gcdLcm(ctx, a, false); }
Value fRand(EvalContext &ctx, Args) { return num(ctx.random()); }
Value fRandBetween(EvalContext &ctx, Args a)
{
    FN_NUM(0, lo); FN_NUM(1, hi);
    // The bounds move inward to whole numbers, so RANDBETWEEN(1.2, 3.8) gives 2 or 3; bounds that
    // cross give #NUM!.
    lo = std::ceil(lo); hi = std::floor(hi);
    if (lo > hi) return err(ErrorCode::Num);
    // hi - lo + 1 whole numbers are possible; with random() below 1, the result stays at most hi.
    return num(lo + std::floor(ctx.random() * (hi - lo + 1)));
}
Value fSin(EvalContext &ctx, Args a) { return unary(ctx, a, [](double x) { return std::sin(x); }); }
Value fCos(EvalContext &ctx, Args a) { return unary(ctx, a, [](double x) { return std::cos(x); }); }
Value fTan(EvalContext &ctx, Args a) { return unary(ctx, a, [](double x) { return std::tan(x); }); }
Value fAsin(EvalContext &ctx, Args a) { FN_NUM(0, x); return std::fabs(x) > 1 ? err(ErrorCode::Num) : num(std::asin(x)); }
Value fAcos(EvalContext &ctx, Args a) { FN_NUM(0, x); return std::fabs(x) > 1 ? err(ErrorCode::Num) : num(std::acos(x)); }
Value fAtan(EvalContext &ctx, Args a) { return unary(ctx, a, [](double x) { return std::atan(x); }); }
Value fAtan2(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, y);
    // The x coordinate comes first here, but atan2 takes y first.
    if (x == 0 && y == 0) return err(ErrorCode::Div0);
    return num(std::atan2(y, x));
}
Value fSinh(EvalContext &ctx, Args a) { return unary(ctx, a, [](double x) { return std::sinh(x); }); }
Value fCosh(EvalContext &ctx, Args a) { return unary(ctx, a, [](double x) { return std::cosh(x); }); }
Value fTanh(EvalContext &ctx, Args a) { return unary(ctx, a, [](double x) { return std::tanh(x); }); }
Value fAsinh(EvalContext &ctx, Args a) { return unary(ctx, a, [](double x) { return std::asinh(x); }); }
Value fAcosh(EvalContext &ctx, Args a) { FN_NUM(0, x); return x < 1 ? err(ErrorCode::Num) : num(std::acosh(x)); }
Value fAtanh(EvalContext &ctx, Args a) { FN_NUM(0, x); return std::fabs(x) >= 1 ? err(ErrorCode::Num) : num(std::atanh(x)); }
Value fDegrees(EvalContext &ctx, Args a) { return unary(ctx, a, [](double x) { return x * 180.0 / kPi; }); }
Value fRadians(EvalContext &ctx, Args a) { return unary(ctx, a, [](double x) { return x * kPi / 180.0; }); }

Value conditionalSum(EvalContext &ctx, const Value &range, const Value &crit, const Value *sumRange, bool average)
{
    // The criteria range must be a range or an array; otherwise the answer is #VALUE!.
    if (!range.isRange() && !range.isArray()) return err(ErrorCode::Value);
    // The criterion is built once from the criteria value.
    const Criterion c(ctx.scalar(crit));
    double s = 0;
    long n = 0;
    const int rows = EvalContext::argRows(range), cols = EvalContext::argCols(range);
    // If an empty cell meets the criterion, every cell in the used area must be visited, because
    // the filled-cell walk would skip the empties.
    const bool emptyCanMatch = c.matches(Value());
    auto visit = [&](int i, int j, const Value &v) -> bool {
        if (!c.matches(v)) return true;
        // The value added is the one at the same offset in the sum range, or the criteria cell
        // itself when there is no sum range.
        const Value sv = sumRange ? ctx.elementAt(*sumRange, i, j) : v;
        // An error in a matching value sets the sum to NaN and stops the walk; the answer is
        // #VALUE!, not that error.
        if (sv.isError()) { s = NAN; return false; }
        // Only numbers add and count toward the average; matching text is ignored.
        if (sv.isNumber()) { s += sv.number; ++n; }
        return true;
    };
    if (emptyCanMatch || !range.isRange()) {
        const Value &values = sumRange ? *sumRange : range;
        // The walk is bounded by the used extent of the values being added.
        const int lastR = std::min(rows, ctx.usedRows(values)), lastC = std::min(cols, ctx.usedCols(values));
        for (int i = 0; i < lastR; ++i)
            for (int j = 0; j < lastC; ++j)
                if (!visit(i, j, ctx.elementAt(range, i, j))) return err(ErrorCode::Value);
    } else {
        bool ok = true;
        ctx.forEachCell(range.range, [&](int r, int cc, const Value &v) {
            // forEachCell gives sheet coordinates, which are turned into offsets into the criteria
            // range.
            if (ok) ok = visit(r - range.range.r1, cc - range.range.c1, v);
        });
        if (!ok) return err(ErrorCode::Value);
    }
    if (std::isnan(s)) return err(ErrorCode::Value);
    // An average with no matching numbers gives #DIV/0!.
    if (average) return n == 0 ? err(ErrorCode::Div0) : num(s / n);
    return num(s);
}
// The values range takes the shape of the criteria range from its top-left cell.
Value shapedLike(const Value &values, const Value &range)
{
    if (!values.isRange() || !range.isRange()) return values;
    RangeRef r = values.range;
    // The values range takes the criteria range's size from its own top-left cell, clipped to the
    // sheet. B1 with criteria A1:A10 becomes B1:B10.
    r.r2 = std::min(r.r1 + range.range.rows() - 1, kMaxRowsForFunctions - 1);
    r.c2 = std::min(r.c1 + range.range.cols() - 1, kMaxColsForFunctions - 1);
    return Value::fromRange(r);
}
Value conditionalSumArgs(EvalContext &ctx, Args a, bool average)
{
    // An empty third argument counts as absent.
    if (a.size() > 2 && !a[2].isEmpty()) {
        const Value values = shapedLike(a[2], a[0]);
        return conditionalSum(ctx, a[0], a[1], &values, average);
    }
    return conditionalSum(ctx, a[0], a[1], nullptr, average);
}
Value fSumIf(EvalContext &ctx, Args a) { return conditionalSumArgs(ctx, a, false); }
Value fAverageIf(EvalContext &ctx, Args a) { return conditionalSumArgs(ctx, a, true); }

Value multiConditional(EvalContext &ctx, const Value *target, Args pairs, int mode /*0 sum 1 count 2 average*/)
{
    // Ranges and criteria must come in pairs, and there must be at least one pair.
    if (pairs.size() % 2 != 0 || pairs.empty()) return err(ErrorCode::Value);
    const Value &first = pairs[0];
    const int rows = EvalContext::argRows(first), cols = EvalContext::argCols(first);
    // The sum or average range must match the first criteria range's shape.
    if (target && (EvalContext::argRows(*target) != rows || EvalContext::argCols(*target) != cols)) return err(ErrorCode::Value);
    std::vector<Criterion> crits;
    for (std::size_t k = 0; k < pairs.size(); k += 2) {
        // Every criteria range must have the same shape as the first.
        if (EvalContext::argRows(pairs[k]) != rows || EvalContext::argCols(pairs[k]) != cols) return err(ErrorCode::Value);
        crits.emplace_back(ctx.scalar(pairs[k + 1]));
    }
    // Candidate cells: restrict to the non-empty cells of the first range unless empties can match.
    double s = 0;
    long n = 0;
    // Empty cells add nothing to a sum or average; a count may match them, so it looks at every cell.
    const int lastR = mode == 1 ? rows : std::min(rows, ctx.usedRows(*target));
    const int lastC = mode == 1 ? cols : std::min(cols, ctx.usedCols(*target));
    // COUNTIFS over more than 20 million cells gives #NUM!.
    if (mode == 1 && (long long)rows * cols > 20'000'000) return err(ErrorCode::Num);
    for (int i = 0; i < lastR; ++i)
        for (int j = 0; j < lastC; ++j) {
            bool all = true;
            for (std::size_t k = 0; k < crits.size() && all; ++k)
                all = crits[k].matches(ctx.elementAt(pairs[2 * k], i, j));
            if (!all) continue;
            if (mode == 1) { ++n; continue; }
            const Value v = ctx.elementAt(*target, i, j);
            // An error in a matching target cell is the answer.
            if (v.isError()) return v;
            if (v.isNumber()) { s += v.number; ++n; }
        }
    if (mode == 1) return num(double(n));
    if (mode == 2) return n == 0 ? err(ErrorCode::Div0) : num(s / n);
    return num(s);
}
Value fSumIfs(EvalContext &ctx, Args a) { return multiConditional(ctx, &a[0], a.subspan(1), 0); }
Value fAverageIfs(EvalContext &ctx, Args a) { return multiConditional(ctx, &a[0], a.subspan(1), 2); }
Value fCountIfs(EvalContext &ctx, Args a) { return multiConditional(ctx, nullptr, a, 1); }

// Roman numerals. Form 0 is the classic style; forms 1 to 4 allow ever
// wider subtractive pairs (LD for 450, XD for 490, VD for 495, ID for
// 499), written greedily from the largest symbol or pair that fits.
Value fRoman(EvalContext &ctx, Args a)
{
    FN_NUM(0, x);
    int form = 0;
    if (has(a, 1)) {
        const Value f = ctx.scalar(a[1]);
        // A logical form maps TRUE to the classic form 0 and FALSE to form 4.
        if (f.isLogical()) form = f.number != 0 ? 0 : 4;
        else {
            FN_NUM(1, d);
            // The form is truncated, so 2.7 is form 2.
            if (d < 0 || d >= 5) return err(ErrorCode::Value);
            form = int(d);
        }
    }
    // 0 gives empty text, and fractions are dropped later, so 3.9 gives III.
    if (x < 0 || x >= 4000) return err(ErrorCode::Value);
    // vals and syms run in parallel from M down to I.
    static const int vals[] = {1000, 500, 100, 50, 10, 5, 1};
    static const char syms[] = "MDCLXVI";
    // Largest ratio of a subtractive pair each form allows, for a subtracted
    // I, X or C and for a subtracted V, L or D.
    static const int maxTensRatio[] = {10, 10, 100, 100, 1000};
    // Form 0 allows no subtracted V, L or D.
    static const int maxFivesRatio[] = {0, 20, 20, 200, 200};
    struct Piece { int value; QString text; };
    std::vector<Piece> pieces;
    // Each symbol adds itself, plus every pair with a smaller symbol written before it.
    for (int b = 0; b < 7; ++b) {
        pieces.push_back({vals[b], QString(QLatin1Char(syms[b]))});
        for (int s = b + 1; s < 7; ++s) {
            const int ratio = vals[b] / vals[s];
            // Even indices hold C, X and I; odd ones hold D, L and V. XM (ratio 100) therefore
            // needs form 2 or more, and VM (ratio 200) form 3 or more.
            const int maxRatio = s % 2 == 0 ? maxTensRatio[form] : maxFivesRatio[form];
            // A pair worth a single symbol (VX, LC, DM) is never written.
            if (ratio <= 2 || ratio > maxRatio) continue;
            // For example, b = M with s = C gives CM, worth 900.
            pieces.push_back({vals[b] - vals[s], QString(QLatin1Char(syms[s])) + QLatin1Char(syms[b])});
        }
    }
    // Largest value first, so the greedy loop takes the biggest piece that fits.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece &p, const Piece &q) { return p.value > q.value; });
    int n = int(x);
    QString out;
    for (const Piece &p : pieces)
        while (n >= p.value) { out += p.text; n -= p.value; }
    return Value::fromText(out);
}

// ---- Rounding to multiples -------------------------------------------------

// x / step rounded up or down to a whole number, treating quotients within
// representation noise of a whole number as that number (6.3 / 0.1 is 63).
double wholeSteps(double q, bool up)
{
    const double qr = std::round(q);
    // The tolerance grows with the size of q and is never below 1e-12.
    if (std::fabs(q - qr) <= 1e-12 * std::max(1.0, std::fabs(q))) return qr;
    return up ? std::ceil(q) : std::floor(q);
}
// CEILING.MATH and FLOOR.MATH: the sign of the significance is ignored; a
// non-zero mode turns negative numbers the other way (away from zero for
// CEILING.MATH, toward zero for FLOOR.MATH).
Value mathRounding(EvalContext &ctx, Args a, bool ceil)
{
    FN_NUM(0, x); FN_NUM_OR(1, sig, 1); FN_NUM_OR(2, mode, 0);
    // An omitted significance is 1.
    if (!has(a, 1)) sig = 1;
    // The significance's sign is dropped.
    sig = std::fabs(sig);
    if (sig == 0 || x == 0) return num(0);
    bool up = ceil;
    // CEILING.MATH(-2.5) gives -2, or -3 with a mode; FLOOR.MATH(-2.5) gives -3, or -2 with a
    // mode.
    if (x < 0 && mode != 0) up = !up;
    return num(wholeSteps(x / sig, up) * sig);
}
Value fCeilingMath(EvalContext &ctx, Args a) { return mathRounding(ctx, a, true); }
Value fFloorMath(EvalContext &ctx, Args a) { return mathRounding(ctx, a, false); }
// CEILING.PRECISE, ISO.CEILING and FLOOR.PRECISE: toward +/- infinity
// whatever the signs.
Value preciseRounding(EvalContext &ctx, Args a, bool ceil)
{
    FN_NUM(0, x); FN_NUM_OR(1, sig, 1);
    if (!has(a, 1)) sig = 1;
    sig = std::fabs(sig);
    if (sig == 0 || x == 0) return num(0);
    // CEILING.PRECISE(-2.5) gives -2 and FLOOR.PRECISE(-2.5) gives -3.
    return num(wholeSteps(x / sig, ceil) * sig);
}
Value fCeilingPrecise(EvalContext &ctx, Args a) { return preciseRounding(ctx, a, true); }
Value fFloorPrecise(EvalContext &ctx, Args a) { return preciseRounding(ctx, a, false); }

// ---- Reciprocal trigonometry ----------------------------------------------

// The circular functions take angles below 2^27 in size; past that the
// digits of the angle no longer say where on the circle it lies.
constexpr double kMaxAngle = 134217728.0;

Value fCot(EvalContext &ctx, Args a)
{
    FN_NUM(0, x);
    // Angles of 2^27 or more give #NUM!.
    if (std::fabs(x) >= kMaxAngle) return err(ErrorCode::Num);
    // At 0 the tangent is 0, so the cotangent would divide by it.
    if (x == 0) return err(ErrorCode::Div0);
    return num(1 / std::tan(x));
}
Value fCsc(EvalContext &ctx, Args a)
{
    FN_NUM(0, x);
    if (std::fabs(x) >= kMaxAngle) return err(ErrorCode::Num);
    if (x == 0) return err(ErrorCode::Div0);
    return num(1 / std::sin(x));
}
Value fSec(EvalContext &ctx, Args a)
{
    FN_NUM(0, x);
    if (std::fabs(x) >= kMaxAngle) return err(ErrorCode::Num);
    // SEC needs no zero check, since cos(0) is 1.
    return num(1 / std::cos(x));
}
Value fCoth(EvalContext &ctx, Args a)
{
    FN_NUM(0, x);
    if (std::fabs(x) >= kMaxAngle) return err(ErrorCode::Num);
    if (x == 0) return err(ErrorCode::Div0);
    return num(1 / std::tanh(x));
}
Value fCsch(EvalContext &ctx, Args a)
{
    FN_NUM(0, x);
    if (std::fabs(x) >= kMaxAngle) return err(ErrorCode::Num);
    if (x == 0) return err(ErrorCode::Div0);
    return num(1 / std::sinh(x));
}
Value fSech(EvalContext &ctx, Args a)
{
    FN_NUM(0, x);
    if (std::fabs(x) >= kMaxAngle) return err(ErrorCode::Num);
    return num(1 / std::cosh(x));
}
// Arccotangent in (0, pi): ACOT(-1) is 3pi/4.
Value fAcot(EvalContext &ctx, Args a) { FN_NUM(0, x); return num(kPi / 2 - std::atan(x)); }
Value fAcoth(EvalContext &ctx, Args a)
{
    FN_NUM(0, x);
    // Inputs from -1 to 1 give #NUM!.
    if (std::fabs(x) <= 1) return err(ErrorCode::Num);
    // ACOTH(3) is 0.5 ln(4 / 2) = 0.5 ln 2.
    return num(0.5 * std::log((x + 1) / (x - 1)));
}
Value fLog2(EvalContext &ctx, Args a) { FN_NUM(0, x); return x <= 0 ? err(ErrorCode::Num) : num(std::log2(x)); }

// ---- Counting -------------------------------------------------------------

Value fCombinA(EvalContext &ctx, Args a)
{
    FN_NUM(0, n); FN_NUM(1, k);
    n = std::trunc(n); k = std::trunc(k);
    // COMBINA(0, 0) passes and gives 1; a zero n with a positive k gives #NUM!.
    if (n < 0 || k < 0 || (n == 0 && k > 0)) return err(ErrorCode::Num);
    if (k == 0) return num(1);
    // Choosing with repetition is C(n + k - 1, k), so COMBINA(4, 3) = C(6, 3) = 20.
    return num(combin(n + k - 1, k));
}
Value fFactDouble(EvalContext &ctx, Args a)
{
    FN_NUM(0, x);
    if (x < 0) return err(ErrorCode::Num);
    // 0 and 1 leave the product at 1.
    double r = 1;
    // 300!! already overflows, so the loop stays short.
    for (double i = std::trunc(x); i > 1 && std::isfinite(r); i -= 2) r *= i;
    return num(r);
}
// (n1 + n2 + ...)! / (n1! n2! ...), built as a product of binomials so the
// factorials themselves never have to fit.
Value fMultinomial(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a, v, e)) return e;
    double total = 0, r = 1;
    for (double d : v) {
        // Any negative number gives #NUM!.
        if (d < 0) return err(ErrorCode::Num);
        const double n = std::trunc(d);
        total += n;
        // Multiplies by C(running total, n). For 2 and 3: C(2, 2) = 1, then C(5, 3) = 10, which is
        // 5! / (2! 3!).
        r *= combin(total, n);
        // An overflowing product gives #NUM!.
        if (!std::isfinite(r)) return err(ErrorCode::Num);
    }
    return num(r);
}
// sum of c_i * x^(n + i m) over the coefficients in row order.
Value fSeriesSum(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, n); FN_NUM(2, m);
    const Value &coef = a[3];
    if (!coef.isRange() && !coef.isArray()) {
        // A single coefficient gives one term, c * x^n.
        FN_NUM(3, c);
        return num(c * std::pow(x, n));
    }
    const int cols = EvalContext::argCols(coef);
    // The walk covers only the used part, but positions use the full column count.
    const int usedR = ctx.usedRows(coef), usedC = ctx.usedCols(coef);
    double s = 0;
    for (int r = 0; r < usedR; ++r)
        for (int c = 0; c < usedC; ++c) {
            const Value v = ctx.elementAt(coef, r, c);
            if (v.isError()) return v;
            // An empty coefficient adds nothing but still takes its position.
            if (v.isEmpty()) continue;
            // A text or logical coefficient gives #VALUE!.
            if (!v.isNumber()) return err(ErrorCode::Value);
            // The position runs in row order. In a 2x3 array, element (1, 2) is i = 5, with
            // exponent n + 5m.
            const double i = double(r) * cols + c;
            s += v.number * std::pow(x, n + i * m);
        }
    return num(s);
}

// ---- Paired arrays ----------------------------------------------------------

// SUMX2MY2, SUMX2PY2 and SUMXMY2: pairs are taken in row order; a pair with
// anything but two numbers is left out; arrays of different sizes give #N/A.
Value pairedSum(EvalContext &ctx, Args a, double (*term)(double, double))
{
    const Value &x = a[0], &y = a[1];
    if (x.isError()) return x;
    if (y.isError()) return y;
    const int xr = EvalContext::argRows(x), xc = EvalContext::argCols(x);
    const int yr = EvalContext::argRows(y), yc = EvalContext::argCols(y);
    const long long count = (long long)xr * xc;
    // Only the element counts must agree; a 2x3 array pairs with a 3x2 or a 1x6 one.
    if (count != (long long)yr * yc) return err(ErrorCode::NA);
    const bool sameShape = xr == yr && xc == yc;
    int rows = xr, cols = xc;
    if (sameShape) {
        // Past the used part of either sheet a pair holds an empty cell.
        rows = std::min(ctx.usedRows(x), ctx.usedRows(y));
        cols = std::min(ctx.usedCols(x), ctx.usedCols(y));
    } else if (count > 20'000'000) {
        return err(ErrorCode::Num);
    }
    double s = 0;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            // k is the row-order position in x and is read at the same position in y's own shape.
            // For x 2x3 and y 3x2, x(1, 0) is k = 3, which is y(1, 1).
            const long long k = (long long)i * xc + j;
            const Value vx = ctx.elementAt(x, i, j);
            const Value vy = sameShape ? ctx.elementAt(y, i, j) : ctx.elementAt(y, int(k / yc), int(k % yc));
            if (vx.isError()) return vx;
            if (vy.isError()) return vy;
            // A pair with either side not a number is left out; an error on either side is the
            // answer.
            if (vx.isNumber() && vy.isNumber()) s += term(vx.number, vy.number);
        }
    return num(s);
}
Value fSumX2MY2(EvalContext &ctx, Args a) { return pairedSum(ctx, a, [](double x, double y) { return x * x - y * y; }); }
Value fSumX2PY2(EvalContext &ctx, Args a) { return pairedSum(ctx, a, [](double x, double y) { return x * x + y * y; }); }
Value fSumXMY2(EvalContext &ctx, Args a) { return pairedSum(ctx, a, [](double x, double y) { return (x - y) * (x - y); }); }

// ---- Roman and positional numerals ---------------------------------------

int romanDigit(QChar c)
{
    // Any case is accepted; any other character gives 0.
    switch (c.toUpper().unicode()) {
    case 'I': return 1; case 'V': return 5; case 'X': return 10; case 'L': return 50;
    case 'C': return 100; case 'D': return 500; case 'M': return 1000;
    default: return 0;
    }
}
// A symbol smaller than the next one is subtracted, so the relaxed forms
// ROMAN writes (ID, XM) read back as well as the classic ones.
Value fArabic(EvalContext &ctx, Args a)
{
    FN_TEXT(0, t);
    QString s = t.trimmed();
    // Longer than 255 characters gives #VALUE!.
    if (s.size() > 255) return err(ErrorCode::Value);
    bool negative = false;
    // One leading minus makes the result negative.
    if (s.startsWith(u'-')) { negative = true; s = s.mid(1); }
    double total = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const int v = romanDigit(s[i]);
        // Any character that is not a Roman symbol, a space included, gives #VALUE!.
        if (!v) return err(ErrorCode::Value);
        const int next = i + 1 < s.size() ? romanDigit(s[i + 1]) : 0;
        // MCMXCIX reads +1000 -100 +1000 -10 +100 -1 +10 = 1999; empty text gives 0.
        total += v < next ? -v : v;
    }
    return num(negative ? -total : total);
}
Value fBase(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, radix); FN_NUM_OR(2, minLength, 0);
    x = std::trunc(x); radix = std::trunc(radix); minLength = std::trunc(minLength);
    // The number must be whole, below 2^53 and not negative; radix 2 to 36; minimum length 0 to
    // 255.
    if (x < 0 || x >= 9007199254740992.0 || radix < 2 || radix > 36 || minLength < 0 || minLength > 255)
        return err(ErrorCode::Num);
    // Letters are upper case, so BASE(255, 16) gives FF.
    const QString digits = QString::number((unsigned long long)x, int(radix)).toUpper();
    // Padding adds zeros but never cuts, so BASE(255, 16, 4) gives 00FF and BASE(255, 16, 1) gives
    // FF.
    return Value::fromText(digits.rightJustified(int(minLength), u'0'));
}
Value fDecimal(EvalContext &ctx, Args a)
{
    FN_TEXT(0, t); FN_NUM(1, radix);
    radix = std::trunc(radix);
    if (radix < 2 || radix > 36) return err(ErrorCode::Num);
    // Longer than 255 characters gives #VALUE!.
    if (t.size() > 255) return err(ErrorCode::Value);
    double v = 0;
    for (QChar ch : t) {
        const char16_t c = QChar(ch).toUpper().unicode();
        // 0 to 9 and A to Z (as 10 to 35) are digits; anything else becomes 99, which fails every
        // radix. DECIMAL("FF", 16) gives 255, and empty text gives 0.
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'Z' ? c - 'A' + 10 : 99;
        if (d >= radix) return err(ErrorCode::Num);
        v = v * radix + d;
    }
    return num(v);
}

// ---- SUBTOTAL and AGGREGATE ------------------------------------------------

struct Gathered {
    // What gather collects for totalOf: the numbers, the count of filled values and the first
    // error met.
    std::vector<double> numbers;
    double filled = 0;     // non-empty values, COUNTA's answer
    Value error;           // the first error met
};

// Which values gather leaves out; by default, none.
struct GatherRules {
    bool skipHidden = false;  // rows hidden in the sheet
    bool skipErrors = false;
    bool skipTotals = false;  // cells that are themselves SUBTOTAL or AGGREGATE
};

// Whether the cell's formula is, at its top level, a SUBTOTAL or AGGREGATE.
bool isTotalCell(EvalContext &ctx, int s, int r, int c)
{
    // The two function indices are looked up once and kept.
    static const int subtotal = findFunction(u"SUBTOTAL"), aggregate = findFunction(u"AGGREGATE");
    const FormulaCode *code = ctx.book.formulaCode(s, r, c);
    if (!code) return false;
    // The last item that is not a Paren decides: the cell counts only when that item calls
    // SUBTOTAL or AGGREGATE.
    for (auto it = code->items.rbegin(); it != code->items.rend(); ++it) {
        if (it->op == Op::Paren) continue;
        return it->op == Op::Func && (it->fn == subtotal || it->fn == aggregate);
    }
    return false;
}

void gatherOne(const Value &v, bool fromRef, const GatherRules &rules, Gathered &g)
{
    if (v.isError()) {
        // A skipped error is neither counted nor kept.
        if (rules.skipErrors) return;
        if (!g.error.isError()) g.error = v;
        // An error counts as filled for COUNTA; only the first one is kept.
        ++g.filled;
        return;
    }
    if (v.isEmpty()) return;
    ++g.filled;
    if (v.isNumber()) { g.numbers.push_back(v.number); return; }
    // From references and arrays, only numbers are collected; text and logical values just count
    // as filled.
    if (fromRef) return;
    // Values typed as arguments count as they do in SUM.
    double d; ErrorCode ec;
    // A direct argument goes through toNumber; if it cannot be a number, its error is kept.
    if (EvalContext::toNumber(v, d, ec)) g.numbers.push_back(d);
    else if (!g.error.isError()) g.error = err(ec);
}

void gather(EvalContext &ctx, const Value &arg, const GatherRules &rules, Gathered &g)
{
    if (arg.isRange()) {
        const RangeRef &r = arg.range;
        // A sheet outside the workbook records #REF! instead of returning it, so counting totals
        // can still answer.
        if (r.sheet < 0 || r.sheet >= ctx.book.sheetCount()) { if (!g.error.isError()) g.error = err(ErrorCode::Ref); return; }
        const std::set<int> &hidden = ctx.book.sheet(r.sheet).hiddenRows;
        ctx.forEachCell(r, [&](int row, int col, const Value &v) {
            // Hidden rows come from the range's own sheet.
            if (rules.skipHidden && hidden.count(row)) return;
            if (rules.skipTotals && isTotalCell(ctx, r.sheet, row, col)) return;
            gatherOne(v, true, rules, g);
        });
    } else if (arg.isArray()) {
        // Array cells are treated like reference cells, so text in an array is not converted.
        for (const Value &v : arg.array->cells) gatherOne(v, true, rules, g);
    } else {
        gatherOne(arg, false, rules, g);
    }
}

double sumOf(const std::vector<double> &v) { double s = 0; for (double d : v) s += d; return s; }
Value variance(const std::vector<double> &v, bool sample, bool root)
{
    const std::size_t n = v.size();
    // Sample statistics need at least two numbers, population ones at least one.
    if (n < (sample ? 2u : 1u)) return err(ErrorCode::Div0);
    const double mean = sumOf(v) / double(n);
    double ss = 0;
    for (double d : v) ss += (d - mean) * (d - mean);
    // Divides by n - 1 for a sample and n for a population.
    const double var = ss / double(sample ? n - 1 : n);
    return num(root ? std::sqrt(var) : var);
}
// Percentile of sorted data: inclusive ranks run 0..n-1, exclusive ones 1..n.
Value percentileOf(std::vector<double> v, double p, bool exclusive)
{
    const std::size_t n = v.size();
    // No numbers, or p outside 0 to 1, give #NUM!.
    if (n == 0 || p < 0 || p > 1) return err(ErrorCode::Num);
    std::sort(v.begin(), v.end());
    // Inclusive rank is p(n-1): n = 5 and p = 0.3 give 1.2, a fifth of the way from the second
    // value to the third. Exclusive rank is p(n+1) - 1: the same input gives 0.8, and p = 0.1
    // gives -0.4, which is #NUM!.
    double rank = exclusive ? p * double(n + 1) - 1 : p * double(n - 1);
    if (exclusive && (rank < 0 || rank > double(n - 1))) return err(ErrorCode::Num);
    const std::size_t lo = std::size_t(std::floor(rank));
    const double frac = rank - double(lo);
    // At the top rank, the largest value is the answer.
    if (lo + 1 >= n) return num(v[n - 1]);
    return num(v[lo] + frac * (v[lo + 1] - v[lo]));
}

// The statistic of AGGREGATE's function numbers 1 to 19 (SUBTOTAL's 1 to 11).
Value totalOf(int fn, Gathered &g, double k)
{
    std::vector<double> &v = g.numbers;
    // Functions 2 and 3 count numbers and filled values; they come before the error check, so
    // errors never block them.
    if (fn == 2) return num(double(v.size()));
    if (fn == 3) return num(g.filled);
    // For every other function, any gathered error is the answer.
    if (g.error.isError()) return g.error;
    switch (fn) {
    case 1: return v.empty() ? err(ErrorCode::Div0) : num(sumOf(v) / double(v.size()));
    // MAX and MIN of no numbers give 0.
    case 4: return num(v.empty() ? 0 : *std::max_element(v.begin(), v.end()));
    case 5: return num(v.empty() ? 0 : *std::min_element(v.begin(), v.end()));
    case 6: {
        // The product of no numbers is 0.
        if (v.empty()) return num(0);
        double p = 1;
        for (double d : v) p *= d;
        return num(p);
    }
    // 7 and 10 are sample standard deviation and variance; 8 and 11 their population forms.
    case 7: return variance(v, true, true);
    case 8: return variance(v, false, true);
    case 9: return num(sumOf(v));
    case 10: return variance(v, true, false);
    case 11: return variance(v, false, false);
    case 12: {
        if (v.empty()) return err(ErrorCode::Num);
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        // With an even count, the two middle values are averaged.
        return num(n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
    }
    case 13: {
        // The most frequent value; among equally frequent ones the first met.
        std::vector<double> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        // Starting at 1 means a value must appear at least twice; the strict test keeps the first
        // value met among equally frequent ones.
        std::size_t bestCount = 1;
        double best = 0;
        for (double d : v) {
            const auto range = std::equal_range(sorted.begin(), sorted.end(), d);
            const std::size_t c = std::size_t(range.second - range.first);
            if (c > bestCount) { bestCount = c; best = d; }
        }
        // With every value unique, the answer is #N/A.
        return bestCount > 1 ? num(best) : err(ErrorCode::NA);
    }
    case 14:
    case 15: {
        // k is rounded up, so 2.1 means the third; 14 counts from the largest and 15 from the
        // smallest.
        const double kk = std::ceil(k);
        if (kk < 1 || kk > double(v.size())) return err(ErrorCode::Num);
        const std::size_t i = std::size_t(kk) - 1;
        // nth_element places the k-th value at i without a full sort, reordering the gathered
        // numbers.
        if (fn == 14) std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(i), v.end(), std::greater<double>());
        else std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(i), v.end());
        return num(v[i]);
    }
    // 16 takes k as an inclusive fraction; 17 takes a quartile 0 to 4 as k / 4.
    case 16: return percentileOf(v, k, false);
    case 17: {
        const double q = std::trunc(k);
        if (q < 0 || q > 4) return err(ErrorCode::Num);
        return percentileOf(v, q / 4, false);
    }
    // 18 and 19 are the exclusive forms; 19 accepts only quartiles 1 to 3.
    case 18: return percentileOf(v, k, true);
    case 19: {
        const double q = std::trunc(k);
        if (q <= 0 || q >= 4) return err(ErrorCode::Num);
        return percentileOf(v, q / 4, true);
    }
    default: return err(ErrorCode::Value);
    }
}

Value fSubtotal(EvalContext &ctx, Args a)
{
    FN_NUM(0, f);
    // Clamping before the cast keeps huge values from overflowing the int.
    int fn = int(std::clamp(std::trunc(f), -1.0, 1000.0));
    GatherRules rules;
    // SUBTOTAL always leaves out nested totals.
    rules.skipTotals = true;
    // 101 to 111 also leave out hidden rows, so 109 runs as 9.
    if (fn > 100) { fn -= 100; rules.skipHidden = true; }
    if (fn < 1 || fn > 11) return err(ErrorCode::Value);
    Gathered g;
    // Every argument after the function number is gathered; errors are kept.
    for (std::size_t i = 1; i < a.size(); ++i) gather(ctx, a[i], rules, g);
    // No SUBTOTAL function uses k.
    return totalOf(fn, g, 0);
}

// AGGREGATE(function, options, ref1, ...) or, for 14 to 19,
// AGGREGATE(function, options, array, k). Options 0-3 leave out nested
// totals; 1, 3, 5 and 7 hidden rows; 2, 3, 6 and 7 errors.
Value fAggregate(EvalContext &ctx, Args a)
{
    FN_NUM(0, f);
    FN_NUM_OR(1, o, 0);
    // Omitted options are 0.
    if (!has(a, 1)) o = 0;
    const int fn = int(std::clamp(std::trunc(f), -1.0, 100.0));
    const int option = int(std::clamp(std::trunc(o), -1.0, 100.0));
    if (fn < 1 || fn > 19 || option < 0 || option > 7) return err(ErrorCode::Value);
    GatherRules rules;
    rules.skipTotals = option <= 3;
    rules.skipHidden = option % 2 == 1;
    // Option 6, for example, leaves out errors only; hidden rows and nested totals stay in.
    rules.skipErrors = option == 2 || option == 3 || option == 6 || option == 7;
    Gathered g;
    double k = 0;
    if (fn >= 14) {
        // Functions 14 to 19 need exactly four arguments and a non-empty k.
        if (a.size() != 4 || a[3].isEmpty()) return err(ErrorCode::Value);
        FN_NUM(3, kv);
        k = kv;
        // Only the array at argument 2 is gathered for these.
        gather(ctx, a[2], rules, g);
    } else {
        // For 1 to 13, every argument after the options is gathered.
        for (std::size_t i = 2; i < a.size(); ++i) gather(ctx, a[i], rules, g);
    }
    return totalOf(fn, g, k);
}

// Same layout as the lookup table; RAND and RANDBETWEEN carry FnVolatile, and ISO.CEILING shares
// CEILING.PRECISE's implementation.
const FunctionInfo kMath[] = {
    {"SUM", 1, -1, fSum, "r", "number1, [number2], ...", "Adds all the numbers in the arguments."},
    {"PRODUCT", 1, -1, fProduct, "r", "number1, [number2], ...", "Multiplies all the numbers in the arguments."},
    {"SUMSQ", 1, -1, fSumSq, "r", "number1, [number2], ...", "Adds the squares of the numbers in the arguments."},
    {"SUMPRODUCT", 1, -1, fSumProduct, "a", "array1, [array2], ...", "Multiplies corresponding elements of arrays of equal size and adds the products."},
    {"ABS", 1, 1, fAbs, "v", "number", "Gives the absolute value of a number."},
    {"SQRT", 1, 1, fSqrt, "v", "number", "Gives the positive square root of a number."},
    {"SQRTPI", 1, 1, fSqrtPi, "v", "number", "Gives the square root of a number multiplied by pi."},
    {"PI", 0, 0, fPi, "v", "", "Gives the number pi to 15 digits."},
    {"ROUND", 2, 2, fRound, "v", "number, num_digits", "Rounds a number to a number of digits, halves away from zero."},
    {"ROUNDUP", 2, 2, fRoundUp, "v", "number, num_digits", "Rounds a number away from zero to a number of digits."},
    {"ROUNDDOWN", 2, 2, fRoundDown, "v", "number, num_digits", "Rounds a number toward zero to a number of digits."},
    {"TRUNC", 1, 2, fTrunc, "v", "number, [num_digits]", "Cuts a number to a number of digits, dropping the rest."},
    {"INT", 1, 1, fInt, "v", "number", "Rounds a number down to the nearest integer."},
    {"MOD", 2, 2, fMod, "v", "number, divisor", "Gives the remainder of a division, with the sign of the divisor."},
    {"QUOTIENT", 2, 2, fQuotient, "v", "numerator, denominator", "Gives the integer part of a division."},
    {"POWER", 2, 2, fPower, "v", "number, power", "Raises a number to a power."},
    {"EXP", 1, 1, fExp, "v", "number", "Gives e raised to the power of a number."},
    {"LN", 1, 1, fLn, "v", "number", "Gives the natural logarithm of a number."},
    {"LOG", 1, 2, fLog, "v", "number, [base]", "Gives the logarithm of a number to a base, 10 when omitted."},
    {"LOG10", 1, 1, fLog10, "v", "number", "Gives the base-10 logarithm of a number."},
    {"LOG2", 1, 1, fLog2, "v", "number", "Gives the base-2 logarithm of a number."},
    {"SIGN", 1, 1, fSign, "v", "number", "Gives 1 for a positive number, -1 for a negative one and 0 for zero."},
    {"CEILING", 1, 2, fCeiling, "v", "number, significance", "Rounds a number up to the nearest multiple of significance."},
    {"FLOOR", 1, 2, fFloor, "v", "number, significance", "Rounds a number down to the nearest multiple of significance."},
    {"CEILING.MATH", 1, 3, fCeilingMath, "v", "number, [significance], [mode]", "Rounds a number up to the nearest multiple of significance; mode rounds negatives away from zero."},
    {"FLOOR.MATH", 1, 3, fFloorMath, "v", "number, [significance], [mode]", "Rounds a number down to the nearest multiple of significance; mode rounds negatives toward zero."},
    {"CEILING.PRECISE", 1, 2, fCeilingPrecise, "v", "number, [significance]", "Rounds a number up to the nearest multiple of significance, whatever the signs."},
    {"ISO.CEILING", 1, 2, fCeilingPrecise, "v", "number, [significance]", "Rounds a number up to the nearest multiple of significance, whatever the signs."},
    {"FLOOR.PRECISE", 1, 2, fFloorPrecise, "v", "number, [significance]", "Rounds a number down to the nearest multiple of significance, whatever the signs."},
    {"MROUND", 2, 2, fMround, "v", "number, multiple", "Rounds a number to the nearest multiple of another."},
    {"EVEN", 1, 1, fEven, "v", "number", "Rounds a number away from zero to the nearest even integer."},
    {"ODD", 1, 1, fOdd, "v", "number", "Rounds a number away from zero to the nearest odd integer."},
    {"FACT", 1, 1, fFact, "v", "number", "Gives the factorial of a number."},
    {"FACTDOUBLE", 1, 1, fFactDouble, "v", "number", "Gives the double factorial of a number: n(n-2)(n-4)..."},
    {"COMBIN", 2, 2, fCombin, "v", "number, number_chosen", "Gives the number of ways to choose items without regard to order."},
    {"COMBINA", 2, 2, fCombinA, "v", "number, number_chosen", "Gives the number of ways to choose items with repetition, without regard to order."},
    {"PERMUT", 2, 2, fPermut, "v", "number, number_chosen", "Gives the number of ordered arrangements of items chosen from a set."},
    {"MULTINOMIAL", 1, -1, fMultinomial, "r", "number1, [number2], ...", "Gives the factorial of the sum of numbers divided by the product of their factorials."},
    {"GCD", 1, -1, fGcd, "r", "number1, [number2], ...", "Gives the greatest common divisor of whole numbers."},
    {"LCM", 1, -1, fLcm, "r", "number1, [number2], ...", "Gives the least common multiple of whole numbers."},
    {"RAND", 0, 0, fRand, "v", "", "Gives a random number from 0 up to but not including 1.", FnVolatile},
    {"RANDBETWEEN", 2, 2, fRandBetween, "v", "bottom, top", "Gives a random integer between two numbers.", FnVolatile},
    {"SIN", 1, 1, fSin, "v", "number", "Gives the sine of an angle in radians."},
    {"COS", 1, 1, fCos, "v", "number", "Gives the cosine of an angle in radians."},
    {"TAN", 1, 1, fTan, "v", "number", "Gives the tangent of an angle in radians."},
    {"COT", 1, 1, fCot, "v", "number", "Gives the cotangent of an angle in radians."},
    {"SEC", 1, 1, fSec, "v", "number", "Gives the secant of an angle in radians."},
    {"CSC", 1, 1, fCsc, "v", "number", "Gives the cosecant of an angle in radians."},
    {"ASIN", 1, 1, fAsin, "v", "number", "Gives the arcsine of a number, in radians."},
    {"ACOS", 1, 1, fAcos, "v", "number", "Gives the arccosine of a number, in radians."},
    {"ATAN", 1, 1, fAtan, "v", "number", "Gives the arctangent of a number, in radians."},
    {"ACOT", 1, 1, fAcot, "v", "number", "Gives the arccotangent of a number, in radians from 0 to pi."},
    {"ATAN2", 2, 2, fAtan2, "v", "x_num, y_num", "Gives the angle of the point (x, y) from the x-axis, in radians."},
    {"SINH", 1, 1, fSinh, "v", "number", "Gives the hyperbolic sine of a number."},
    {"COSH", 1, 1, fCosh, "v", "number", "Gives the hyperbolic cosine of a number."},
    {"TANH", 1, 1, fTanh, "v", "number", "Gives the hyperbolic tangent of a number."},
    {"COTH", 1, 1, fCoth, "v", "number", "Gives the hyperbolic cotangent of a number."},
    {"SECH", 1, 1, fSech, "v", "number", "Gives the hyperbolic secant of a number."},
    {"CSCH", 1, 1, fCsch, "v", "number", "Gives the hyperbolic cosecant of a number."},
    {"ASINH", 1, 1, fAsinh, "v", "number", "Gives the inverse hyperbolic sine of a number."},
    {"ACOSH", 1, 1, fAcosh, "v", "number", "Gives the inverse hyperbolic cosine of a number of at least 1."},
    {"ATANH", 1, 1, fAtanh, "v", "number", "Gives the inverse hyperbolic tangent of a number between -1 and 1."},
    {"ACOTH", 1, 1, fAcoth, "v", "number", "Gives the inverse hyperbolic cotangent of a number beyond -1 and 1."},
    {"DEGREES", 1, 1, fDegrees, "v", "angle", "Converts radians to degrees."},
    {"RADIANS", 1, 1, fRadians, "v", "angle", "Converts degrees to radians."},
    {"SUMIF", 2, 3, fSumIf, "rvr", "range, criteria, [sum_range]", "Adds the cells that meet a condition."},
    {"SUMIFS", 3, -1, fSumIfs, "r", "sum_range, criteria_range1, criteria1, [criteria_range2, criteria2], ...", "Adds the cells that meet all of several conditions."},
    {"AVERAGEIF", 2, 3, fAverageIf, "rvr", "range, criteria, [average_range]", "Gives the average of the cells that meet a condition."},
    {"AVERAGEIFS", 3, -1, fAverageIfs, "r", "average_range, criteria_range1, criteria1, [criteria_range2, criteria2], ...", "Gives the average of the cells that meet all of several conditions."},
    {"COUNTIFS", 2, -1, fCountIfs, "r", "criteria_range1, criteria1, [criteria_range2, criteria2], ...", "Counts the cells that meet all of several conditions."},
    {"SUMX2MY2", 2, 2, fSumX2MY2, "a", "array_x, array_y", "Adds the differences of the squares of corresponding values in two arrays."},
    {"SUMX2PY2", 2, 2, fSumX2PY2, "a", "array_x, array_y", "Adds the sums of the squares of corresponding values in two arrays."},
    {"SUMXMY2", 2, 2, fSumXMY2, "a", "array_x, array_y", "Adds the squares of the differences of corresponding values in two arrays."},
    {"SERIESSUM", 4, 4, fSeriesSum, "vvvr", "x, n, m, coefficients", "Gives the sum of a power series: the coefficients times x to the powers n, n+m, n+2m, ..."},
    {"SUBTOTAL", 2, -1, fSubtotal, "vr", "function_num, ref1, [ref2], ...", "Gives a total of a list by function number, leaving out other subtotals; 101-111 also leave out hidden rows."},
    {"AGGREGATE", 3, -1, fAggregate, "vva", "function_num, options, ref1, [ref2], ...", "Gives a total or statistic by function number, optionally leaving out hidden rows, errors and other totals."},
    {"ROMAN", 1, 2, fRoman, "v", "number, [form]", "Writes a number as Roman numerals, in the classic or a more concise form."},
    {"ARABIC", 1, 1, fArabic, "v", "text", "Gives the number that Roman numerals stand for."},
    {"BASE", 2, 3, fBase, "v", "number, radix, [min_length]", "Writes a number in another base, padded with zeros to a minimum length."},
    {"DECIMAL", 2, 2, fDecimal, "v", "text, radix", "Gives the number that a text written in another base stands for."},
};

} // namespace

// Exposes the math table as a span.
std::span<const FunctionInfo> mathFunctions() { return kMath; }

} // namespace orvane::engine::fn
