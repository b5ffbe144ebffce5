// Statistical functions.
#include "FunctionHelpers.h"
#include "SpecialFunctions.h"

#include <algorithm>
#include <map>
#include <memory>

namespace orvane::engine::fn {

namespace {

// Averages only what collect gathers in its default mode. An error from collect is returned as it
// stands. With nothing gathered there is no mean, so the result is Div0 rather than 0.
Value fAverage(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a, v, e)) return e;
    if (v.empty()) return err(ErrorCode::Div0);
    double s = 0;
    for (double d : v) s += d;
    return num(s / double(v.size()));
}
// Matches fAverage except that collect runs with Collect::All. The values it adds can change both
// the sum and the divisor.
Value fAverageA(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a, v, e, Collect::All)) return e;
    if (v.empty()) return err(ErrorCode::Div0);
    double s = 0;
    for (double d : v) s += d;
    return num(s / double(v.size()));
}
// Each argument is counted by its kind. Ranges and arrays count only the elements that are
// numbers. A number or logical passed directly counts once. Direct text counts only when
// parseNumberText reads it as a number. So a logical or numeric text typed as an argument counts,
// while the same value inside a range does not.
Value fCount(EvalContext &ctx, Args a)
{
    double n = 0;
    for (const Value &arg : a) {
        if (arg.isRange() || arg.isArray()) {
            ctx.forEachValue(arg, [&](const Value &v, bool) { if (v.isNumber()) ++n; });
        } else if (arg.isNumber() || arg.isLogical()) {
            ++n;
        } else if (arg.isText()) {
            double d;
            if (parseNumberText(arg.text, d)) ++n;
        }
    }
    return num(n);
}
// Inside a range or array, every element that is not empty adds one. A direct argument adds one
// unless it is empty itself.
Value fCountA(EvalContext &ctx, Args a)
{
    double n = 0;
    for (const Value &arg : a) {
        if (arg.isRange() || arg.isArray())
            ctx.forEachValue(arg, [&](const Value &v, bool) { if (!v.isEmpty()) ++n; });
        else if (!arg.isEmpty())
            ++n;
    }
    return num(n);
}
// Counts the filled cells and subtracts them from the range's full area. Empty cells and cells
// holding empty text both count as blank. Example: a 3 by 2 range with 4 filled cells gives 6 - 4
// = 2. The area is taken as a double so that rows times cols cannot overflow int.
Value fCountBlank(EvalContext &ctx, Args a)
{
    if (!a[0].isRange()) return err(ErrorCode::Value);
    const RangeRef &r = a[0].range;
    double filled = 0;
    ctx.forEachCell(r, [&](int, int, const Value &v) { if (!(v.isEmpty() || (v.isText() && v.text.isEmpty()))) ++filled; });
    return num(double(r.rows()) * r.cols() - filled);
}
// Any first argument other than a range or array gives Value. The criterion is built from the
// scalar form of the second argument.
Value fCountIf(EvalContext &ctx, Args a)
{
    if (!a[0].isRange() && !a[0].isArray()) return err(ErrorCode::Value);
    const Criterion c(ctx.scalar(a[1]));
    double n = 0;
    // forEachCell is used only when the criterion rejects an empty Value. When empty matches,
    // every position must be checked, including empty ones, so the loop below walks all rows by
    // cols through elementAt.
    if (a[0].isRange() && !c.matches(Value())) {
        ctx.forEachCell(a[0].range, [&](int, int, const Value &v) { if (c.matches(v)) ++n; });
        return num(n);
    }
    const int rows = EvalContext::argRows(a[0]), cols = EvalContext::argCols(a[0]);
    // The full walk visits every position, so ranges over 20,000,000 cells are refused with Num.
    // The product is taken in long long so it cannot overflow int.
    if (a[0].isRange() && (long long)rows * cols > 20'000'000) return err(ErrorCode::Num);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            if (c.matches(ctx.elementAt(a[0], i, j))) ++n;
    return num(n);
}

// Shared by MAX, MIN, MAXA and MINA. mode picks how collect gathers values. When no values are
// gathered the result is 0, not an error.
Value extreme(EvalContext &ctx, Args a, bool max, Collect mode)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a, v, e, mode)) return e;
    if (v.empty()) return num(0);
    return num(max ? *std::max_element(v.begin(), v.end()) : *std::min_element(v.begin(), v.end()));
}
Value fMax(EvalContext &ctx, Args a) { return extreme(ctx, a, true, Collect::Numbers); }
Value fMin(EvalContext &ctx, Args a) { return extreme(ctx, a, false, Collect::Numbers); }
Value fMaxA(EvalContext &ctx, Args a) { return extreme(ctx, a, true, Collect::All); }
Value fMinA(EvalContext &ctx, Args a) { return extreme(ctx, a, false, Collect::All); }

// Sorts a copy of the gathered numbers. An odd count takes the middle one. An even count averages
// the two around the middle. Example: {4,1,3,2} sorts to {1,2,3,4}, and n=4 gives (2+3)/2 = 2.5.
// An empty set gives Num.
Value fMedian(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a, v, e)) return e;
    if (v.empty()) return err(ErrorCode::Num);
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return num(n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}
// best starts at 1 and the test is strict. So a value seen only once can never be the mode, and a
// set with no repeats gives NA. Example: {3,5,5,3} counts both at 2. The scan in data order
// reaches 3 first and sets best to 2; 5 then fails 2 > 2, so the result is 3.
Value fMode(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a, v, e)) return e;
    std::map<double, int> counts;
    for (double d : v) ++counts[d];
    int best = 1;
    double mode = 0;
    bool found = false;
    for (double d : v) // first value reaching the highest count wins
        if (counts[d] > best) { best = counts[d]; mode = d; found = true; }
    return found ? num(mode) : err(ErrorCode::NA);
}

