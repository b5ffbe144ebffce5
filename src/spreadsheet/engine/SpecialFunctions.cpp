#include "SpecialFunctions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace orvane::engine::special {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLnSqrt2Pi = 0.918938533204672741780329736406; // log(sqrt(2 pi))
constexpr double kTiny = 1e-300;
constexpr long kMaxSeriesTerms = 5'000'000;

// log(Gamma(n + 1)) - log(sqrt(2 pi n) (n / e)^n): the error of Stirling's
// formula, small and smooth for large n.
double stirlingError(double n)
{
    if (n <= 15) {
        const long double ln = n;
        return double(std::lgamma(ln + 1) - (ln + 0.5L) * std::log(ln) + ln - (long double)kLnSqrt2Pi);
    }
    const double s0 = 1.0 / 12, s1 = 1.0 / 360, s2 = 1.0 / 1260, s3 = 1.0 / 1680, s4 = 1.0 / 1188;
    const double nn = n * n;
    if (n > 500) return (s0 - s1 / nn) / n;
    if (n > 80) return (s0 - (s1 - s2 / nn) / nn) / n;
    if (n > 35) return (s0 - (s1 - (s2 - s3 / nn) / nn) / nn) / n;
    return (s0 - (s1 - (s2 - (s3 - s4 / nn) / nn) / nn) / nn) / n;
}

// x log(x / m) + m - x, computed without cancellation when x is close to m.
double deviance(double x, double m)
{
    if (std::fabs(x - m) < 0.1 * (x + m)) {
        double v = (x - m) / (x + m);
        double s = (x - m) * v;
        double term = 2 * x * v;
        v *= v;
        for (int j = 1; j < 1000; ++j) {
            term *= v;
            const double next = s + term / (2 * j + 1);
            if (next == s) return next;
            s = next;
        }
        return s;
    }
    return x * std::log(x / m) + m - x;
}

// One step of the modified Lentz method for a continued fraction
// b0 + a1/(b1 + a2/(b2 + ...)): takes the next partial numerator and
// denominator and gives the factor the running value is multiplied by.
struct Lentz {
    double c, d;
    double step(double an, double bn)
    {
        d = an * d + bn;
        if (std::fabs(d) < kTiny) d = kTiny;
        c = bn + an / c;
        if (std::fabs(c) < kTiny) c = kTiny;
        d = 1 / d;
        return d * c;
    }
};

// Continued fraction for the upper incomplete gamma ratio (modified Lentz).
double gammaContinuedFraction(double a, double x)
{
    double b = x + 1 - a;
    Lentz lentz{1 / kTiny, 1 / b};
    double h = lentz.d;
    for (long i = 1; i < kMaxSeriesTerms; ++i) {
        b += 2;
        const double del = lentz.step(-double(i) * (double(i) - a), b);
        h *= del;
        if (std::fabs(del - 1) < DBL_EPSILON) return h;
    }
    return NAN;
}

// Continued fraction for the incomplete beta ratio (modified Lentz).
double betaContinuedFraction(double x, double a, double b)
{
    const double qab = a + b, qap = a + 1, qam = a - 1;
    double d = 1 - qab * x / qap;
    if (std::fabs(d) < kTiny) d = kTiny;
    Lentz lentz{1, 1 / d};
    double h = lentz.d;
    for (long m = 1; m < kMaxSeriesTerms; ++m) {
        const double m2 = 2.0 * double(m), dm = double(m);
        h *= lentz.step(dm * (b - dm) * x / ((qam + m2) * (a + m2)), 1);
        const double del = lentz.step(-(a + dm) * (qab + dm) * x / ((a + m2) * (qap + m2)), 1);
        h *= del;
        if (std::fabs(del - 1) < DBL_EPSILON) return h;
    }
    return NAN;
}

} // namespace

double normCdf(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }
double normUpper(double z) { return 0.5 * std::erfc(z / std::sqrt(2.0)); }
double normPdf(double z) { return std::exp(-0.5 * z * z) / std::sqrt(2 * kPi); }

