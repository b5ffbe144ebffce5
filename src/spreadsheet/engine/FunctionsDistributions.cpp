// Probability distributions and statistical tests.
#include "FunctionHelpers.h"
#include "SpecialFunctions.h"

#include <algorithm>

namespace orvane::engine::fn {

namespace {

using special::Tails;

// Degrees of freedom above this are rejected with #NUM!; tDf and chiDf accept the value itself
// (<=), while fDfs requires both values to stay below it (<).
constexpr double kMaxDf = 1e10;

// Degrees of freedom and counts are whole numbers: fractions are dropped.
double whole(double x) { return std::trunc(x); }

// x such that the distribution with the given tails reaches lowerP below it
// (upperP = 1 - lowerP above it); the search works on the smaller tail so
// both ends keep their precision. The support starts at 0 and is unbounded.
double quantileOnHalfLine(const std::function<Tails(double)> &tails, double lowerP, double upperP, double guess)
{
    // Both searches rise with x: the lower tail grows with x, and upperP minus the upper tail
    // grows as the upper tail shrinks. For example, lowerP 0.999 and upperP 0.001 take the second
    // branch and aim the upper tail at 0.001.
    if (lowerP <= upperP)
        return special::solveMonotone([&](double x) { return tails(x).lower - lowerP; }, 0, guess, true);
    return special::solveMonotone([&](double x) { return upperP - tails(x).upper; }, 0, guess, true);
}

// --- Student's t ---

bool tDf(double &df)
{
    // Truncation turns 2.9 into 2, and 0.5 into 0, which fails the range check; NaN fails both
    // comparisons and is rejected.
    df = whole(df);
    return df >= 1 && df <= kMaxDf;
}
// t >= 0 with the upper tail q (q <= 0.5).
double tUpperQuantile(double q, double df)
{
    // The t distribution has half its mass above 0, so an upper tail of 0.5 puts t at 0. Every
    // caller passes q <= 0.5: fTInv passes p or 1 - p, whichever is below one half, fTInv2T passes
    // p/2, and fConfidenceT passes alpha/2.
    if (q >= 0.5) return 0;
    // Searches t from 0 upward, starting at 1, for the point whose upper tail equals q.
    return special::solveMonotone([&](double t) { return special::studentT(t, df).upper - q; }, 0, 1, true);
}
Value fTDist(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, df); FN_BOOL_OR(2, cumulative, false);
    if (!tDf(df)) return err(ErrorCode::Num);
    // The cumulative form returns the lower tail at x. x may be negative here, unlike in the
    // tail-only variants below.
    return num(cumulative ? special::studentT(x, df).lower : special::studentTPdf(x, df));
}
Value fTDist2T(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, df);
    if (x < 0 || !tDf(df)) return err(ErrorCode::Num);
    // Requiring x >= 0 keeps the upper tail at or below 0.5, so doubling it gives the two-sided
    // probability. The min keeps the result at most 1; at x = 0 it is exactly 1.
    return num(std::min(1.0, 2 * special::studentT(x, df).upper));
}
Value fTDistRT(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, df);
    if (!tDf(df)) return err(ErrorCode::Num);
    return num(special::studentT(x, df).upper);
}
Value fTDistLegacy(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, df); FN_NUM(2, tails);
    // Truncation makes 1.7 count as one tail; after it, only 1 and 2 pass the check.
    tails = whole(tails);
    if (x < 0 || !tDf(df) || (tails != 1 && tails != 2)) return err(ErrorCode::Num);
    // tails multiplies the upper tail, so 1 gives the one-tailed probability and 2 the two-tailed
    // one, capped at 1.
    return num(std::min(1.0, tails * special::studentT(x, df).upper));
}
Value fTInv(EvalContext &ctx, Args a)
{
    FN_NUM(0, p); FN_NUM(1, df);
    if (p <= 0 || p >= 1 || !tDf(df)) return err(ErrorCode::Num);
    // Uses symmetry: p = 0.025 returns minus the point with upper tail 0.025, and p = 0.975
    // returns the same point positive. p = 0.5 goes to the second branch with q = 0.5 and gives 0.
    return num(p < 0.5 ? -tUpperQuantile(p, df) : tUpperQuantile(1 - p, df));
}
Value fTInv2T(EvalContext &ctx, Args a)
{
    FN_NUM(0, p); FN_NUM(1, df);
    if (p <= 0 || p > 1 || !tDf(df)) return err(ErrorCode::Num);
    // p is the two-sided total, so half of it goes to each tail. For example, p = 0.05 searches
    // for an upper tail of 0.025. p = 1 gives q = 0.5 and the result 0.
    return num(tUpperQuantile(p / 2, df));
}

// --- chi-squared ---

bool chiDf(double &df)
{
    // Uses the same truncation and range as tDf.
    df = whole(df);
    return df >= 1 && df <= kMaxDf;
}
// Chi-squared with df degrees is a gamma with shape df/2 and scale 2, so both tails come from the
// regularized incomplete gamma at (df/2, x/2). For example, df = 4 and x = 6 evaluate gammaInc(2,
// 3).
Tails chiTails(double x, double df) { return special::gammaInc(df / 2, x / 2); }
Value fChiSqDist(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, df); FN_BOOL_OR(2, cumulative, false);
    if (x < 0 || !chiDf(df)) return err(ErrorCode::Num);
    // The density is the gamma density with shape df/2 and scale 2, matching chiTails.
    return num(cumulative ? chiTails(x, df).lower : special::gammaPdf(x, df / 2, 2));
}
Value fChiSqDistRT(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, df);
    if (x < 0 || !chiDf(df)) return err(ErrorCode::Num);
    return num(chiTails(x, df).upper);
}
Value chiSqQuantile(double lowerP, double upperP, double df)
{
    // A zero lower tail is the start of the support, 0. This check runs before the next one, so
    // CHISQ.INV.RT with p = 1 returns 0 rather than #NUM!.
    if (lowerP == 0) return num(0);
    // An upper tail of 0 (p = 1 for CHISQ.INV) has no finite quantile.
    if (upperP <= 0) return err(ErrorCode::Num);
    // The search starts at max(1, df), since df is the mean of the distribution.
    return num(quantileOnHalfLine([df](double x) { return chiTails(x, df); }, lowerP, upperP, std::max(1.0, df)));
}
Value fChiSqInv(EvalContext &ctx, Args a)
{
    FN_NUM(0, p); FN_NUM(1, df);
    if (p < 0 || p > 1 || !chiDf(df)) return err(ErrorCode::Num);
    // The left-tailed inverse passes p as the lower tail.
    return chiSqQuantile(p, 1 - p, df);
}
Value fChiSqInvRT(EvalContext &ctx, Args a)
{
    FN_NUM(0, p); FN_NUM(1, df);
    if (p < 0 || p > 1 || !chiDf(df)) return err(ErrorCode::Num);
    // The right-tailed inverse swaps the roles and passes p as the upper tail.
    return chiSqQuantile(1 - p, p, df);
}