// Two-pass variance: the mean first, then the sum of squared deviations. sample divides by n - 1
// and needs at least two values; otherwise it divides by n and needs one. Example: {2,4,6} has
// mean 4 and ss 8. The sample variance is 8/2 = 4 and its root 2. The population variance is 8/3.
Value variance(EvalContext &ctx, Args a, bool sample, bool sqrtIt, Collect mode)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a, v, e, mode)) return e;
    const double n = double(v.size());
    if (n < (sample ? 2 : 1)) return err(ErrorCode::Div0);
    double mean = 0;
    for (double d : v) mean += d;
    mean /= n;
    double ss = 0;
    for (double d : v) ss += (d - mean) * (d - mean);
    const double var = ss / (sample ? n - 1 : n);
    return num(sqrtIt ? std::sqrt(var) : var);
}
Value fStdev(EvalContext &ctx, Args a) { return variance(ctx, a, true, true, Collect::Numbers); }
Value fStdevP(EvalContext &ctx, Args a) { return variance(ctx, a, false, true, Collect::Numbers); }
Value fStdevA(EvalContext &ctx, Args a) { return variance(ctx, a, true, true, Collect::All); }
Value fStdevPA(EvalContext &ctx, Args a) { return variance(ctx, a, false, true, Collect::All); }
Value fVar(EvalContext &ctx, Args a) { return variance(ctx, a, true, false, Collect::Numbers); }
Value fVarP(EvalContext &ctx, Args a) { return variance(ctx, a, false, false, Collect::Numbers); }
Value fVarA(EvalContext &ctx, Args a) { return variance(ctx, a, true, false, Collect::All); }
Value fVarPA(EvalContext &ctx, Args a) { return variance(ctx, a, false, false, Collect::All); }

// The same sum of squared deviations as variance, returned without dividing. An empty set gives
// Num.
Value fDevSq(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a, v, e)) return e;
    if (v.empty()) return err(ErrorCode::Num);
    double mean = 0;
    for (double d : v) mean += d;
    mean /= double(v.size());
    double ss = 0;
    for (double d : v) ss += (d - mean) * (d - mean);
    return num(ss);
}
// The mean of |d - mean| over the gathered numbers. Example: {1,2,6} has mean 3 and deviations 2,
// 1, 3, giving 6/3 = 2.
Value fAveDev(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a, v, e)) return e;
    if (v.empty()) return err(ErrorCode::Num);
    double mean = 0;
    for (double d : v) mean += d;
    mean /= double(v.size());
    double s = 0;
    for (double d : v) s += std::fabs(d - mean);
    return num(s / double(v.size()));
}
// Computes exp of the mean of the logs rather than the n-th root of a product, so large products
// cannot overflow. Any value of zero or below stops with Num, because its log is undefined.
Value fGeoMean(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a, v, e)) return e;
    if (v.empty()) return err(ErrorCode::Num);
    double s = 0;
    for (double d : v) { if (d <= 0) return err(ErrorCode::Num); s += std::log(d); }
    return num(std::exp(s / double(v.size())));
}
// n divided by the sum of reciprocals. Values of zero or below give Num before any division by
// them. Example: {1,2,4} gives 3 / 1.75 ≈ 1.714.
Value fHarMean(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a, v, e)) return e;
    if (v.empty()) return err(ErrorCode::Num);
    double s = 0;
    for (double d : v) { if (d <= 0) return err(ErrorCode::Num); s += 1 / d; }
    return num(double(v.size()) / s);
}

// Only the first argument is collected; the second is k. k is rounded up after a tiny tolerance is
// taken off. So 2 stays 2 even if it is stored just above, while 2.3 becomes 3. k must then lie in
// 1..n. LARGE counts back from the sorted end, so k=1 is the maximum, and SMALL counts from the
// front.
Value kth(EvalContext &ctx, Args a, bool large)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a.first(1), v, e)) return e;
    FN_NUM(1, k);
    const long kk = long(std::ceil(k - 1e-12));
    if (kk < 1 || kk > long(v.size())) return err(ErrorCode::Num);
    std::sort(v.begin(), v.end());
    return num(large ? v[v.size() - std::size_t(kk)] : v[std::size_t(kk) - 1]);
}
Value fLarge(EvalContext &ctx, Args a) { return kth(ctx, a, true); }
Value fSmall(EvalContext &ctx, Args a) { return kth(ctx, a, false); }

// The rank is one plus the count of values strictly ahead of x. With order 0 the values ahead are
// the larger ones; any other order makes them the smaller ones. Ties with x add nothing, so all
// copies share the top rank. Example: x=5 in {7,5,5,3} with order 0 gives 2. The reference must be
// a range or array, and x must occur in it, or the result is NA.
Value fRank(EvalContext &ctx, Args a)
{
    FN_NUM(0, x);
    std::vector<double> v; Value e;
    if (!a[1].isRange() && !a[1].isArray()) return err(ErrorCode::Value);
    if (!collect(ctx, a.subspan(1, 1), v, e)) return e;
    FN_NUM_OR(2, order, 0);
    bool found = false;
    double rank = 1;
    for (double d : v) {
        if (d == x) found = true;
        else if (order == 0 ? d > x : d < x) rank += 1;
    }
    return found ? num(rank) : err(ErrorCode::NA);
}