// Acklam's rational approximation, refined by one Halley step on the exact
// distribution function (the approximation alone is good to about 1e-9).
double normInv(double p)
{
    if (!(p > 0 && p < 1)) return NAN;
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
        const double q = std::sqrt(-2 * std::log1p(-p));
        x = -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) / ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
    } else {
        const double q = p - 0.5, r = q * q;
        x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q / (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
    }
    // The step works on the tail that p is in, so both ends keep their precision.
    const double e = p < 0.5 ? normCdf(x) - p : (1 - p) - normUpper(x);
    const double u = e * std::sqrt(2 * kPi) * std::exp(x * x / 2);
    return x - u / (1 + x * u / 2);
}

double binomPmf(double x, double n, double p, double q)
{
    if (p == 0) return x == 0 ? 1 : 0;
    if (q == 0) return x == n ? 1 : 0;
    if (x < 0 || x > n) return 0;
    if (x == 0) {
        if (n == 0) return 1;
        return std::exp(p < 0.1 ? -deviance(n, n * q) - n * p : n * std::log(q));
    }
    if (x == n)
        return std::exp(q < 0.1 ? -deviance(n, n * p) - n * q : n * std::log(p));
    const double lc = stirlingError(n) - stirlingError(x) - stirlingError(n - x) - deviance(x, n * p) - deviance(n - x, n * q);
    const double lf = 2 * kLnSqrt2Pi + std::log(x) + std::log1p(-x / n);
    return std::exp(lc - 0.5 * lf);
}

double poissonPmf(double x, double lambda)
{
    if (lambda == 0) return x == 0 ? 1 : 0;
    if (x < 0) return 0;
    if (x == 0) return std::exp(-lambda);
    return std::exp(-stirlingError(x) - deviance(x, lambda)) / std::sqrt(2 * kPi * x);
}

Tails gammaInc(double a, double x)
{
    if (!(a > 0) || std::isnan(x)) return {NAN, NAN};
    if (x <= 0) return {0, 1};
    if (std::isinf(x)) return {1, 0};
    // x^a e^-x / Gamma(a + 1), the factor both expansions share.
    const double front = poissonPmf(a, x);
    if (x < a + 1) {
        double term = 1, sum = 1;
        for (long n = 1;; ++n) {
            if (n >= kMaxSeriesTerms) return {NAN, NAN};
            term *= x / (a + double(n));
            sum += term;
            if (term < sum * 1e-17) break;
        }
        const double lower = front * sum;
        return {lower, 1 - lower};
    }
    const double cf = gammaContinuedFraction(a, x);
    if (std::isnan(cf)) return {NAN, NAN};
    const double upper = a * front * cf;
    return {1 - upper, upper};
}

Tails betaInc(double x, double y, double a, double b)
{
    if (!(a > 0 && b > 0) || std::isnan(x) || std::isnan(y)) return {NAN, NAN};
    if (x <= 0) return {0, 1};
    if (y <= 0) return {1, 0};
    // The fraction converges fast below the mean; above it use the mirror image.
    if (x > (a + 1) / (a + b + 2)) {
        const Tails t = betaInc(y, x, b, a);
        return {t.upper, t.lower};
    }
    const double cf = betaContinuedFraction(x, a, b);
    if (std::isnan(cf)) return {NAN, NAN};
    // x^a y^b / (a B(a, b)), written through the binomial term to stay exact for large a, b.
    const double front = binomPmf(a, a + b, x, y) * (b / (a + b));
    const double lower = front * cf;
    return {lower, 1 - lower};
}

Tails studentT(double t, double df)
{
    if (std::isnan(t) || !(df > 0)) return {NAN, NAN};
    const double r = t / std::sqrt(df);
    double far, near;
    if (std::fabs(r) > 1e100) {
        // So far out the density is c |t|^-(df+1) to double precision; its
        // integral is the tail (1 / (1 + r^2) itself would underflow).
        far = std::exp(std::lgamma((df + 1) / 2) - std::lgamma(df / 2) - 0.5 * std::log(df * kPi)
                       + (df - 1) / 2 * std::log(df) - df * std::log(std::fabs(t)));
        near = 1 - far;
    } else {
        const double r2 = r * r, x = 1 / (1 + r2), y = r2 / (1 + r2);
        // The tail beyond |t| is I_x(df/2, 1/2) / 2.
        const Tails bt = betaInc(x, y, df / 2, 0.5);
        far = bt.lower / 2;
        near = 0.5 + bt.upper / 2;
    }
    return t >= 0 ? Tails{near, far} : Tails{far, near};
}