// --- F ---

bool fDfs(double &df1, double &df2)
{
    df1 = whole(df1);
    df2 = whole(df2);
    // Unlike tDf and chiDf, both bounds here are strict, so exactly kMaxDf is rejected.
    return df1 >= 1 && df2 >= 1 && df1 < kMaxDf && df2 < kMaxDf;
}
Value fFDist(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, df1); FN_NUM(2, df2); FN_BOOL_OR(3, cumulative, false);
    if (x < 0 || !fDfs(df1, df2)) return err(ErrorCode::Num);
    return num(cumulative ? special::fisherF(x, df1, df2).lower : special::fisherFPdf(x, df1, df2));
}
Value fFDistRT(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, df1); FN_NUM(2, df2);
    if (x < 0 || !fDfs(df1, df2)) return err(ErrorCode::Num);
    return num(special::fisherF(x, df1, df2).upper);
}
Value fQuantile(double lowerP, double upperP, double df1, double df2)
{
    // Same edge handling as chiSqQuantile: a zero lower tail gives 0, and a zero upper tail gives
    // #NUM!.
    if (lowerP == 0) return num(0);
    if (upperP <= 0) return err(ErrorCode::Num);
    // df1 and df2 are captured by value. The search starts at 1.
    return num(quantileOnHalfLine([=](double x) { return special::fisherF(x, df1, df2); }, lowerP, upperP, 1));
}
Value fFInv(EvalContext &ctx, Args a)
{
    FN_NUM(0, p); FN_NUM(1, df1); FN_NUM(2, df2);
    if (p < 0 || p > 1 || !fDfs(df1, df2)) return err(ErrorCode::Num);
    return fQuantile(p, 1 - p, df1, df2);
}
Value fFInvRT(EvalContext &ctx, Args a)
{
    FN_NUM(0, p); FN_NUM(1, df1); FN_NUM(2, df2);
    if (p < 0 || p > 1 || !fDfs(df1, df2)) return err(ErrorCode::Num);
    return fQuantile(1 - p, p, df1, df2);
}

// --- binomial family ---

double binomCdf(double k, double n, double p)
{
    // With n trials there are never more than n successes, so the CDF is 1 there.
    if (k >= n) return 1;
    return special::betaInc(1 - p, p, n - k, k + 1).lower;
}
Value fBinomDist(EvalContext &ctx, Args a)
{
    FN_NUM(0, k); FN_NUM(1, n); FN_NUM(2, p); FN_BOOL_OR(3, cumulative, false);
    k = whole(k); n = whole(n);
    // A negative n is caught by k > n, because k is already known to be at least 0.
    if (k < 0 || k > n || p < 0 || p > 1) return err(ErrorCode::Num);
    // The density takes p and 1 - p as separate arguments.
    return num(cumulative ? binomCdf(k, n, p) : special::binomPmf(k, n, p, 1 - p));
}
Value fBinomDistRange(EvalContext &ctx, Args a)
{
    FN_NUM(0, n); FN_NUM(1, p); FN_NUM(2, k1);
    n = whole(n); k1 = whole(k1);
    // With no fourth argument the range is the single value k1, so the result is P(X = k1).
    double k2 = k1;
    if (has(a, 3)) { FN_NUM(3, v); k2 = whole(v); }
    if (n < 0 || p < 0 || p > 1 || k1 < 0 || k1 > n || k2 < k1 || k2 > n) return err(ErrorCode::Num);
    // Ranges of up to 10001 terms are added one by one. Longer ranges use two incomplete-beta
    // tails.
    if (k2 - k1 <= 10000) { // short ranges: add the terms, exact even far in a tail
        double s = 0;
        for (long i = 0; i <= long(k2 - k1); ++i) s += special::binomPmf(k1 + double(i), n, p, 1 - p);
        return num(s);
    }
    // P(X >= k1) = I_p(k1, n - k1 + 1); with k1 = 0 every outcome counts, so it is 1.
    const double upperFromK1 = k1 == 0 ? 1 : special::betaInc(p, 1 - p, k1, n - k1 + 1).lower;
    // Subtracts P(X >= k2 + 1) = I_p(k2 + 1, n - k2), which is 0 once k2 reaches n, leaving P(k1
    // <= X <= k2).
    return num(upperFromK1 - (k2 >= n ? 0 : special::betaInc(p, 1 - p, k2 + 1, n - k2).lower));
}
Value fBinomInv(EvalContext &ctx, Args a)
{
    FN_NUM(0, n); FN_NUM(1, p); FN_NUM(2, alpha);
    n = whole(n);
    // A negative n is #NUM!. alpha may be 0 or 1 inclusive.
    if (n < 0 || p < 0 || p > 1 || alpha < 0 || alpha > 1) return err(ErrorCode::Num);
    // The smallest k whose cumulative probability reaches alpha; a hair of
    // slack keeps exact ties (alpha = 0.5 with p = 0.5) on the lower k.
    const double target = alpha * (1 - 1e-14);
    // Up to 100000 trials, the search walks k upward and adds probabilities until the running
    // total reaches the target.
    if (n <= 100000) {
        double cum = 0;
        // alpha = 0 gives target 0, which the first term already reaches, so the result is 0. If
        // no k below n reaches the target, the answer is n.
        for (double k = 0; k < n; ++k) {
            cum += special::binomPmf(k, n, p, 1 - p);
            if (cum >= target) return num(k);
        }
        return num(n);
    }
    // Bisection keeps the rule binomCdf(lo) < target <= binomCdf(hi), so hi is always a valid
    // answer.
    double lo = 0, hi = n; // binomCdf(hi) = 1 >= target
    // Checking lo = 0 up front establishes that rule, or finishes at once when k = 0 already
    // suffices.
    if (binomCdf(lo, n, p) >= target) return num(0);
    // Stops when lo and hi are neighbours or after 200 halvings, whichever comes first.
    for (int i = 0; i < 200 && hi - lo > 1; ++i) {
        // The midpoint is floored so that every probe is a whole k.
        const double mid = std::floor((lo + hi) / 2);
        const double c = binomCdf(mid, n, p);
        // A NaN tail cannot be ordered against the target, so it becomes #NUM!.
        if (std::isnan(c)) return err(ErrorCode::Num);
        if (c >= target) hi = mid; else lo = mid;
    }
    // If 200 halvings leave a gap wider than one, there is no answer and the result is #NUM!.
    return hi - lo > 1 ? err(ErrorCode::Num) : num(hi);
}
Value negBinom(EvalContext &ctx, Args a, bool cumulative)
{
    FN_NUM(0, f); FN_NUM(1, s); FN_NUM(2, p);
    f = whole(f); s = whole(s);
    // s must be at least 1 success. f may be 0.
    if (p < 0 || p > 1 || f < 0 || s < 1) return err(ErrorCode::Num);
    // The probability of at most f failures before the s-th success is I_p(s, f + 1).
    if (cumulative) return num(special::betaInc(p, 1 - p, s, f + 1).lower);
    // Rewrites C(f+s-1, s-1) p^s (1-p)^f as s/(f+s) times the binomial term at (s, f+s). For
    // example, f = 2 and s = 3 give 3/5 × C(5,3) = 6 = C(4,2).
    return num(s / (f + s) * special::binomPmf(s, f + s, p, 1 - p));
}
Value fNegBinomDist(EvalContext &ctx, Args a)
{
    // The cumulative flag is the fourth argument.
    FN_BOOL_OR(3, cumulative, false);
    return negBinom(ctx, a, cumulative);
}
// The legacy form always returns the single-value probability.
Value fNegBinomDistLegacy(EvalContext &ctx, Args a) { return negBinom(ctx, a, false); }