// Linear interpolation at position p(n-1) in the sorted data. The callers reject an empty v before
// calling. Example: n=5 and p=0.3 give pos=1.2, so the result is v[1] + 0.2(v[2]-v[1]). p=1 lands
// on lo=4, where lo+1 reaches the size and the last value is returned.
double percentileOf(std::vector<double> &v, double p)
{
    std::sort(v.begin(), v.end());
    const double pos = p * double(v.size() - 1);
    const std::size_t lo = std::size_t(std::floor(pos));
    const double frac = pos - double(lo);
    if (lo + 1 >= v.size()) return v.back();
    return v[lo] + frac * (v[lo + 1] - v[lo]);
}
// p must lie in 0..1 inclusive. Only the first argument is collected as data.
Value fPercentile(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a.first(1), v, e)) return e;
    FN_NUM(1, p);
    if (v.empty() || p < 0 || p > 1) return err(ErrorCode::Num);
    return num(percentileOf(v, p));
}
// The quartile number is truncated before the range check, so 2.7 acts as 2. It maps to percentile
// q/4: 0 is the minimum, 2 the median and 4 the maximum.
Value fQuartile(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a.first(1), v, e)) return e;
    FN_NUM(1, q);
    q = std::trunc(q);
    if (v.empty() || q < 0 || q > 4) return err(ErrorCode::Num);
    return num(percentileOf(v, q / 4));
}

// Pairs of numbers from two equally sized arguments; cells where either is not a number are skipped.
bool pairs(EvalContext &ctx, const Value &ya, const Value &xa, std::vector<double> &y, std::vector<double> &x, Value &error)
{
    // The two arguments need the same number of elements, not the same shape; otherwise the result
    // is NA. The counts are multiplied in long long so they cannot overflow.
    const int rows = EvalContext::argRows(ya), cols = EvalContext::argCols(ya);
    if ((long long)rows * cols != (long long)EvalContext::argRows(xa) * EvalContext::argCols(xa)) { error = err(ErrorCode::NA); return false; }
    const int xcols = EvalContext::argCols(xa);
    // The rows used can be trimmed only when both sides are ranges with equal width. Then row i
    // covers the same flat indices on both sides.
    int usedR = rows;
    if (ya.isRange() && xa.isRange() && cols == xcols) // cells past the used rows are empty on both sides
        usedR = std::min({rows, ctx.usedRows(ya), ctx.usedRows(xa)});
    for (int i = 0; i < usedR; ++i)
        for (int j = 0; j < cols; ++j) {
            // y's elements are read row by row, and each flat index k is mapped into x's own
            // shape. Example: y 2x3 and x 3x2 at i=1, j=0 give k=3, which reads x at (1,1).
            const int k = i * cols + j;
            const Value vy = ctx.elementAt(ya, i, j), vx = ctx.elementAt(xa, k / xcols, k % xcols);
            // An error on either side ends the pairing, even in a pair that would otherwise be
            // skipped. Only pairs where both sides are numbers are kept.
            if (vy.isError()) { error = vy; return false; }
            if (vx.isError()) { error = vx; return false; }
            if (vy.isNumber() && vx.isNumber()) { y.push_back(vy.number); x.push_back(vx.number); }
        }
    return true;
}
// The least-squares line of y on x plus the correlation r. ok is false when the fit cannot be
// made. r is NaN when ok is true but the y values are all equal.
struct Fit { double slope, intercept, r, n; bool ok; };
// Sums deviation products around the means. The slope is sxy/sxx and the intercept is my -
// slope·mx. r is sxy/√(sxx·syy). No pairs, or x values that are all equal (sxx of 0), give ok
// false. Example: x {1,2,3} with y {2,4,6} gives slope 2, intercept 0 and r 1.
Fit linearFit(const std::vector<double> &y, const std::vector<double> &x)
{
    const double n = double(x.size());
    if (n < 1) return {0, 0, 0, n, false};
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < x.size(); ++i) { mx += x[i]; my += y[i]; }
    mx /= n; my /= n;
    double sxy = 0, sxx = 0, syy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    if (sxx == 0) return {0, 0, 0, n, false};
    const double slope = sxy / sxx;
    return {slope, my - slope * mx, syy == 0 ? NAN : sxy / std::sqrt(sxx * syy), n, true};
}
Value fSlope(EvalContext &ctx, Args a)
{
    std::vector<double> y, x; Value e;
    if (!pairs(ctx, a[0], a[1], y, x, e)) return e;
    const Fit f = linearFit(y, x);
    return f.ok ? num(f.slope) : err(ErrorCode::Div0);
}
Value fIntercept(EvalContext &ctx, Args a)
{
    std::vector<double> y, x; Value e;
    if (!pairs(ctx, a[0], a[1], y, x, e)) return e;
    const Fit f = linearFit(y, x);
    return f.ok ? num(f.intercept) : err(ErrorCode::Div0);
}
// A NaN r, from y values that are all equal, becomes Div0 here. SLOPE and INTERCEPT still succeed
// on the same data.
Value fCorrel(EvalContext &ctx, Args a)
{
    std::vector<double> y, x; Value e;
    if (!pairs(ctx, a[0], a[1], y, x, e)) return e;
    const Fit f = linearFit(y, x);
    return f.ok && std::isfinite(f.r) ? num(f.r) : err(ErrorCode::Div0);
}
Value fRsq(EvalContext &ctx, Args a)
{
    std::vector<double> y, x; Value e;
    if (!pairs(ctx, a[0], a[1], y, x, e)) return e;
    const Fit f = linearFit(y, x);
    return f.ok && std::isfinite(f.r) ? num(f.r * f.r) : err(ErrorCode::Div0);
}
// x0 is read before the pairs are built. The fitted line is then evaluated at x0.
Value fForecast(EvalContext &ctx, Args a)
{
    FN_NUM(0, x0);
    std::vector<double> y, x; Value e;
    if (!pairs(ctx, a[1], a[2], y, x, e)) return e;
    const Fit f = linearFit(y, x);
    return f.ok ? num(f.intercept + f.slope * x0) : err(ErrorCode::Div0);
}
// The mean product of the paired deviations. The sample form divides by n - 1 and needs two pairs;
// the population form divides by n and needs one. Example: x {1,2,3} with y {1,2,3} gives 2/3
// (population) and 1 (sample).
Value covariance(EvalContext &ctx, Args a, bool sample)
{
    std::vector<double> y, x; Value e;
    if (!pairs(ctx, a[0], a[1], y, x, e)) return e;
    const double n = double(x.size());
    if (n < (sample ? 2 : 1)) return err(ErrorCode::Div0);
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < x.size(); ++i) { mx += x[i]; my += y[i]; }
    mx /= n; my /= n;
    double s = 0;
    for (std::size_t i = 0; i < x.size(); ++i) s += (x[i] - mx) * (y[i] - my);
    return num(s / (sample ? n - 1 : n));
}
Value fCovar(EvalContext &ctx, Args a) { return covariance(ctx, a, false); }
Value fCovarS(EvalContext &ctx, Args a) { return covariance(ctx, a, true); }

