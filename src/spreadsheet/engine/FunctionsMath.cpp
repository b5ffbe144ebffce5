// Mathematical and trigonometric functions.
#include "FunctionHelpers.h"

#include <algorithm>
#include <numeric>

namespace orvane::engine::fn {

namespace {

constexpr int kMaxRowsForFunctions = 1048576;
constexpr int kMaxColsForFunctions = 16384;
constexpr double kPi = 3.14159265358979323846;

// Rounds half away from zero at `digits` decimals, correcting for the
// binary representation (2.675 rounds to 2.68 as users expect).
double roundHalfAway(double x, int digits)
{
    if (!std::isfinite(x)) return x;
    const double p = std::pow(10.0, digits);
    double y = x * p;
    // Nudge by a few ulps so values printed as ...5 round up.
    y = std::nextafter(y, y > 0 ? INFINITY : -INFINITY);
    const double r = std::copysign(std::floor(std::fabs(y) + 0.5), x);
    const double out = r / p;
    return std::isfinite(out) ? out : x;
}

double roundDir(double x, int digits, bool up)
{
    const double p = std::pow(10.0, digits);
    const double y = x * p;
    const double fixedY = std::round(y * 1e9) / 1e9; // absorb representation noise
    const double t = std::fabs(fixedY - std::round(fixedY)) < 1e-9 ? std::round(fixedY) : y;
    const double r = up ? std::copysign(std::ceil(std::fabs(t)), x) : std::copysign(std::floor(std::fabs(t)), x);
    return r / p;
}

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
            bool failed = false;
            ctx.forEachValue(arg, [&](const Value &v, bool) {
                if (failed) return;
                if (v.isNumber()) s += v.number;
                else if (v.isError()) { e = v; failed = true; }
            });
            if (failed) return e;
        } else if (!arg.isEmpty()) {
            double d; ErrorCode ec;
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
        if (EvalContext::argRows(v) != rows || EvalContext::argCols(v) != cols) return err(ErrorCode::Value);
    }
    double s = 0;
    // Past the used part of the sheet every product has an empty factor.
    int usedR = rows, usedC = cols;
    for (const Value &v : a)
        if (v.isRange()) { usedR = std::min(usedR, ctx.usedRows(v)); usedC = std::min(usedC, ctx.usedCols(v)); }
    for (int i = 0; i < usedR; ++i)
        for (int j = 0; j < usedC; ++j) {
            double p = 1;
            for (const Value &v : a) {
                const Value x = ctx.elementAt(v, i, j);
                if (x.isError()) return x;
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
Value fRound(EvalContext &ctx, Args a) { FN_NUM(0, x); FN_NUM(1, d); return num(roundHalfAway(x, int(std::trunc(d)))); }
Value fRoundUp(EvalContext &ctx, Args a) { FN_NUM(0, x); FN_NUM(1, d); return num(roundDir(x, int(std::trunc(d)), true)); }
Value fRoundDown(EvalContext &ctx, Args a) { FN_NUM(0, x); FN_NUM(1, d); return num(roundDir(x, int(std::trunc(d)), false)); }
Value fTrunc(EvalContext &ctx, Args a) { FN_NUM(0, x); FN_NUM(1, d); return num(roundDir(x, int(std::trunc(d)), false)); }
Value fInt(EvalContext &ctx, Args a) { FN_NUM(0, x); return num(std::floor(x)); }
Value fMod(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, y);
    if (y == 0) return err(ErrorCode::Div0);
    double r = x - y * std::floor(x / y);
    if (std::fabs(r) < 1e-15 * std::fabs(x)) r = 0;
    return num(r);
}
Value fQuotient(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, y);
    if (y == 0) return err(ErrorCode::Div0);
    return num(std::trunc(x / y));
}
Value fPower(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, y);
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
    if (b == 1) return err(ErrorCode::Div0);
    return num(std::log(x) / std::log(b));
}
Value fSign(EvalContext &ctx, Args a) { FN_NUM(0, x); return num(x > 0 ? 1 : (x < 0 ? -1 : 0)); }

