#pragma once
// Special functions behind the statistical functions: the normal integral,
// incomplete gamma and beta ratios, the densities they are built from, and a
// bracketing root finder for inverse distributions. Results that cannot be
// computed (no convergence within the iteration caps) come back as NaN, which
// the callers turn into #NUM!.
#include <functional>

namespace orvane::engine::special {

// Standard normal: distribution, upper tail, density and inverse.
double normCdf(double z);
double normUpper(double z); // 1 - normCdf(z) without cancellation
double normPdf(double z);
double normInv(double p);   // 0 < p < 1

// Densities in a form that keeps full relative precision for large
// arguments (saddle-point expansion with Stirling's correction term).
// Binomial: C(n, x) p^x q^(n-x) with q = 1 - p given separately; n and x
// may be fractional, as the beta density needs.
double binomPmf(double x, double n, double p, double q);
// Poisson: lambda^x e^-lambda / Gamma(x + 1); x may be fractional.
double poissonPmf(double x, double lambda);

// Regularized incomplete gamma: P(a, x) and Q(a, x) = 1 - P(a, x).
struct Tails { double lower, upper; };
Tails gammaInc(double a, double x);
// Regularized incomplete beta I_x(a, b) and its complement; y = 1 - x is
// passed separately so callers that know it exactly keep its precision.
Tails betaInc(double x, double y, double a, double b);

// Student's t with (possibly fractional) df: both tails at t.
Tails studentT(double t, double df);
double studentTPdf(double t, double df);
// Fisher's F distribution: both tails at x >= 0.
Tails fisherF(double x, double df1, double df2);
double fisherFPdf(double x, double df1, double df2);
// Gamma density with shape a and scale b, x > 0.
double gammaPdf(double x, double a, double b);
// Beta density on (0, 1).
double betaPdf(double x, double a, double b);

// A root of the monotone function f on [lo, hi] (Brent's method). When
// `growHi` is set, hi is doubled until f changes sign. NaN when f has no
// sign change in the bracket or the iteration cap is reached.
double solveMonotone(const std::function<double(double)> &f, double lo, double hi, bool growHi = false);

} // namespace orvane::engine::special