// The fourth argument picks the CDF or the density, with false by default. The standard density at
// z is divided by sd so that it integrates to one on the x scale. A sd of zero or below gives Num.
Value fNormDist(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, mean); FN_NUM(2, sd); FN_BOOL_OR(3, cumulative, false);
    if (sd <= 0) return err(ErrorCode::Num);
    const double z = (x - mean) / sd;
    return num(cumulative ? special::normCdf(z) : special::normPdf(z) / sd);
}
Value fNormSDist(EvalContext &ctx, Args a) { FN_NUM(0, z); return num(special::normCdf(z)); }
Value fNormSDist2(EvalContext &ctx, Args a)
{
    FN_NUM(0, z); FN_BOOL_OR(1, cumulative, false);
    return num(cumulative ? special::normCdf(z) : special::normPdf(z));
}
Value fPhi(EvalContext &ctx, Args a) { FN_NUM(0, z); return num(special::normPdf(z)); }
// Half of erf(z/√2) equals normCdf(z) - 0.5, the probability of lying between the mean and z. It
// is negative for negative z.
Value fGauss(EvalContext &ctx, Args a) { FN_NUM(0, z); return num(0.5 * std::erf(z / std::sqrt(2.0))); }
// The open range excludes p of 0 and 1, where the inverse would be infinite.
Value fNormSInv(EvalContext &ctx, Args a)
{
    FN_NUM(0, p);
    if (p <= 0 || p >= 1) return err(ErrorCode::Num);
    return num(special::normInv(p));
}
// Scales the standard inverse: mean + sd·z. Example: p=0.5 gives the mean itself.
Value fNormInv(EvalContext &ctx, Args a)
{
    FN_NUM(0, p); FN_NUM(1, mean); FN_NUM(2, sd);
    if (p <= 0 || p >= 1 || sd <= 0) return err(ErrorCode::Num);
    return num(mean + sd * special::normInv(p));
}
Value fStandardize(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, mean); FN_NUM(2, sd);
    if (sd <= 0) return err(ErrorCode::Num);
    return num((x - mean) / sd);
}


// Sums of the powers 2 to 4 of the deviations from the mean.
struct Moments { double n = 0, mean = 0, m2 = 0, m3 = 0, m4 = 0; };
// Computes the mean first, then adds e², e³ and e⁴ for each deviation e. An empty vector returns
// all zeros with n of 0, so callers check n before dividing.
Moments momentsOf(const std::vector<double> &v)
{
    Moments m;
    m.n = double(v.size());
    if (v.empty()) return m;
    for (double d : v) m.mean += d;
    m.mean /= m.n;
    for (double d : v) {
        const double e = d - m.mean, e2 = e * e;
        m.m2 += e2; m.m3 += e2 * e; m.m4 += e2 * e2;
    }
    return m;
}
// The sample skewness n/((n-1)(n-2)) · Σe³/s³, with s the sample standard deviation. It needs
// three values, and values that are all equal give s of 0 and so Div0.
Value fSkew(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a, v, e)) return e;
    const Moments m = momentsOf(v);
    if (m.n < 3) return err(ErrorCode::Div0);
    const double s = std::sqrt(m.m2 / (m.n - 1));
    if (s == 0) return err(ErrorCode::Div0);
    return num(m.n / ((m.n - 1) * (m.n - 2)) * (m.m3 / (s * s * s)));
}
// The population skewness: the mean of e³ over σ³, with σ taken over n.
Value fSkewP(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a, v, e)) return e;
    const Moments m = momentsOf(v);
    if (m.n < 3) return err(ErrorCode::Div0); // as SKEW: fewer than three points give no skewness
    const double s = std::sqrt(m.m2 / m.n);
    if (s == 0) return err(ErrorCode::Div0);
    return num(m.m3 / m.n / (s * s * s));
}
// The sample excess kurtosis. It needs four values because of the (n-3) factor, and a variance of
// 0 gives Div0. For values drawn from a normal spread the result is about 0.
Value fKurt(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a, v, e)) return e;
    const Moments m = momentsOf(v);
    const double n = m.n;
    if (n < 4) return err(ErrorCode::Div0);
    const double var = m.m2 / (n - 1);
    if (var == 0) return err(ErrorCode::Div0);
    return num(n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) * (m.m4 / (var * var))
               - 3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3)));
}
// √((syy - sxy²/sxx)/(n-2)), the spread of y about the fitted line. It needs three pairs for the
// n-2 divisor. Rounding can push the residual sum slightly below 0, so it is clamped before the
// square root.
Value fSteyx(EvalContext &ctx, Args a)
{
    std::vector<double> y, x; Value e;
    if (!pairs(ctx, a[0], a[1], y, x, e)) return e;
    const double n = double(x.size());
    if (n < 3) return err(ErrorCode::Div0);
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < x.size(); ++i) { mx += x[i]; my += y[i]; }
    mx /= n; my /= n;
    double sxy = 0, sxx = 0, syy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    if (sxx == 0) return err(ErrorCode::Div0);
    return num(std::sqrt(std::max(0.0, syy - sxy * sxy / sxx) / (n - 2)));
}