Value ceilingFloor(EvalContext &ctx, Args a, bool ceil)
{
    FN_NUM(0, x); FN_NUM_OR(1, sig, x < 0 && a.size() < 2 ? -1 : 1);
    if (sig == 0 && !ceil && x != 0) return err(ErrorCode::Div0);
    if (x == 0 || sig == 0) return num(0);
    if (x > 0 && sig < 0) return err(ErrorCode::Num);
    const double q = x / sig;
    const double qr = std::round(q);
    const double base = std::fabs(q - qr) < 1e-12 ? qr : (ceil ? std::ceil(q) : std::floor(q));
    return num(base * sig);
}
Value fCeiling(EvalContext &ctx, Args a) { return ceilingFloor(ctx, a, true); }
Value fFloor(EvalContext &ctx, Args a) { return ceilingFloor(ctx, a, false); }
Value fMround(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, m);
    if (m == 0) return num(0);
    if ((x > 0 && m < 0) || (x < 0 && m > 0)) return err(ErrorCode::Num);
    return num(roundHalfAway(x / m, 0) * m);
}
Value fEven(EvalContext &ctx, Args a)
{
    FN_NUM(0, x);
    const double c = std::ceil(std::fabs(x) / 2 - 1e-12) * 2;
    return num(std::copysign(c, x));
}
Value fOdd(EvalContext &ctx, Args a)
{
    FN_NUM(0, x);
    double c = std::ceil(std::fabs(x) - 1e-12);
    if (std::fmod(c, 2) == 0) c += 1;
    return num(x < 0 ? -c : c);
}
Value fFact(EvalContext &ctx, Args a)
{
    FN_NUM(0, x);
    if (x < 0) return err(ErrorCode::Num);
    const int n = int(std::floor(x));
    if (n > 170) return err(ErrorCode::Num);
    double r = 1;
    for (int i = 2; i <= n; ++i) r *= i;
    return num(r);
}
double combin(double n, double k)
{
    double r = 1;
    k = std::min(k, n - k);
    for (int i = 1; i <= int(k); ++i) r = r * (n - k + i) / i;
    return std::round(r);
}
Value fCombin(EvalContext &ctx, Args a)
{
    FN_NUM(0, n); FN_NUM(1, k);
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
    for (int i = 0; i < int(k); ++i) r *= (n - i);
    return num(r);
}
Value gcdLcm(EvalContext &ctx, Args a, bool gcd)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a, v, e)) return e;
    long long acc = gcd ? 0 : 1;
    for (double d : v) {
        if (d < 0) return err(ErrorCode::Num);
        const long long x = (long long)std::floor(d);
        if (gcd) acc = std::gcd(acc, x);
        else {
            if (x == 0) return num(0);
            acc = std::lcm(acc, x);
        }
    }
    return num(double(acc));
}
Value fGcd(EvalContext &ctx, Args a) { return gcdLcm(ctx, a, true); }
Value fLcm(EvalContext &ctx, Args a) { return gcdLcm(ctx, a, false); }
Value fRand(EvalContext &ctx, Args) { return num(ctx.random()); }
Value fRandBetween(EvalContext &ctx, Args a)
{
    FN_NUM(0, lo); FN_NUM(1, hi);
    lo = std::ceil(lo); hi = std::floor(hi);
    if (lo > hi) return err(ErrorCode::Num);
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
    if (!range.isRange() && !range.isArray()) return err(ErrorCode::Value);
    const Criterion c(ctx.scalar(crit));
    double s = 0;
    long n = 0;
    const int rows = EvalContext::argRows(range), cols = EvalContext::argCols(range);
    const bool emptyCanMatch = c.matches(Value());
    auto visit = [&](int i, int j, const Value &v) -> bool {
        if (!c.matches(v)) return true;
        const Value sv = sumRange ? ctx.elementAt(*sumRange, i, j) : v;
        if (sv.isError()) { s = NAN; return false; }
        if (sv.isNumber()) { s += sv.number; ++n; }
        return true;
    };
    if (emptyCanMatch || !range.isRange()) {
        const Value &values = sumRange ? *sumRange : range;
        const int lastR = std::min(rows, ctx.usedRows(values)), lastC = std::min(cols, ctx.usedCols(values));
        for (int i = 0; i < lastR; ++i)
            for (int j = 0; j < lastC; ++j)
                if (!visit(i, j, ctx.elementAt(range, i, j))) return err(ErrorCode::Value);
    } else {
        bool ok = true;
        ctx.forEachCell(range.range, [&](int r, int cc, const Value &v) {
            if (ok) ok = visit(r - range.range.r1, cc - range.range.c1, v);
        });
        if (!ok) return err(ErrorCode::Value);
    }
    if (std::isnan(s)) return err(ErrorCode::Value);
    if (average) return n == 0 ? err(ErrorCode::Div0) : num(s / n);
    return num(s);
}
// The values range takes the shape of the criteria range from its top-left cell.
Value shapedLike(const Value &values, const Value &range)
{
    if (!values.isRange() || !range.isRange()) return values;
    RangeRef r = values.range;
    r.r2 = std::min(r.r1 + range.range.rows() - 1, kMaxRowsForFunctions - 1);
    r.c2 = std::min(r.c1 + range.range.cols() - 1, kMaxColsForFunctions - 1);
    return Value::fromRange(r);
}
Value conditionalSumArgs(EvalContext &ctx, Args a, bool average)
{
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
    if (pairs.size() % 2 != 0 || pairs.empty()) return err(ErrorCode::Value);
    const Value &first = pairs[0];
    const int rows = EvalContext::argRows(first), cols = EvalContext::argCols(first);
    if (target && (EvalContext::argRows(*target) != rows || EvalContext::argCols(*target) != cols)) return err(ErrorCode::Value);
    std::vector<Criterion> crits;
    for (std::size_t k = 0; k < pairs.size(); k += 2) {
        if (EvalContext::argRows(pairs[k]) != rows || EvalContext::argCols(pairs[k]) != cols) return err(ErrorCode::Value);
        crits.emplace_back(ctx.scalar(pairs[k + 1]));
    }
    // Candidate cells: restrict to the non-empty cells of the first range unless empties can match.
    double s = 0;
    long n = 0;
    // Empty cells add nothing to a sum or average; a count may match them, so it looks at every cell.
    const int lastR = mode == 1 ? rows : std::min(rows, ctx.usedRows(*target));
    const int lastC = mode == 1 ? cols : std::min(cols, ctx.usedCols(*target));
    if (mode == 1 && (long long)rows * cols > 20'000'000) return err(ErrorCode::Num);
    for (int i = 0; i < lastR; ++i)
        for (int j = 0; j < lastC; ++j) {
            bool all = true;
            for (std::size_t k = 0; k < crits.size() && all; ++k)
                all = crits[k].matches(ctx.elementAt(pairs[2 * k], i, j));
            if (!all) continue;
            if (mode == 1) { ++n; continue; }
            const Value v = ctx.elementAt(*target, i, j);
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

Value fRoman(EvalContext &ctx, Args a)
{
    FN_NUM(0, x);
    if (x < 0 || x > 3999) return err(ErrorCode::Value);
    int n = int(x);
    static const int vals[] = {1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1};
    static const char *syms[] = {"M", "CM", "D", "CD", "C", "XC", "L", "XL", "X", "IX", "V", "IV", "I"};
    QString out;
    for (int i = 0; i < 13; ++i)
        while (n >= vals[i]) { out += QLatin1String(syms[i]); n -= vals[i]; }
    return Value::fromText(out);
}

Value baseConvert(EvalContext &ctx, Args a, int base, bool toDecimal)
{
    if (toDecimal) {
        FN_TEXT(0, t);
        if (t.size() > 10) return err(ErrorCode::Num);
        bool ok = false;
        long long v = t.isEmpty() ? 0 : t.toLongLong(&ok, base);
        if (!t.isEmpty() && !ok) return err(ErrorCode::Num);
        // Ten digits hold a two's complement negative number.
        const long long span = base == 2 ? (1LL << 10) : base == 8 ? (1LL << 30) : (1LL << 40);
        if (t.size() == 10 && v >= span / 2) v -= span;
        return num(double(v));
    }
    FN_NUM(0, x);
    FN_NUM_OR(1, places, 0);
    const long long span = base == 2 ? (1LL << 10) : base == 8 ? (1LL << 30) : (1LL << 40);
    long long v = (long long)std::trunc(x);
    if (v < -span / 2 || v >= span / 2) return err(ErrorCode::Num);
    if (v < 0) v += span;
    QString s = QString::number(v, base).toUpper();
    if (a.size() > 1 && x >= 0) {
        if (places < s.size() || places > 10) return err(ErrorCode::Num);
        s = s.rightJustified(int(places), u'0');
    }
    return Value::fromText(s);
}
Value fBin2Dec(EvalContext &ctx, Args a) { return baseConvert(ctx, a, 2, true); }
Value fOct2Dec(EvalContext &ctx, Args a) { return baseConvert(ctx, a, 8, true); }
Value fHex2Dec(EvalContext &ctx, Args a) { return baseConvert(ctx, a, 16, true); }
Value fDec2Bin(EvalContext &ctx, Args a) { return baseConvert(ctx, a, 2, false); }
Value fDec2Oct(EvalContext &ctx, Args a) { return baseConvert(ctx, a, 8, false); }
Value fDec2Hex(EvalContext &ctx, Args a) { return baseConvert(ctx, a, 16, false); }

const FunctionInfo kMath[] = {
    {"SUM", 1, -1, fSum},
    {"PRODUCT", 1, -1, fProduct},
    {"SUMSQ", 1, -1, fSumSq},
    {"SUMPRODUCT", 1, -1, fSumProduct, "a", "array1, [array2], ...", "Multiplies the arrays element by element and adds up the products."},
    {"ABS", 1, 1, fAbs},
    {"SQRT", 1, 1, fSqrt},
    {"SQRTPI", 1, 1, fSqrtPi},
    {"PI", 0, 0, fPi},
    {"ROUND", 2, 2, fRound},
    {"ROUNDUP", 2, 2, fRoundUp},
    {"ROUNDDOWN", 2, 2, fRoundDown},
    {"TRUNC", 1, 2, fTrunc},
    {"INT", 1, 1, fInt},
    {"MOD", 2, 2, fMod},
    {"QUOTIENT", 2, 2, fQuotient},
    {"POWER", 2, 2, fPower},
    {"EXP", 1, 1, fExp},
    {"LN", 1, 1, fLn},
    {"LOG", 1, 2, fLog},
    {"LOG10", 1, 1, fLog10},
    {"SIGN", 1, 1, fSign},
    {"CEILING", 1, 2, fCeiling},
    {"FLOOR", 1, 2, fFloor},
    {"MROUND", 2, 2, fMround},
    {"EVEN", 1, 1, fEven},
    {"ODD", 1, 1, fOdd},
    {"FACT", 1, 1, fFact},
    {"COMBIN", 2, 2, fCombin},
    {"PERMUT", 2, 2, fPermut},
    {"GCD", 1, -1, fGcd},
    {"LCM", 1, -1, fLcm},
    {"RAND", 0, 0, fRand, nullptr, nullptr, nullptr, FnVolatile},
    {"RANDBETWEEN", 2, 2, fRandBetween, nullptr, nullptr, nullptr, FnVolatile},
    {"SIN", 1, 1, fSin},
    {"COS", 1, 1, fCos},
    {"TAN", 1, 1, fTan},
    {"ASIN", 1, 1, fAsin},
    {"ACOS", 1, 1, fAcos},
    {"ATAN", 1, 1, fAtan},
    {"ATAN2", 2, 2, fAtan2},
    {"SINH", 1, 1, fSinh},
    {"COSH", 1, 1, fCosh},
    {"TANH", 1, 1, fTanh},
    {"ASINH", 1, 1, fAsinh},
    {"ACOSH", 1, 1, fAcosh},
    {"ATANH", 1, 1, fAtanh},
    {"DEGREES", 1, 1, fDegrees},
    {"RADIANS", 1, 1, fRadians},
    {"SUMIF", 2, 3, fSumIf},
    {"SUMIFS", 3, -1, fSumIfs},
    {"AVERAGEIF", 2, 3, fAverageIf},
    {"AVERAGEIFS", 3, -1, fAverageIfs},
    {"COUNTIFS", 2, -1, fCountIfs},
    {"ROMAN", 1, 2, fRoman},
    {"BIN2DEC", 1, 1, fBin2Dec},
    {"OCT2DEC", 1, 1, fOct2Dec},
    {"HEX2DEC", 1, 1, fHex2Dec},
    {"DEC2BIN", 1, 2, fDec2Bin},
    {"DEC2OCT", 1, 2, fDec2Oct},
    {"DEC2HEX", 1, 2, fDec2Hex},
};

} // namespace

std::span<const FunctionInfo> mathFunctions() { return kMath; }

} // namespace orvane::engine::fn
