// Statistical functions.
#include "FunctionHelpers.h"

#include <algorithm>
#include <map>

namespace orvane::engine::fn {

namespace {

Value fAverage(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a, v, e)) return e;
    if (v.empty()) return err(ErrorCode::Div0);
    double s = 0;
    for (double d : v) s += d;
    return num(s / double(v.size()));
}
Value fAverageA(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a, v, e, Collect::All)) return e;
    if (v.empty()) return err(ErrorCode::Div0);
    double s = 0;
    for (double d : v) s += d;
    return num(s / double(v.size()));
}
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
Value fCountBlank(EvalContext &ctx, Args a)
{
    if (!a[0].isRange()) return err(ErrorCode::Value);
    const RangeRef &r = a[0].range;
    double filled = 0;
    ctx.forEachCell(r, [&](int, int, const Value &v) { if (!(v.isEmpty() || (v.isText() && v.text.isEmpty()))) ++filled; });
    return num(double(r.rows()) * r.cols() - filled);
}
Value fCountIf(EvalContext &ctx, Args a)
{
    if (!a[0].isRange() && !a[0].isArray()) return err(ErrorCode::Value);
    const Criterion c(ctx.scalar(a[1]));
    double n = 0;
    if (a[0].isRange() && !c.matches(Value())) {
        ctx.forEachCell(a[0].range, [&](int, int, const Value &v) { if (c.matches(v)) ++n; });
        return num(n);
    }
    const int rows = EvalContext::argRows(a[0]), cols = EvalContext::argCols(a[0]);
    if (a[0].isRange() && (long long)rows * cols > 20'000'000) return err(ErrorCode::Num);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            if (c.matches(ctx.elementAt(a[0], i, j))) ++n;
    return num(n);
}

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

Value fMedian(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a, v, e)) return e;
    if (v.empty()) return err(ErrorCode::Num);
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return num(n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}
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
Value fGeoMean(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a, v, e)) return e;
    if (v.empty()) return err(ErrorCode::Num);
    double s = 0;
    for (double d : v) { if (d <= 0) return err(ErrorCode::Num); s += std::log(d); }
    return num(std::exp(s / double(v.size())));
}
Value fHarMean(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a, v, e)) return e;
    if (v.empty()) return err(ErrorCode::Num);
    double s = 0;
    for (double d : v) { if (d <= 0) return err(ErrorCode::Num); s += 1 / d; }
    return num(double(v.size()) / s);
}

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

double percentileOf(std::vector<double> &v, double p)
{
    std::sort(v.begin(), v.end());
    const double pos = p * double(v.size() - 1);
    const std::size_t lo = std::size_t(std::floor(pos));
    const double frac = pos - double(lo);
    if (lo + 1 >= v.size()) return v.back();
    return v[lo] + frac * (v[lo + 1] - v[lo]);
}
Value fPercentile(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a.first(1), v, e)) return e;
    FN_NUM(1, p);
    if (v.empty() || p < 0 || p > 1) return err(ErrorCode::Num);
    return num(percentileOf(v, p));
}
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
    const int rows = EvalContext::argRows(ya), cols = EvalContext::argCols(ya);
    if (rows * cols != EvalContext::argRows(xa) * EvalContext::argCols(xa)) { error = err(ErrorCode::NA); return false; }
    const int xcols = EvalContext::argCols(xa);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const int k = i * cols + j;
            const Value vy = ctx.elementAt(ya, i, j), vx = ctx.elementAt(xa, k / xcols, k % xcols);
            if (vy.isError()) { error = vy; return false; }
            if (vx.isError()) { error = vx; return false; }
            if (vy.isNumber() && vx.isNumber()) { y.push_back(vy.number); x.push_back(vx.number); }
        }
    return true;
}
struct Fit { double slope, intercept, r, n; bool ok; };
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
Value fForecast(EvalContext &ctx, Args a)
{
    FN_NUM(0, x0);
    std::vector<double> y, x; Value e;
    if (!pairs(ctx, a[1], a[2], y, x, e)) return e;
    const Fit f = linearFit(y, x);
    return f.ok ? num(f.intercept + f.slope * x0) : err(ErrorCode::Div0);
}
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