// percent must be in [0,1).
Value fTrimMean(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a.first(1), v, e)) return e;
    FN_NUM(1, percent);
    if (v.empty() || percent < 0 || percent >= 1) return err(ErrorCode::Num);
    // The points left out are rounded down to an even count, half from each end.
    const std::size_t cut = std::size_t(std::floor(double(v.size()) * percent / 2 + 1e-9));
    std::sort(v.begin(), v.end());
    double s = 0;
    for (std::size_t i = cut; i < v.size() - cut; ++i) s += v[i];
    return num(s / double(v.size() - 2 * cut));
}

// Percentile with the rank p (n + 1), which must fall on the data.
Value exclusivePercentile(std::vector<double> &v, double p)
{
    const double n = double(v.size());
    if (v.empty() || p <= 0 || p >= 1) return err(ErrorCode::Num);
    const double pos = p * (n + 1);
    if (pos < 1 || pos > n) return err(ErrorCode::Num);
    std::sort(v.begin(), v.end());
    const std::size_t lo = std::size_t(std::floor(pos));
    const double frac = pos - double(lo);
    if (lo >= v.size()) return num(v.back());
    return num(v[lo - 1] + frac * (v[lo] - v[lo - 1]));
}
Value fPercentileExc(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a.first(1), v, e)) return e;
    FN_NUM(1, p);
    return exclusivePercentile(v, p);
}
// q is truncated and must be 1, 2 or 3. The bounds check on the position still applies, so small
// data sets can give Num.
Value fQuartileExc(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a.first(1), v, e)) return e;
    FN_NUM(1, q);
    q = std::trunc(q);
    if (q <= 0 || q >= 4) return err(ErrorCode::Num);
    return exclusivePercentile(v, q / 4);
}

// Relative standing of x in the data: the count of smaller values over
// n - 1 (or, exclusive, one more over n + 1). Between two values it moves on
// linearly from the last copy of the lower one. Cut (not rounded) to
// `digits` decimals.
Value percentRank(EvalContext &ctx, Args a, bool exclusive)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a.first(1), v, e)) return e;
    FN_NUM(1, x);
    // The third argument defaults to 3 decimals and is truncated. Below 1 it gives Num, and above
    // 15 the result is not cut.
    FN_NUM_OR(2, digits, 3);
    digits = std::trunc(digits);
    if (v.empty() || digits < 1) return err(ErrorCode::Num);
    std::sort(v.begin(), v.end());
    // x outside the data range gives NA. After this check lower_bound never runs past the end. In
    // the else branch hi is never 0, because x above the first value cannot find it first.
    if (x < v.front() || x > v.back()) return err(ErrorCode::NA);
    const double n = double(v.size());
    const std::size_t hi = std::size_t(std::lower_bound(v.begin(), v.end(), x) - v.begin());
    double pos; // zero-based position of x among the sorted values
    // An exact match takes the first copy's index. Between values, lo is the last copy of the
    // lower one, so duplicates below x push pos up.
    if (v[hi] == x) {
        pos = double(hi);
    } else {
        const std::size_t lo = hi - 1;
        pos = double(lo) + (x - v[lo]) / (v[hi] - v[lo]);
    }
    // The inclusive form returns 1.0 for a single value, which avoids dividing by zero.
    const double r = exclusive ? (pos + 1) / (n + 1) : (n > 1 ? pos / (n - 1) : 1.0);
    if (digits > 15) return num(r);
    const double scale = std::pow(10.0, digits);
    double y = r * scale;
    const double nearest = std::round(y);
    // Snaps products lying a relative 1e-9 from a whole number, so floor does not drop 700 to 699
    // when 0.7 times 1000 is stored as 699.999...
    if (std::fabs(y - nearest) < 1e-9 * std::max(1.0, std::fabs(y))) y = nearest; // 0.7 stored as 0.69999...
    return num(std::floor(y) / scale);
}
Value fPercentRankInc(EvalContext &ctx, Args a) { return percentRank(ctx, a, false); }
Value fPercentRankExc(EvalContext &ctx, Args a) { return percentRank(ctx, a, true); }

// Ties share the average of the ranks they span. Example: 2 values ahead and 3 copies of x cover
// ranks 3, 4 and 5, giving 2 + (3+1)/2 = 4. The order rules and the NA for a missing x are the
// same as in fRank.
Value fRankAvg(EvalContext &ctx, Args a)
{
    FN_NUM(0, x);
    std::vector<double> v; Value e;
    if (!a[1].isRange() && !a[1].isArray()) return err(ErrorCode::Value);
    if (!collect(ctx, a.subspan(1, 1), v, e)) return e;
    FN_NUM_OR(2, order, 0);
    double ahead = 0, same = 0;
    for (double d : v) {
        if (d == x) ++same;
        else if (order == 0 ? d > x : d < x) ++ahead;
    }
    if (same == 0) return err(ErrorCode::NA);
    return num(ahead + (same + 1) / 2);
}

