// Financial functions (annuities, cash flows, depreciation).
#include "FunctionHelpers.h"

namespace orvane::engine::fn {

namespace {

// Payment of an annuity: the standard time-value equation solved for pmt.
double pmtOf(double rate, double n, double pv, double fv, bool begin)
{
    if (rate == 0) return -(pv + fv) / n;
    const double f = std::pow(1 + rate, n);
    return -(rate * (pv * f + fv)) / ((1 + rate * (begin ? 1 : 0)) * (f - 1));
}
double fvOf(double rate, double n, double pmt, double pv, bool begin)
{
    if (rate == 0) return -(pv + pmt * n);
    const double f = std::pow(1 + rate, n);
    return -(pv * f + pmt * (1 + rate * (begin ? 1 : 0)) * (f - 1) / rate);
}

Value fPmt(EvalContext &ctx, Args a)
{
    FN_NUM(0, rate); FN_NUM(1, n); FN_NUM(2, pv); FN_NUM_OR(3, fv, 0); FN_NUM_OR(4, type, 0);
    if (n == 0) return err(ErrorCode::Num);
    return num(pmtOf(rate, n, pv, fv, type != 0));
}
Value fFv(EvalContext &ctx, Args a)
{
    FN_NUM(0, rate); FN_NUM(1, n); FN_NUM(2, pmt); FN_NUM_OR(3, pv, 0); FN_NUM_OR(4, type, 0);
    return num(fvOf(rate, n, pmt, pv, type != 0));
}
Value fPv(EvalContext &ctx, Args a)
{
    FN_NUM(0, rate); FN_NUM(1, n); FN_NUM(2, pmt); FN_NUM_OR(3, fv, 0); FN_NUM_OR(4, type, 0);
    if (rate == 0) return num(-(fv + pmt * n));
    const double f = std::pow(1 + rate, n);
    return num(-(fv + pmt * (1 + rate * (type != 0 ? 1 : 0)) * (f - 1) / rate) / f);
}
Value fNper(EvalContext &ctx, Args a)
{
    FN_NUM(0, rate); FN_NUM(1, pmt); FN_NUM(2, pv); FN_NUM_OR(3, fv, 0); FN_NUM_OR(4, type, 0);
    if (rate == 0) {
        if (pmt == 0) return err(ErrorCode::Num);
        return num(-(pv + fv) / pmt);
    }
    const double adj = pmt * (1 + rate * (type != 0 ? 1 : 0)) / rate;
    const double num1 = adj - fv, den = adj + pv;
    if (num1 / den <= 0) return err(ErrorCode::Num);
    return num(std::log(num1 / den) / std::log(1 + rate));
}
Value fRate(EvalContext &ctx, Args a)
{
    FN_NUM(0, n); FN_NUM(1, pmt); FN_NUM(2, pv); FN_NUM_OR(3, fv, 0); FN_NUM_OR(4, type, 0); FN_NUM_OR(5, guess, 0.1);
    double r = guess;
    for (int i = 0; i < 100; ++i) {
        const double y = pv * std::pow(1 + r, n) + pmt * (1 + r * type) * (std::pow(1 + r, n) - 1) / (r == 0 ? 1e-12 : r) + fv;
        const double h = 1e-7;
        const double r2 = r + h;
        const double y2 = pv * std::pow(1 + r2, n) + pmt * (1 + r2 * type) * (std::pow(1 + r2, n) - 1) / r2 + fv;
        const double dy = (y2 - y) / h;
        if (dy == 0 || !std::isfinite(dy)) break;
        const double next = r - y / dy;
        if (std::fabs(next - r) < 1e-12) return num(next);
        r = next;
    }
    return std::fabs(pv * std::pow(1 + r, n) + pmt * (1 + r * type) * (std::pow(1 + r, n) - 1) / r + fv) < 1e-6
               ? num(r) : err(ErrorCode::Num);
}
Value fIpmtImpl(EvalContext &ctx, Args a, bool interest)
{
    FN_NUM(0, rate); FN_NUM(1, per); FN_NUM(2, n); FN_NUM(3, pv); FN_NUM_OR(4, fv, 0); FN_NUM_OR(5, type, 0);
    if (per < 1 || per > n) return err(ErrorCode::Num);
    const bool begin = type != 0;
    const double pmt = pmtOf(rate, n, pv, fv, begin);
    double ip;
    if (begin && per == 1) ip = 0;
    else {
        const double balance = fvOf(rate, begin ? per - 2 : per - 1, pmt, pv, begin);
        ip = balance * rate;
        if (begin) ip = fvOf(rate, per - 2, pmt, pv, begin) * rate;
        // fvOf returns the negated balance convention; interest has the sign of the payment.
    }
    if (!begin) ip = fvOf(rate, per - 1, pmt, pv, false) * rate;
    return num(interest ? ip : pmt - ip);
}
Value fIpmt(EvalContext &ctx, Args a) { return fIpmtImpl(ctx, a, true); }
Value fPpmt(EvalContext &ctx, Args a) { return fIpmtImpl(ctx, a, false); }
Value fNpv(EvalContext &ctx, Args a)
{
    FN_NUM(0, rate);
    std::vector<double> v; Value e;
    if (!collect(ctx, a.subspan(1), v, e)) return e;
    double s = 0, f = 1;
    for (double x : v) { f *= 1 + rate; s += x / f; }
    return num(s);
}
Value fIrr(EvalContext &ctx, Args a)
{
    std::vector<double> v; Value e;
    if (!collect(ctx, a.first(1), v, e)) return e;
    FN_NUM_OR(1, guess, 0.1);
    double r = guess;
    for (int i = 0; i < 200; ++i) {
        double f = 0, df = 0, p = 1;
        for (std::size_t k = 0; k < v.size(); ++k) {
            f += v[k] / p;
            df -= double(k) * v[k] / (p * (1 + r));
            p *= 1 + r;
        }
        if (df == 0 || !std::isfinite(df)) break;
        const double next = r - f / df;
        if (std::fabs(next - r) < 1e-12) return num(next);
        r = next;
        if (r <= -1) break;
    }
    return err(ErrorCode::Num);
}
Value fSln(EvalContext &ctx, Args a)
{
    FN_NUM(0, cost); FN_NUM(1, salvage); FN_NUM(2, life);
    if (life == 0) return err(ErrorCode::Div0);
    return num((cost - salvage) / life);
}
Value fSyd(EvalContext &ctx, Args a)
{
    FN_NUM(0, cost); FN_NUM(1, salvage); FN_NUM(2, life); FN_NUM(3, per);
    if (life <= 0 || per < 1 || per > life) return err(ErrorCode::Num);
    return num((cost - salvage) * (life - per + 1) * 2 / (life * (life + 1)));
}
Value fEffect(EvalContext &ctx, Args a)
{
    FN_NUM(0, nominal); FN_NUM(1, n);
    n = std::trunc(n);
    if (nominal <= 0 || n < 1) return err(ErrorCode::Num);
    return num(std::pow(1 + nominal / n, n) - 1);
}
Value fNominal(EvalContext &ctx, Args a)
{
    FN_NUM(0, effect); FN_NUM(1, n);
    n = std::trunc(n);
    if (effect <= 0 || n < 1) return err(ErrorCode::Num);
    return num(n * (std::pow(1 + effect, 1 / n) - 1));
}

const FunctionInfo kFinance[] = {
    {"PMT", 3, 5, fPmt},
    {"FV", 3, 5, fFv},
    {"PV", 3, 5, fPv},
    {"NPER", 3, 5, fNper},
    {"RATE", 3, 6, fRate},
    {"IPMT", 4, 6, fIpmt},
    {"PPMT", 4, 6, fPpmt},
    {"NPV", 2, -1, fNpv},
    {"IRR", 1, 2, fIrr},
    {"SLN", 3, 3, fSln},
    {"SYD", 4, 4, fSyd},
    {"EFFECT", 2, 2, fEffect},
    {"NOMINAL", 2, 2, fNominal},
};

} // namespace

std::span<const FunctionInfo> financeFunctions() { return kFinance; }

} // namespace orvane::engine::fn