// Hypergeometric: k successes in a sample of n from N holding M successes.
double hypergeomPmf(double k, double n, double M, double N)
{
    // Computes C(M,k)·C(N−M,n−k)/C(N,n) as a ratio of binomial terms that share one p. The p and q
    // powers cancel: the numerator carries p^n q^(N−n), and so does the denominator.
    const double p = n / N, q = 1 - p;
    return special::binomPmf(k, M, p, q) * special::binomPmf(n - k, N - M, p, q) / special::binomPmf(n, N, p, q);
}
double hypergeomCdf(double k, double n, double M, double N)
{
    // lo and hi are the smallest and largest possible counts of successes in the sample.
    const double lo = std::max(0.0, n - N + M), hi = std::min(n, M);
    // Once k reaches the largest possible count, the CDF is 1.
    if (k >= hi) return 1;
    // Sum the tail on the near side of the mean, where the terms fall off
    // geometrically, walking from k with the ratio of neighbouring terms.
    constexpr long kCap = 10'000'000;
    // Below the mean n·M/N, the terms are summed downward from k directly.
    if (k < n * M / N) {
        double term = hypergeomPmf(k, n, M, N), sum = 0, j = k;
        for (long steps = 0;; ++steps) {
            sum += term;
            // Stops when a term no longer changes the sum at double precision, or when j reaches
            // the lowest possible count.
            if (term <= sum * 1e-17 || j <= lo) break;
            // Past ten million steps the sum is abandoned; the NaN then reaches the caller.
            if (steps > kCap) return NAN;
            // This is the ratio P(j−1)/P(j): C(M,j−1)/C(M,j) = j/(M−j+1) times
            // C(N−M,n−j+1)/C(N−M,n−j) = (N−M−n+j)/(n−j+1).
            term *= j * (N - M - n + j) / ((M - j + 1) * (n - j + 1));
            j -= 1;
        }
        return sum;
    }
    // At or above the mean, the upper tail from k + 1 is summed and subtracted from 1. k + 1 stays
    // within the support because k < hi.
    double term = hypergeomPmf(k + 1, n, M, N), sum = 0, j = k + 1;
    for (long steps = 0;; ++steps) {
        sum += term;
        if (term <= sum * 1e-17 || j >= hi) break;
        if (steps > kCap) return NAN;
        // This is the ratio P(j+1)/P(j): (M−j)/(j+1) for the successes times (n−j)/(N−M−n+j+1) for
        // the failures.
        term *= (M - j) * (n - j) / ((j + 1) * (N - M - n + j + 1));
        j += 1;
    }
    return 1 - sum;
}
Value hypergeom(EvalContext &ctx, Args a, bool cumulative)
{
    FN_NUM(0, k); FN_NUM(1, n); FN_NUM(2, M); FN_NUM(3, N);
    k = whole(k); n = whole(n); M = whole(M); N = whole(N);
    // Zero sample sizes or zero success counts are rejected, as are n or M larger than N.
    if (N <= 0 || n <= 0 || n > N || M <= 0 || M > N) return err(ErrorCode::Num);
    // k must lie in the support. For example, N = 10, M = 3, n = 8 force at least one success, so
    // k = 0 is #NUM!.
    if (k < 0 || k > std::min(n, M) || k < std::max(0.0, n - N + M)) return err(ErrorCode::Num);
    return num(cumulative ? hypergeomCdf(k, n, M, N) : hypergeomPmf(k, n, M, N));
}
Value fHypgeomDist(EvalContext &ctx, Args a)
{
    FN_BOOL_OR(4, cumulative, false);
    return hypergeom(ctx, a, cumulative);
}
Value fHypgeomDistLegacy(EvalContext &ctx, Args a) { return hypergeom(ctx, a, false); }