Value fModeMult(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a, v, e)) return e;
    std::map<double, int> counts;
    int best = 1;
    // The first pass both counts each value and tracks the highest count. Starting best at 1 means
    // that with no repeats best stays below 2, and the result is NA.
    for (double d : v) best = std::max(best, ++counts[d]);
    if (best < 2) return err(ErrorCode::NA);
    // Every value reaching the highest count, in the order they first appear.
    auto m = std::make_shared<Matrix>();
    for (double d : v) {
        // Each value with the top count is emitted once, at its first appearance. Setting its
        // count to -1 blocks later copies. Example: {1,2,2,1,3} gives the column {1,2}.
        int &c = counts[d];
        if (c == best) { m->cells.push_back(Value::fromNumber(d)); c = -1; }
    }
    m->rows = int(m->cells.size());
    m->cols = 1;
    // The result is a single column with one row per mode.
    return Value::fromArray(std::move(m));
}

// MAXIFS and MINIFS: the extreme of the numbers whose row meets every
// criterion; 0 when none does.
Value extremeIfs(EvalContext &ctx, Args a, bool max)
{
    // The arguments must be a target plus complete range and criterion pairs, so the count is odd
    // and at least 3. Each criteria range must match the target's rows and cols exactly, or the
    // result is Value.
    if (a.size() < 3 || a.size() % 2 == 0) return err(ErrorCode::Value);
    const Value &target = a[0];
    if (target.isError()) return target;
    const int rows = EvalContext::argRows(target), cols = EvalContext::argCols(target);
    std::vector<Criterion> criteria;
    for (std::size_t i = 1; i < a.size(); i += 2) {
        if (a[i].isError()) return a[i];
        if (EvalContext::argRows(a[i]) != rows || EvalContext::argCols(a[i]) != cols) return err(ErrorCode::Value);
        const Value c = ctx.scalar(a[i + 1]);
        if (c.isError()) return c;
        criteria.emplace_back(c);
    }
    // Cells past the used part of the target are empty and never count.
    const int usedR = target.isRange() ? std::min(rows, ctx.usedRows(target)) : rows;
    const int usedC = target.isRange() ? std::min(cols, ctx.usedCols(target)) : cols;
    bool any = false;
    double best = 0;
    for (int i = 0; i < usedR; ++i)
        for (int j = 0; j < usedC; ++j) {
            const Value v = ctx.elementAt(target, i, j);
            // Cells that are neither numbers nor errors are skipped before the criteria are
            // tested. An error cell is returned only if its row passes every criterion.
            if (!v.isNumber() && !v.isError()) continue;
            bool ok = true;
            for (std::size_t k = 0; ok && k < criteria.size(); ++k)
                ok = criteria[k].matches(ctx.elementAt(a[1 + 2 * k], i, j));
            if (!ok) continue;
            if (v.isError()) return v;
            // The first qualifying number always sets best, so negative values are not compared
            // against the starting 0.
            if (!any || (max ? v.number > best : v.number < best)) best = v.number;
            any = true;
        }
    return num(any ? best : 0);
}
Value fMaxIfs(EvalContext &ctx, Args a) { return extremeIfs(ctx, a, true); }
Value fMinIfs(EvalContext &ctx, Args a) { return extremeIfs(ctx, a, false); }

// Without an upper limit, upper equals lower, so the result is the probability of that exact
// value.
Value fProb(EvalContext &ctx, Args a)
{
    FN_NUM(2, lower);
    double upper = lower;
    if (has(a, 3)) { FN_NUM(3, u); upper = u; }
    const int rows = EvalContext::argRows(a[0]), cols = EvalContext::argCols(a[0]);
    const int prows = EvalContext::argRows(a[1]), pcols = EvalContext::argCols(a[1]);
    // The x and probability arguments must hold the same number of elements, or the result is NA.
    // Over 10,000,000 elements gives Num. The flat index is mapped as in pairs.
    if (double(rows) * cols != double(prows) * pcols) return err(ErrorCode::NA);
    if (double(rows) * cols > 10'000'000) return err(ErrorCode::Num);
    int usedR = rows;
    if (a[0].isRange() && a[1].isRange() && cols == pcols) // past the used rows both sides are empty
        usedR = std::min({rows, ctx.usedRows(a[0]), ctx.usedRows(a[1])});
    double total = 0, inside = 0;
    for (int i = 0; i < usedR; ++i)
        for (int j = 0; j < cols; ++j) {
            const int k = i * cols + j;
            const Value x = ctx.elementAt(a[0], i, j), p = ctx.elementAt(a[1], k / pcols, k % pcols);
            if (x.isError()) return x;
            if (p.isError()) return p;
            // A probability that is not a number is skipped. One outside [0,1] gives Num. Every
            // numeric probability adds to the total, even when its x is not a number, but only an
            // x between the limits adds to inside.
            if (!p.isNumber()) continue;
            if (p.number < 0 || p.number > 1) return err(ErrorCode::Num);
            total += p.number;
            if (x.isNumber() && x.number >= lower && x.number <= upper) inside += p.number;
        }
    // The numeric probabilities must total 1 within 1e-9, or the result is Num.
    if (std::fabs(total - 1) > 1e-9) return err(ErrorCode::Num);
    return num(inside);
}