double normCdf(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }
Value fNormDist(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, mean); FN_NUM(2, sd); FN_BOOL_OR(3, cumulative, false);
    if (sd <= 0) return err(ErrorCode::Num);
    const double z = (x - mean) / sd;
    if (cumulative) return num(normCdf(z));
    return num(std::exp(-0.5 * z * z) / (sd * std::sqrt(2 * 3.14159265358979323846)));
}
Value fNormSDist(EvalContext &ctx, Args a) { FN_NUM(0, z); return num(normCdf(z)); }
// Inverse of the standard normal distribution (Acklam's rational approximation, refined by one Newton step).
double normInv(double p)
{
    static const double a[] = {-3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02,
                               1.383577518672690e+02, -3.066479806614716e+01, 2.506628277459239e+00};
    static const double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                               6.680131188771972e+01, -1.328068155288572e+01};
    static const double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                               -2.549732539343734e+00, 4.374664141464968e+00, 2.938163982698783e+00};
    static const double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00, 3.754408661907416e+00};
    double x;
    if (p < 0.02425) {
        const double q = std::sqrt(-2 * std::log(p));
        x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) / ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
    } else if (p > 1 - 0.02425) {
        const double q = std::sqrt(-2 * std::log(1 - p));
        x = -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) / ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
    } else {
        const double q = p - 0.5, r = q * q;
        x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q / (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
    }
    const double e = normCdf(x) - p;
    const double u = e * std::sqrt(2 * 3.14159265358979323846) * std::exp(x * x / 2);
    return x - u / (1 + x * u / 2);
}
Value fNormSInv(EvalContext &ctx, Args a)
{
    FN_NUM(0, p);
    if (p <= 0 || p >= 1) return err(ErrorCode::Num);
    return num(normInv(p));
}
Value fNormInv(EvalContext &ctx, Args a)
{
    FN_NUM(0, p); FN_NUM(1, mean); FN_NUM(2, sd);
    if (p <= 0 || p >= 1 || sd <= 0) return err(ErrorCode::Num);
    return num(mean + sd * normInv(p));
}
Value fStandardize(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, mean); FN_NUM(2, sd);
    if (sd <= 0) return err(ErrorCode::Num);
    return num((x - mean) / sd);
}

const FunctionInfo kStats[] = {
    {"AVERAGE", 1, -1, fAverage},
    {"AVERAGEA", 1, -1, fAverageA},
    {"COUNT", 1, -1, fCount},
    {"COUNTA", 1, -1, fCountA},
    {"COUNTBLANK", 1, 1, fCountBlank},
    {"COUNTIF", 2, 2, fCountIf},
    {"MAX", 1, -1, fMax},
    {"MIN", 1, -1, fMin},
    {"MAXA", 1, -1, fMaxA},
    {"MINA", 1, -1, fMinA},
    {"MEDIAN", 1, -1, fMedian},
    {"MODE", 1, -1, fMode},
    {"MODE.SNGL", 1, -1, fMode},
    {"STDEV", 1, -1, fStdev},
    {"STDEV.S", 1, -1, fStdev},
    {"STDEVP", 1, -1, fStdevP},
    {"STDEV.P", 1, -1, fStdevP},
    {"STDEVA", 1, -1, fStdevA},
    {"STDEVPA", 1, -1, fStdevPA},
    {"VAR", 1, -1, fVar},
    {"VAR.S", 1, -1, fVar},
    {"VARP", 1, -1, fVarP},
    {"VAR.P", 1, -1, fVarP},
    {"VARA", 1, -1, fVarA},
    {"VARPA", 1, -1, fVarPA},
    {"DEVSQ", 1, -1, fDevSq},
    {"AVEDEV", 1, -1, fAveDev},
    {"GEOMEAN", 1, -1, fGeoMean},
    {"HARMEAN", 1, -1, fHarMean},
    {"LARGE", 2, 2, fLarge},
    {"SMALL", 2, 2, fSmall},
    {"RANK", 2, 3, fRank},
    {"RANK.EQ", 2, 3, fRank},
    {"PERCENTILE", 2, 2, fPercentile},
    {"PERCENTILE.INC", 2, 2, fPercentile},
    {"QUARTILE", 2, 2, fQuartile},
    {"QUARTILE.INC", 2, 2, fQuartile},
    {"SLOPE", 2, 2, fSlope},
    {"INTERCEPT", 2, 2, fIntercept},
    {"CORREL", 2, 2, fCorrel},
    {"PEARSON", 2, 2, fCorrel},
    {"RSQ", 2, 2, fRsq},
    {"FORECAST", 3, 3, fForecast},
    {"COVAR", 2, 2, fCovar},
    {"COVARIANCE.P", 2, 2, fCovar},
    {"COVARIANCE.S", 2, 2, fCovarS},
    {"NORMDIST", 4, 4, fNormDist},
    {"NORM.DIST", 4, 4, fNormDist},
    {"NORMSDIST", 1, 1, fNormSDist},
    {"NORMSINV", 1, 1, fNormSInv},
    {"NORMINV", 3, 3, fNormInv},
    {"NORM.INV", 3, 3, fNormInv},
    {"STANDARDIZE", 3, 3, fStandardize},
};

} // namespace

std::span<const FunctionInfo> statFunctions() { return kStats; }

} // namespace orvane::engine::fn