Value fPoisson(EvalContext &ctx, Args a)
{
    FN_NUM(0, k); FN_NUM(1, mean); FN_BOOL_OR(2, cumulative, false);
    k = whole(k);
    if (k < 0 || mean < 0) return err(ErrorCode::Num);
    if (!cumulative) return num(special::poissonPmf(k, mean));
    // With mean 0 all the mass sits at 0, so every k >= 0 has CDF 1. This case is handled before
    // the gamma call.
    if (mean == 0) return num(1);
    // P(X <= k) equals the upper regularized incomplete gamma Q(k + 1, mean).
    return num(special::gammaInc(k + 1, mean).upper);
}

// --- gamma and beta ---

Value fGamma(EvalContext &ctx, Args a)
{
    FN_NUM(0, x);
    // Only the poles are rejected: 0 and the negative integers. Negative non-integers, such as
    // -0.5, pass through to tgamma.
    if (x <= 0 && x == std::floor(x)) return err(ErrorCode::Num);
    return num(std::tgamma(x));
}
Value fGammaLn(EvalContext &ctx, Args a)
{
    FN_NUM(0, x);
    if (x <= 0) return err(ErrorCode::Num);
    // Here every x <= 0 is rejected, not just the poles.
    return num(std::lgamma(x));
}
Value fGammaDist(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, alpha); FN_NUM(2, beta); FN_BOOL_OR(3, cumulative, false);
    if (x < 0 || alpha <= 0 || beta <= 0) return err(ErrorCode::Num);
    // beta is a scale, so the CDF is the standard gamma CDF at x/beta.
    return num(cumulative ? special::gammaInc(alpha, x / beta).lower : special::gammaPdf(x, alpha, beta));
}
Value fGammaInv(EvalContext &ctx, Args a)
{
    FN_NUM(0, p); FN_NUM(1, alpha); FN_NUM(2, beta);
    if (p < 0 || p > 1 || alpha <= 0 || beta <= 0) return err(ErrorCode::Num);
    if (p == 0) return num(0);
    // A probability of 1 has no finite quantile.
    if (p == 1) return err(ErrorCode::Num);
    // Solves for the standard gamma (scale 1), starting from its mean alpha, and then scales the
    // result by beta.
    return num(beta * quantileOnHalfLine([alpha](double x) { return special::gammaInc(alpha, x); }, p, 1 - p, std::max(1.0, alpha)));
}

// Bounds A and B of the beta functions (0 and 1 unless given).
bool betaBounds(EvalContext &ctx, Args a, std::size_t first, double &lo, double &hi, Value &error)
{
    // A and B default to 0 and 1. Each bound is read only if its own argument is present, and a
    // failed read stops with that error.
    lo = 0; hi = 1;
    if (has(a, first) && !number(ctx, a, first, lo, error)) return false;
    if (has(a, first + 1) && !number(ctx, a, first + 1, hi, error)) return false;
    return true;
}
Value betaDist(EvalContext &ctx, Args a, bool cumulative, std::size_t boundsAt)
{
    FN_NUM(0, x); FN_NUM(1, alpha); FN_NUM(2, beta);
    double lo, hi; Value e;
    if (!betaBounds(ctx, a, boundsAt, lo, hi, e)) return e;
    // lo == hi would divide by zero in w. lo > hi is rejected as well, because then every x falls
    // below lo or above hi.
    if (alpha <= 0 || beta <= 0 || x < lo || x > hi || lo == hi) return err(ErrorCode::Num);
    // y is taken from hi directly rather than as 1 − z. For example, lo = 2, hi = 6, x = 3 give w
    // = 4, z = 0.25, y = 0.75.
    const double w = hi - lo, z = (x - lo) / w, y = (hi - x) / w;
    if (cumulative) return num(special::betaInc(z, y, alpha, beta).lower);
    // Stretching [0, 1] to width w divides the density by w.
    return num(special::betaPdf(z, alpha, beta) / w);
}
Value fBetaDist(EvalContext &ctx, Args a)
{
    FN_BOOL_OR(3, cumulative, false);
    // In this form the bounds come after the cumulative flag, at positions 4 and 5.
    return betaDist(ctx, a, cumulative, 4);
}
// The legacy form is always cumulative and takes its bounds at positions 3 and 4.
Value fBetaDistLegacy(EvalContext &ctx, Args a) { return betaDist(ctx, a, true, 3); }
Value fBetaInv(EvalContext &ctx, Args a)
{
    FN_NUM(0, p); FN_NUM(1, alpha); FN_NUM(2, beta);
    double lo, hi; Value e;
    if (!betaBounds(ctx, a, 3, lo, hi, e)) return e;
    // p = 0 is rejected here, unlike in the gamma and chi-squared inverses. lo must be strictly
    // below hi.
    if (p <= 0 || p > 1 || alpha <= 0 || beta <= 0 || lo >= hi) return err(ErrorCode::Num);
    // p = 1 maps straight to the upper bound, without a search.
    if (p == 1) return num(hi);
    const double q = 1 - p;
    // As in quantileOnHalfLine, the search uses the smaller tail, this time on [0, 1], and both
    // forms rise with x.
    const double z = p <= q
        ? special::solveMonotone([&](double x) { return special::betaInc(x, 1 - x, alpha, beta).lower - p; }, 0, 1)
        : special::solveMonotone([&](double x) { return q - special::betaInc(x, 1 - x, alpha, beta).upper; }, 0, 1);
    // Maps the standard beta point back onto [lo, hi].
    return num(lo + z * (hi - lo));
}

// --- normal relatives ---