// The registry for this group. Each entry gives a name, its minimum and maximum argument counts,
// its handler, a per-argument code string, a signature and a description. Several names, such as
// MODE and MODE.SNGL, share one handler, so changing a handler changes every name bound to it.
const FunctionInfo kStats[] = {
    {"AVERAGE", 1, -1, fAverage, "r", "number1, [number2], ...", "Gives the arithmetic mean of its arguments."},
    {"AVERAGEA", 1, -1, fAverageA, "r", "value1, [value2], ...",
     "Gives the mean of its arguments, counting text as 0 and logicals as 0 or 1."},
    {"COUNT", 1, -1, fCount, "r", "value1, [value2], ...", "Counts the numbers among its arguments."},
    {"COUNTA", 1, -1, fCountA, "r", "value1, [value2], ...", "Counts the values that are not empty."},
    {"COUNTBLANK", 1, 1, fCountBlank, "r", "range", "Counts the empty cells of a range."},
    {"COUNTIF", 2, 2, fCountIf, "rv", "range, criteria", "Counts the cells of a range that meet a criterion."},
    {"MAX", 1, -1, fMax, "r", "number1, [number2], ...", "Gives the largest number among its arguments."},
    {"MIN", 1, -1, fMin, "r", "number1, [number2], ...", "Gives the smallest number among its arguments."},
    {"MAXA", 1, -1, fMaxA, "r", "value1, [value2], ...",
     "Gives the largest value, counting text as 0 and logicals as 0 or 1."},
    {"MINA", 1, -1, fMinA, "r", "value1, [value2], ...",
     "Gives the smallest value, counting text as 0 and logicals as 0 or 1."},
    {"MAXIFS", 3, -1, fMaxIfs, "r", "max_range, criteria_range1, criteria1, ...",
     "Gives the largest number of a range among the cells that meet all criteria."},
    {"MINIFS", 3, -1, fMinIfs, "r", "min_range, criteria_range1, criteria1, ...",
     "Gives the smallest number of a range among the cells that meet all criteria."},
    {"MEDIAN", 1, -1, fMedian, "r", "number1, [number2], ...", "Gives the median of the numbers."},
    {"MODE", 1, -1, fMode, "r", "number1, [number2], ...", "Gives the most frequent number."},
    {"MODE.SNGL", 1, -1, fMode, "r", "number1, [number2], ...", "Gives the most frequent number."},
    {"MODE.MULT", 1, -1, fModeMult, "r", "number1, [number2], ...",
     "Gives a vertical array of the most frequent numbers."},
    {"STDEV", 1, -1, fStdev, "r", "number1, [number2], ...", "Estimates the standard deviation from a sample."},
    {"STDEV.S", 1, -1, fStdev, "r", "number1, [number2], ...", "Estimates the standard deviation from a sample."},
    {"STDEVP", 1, -1, fStdevP, "r", "number1, [number2], ...", "Gives the standard deviation of a whole population."},
    {"STDEV.P", 1, -1, fStdevP, "r", "number1, [number2], ...", "Gives the standard deviation of a whole population."},
    {"STDEVA", 1, -1, fStdevA, "r", "value1, [value2], ...",
     "Estimates the standard deviation from a sample, counting text as 0 and logicals as 0 or 1."},
    {"STDEVPA", 1, -1, fStdevPA, "r", "value1, [value2], ...",
     "Gives the standard deviation of a population, counting text as 0 and logicals as 0 or 1."},
    {"VAR", 1, -1, fVar, "r", "number1, [number2], ...", "Estimates the variance from a sample."},
    {"VAR.S", 1, -1, fVar, "r", "number1, [number2], ...", "Estimates the variance from a sample."},
    {"VARP", 1, -1, fVarP, "r", "number1, [number2], ...", "Gives the variance of a whole population."},
    {"VAR.P", 1, -1, fVarP, "r", "number1, [number2], ...", "Gives the variance of a whole population."},
    {"VARA", 1, -1, fVarA, "r", "value1, [value2], ...",
     "Estimates the variance from a sample, counting text as 0 and logicals as 0 or 1."},
    {"VARPA", 1, -1, fVarPA, "r", "value1, [value2], ...",
     "Gives the variance of a population, counting text as 0 and logicals as 0 or 1."},
    {"DEVSQ", 1, -1, fDevSq, "r", "number1, [number2], ...",
     "Gives the sum of squared deviations of the numbers from their mean."},
    {"AVEDEV", 1, -1, fAveDev, "r", "number1, [number2], ...",
     "Gives the mean of the absolute deviations of the numbers from their mean."},
    {"GEOMEAN", 1, -1, fGeoMean, "r", "number1, [number2], ...", "Gives the geometric mean of positive numbers."},
    {"HARMEAN", 1, -1, fHarMean, "r", "number1, [number2], ...", "Gives the harmonic mean of positive numbers."},
    {"TRIMMEAN", 2, 2, fTrimMean, "rv", "array, percent",
     "Gives the mean of the numbers after leaving out a share of the smallest and largest."},
    {"SKEW", 1, -1, fSkew, "r", "number1, [number2], ...", "Gives the skewness of a sample."},
    {"SKEW.P", 1, -1, fSkewP, "r", "number1, [number2], ...", "Gives the skewness of a whole population."},
    {"KURT", 1, -1, fKurt, "r", "number1, [number2], ...", "Gives the excess kurtosis of a sample."},
    {"LARGE", 2, 2, fLarge, "rv", "array, k", "Gives the k-th largest number."},
    {"SMALL", 2, 2, fSmall, "rv", "array, k", "Gives the k-th smallest number."},
    {"RANK", 2, 3, fRank, "vrv", "number, ref, [order]", "Gives the rank of a number in a list of numbers."},
    {"RANK.EQ", 2, 3, fRank, "vrv", "number, ref, [order]",
     "Gives the rank of a number in a list of numbers; ties share the top rank."},
    {"RANK.AVG", 2, 3, fRankAvg, "vrv", "number, ref, [order]",
     "Gives the rank of a number in a list of numbers; ties share the average rank."},
    {"PERCENTILE", 2, 2, fPercentile, "rv", "array, k", "Gives the k-th percentile, k from 0 to 1 inclusive."},
    {"PERCENTILE.INC", 2, 2, fPercentile, "rv", "array, k", "Gives the k-th percentile, k from 0 to 1 inclusive."},
    {"PERCENTILE.EXC", 2, 2, fPercentileExc, "rv", "array, k",
     "Gives the k-th percentile, k between 0 and 1 exclusive."},
    {"QUARTILE", 2, 2, fQuartile, "rv", "array, quart", "Gives a quartile (0 to 4) of the numbers."},
    {"QUARTILE.INC", 2, 2, fQuartile, "rv", "array, quart", "Gives a quartile (0 to 4) of the numbers."},
    {"QUARTILE.EXC", 2, 2, fQuartileExc, "rv", "array, quart",
     "Gives a quartile (1 to 3) of the numbers, using exclusive percentiles."},
    {"PERCENTRANK", 2, 3, fPercentRankInc, "rvv", "array, x, [significance]",
     "Gives the rank of x in the numbers as a fraction from 0 to 1 inclusive."},
    {"PERCENTRANK.INC", 2, 3, fPercentRankInc, "rvv", "array, x, [significance]",
     "Gives the rank of x in the numbers as a fraction from 0 to 1 inclusive."},
    {"PERCENTRANK.EXC", 2, 3, fPercentRankExc, "rvv", "array, x, [significance]",
     "Gives the rank of x in the numbers as a fraction between 0 and 1 exclusive."},
    {"SLOPE", 2, 2, fSlope, "aa", "known_y's, known_x's", "Gives the slope of the least-squares line."},
    {"INTERCEPT", 2, 2, fIntercept, "aa", "known_y's, known_x's",
     "Gives where the least-squares line crosses the y axis."},
    {"CORREL", 2, 2, fCorrel, "aa", "array1, array2", "Gives the correlation coefficient of two data sets."},
    {"PEARSON", 2, 2, fCorrel, "aa", "array1, array2",
     "Gives the Pearson product-moment correlation coefficient of two data sets."},
    {"RSQ", 2, 2, fRsq, "aa", "known_y's, known_x's",
     "Gives the square of the Pearson correlation coefficient."},
    {"STEYX", 2, 2, fSteyx, "aa", "known_y's, known_x's",
     "Gives the standard error of the y values predicted by the least-squares line."},
    {"FORECAST", 3, 3, fForecast, "vaa", "x, known_y's, known_x's",
     "Gives the value at x of the least-squares line through the known points."},
    {"FORECAST.LINEAR", 3, 3, fForecast, "vaa", "x, known_y's, known_x's",
     "Gives the value at x of the least-squares line through the known points."},
    {"COVAR", 2, 2, fCovar, "aa", "array1, array2", "Gives the population covariance of two data sets."},
    {"COVARIANCE.P", 2, 2, fCovar, "aa", "array1, array2", "Gives the population covariance of two data sets."},
    {"COVARIANCE.S", 2, 2, fCovarS, "aa", "array1, array2", "Gives the sample covariance of two data sets."},
    {"PROB", 3, 4, fProb, "aavv", "x_range, prob_range, lower_limit, [upper_limit]",
     "Gives the probability that values fall between two limits."},
    {"NORMDIST", 4, 4, fNormDist, "v", "x, mean, standard_dev, cumulative",
     "Gives the normal distribution or its density."},
    {"NORM.DIST", 4, 4, fNormDist, "v", "x, mean, standard_dev, cumulative",
     "Gives the normal distribution or its density."},
    {"NORMSDIST", 1, 1, fNormSDist, "v", "z", "Gives the cumulative standard normal distribution."},
    {"NORM.S.DIST", 2, 2, fNormSDist2, "v", "z, cumulative",
     "Gives the standard normal distribution or its density."},
    {"NORMSINV", 1, 1, fNormSInv, "v", "probability", "Gives the inverse of the standard normal distribution."},
    {"NORM.S.INV", 1, 1, fNormSInv, "v", "probability", "Gives the inverse of the standard normal distribution."},
    {"NORMINV", 3, 3, fNormInv, "v", "probability, mean, standard_dev",
     "Gives the inverse of the cumulative normal distribution."},
    {"NORM.INV", 3, 3, fNormInv, "v", "probability, mean, standard_dev",
     "Gives the inverse of the cumulative normal distribution."},
    {"PHI", 1, 1, fPhi, "v", "x", "Gives the density of the standard normal distribution."},
    {"GAUSS", 1, 1, fGauss, "v", "z",
     "Gives the probability that a standard normal value lies between the mean and z standard deviations from it."},
    {"STANDARDIZE", 3, 3, fStandardize, "v", "x, mean, standard_dev",
     "Gives x as a number of standard deviations from the mean."},
};

} // namespace

// Exposes the table as a span. The array has static storage, so the span stays valid for the whole
// run.
std::span<const FunctionInfo> statFunctions() { return kStats; }

} // namespace orvane::engine::fn