double studentTPdf(double t, double df)
{
    const double c = std::exp(std::lgamma((df + 1) / 2) - std::lgamma(df / 2)) / std::sqrt(df * kPi);
    return c * std::exp(-(df + 1) / 2 * std::log1p(t * t / df));
}

Tails fisherF(double x, double df1, double df2)
{
    if (std::isnan(x) || !(df1 > 0 && df2 > 0)) return {NAN, NAN};
    if (x <= 0) return {0, 1};
    if (std::isinf(x)) return {1, 0};
    const double s = df1 * x + df2;
    return betaInc(df1 * x / s, df2 / s, df1 / 2, df2 / 2);
}

double fisherFPdf(double x, double df1, double df2)
{
    if (x == 0) return df1 < 2 ? INFINITY : df1 == 2 ? 1 : 0;
    const double a = df1 / 2, b = df2 / 2, s = df1 * x + df2;
    return a * b / (a + b) * binomPmf(a, a + b, df1 * x / s, df2 / s) / x;
}

double gammaPdf(double x, double a, double b)
{
    if (x == 0) return a < 1 ? INFINITY : a == 1 ? 1 / b : 0;
    if (a < 1) return a / x * poissonPmf(a, x / b);
    return poissonPmf(a - 1, x / b) / b;
}

double betaPdf(double x, double a, double b)
{
    if (x == 0) return a < 1 ? INFINITY : a == 1 ? b : 0;
    if (x == 1) return b < 1 ? INFINITY : b == 1 ? a : 0;
    const double y = 1 - x;
    return a * b / (a + b) * binomPmf(a, a + b, x, y) / (x * y);
}

double solveMonotone(const std::function<double(double)> &f, double lo, double hi, bool growHi)
{
    double a = lo, b = hi;
    double fa = f(a), fb = f(b);
    if (std::isnan(fa) || std::isnan(fb)) return NAN;
    // Signs are compared, not multiplied: products of tiny tails underflow.
    auto sameSign = [](double u, double v) { return (u > 0 && v > 0) || (u < 0 && v < 0); };
    for (int i = 0; growHi && i < 2100 && sameSign(fa, fb); ++i) {
        a = b; fa = fb;
        b *= 2;
        if (!std::isfinite(b)) return NAN;
        fb = f(b);
        if (std::isnan(fb)) return NAN;
    }
    if (fa == 0) return a;
    if (fb == 0) return b;
    if ((fa > 0) == (fb > 0)) return NAN;

    // Brent: inverse quadratic interpolation or secant steps, bisection
    // whenever they do not shrink the bracket fast enough.
    double c = a, fc = fa, d = b - a, e = d;
    for (int iter = 0; iter < 3000; ++iter) {
        if ((fb > 0) == (fc > 0)) { c = a; fc = fa; d = e = b - a; }
        if (std::fabs(fc) < std::fabs(fb)) { a = b; b = c; c = a; fa = fb; fb = fc; fc = fa; }
        const double tol = 2 * DBL_EPSILON * std::fabs(b) + 1e-307;
        const double xm = 0.5 * (c - b);
        if (std::fabs(xm) <= tol || fb == 0) return b;
        if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb)) {
            const double s = fb / fa;
            double p, q;
            if (a == c) {
                p = 2 * xm * s;
                q = 1 - s;
            } else {
                const double qq = fa / fc, r = fb / fc;
                p = s * (2 * xm * qq * (qq - r) - (b - a) * (r - 1));
                q = (qq - 1) * (r - 1) * (s - 1);
            }
            if (p > 0) q = -q;
            p = std::fabs(p);
            if (2 * p < std::min(3 * xm * q - std::fabs(tol * q), std::fabs(e * q))) { e = d; d = p / q; }
            else { d = xm; e = d; }
        } else {
            d = xm; e = d;
        }
        a = b; fa = fb;
        b += std::fabs(d) > tol ? d : std::copysign(tol, xm);
        fb = f(b);
        if (std::isnan(fb)) return NAN;
    }
    return NAN;
}

} // namespace orvane::engine::special