Value fLogNormDist(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, mean); FN_NUM(2, sd); FN_BOOL_OR(3, cumulative, false);
    if (x <= 0 || sd <= 0) return err(ErrorCode::Num);
    const double z = (std::log(x) - mean) / sd;
    // The density picks up 1/(x·sd) from the change of variable through log x.
    return num(cumulative ? special::normCdf(z) : special::normPdf(z) / (x * sd));
}
Value fLogNormDistLegacy(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, mean); FN_NUM(2, sd);
    if (x <= 0 || sd <= 0) return err(ErrorCode::Num);
    return num(special::normCdf((std::log(x) - mean) / sd));
}
Value fLogNormInv(EvalContext &ctx, Args a)
{
    FN_NUM(0, p); FN_NUM(1, mean); FN_NUM(2, sd);
    if (p <= 0 || p >= 1 || sd <= 0) return err(ErrorCode::Num);
    // The normal quantile is scaled and shifted, then exponentiated.
    return num(std::exp(mean + sd * special::normInv(p)));
}
Value fConfidenceNorm(EvalContext &ctx, Args a)
{
    FN_NUM(0, alpha); FN_NUM(1, sd); FN_NUM(2, size);
    size = whole(size);
    if (alpha <= 0 || alpha >= 1 || sd <= 0 || size < 1) return err(ErrorCode::Num);
    // For alpha < 1, normInv(alpha/2) is negative, so the negation makes the width positive. For
    // example, alpha = 0.05, sd = 2, size = 4 give about 1.96·2/2 = 1.96.
    return num(-special::normInv(alpha / 2) * sd / std::sqrt(size));
}
Value fConfidenceT(EvalContext &ctx, Args a)
{
    FN_NUM(0, alpha); FN_NUM(1, sd); FN_NUM(2, size);
    size = whole(size);
    if (alpha <= 0 || alpha >= 1 || sd <= 0 || size < 1) return err(ErrorCode::Num);
    // One observation leaves zero degrees of freedom.
    if (size == 1) return err(ErrorCode::Div0);
    // The t critical value with size − 1 degrees of freedom replaces the normal one.
    return num(tUpperQuantile(alpha / 2, size - 1) * sd / std::sqrt(size));
}

// --- other continuous distributions ---

Value fExponDist(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, lambda); FN_BOOL_OR(2, cumulative, false);
    if (x < 0 || lambda <= 0) return err(ErrorCode::Num);
    // 1 − e^(−λx) is formed as −expm1(−λx), which keeps digits when λx is tiny.
    return num(cumulative ? -std::expm1(-lambda * x) : lambda * std::exp(-lambda * x));
}
Value fWeibullDist(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_NUM(1, alpha); FN_NUM(2, beta); FN_BOOL_OR(3, cumulative, false);
    if (x < 0 || alpha <= 0 || beta <= 0) return err(ErrorCode::Num);
    // u = (x/beta)^alpha. Both the CDF and the density use it.
    const double u = std::pow(x / beta, alpha);
    if (cumulative) return num(-std::expm1(-u));
    return num(alpha / beta * std::pow(x / beta, alpha - 1) * std::exp(-u));
}
Value fFisher(EvalContext &ctx, Args a)
{
    FN_NUM(0, x);
    // atanh is finite only strictly inside (−1, 1).
    if (x <= -1 || x >= 1) return err(ErrorCode::Num);
    return num(std::atanh(x));
}
// tanh takes any real number, so there is no range check.
Value fFisherInv(EvalContext &ctx, Args a) { FN_NUM(0, y); return num(std::tanh(y)); }
Value fPermutationA(EvalContext &ctx, Args a)
{
    FN_NUM(0, n); FN_NUM(1, k);
    n = whole(n); k = whole(k);
    if (n < 0 || k < 0) return err(ErrorCode::Num);
    // With repetition allowed, each of the k picks has n choices, so the count is n^k. For
    // example, n = 3 and k = 2 give 9.
    return num(std::pow(n, k));
}

// --- tests ---

struct Sample { double n = 0, mean = 0, ss = 0; }; // count, mean, sum of squared deviations
// Two passes are made: the mean first, then squared deviations about it. An empty vector returns
// all zeros, which callers treat as too few values.
Sample describe(const std::vector<double> &v)
{
    Sample s;
    s.n = double(v.size());
    if (v.empty()) return s;
    for (double d : v) s.mean += d;
    s.mean /= s.n;
    for (double d : v) s.ss += (d - s.mean) * (d - s.mean);
    return s;
}
// The numbers of an array argument, in order, with their positions; an
// error anywhere in it is returned.
bool numbersOf(EvalContext &ctx, const Value &arg, std::vector<double> &out, std::vector<long> *where, Value &error)
{
    const int rows = EvalContext::argRows(arg), cols = EvalContext::argCols(arg);
    // For a range, rows and columns beyond the sheet's used part are never visited.
    const int usedR = arg.isRange() ? std::min(rows, ctx.usedRows(arg)) : rows;
    const int usedC = arg.isRange() ? std::min(cols, ctx.usedCols(arg)) : cols;
    for (int i = 0; i < usedR; ++i)
        for (int j = 0; j < usedC; ++j) {
            // Elements are read in row-major order.
            const Value v = ctx.elementAt(arg, i, j);
            // The first error stops the scan and is handed back.
            if (v.isError()) { error = v; return false; }
            // Non-numeric elements are skipped but keep their place in the positions.
            if (!v.isNumber()) continue;
            out.push_back(v.number);
            // A position is the row-major index using the full width cols, not usedC, so arrays of
            // the same shape give comparable positions.
            if (where) where->push_back(long(i) * cols + j);
        }
    return true;
}

Value fTTest(EvalContext &ctx, Args a)
{
    FN_NUM(2, tails); FN_NUM(3, type);
    tails = whole(tails); type = whole(type);
    // tails and type are truncated first; then tails must be 1 or 2 and type 1 to 3.
    if ((tails != 1 && tails != 2) || type < 1 || type > 3) return err(ErrorCode::Num);
    std::vector<double> x, y; std::vector<long> px, py; Value e;
    // Positions are collected so the paired test can match elements.
    if (!numbersOf(ctx, a[0], x, &px, e) || !numbersOf(ctx, a[1], y, &py, e)) return e;
    double t, df;
    if (type == 1) {
        // Paired data need the same cell count, compared as a product in double so large ranges
        // don't overflow int.
        if (double(EvalContext::argRows(a[0])) * EvalContext::argCols(a[0])
            != double(EvalContext::argRows(a[1])) * EvalContext::argCols(a[1]))
            return err(ErrorCode::NA);
        // Differences of the positions where both arrays hold a number.
        std::vector<double> d;
        // Both position lists are increasing, so this merge walk pairs equal positions and drops a
        // number whose partner is not numeric.
        for (std::size_t i = 0, j = 0; i < x.size() && j < y.size();) {
            if (px[i] == py[j]) d.push_back(x[i++] - y[j++]);
            else if (px[i] < py[j]) ++i;
            else ++j;
        }
        const Sample s = describe(d);
        // Two or more differences with nonzero spread are needed; otherwise the standard error is
        // 0.
        if (s.n < 2 || s.ss == 0) return err(ErrorCode::Div0);
        // t = mean difference / (s/√n), with s² = ss/(n−1).
        t = s.mean / std::sqrt(s.ss / (s.n - 1) / s.n);
        df = s.n - 1;
    } else {
        const Sample s1 = describe(x), s2 = describe(y);
        // Each sample needs at least two numbers for its variance.
        if (s1.n < 2 || s2.n < 2) return err(ErrorCode::Div0);
        const double v1 = s1.ss / (s1.n - 1), v2 = s2.ss / (s2.n - 1);
        if (type == 2) {
            // Pooled variance uses n1 + n2 − 2 degrees of freedom.
            df = s1.n + s2.n - 2;
            const double pooled = (s1.ss + s2.ss) / df;
            const double se = std::sqrt(pooled * (1 / s1.n + 1 / s2.n));
            if (se == 0) return err(ErrorCode::Div0);
            t = (s1.mean - s2.mean) / se;
        } else { // Welch: unequal variances, fractional degrees of freedom
            // a1 and a2 are each sample's variance of its mean.
            const double a1 = v1 / s1.n, a2 = v2 / s2.n;
            if (a1 + a2 == 0) return err(ErrorCode::Div0);
            t = (s1.mean - s2.mean) / std::sqrt(a1 + a2);
            // Welch–Satterthwaite degrees of freedom; they are not truncated. For example, n1 = n2
            // = 5 with equal variances give (2a)²/(a²/2) = 8 = n1 + n2 − 2.
            df = (a1 + a2) * (a1 + a2) / (a1 * a1 / (s1.n - 1) + a2 * a2 / (s2.n - 1));
        }
    }
    // The sign of t is dropped, and the upper tail at |t| is multiplied by tails and capped at 1.
    return num(std::min(1.0, tails * special::studentT(std::fabs(t), df).upper));
}

Value fFTest(EvalContext &ctx, Args a)
{
    std::vector<double> x, y; Value e;
    // Positions are not needed here, so null is passed.
    if (!numbersOf(ctx, a[0], x, nullptr, e) || !numbersOf(ctx, a[1], y, nullptr, e)) return e;
    const Sample s1 = describe(x), s2 = describe(y);
    // A zero variance in either sample would make the ratio 0 or infinite.
    if (s1.n < 2 || s2.n < 2 || s1.ss == 0 || s2.ss == 0) return err(ErrorCode::Div0);
    // The ratio of sample variances of array1 to array2 has n1−1 and n2−1 degrees of freedom.
    const double f = (s1.ss / (s1.n - 1)) / (s2.ss / (s2.n - 1));
    const Tails t = special::fisherF(f, s1.n - 1, s2.n - 1);
    // Twice the smaller tail gives the two-sided probability, capped at 1.
    return num(std::min(1.0, 2 * std::min(t.lower, t.upper)));
}

Value fChiSqTest(EvalContext &ctx, Args a)
{
    const int rows = EvalContext::argRows(a[0]), cols = EvalContext::argCols(a[0]);
    // Actual and expected must have the same shape, or the result is #N/A.
    if (rows != EvalContext::argRows(a[1]) || cols != EvalContext::argCols(a[1])) return err(ErrorCode::NA);
    // More than ten million cells are rejected before any cell is read.
    if (double(rows) * cols > 10'000'000) return err(ErrorCode::Num);
    int usedR = rows, usedC = cols; // past the used part of the sheet both sides are empty
    // The used-area limit applies only when both arguments are ranges.
    if (a[0].isRange() && a[1].isRange()) {
        usedR = std::min({rows, ctx.usedRows(a[0]), ctx.usedRows(a[1])});
        usedC = std::min({cols, ctx.usedCols(a[0]), ctx.usedCols(a[1])});
    }
    double chi = 0;
    for (int i = 0; i < usedR; ++i)
        for (int j = 0; j < usedC; ++j) {
            const Value o = ctx.elementAt(a[0], i, j), x = ctx.elementAt(a[1], i, j);
            // An error in the actual values is reported before one in the expected values.
            if (o.isError()) return o;
            if (x.isError()) return x;
            // A pair is skipped unless both of its cells hold numbers.
            if (!o.isNumber() || !x.isNumber()) continue;
            // A zero expected value cannot divide its term.
            if (x.number == 0) return err(ErrorCode::Div0);
            chi += (o.number - x.number) * (o.number - x.number) / x.number;
        }
    // A table gives (rows−1)(cols−1) degrees of freedom, and a single row or column gives cells −
    // 1. For example, 3×4 gives 6, 1×5 gives 4, and 1×1 gives 0. The full shape is used, not the
    // used area.
    const double df = rows > 1 && cols > 1 ? double(rows - 1) * (cols - 1) : double(std::max(rows, cols) - 1);
    if (df < 1) return err(ErrorCode::NA);
    // Negative expected values can make the sum negative, and that case is #NUM!.
    if (chi < 0) return err(ErrorCode::Num);
    return num(chiTails(chi, df).upper);
}

Value fZTest(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    // Only the first argument is gathered as data. The value to test, x, is read after it.
    if (!collect(ctx, a.first(1), v, e)) return e;
    FN_NUM(1, x);
    const Sample s = describe(v);
    // No numbers at all is #N/A.
    if (s.n == 0) return err(ErrorCode::NA);
    double sigma;
    if (has(a, 2)) {
        FN_NUM(2, given);
        sigma = given;
        // A sigma that is given must be positive.
        if (sigma <= 0) return err(ErrorCode::Num);
    } else {
        if (s.n < 2 || s.ss == 0) return err(ErrorCode::Div0);
        // Without a sigma, the sample standard deviation is used, which needs two or more values
        // with nonzero spread.
        sigma = std::sqrt(s.ss / (s.n - 1));
    }
    // One-tailed upper normal probability of the z-score. For example, mean 5, x 4, sigma 2, n 4
    // give z = 1/(2/2) = 1.
    return num(special::normUpper((s.mean - x) / (sigma / std::sqrt(s.n))));
}

// Each entry lists the name, the minimum and maximum argument counts, the implementation, an
// argument type string, the argument names and a description. Current and legacy names share
// implementations; for example, TINV and T.INV.2T both use fTInv2T.
const FunctionInfo kDistributions[] = {
    {"T.DIST", 3, 3, fTDist, "v", "x, deg_freedom, cumulative",
     "Gives Student's left-tailed t-distribution or its density."},
    {"T.DIST.2T", 2, 2, fTDist2T, "v", "x, deg_freedom", "Gives the two-tailed Student's t-distribution."},
    {"T.DIST.RT", 2, 2, fTDistRT, "v", "x, deg_freedom", "Gives the right-tailed Student's t-distribution."},
    {"TDIST", 3, 3, fTDistLegacy, "v", "x, deg_freedom, tails",
     "Gives the one- or two-tailed Student's t-distribution."},
    {"T.INV", 2, 2, fTInv, "v", "probability, deg_freedom", "Gives the left-tailed inverse of Student's t-distribution."},
    {"T.INV.2T", 2, 2, fTInv2T, "v", "probability, deg_freedom", "Gives the two-tailed inverse of Student's t-distribution."},
    {"TINV", 2, 2, fTInv2T, "v", "probability, deg_freedom", "Gives the two-tailed inverse of Student's t-distribution."},
    {"T.TEST", 4, 4, fTTest, "aavv", "array1, array2, tails, type",
     "Gives the probability of Student's t-test for two samples (paired, equal or unequal variances)."},
    {"TTEST", 4, 4, fTTest, "aavv", "array1, array2, tails, type",
     "Gives the probability of Student's t-test for two samples (paired, equal or unequal variances)."},

    {"CHISQ.DIST", 3, 3, fChiSqDist, "v", "x, deg_freedom, cumulative",
     "Gives the left-tailed chi-squared distribution or its density."},
    {"CHISQ.DIST.RT", 2, 2, fChiSqDistRT, "v", "x, deg_freedom", "Gives the right-tailed chi-squared distribution."},
    {"CHIDIST", 2, 2, fChiSqDistRT, "v", "x, deg_freedom", "Gives the right-tailed chi-squared distribution."},
    {"CHISQ.INV", 2, 2, fChiSqInv, "v", "probability, deg_freedom",
     "Gives the inverse of the left-tailed chi-squared distribution."},
    {"CHISQ.INV.RT", 2, 2, fChiSqInvRT, "v", "probability, deg_freedom",
     "Gives the inverse of the right-tailed chi-squared distribution."},
    {"CHIINV", 2, 2, fChiSqInvRT, "v", "probability, deg_freedom",
     "Gives the inverse of the right-tailed chi-squared distribution."},
    {"CHISQ.TEST", 2, 2, fChiSqTest, "aa", "actual_range, expected_range",
     "Gives the probability of the chi-squared test of independence."},
    {"CHITEST", 2, 2, fChiSqTest, "aa", "actual_range, expected_range",
     "Gives the probability of the chi-squared test of independence."},

    {"F.DIST", 4, 4, fFDist, "v", "x, deg_freedom1, deg_freedom2, cumulative",
     "Gives the left-tailed F probability distribution or its density."},
    {"F.DIST.RT", 3, 3, fFDistRT, "v", "x, deg_freedom1, deg_freedom2", "Gives the right-tailed F probability distribution."},
    {"FDIST", 3, 3, fFDistRT, "v", "x, deg_freedom1, deg_freedom2", "Gives the right-tailed F probability distribution."},
    {"F.INV", 3, 3, fFInv, "v", "probability, deg_freedom1, deg_freedom2",
     "Gives the inverse of the left-tailed F probability distribution."},
    {"F.INV.RT", 3, 3, fFInvRT, "v", "probability, deg_freedom1, deg_freedom2",
     "Gives the inverse of the right-tailed F probability distribution."},
    {"FINV", 3, 3, fFInvRT, "v", "probability, deg_freedom1, deg_freedom2",
     "Gives the inverse of the right-tailed F probability distribution."},
    {"F.TEST", 2, 2, fFTest, "aa", "array1, array2",
     "Gives the two-tailed probability that the variances of two samples do not differ."},
    {"FTEST", 2, 2, fFTest, "aa", "array1, array2",
     "Gives the two-tailed probability that the variances of two samples do not differ."},

    {"BINOM.DIST", 4, 4, fBinomDist, "v", "number_s, trials, probability_s, cumulative",
     "Gives the binomial distribution probability of a number of successes."},
    {"BINOMDIST", 4, 4, fBinomDist, "v", "number_s, trials, probability_s, cumulative",
     "Gives the binomial distribution probability of a number of successes."},
    {"BINOM.DIST.RANGE", 3, 4, fBinomDistRange, "v", "trials, probability_s, number_s, [number_s2]",
     "Gives the probability that the number of successes falls between two numbers."},
    {"BINOM.INV", 3, 3, fBinomInv, "v", "trials, probability_s, alpha",
     "Gives the smallest number of successes whose cumulative binomial probability reaches alpha."},
    {"CRITBINOM", 3, 3, fBinomInv, "v", "trials, probability_s, alpha",
     "Gives the smallest number of successes whose cumulative binomial probability reaches alpha."},
    {"NEGBINOM.DIST", 4, 4, fNegBinomDist, "v", "number_f, number_s, probability_s, cumulative",
     "Gives the negative binomial probability of a number of failures before a number of successes."},
    {"NEGBINOMDIST", 3, 3, fNegBinomDistLegacy, "v", "number_f, number_s, probability_s",
     "Gives the negative binomial probability of a number of failures before a number of successes."},
    {"HYPGEOM.DIST", 5, 5, fHypgeomDist, "v", "sample_s, number_sample, population_s, number_pop, cumulative",
     "Gives the hypergeometric probability of a number of successes in a sample."},
    {"HYPGEOMDIST", 4, 4, fHypgeomDistLegacy, "v", "sample_s, number_sample, population_s, number_pop",
     "Gives the hypergeometric probability of a number of successes in a sample."},
    {"POISSON.DIST", 3, 3, fPoisson, "v", "x, mean, cumulative", "Gives the Poisson probability of a number of events."},
    {"POISSON", 3, 3, fPoisson, "v", "x, mean, cumulative", "Gives the Poisson probability of a number of events."},

    {"GAMMA", 1, 1, fGamma, "v", "number", "Gives the gamma function of a number."},
    {"GAMMALN", 1, 1, fGammaLn, "v", "x", "Gives the natural logarithm of the gamma function."},
    {"GAMMALN.PRECISE", 1, 1, fGammaLn, "v", "x", "Gives the natural logarithm of the gamma function."},
    {"GAMMA.DIST", 4, 4, fGammaDist, "v", "x, alpha, beta, cumulative", "Gives the gamma distribution or its density."},
    {"GAMMADIST", 4, 4, fGammaDist, "v", "x, alpha, beta, cumulative", "Gives the gamma distribution or its density."},
    {"GAMMA.INV", 3, 3, fGammaInv, "v", "probability, alpha, beta", "Gives the inverse of the gamma distribution."},
    {"GAMMAINV", 3, 3, fGammaInv, "v", "probability, alpha, beta", "Gives the inverse of the gamma distribution."},
    {"BETA.DIST", 4, 6, fBetaDist, "v", "x, alpha, beta, cumulative, [A], [B]",
     "Gives the beta distribution or its density, optionally on the interval A to B."},
    {"BETADIST", 3, 5, fBetaDistLegacy, "v", "x, alpha, beta, [A], [B]",
     "Gives the cumulative beta distribution, optionally on the interval A to B."},
    {"BETA.INV", 3, 5, fBetaInv, "v", "probability, alpha, beta, [A], [B]",
     "Gives the inverse of the cumulative beta distribution."},
    {"BETAINV", 3, 5, fBetaInv, "v", "probability, alpha, beta, [A], [B]",
     "Gives the inverse of the cumulative beta distribution."},

    {"LOGNORM.DIST", 4, 4, fLogNormDist, "v", "x, mean, standard_dev, cumulative",
     "Gives the lognormal distribution of x or its density."},
    {"LOGNORMDIST", 3, 3, fLogNormDistLegacy, "v", "x, mean, standard_dev",
     "Gives the cumulative lognormal distribution of x."},
    {"LOGNORM.INV", 3, 3, fLogNormInv, "v", "probability, mean, standard_dev",
     "Gives the inverse of the cumulative lognormal distribution."},
    {"LOGINV", 3, 3, fLogNormInv, "v", "probability, mean, standard_dev",
     "Gives the inverse of the cumulative lognormal distribution."},
    {"EXPON.DIST", 3, 3, fExponDist, "v", "x, lambda, cumulative", "Gives the exponential distribution or its density."},
    {"EXPONDIST", 3, 3, fExponDist, "v", "x, lambda, cumulative", "Gives the exponential distribution or its density."},
    {"WEIBULL.DIST", 4, 4, fWeibullDist, "v", "x, alpha, beta, cumulative", "Gives the Weibull distribution or its density."},
    {"WEIBULL", 4, 4, fWeibullDist, "v", "x, alpha, beta, cumulative", "Gives the Weibull distribution or its density."},

    {"CONFIDENCE", 3, 3, fConfidenceNorm, "v", "alpha, standard_dev, size",
     "Gives the half-width of a confidence interval for a mean, using the normal distribution."},
    {"CONFIDENCE.NORM", 3, 3, fConfidenceNorm, "v", "alpha, standard_dev, size",
     "Gives the half-width of a confidence interval for a mean, using the normal distribution."},
    {"CONFIDENCE.T", 3, 3, fConfidenceT, "v", "alpha, standard_dev, size",
     "Gives the half-width of a confidence interval for a mean, using Student's t-distribution."},
    {"Z.TEST", 2, 3, fZTest, "rv", "array, x, [sigma]", "Gives the one-tailed probability of a z-test."},
    {"ZTEST", 2, 3, fZTest, "rv", "array, x, [sigma]", "Gives the one-tailed probability of a z-test."},
    {"FISHER", 1, 1, fFisher, "v", "x", "Gives the Fisher transformation of x."},
    {"FISHERINV", 1, 1, fFisherInv, "v", "y", "Gives the inverse of the Fisher transformation."},
    {"PERMUTATIONA", 2, 2, fPermutationA, "v", "number, number_chosen",
     "Gives the number of permutations of a number of objects chosen with repetition."},
};

} // namespace

// The span covers the whole static table, so it stays valid for the life of the program.
std::span<const FunctionInfo> distributionFunctions() { return kDistributions; }

} // namespace orvane::engine::fn
