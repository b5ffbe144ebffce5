// Matrix functions and functions that return arrays: MMULT, MINVERSE,
// MDETERM, MUNIT, FREQUENCY and the least-squares fits LINEST, LOGEST,
// TREND and GROWTH.
#include "FunctionHelpers.h"

#include <algorithm>
#include <numeric>

namespace orvane::engine::fn {

namespace {

// Work limits: an operation costing more than this many steps gives #NUM!
// rather than stalling recalculation, and no argument or result is larger
// than these many cells. The steps are also charged to the formula's work
// budget, so many calls in one formula cannot add up to a stall either.
constexpr double kMaxCost = 1e8;
constexpr long long kMaxInputCells = 4'000'000;
constexpr long long kMaxResultCells = 1'000'000;

// A dense block of numbers, row-major.
struct Grid {
    int rows = 0, cols = 0;
    std::vector<double> d;
    double &at(int r, int c) { return d[std::size_t(r) * cols + c]; }
    double at(int r, int c) const { return d[std::size_t(r) * cols + c]; }
};

Value arrayResult(int rows, int cols, const std::function<Value(int, int)> &cell)
{
    if ((long long)rows * cols > kMaxResultCells) return err(ErrorCode::Num);
    auto m = std::make_shared<Matrix>();
    m->rows = rows;
    m->cols = cols;
    m->cells.reserve(std::size_t(rows) * cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            m->cells.push_back(cell(r, c));
    return Value::fromArray(m);
}

// A range reaching past the used part of its sheet holds blank cells.
bool reachesPastUsed(EvalContext &ctx, const Value &arg)
{
    return arg.isRange() && (ctx.usedRows(arg) < arg.range.rows() || ctx.usedCols(arg) < arg.range.cols());
}

// Reads an argument whose every element must be a number (matrix
// arithmetic, regression data). An error element is passed on; an empty,
// text or logical element gives #VALUE!. A range reaching past the used
// part of its sheet holds empty cells, so it fails without being read.
bool readNumbers(EvalContext &ctx, const Value &arg, Grid &out, Value &error)
{
    if (arg.isError()) { error = arg; return false; }
    if (arg.isEmpty()) { error = err(ErrorCode::Value); return false; }
    if (!arg.isRange() && !arg.isArray()) {
        if (!arg.isNumber()) {
            double d; ErrorCode e;
            // Text typed straight into the formula ("3") still reads as a number.
            if (!arg.isText() || !EvalContext::toNumber(arg, d, e)) { error = err(ErrorCode::Value); return false; }
            out = Grid{1, 1, {d}};
            return true;
        }
        out = Grid{1, 1, {arg.number}};
        return true;
    }
    const int rows = EvalContext::argRows(arg), cols = EvalContext::argCols(arg);
    if (reachesPastUsed(ctx, arg)) { error = err(ErrorCode::Value); return false; }
    if ((long long)rows * cols > kMaxInputCells) { error = err(ErrorCode::Num); return false; }
    out.rows = rows;
    out.cols = cols;
    out.d.assign(std::size_t(rows) * cols, 0);
    if (arg.isArray()) {
        for (std::size_t i = 0; i < out.d.size(); ++i) {
            const Value &v = arg.array->cells[i];
            if (v.isError()) { error = v; return false; }
            if (!v.isNumber()) { error = err(ErrorCode::Value); return false; }
            out.d[i] = v.number;
        }
        return true;
    }
    // A range: every cell must be filled with a number.
    long long filled = 0;
    bool failed = false;
    const RangeRef &r = arg.range;
    ctx.forEachCell(r, [&](int row, int col, const Value &v) {
        if (failed) return;
        if (v.isError()) { error = v; failed = true; return; }
        if (!v.isNumber()) { error = err(ErrorCode::Value); failed = true; return; }
        out.at(row - r.r1, col - r.c1) = v.number;
        ++filled;
    });
    if (failed) return false;
    if (filled < (long long)rows * cols) { error = err(ErrorCode::Value); return false; }
    return true;
}

// Argument i as a switch; absent or skipped gives `def`.
bool flag(EvalContext &ctx, Args a, std::size_t i, bool def, bool &out, Value &error)
{
    out = def;
    if (!has(a, i)) return true;
    const Value v = ctx.scalar(a[i]);
    if (v.isEmpty()) { out = false; return true; }
    ErrorCode e;
    if (!EvalContext::toBool(v, out, e)) { error = err(e); return false; }
    return true;
}

// --- Matrix arithmetic ---------------------------------------------------

Value fMmult(EvalContext &ctx, Args a)
{
    for (const Value &v : a)
        if (v.isError()) return v;
    const int n = EvalContext::argRows(a[0]), inner = EvalContext::argCols(a[0]);
    const int m = EvalContext::argCols(a[1]);
    if (EvalContext::argRows(a[1]) != inner) return err(ErrorCode::Value);
    if (reachesPastUsed(ctx, a[0]) || reachesPastUsed(ctx, a[1])) return err(ErrorCode::Value);
    if (double(n) * m * inner > kMaxCost || (long long)n * m > kMaxResultCells) return err(ErrorCode::Num);
    if (!ctx.spend((long long)n * m * inner)) return err(ErrorCode::Num);
    Grid x, y;
    Value e;
    if (!readNumbers(ctx, a[0], x, e) || !readNumbers(ctx, a[1], y, e)) return e;
    Grid p{n, m, std::vector<double>(std::size_t(n) * m, 0.0)};
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < inner; ++k) {
            const double xik = x.at(i, k);
            for (int j = 0; j < m; ++j)
                p.at(i, j) += xik * y.at(k, j);
        }
    return arrayResult(n, m, [&](int i, int j) { return num(p.at(i, j)); });
}

// A square matrix argument; #VALUE! when it is not square, #NUM! when
// eliminating it would cost too much.
bool readSquare(EvalContext &ctx, const Value &arg, Grid &out, Value &error)
{
    if (arg.isError()) { error = arg; return false; }
    const int n = EvalContext::argRows(arg);
    if (n != EvalContext::argCols(arg)) { error = err(ErrorCode::Value); return false; }
    if (reachesPastUsed(ctx, arg)) { error = err(ErrorCode::Value); return false; }
    if (double(n) * n * n > kMaxCost || !ctx.spend((long long)n * n * n)) { error = err(ErrorCode::Num); return false; }
    return readNumbers(ctx, arg, out, error);
}

// LU factorisation with partial pivoting, in place. Returns the determinant
// (0 when a pivot column is entirely zero) and the row order in `perm`.
double luDecompose(Grid &m, std::vector<int> &perm)
{
    const int n = m.rows;
    perm.resize(std::size_t(n));
    std::iota(perm.begin(), perm.end(), 0);
    double det = 1;
    for (int k = 0; k < n; ++k) {
        int p = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(m.at(i, k)) > std::fabs(m.at(p, k))) p = i;
        if (m.at(p, k) == 0) return 0;
        if (p != k) {
            for (int j = 0; j < n; ++j) std::swap(m.at(p, j), m.at(k, j));
            std::swap(perm[std::size_t(p)], perm[std::size_t(k)]);
            det = -det;
        }
        const double pivot = m.at(k, k);
        det *= pivot;
        for (int i = k + 1; i < n; ++i) {
            const double f = m.at(i, k) / pivot;
            m.at(i, k) = f;
            if (f == 0) continue;
            for (int j = k + 1; j < n; ++j) m.at(i, j) -= f * m.at(k, j);
        }
    }
    return det;
}

Value fMdeterm(EvalContext &ctx, Args a)
{
    Grid m; Value e;
    if (!readSquare(ctx, a[0], m, e)) return e;
    std::vector<int> perm;
    return num(luDecompose(m, perm));
}

Value fMinverse(EvalContext &ctx, Args a)
{
    Grid m; Value e;
    if (!readSquare(ctx, a[0], m, e)) return e;
    const int n = m.rows;
    std::vector<int> perm;
    if (luDecompose(m, perm) == 0) return err(ErrorCode::Num);
    // Solve L U x = P e_j for every column j of the identity.
    Grid inv{n, n, std::vector<double>(std::size_t(n) * n, 0.0)};
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            double s = perm[std::size_t(i)] == j ? 1.0 : 0.0;
            for (int k = 0; k < i; ++k) s -= m.at(i, k) * x[std::size_t(k)];
            x[std::size_t(i)] = s;
        }
        for (int i = n - 1; i >= 0; --i) {
            double s = x[std::size_t(i)];
            for (int k = i + 1; k < n; ++k) s -= m.at(i, k) * x[std::size_t(k)];
            x[std::size_t(i)] = s / m.at(i, i);
        }
        for (int i = 0; i < n; ++i) inv.at(i, j) = x[std::size_t(i)];
    }
    return arrayResult(n, n, [&](int i, int j) { return num(inv.at(i, j)); });
}

Value fMunit(EvalContext &ctx, Args a)
{
    FN_NUM(0, dim);
    const double n = std::trunc(dim);
    if (n < 1) return err(ErrorCode::Value);
    if (n * n > double(kMaxResultCells) || !ctx.spend((long long)(n * n))) return err(ErrorCode::Num);
    return arrayResult(int(n), int(n), [](int i, int j) { return Value::fromNumber(i == j ? 1 : 0); });
}

// --- FREQUENCY -----------------------------------------------------------

// The numbers of an argument in order; text, logicals and empty cells are
// skipped, an error is passed on.
bool numbersOf(EvalContext &ctx, const Value &arg, std::vector<double> &out, Value &error)
{
    if (arg.isError()) { error = arg; return false; }
    bool failed = false;
    ctx.forEachValue(arg, [&](const Value &v, bool) {
        if (failed) return;
        if (v.isError()) { error = v; failed = true; }
        else if (v.isNumber()) out.push_back(v.number);
    });
    return !failed;
}

Value fFrequency(EvalContext &ctx, Args a)
{
    std::vector<double> data, bins;
    Value e;
    if (!numbersOf(ctx, a[0], data, e) || !numbersOf(ctx, a[1], bins, e)) return e;
    if ((long long)bins.size() + 1 > kMaxResultCells) return err(ErrorCode::Num);
    if (!ctx.spend((long long)(data.size() + bins.size()))) return err(ErrorCode::Num);
    // Each value counts in the smallest bin at or above it; bins need not be
    // sorted, and of equal bins the first listed takes the count.
    std::vector<std::size_t> order(bins.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return bins[x] < bins[y]; });
    std::vector<double> sorted(bins.size());
    for (std::size_t i = 0; i < order.size(); ++i) sorted[i] = bins[order[i]];
    std::vector<double> counts(bins.size() + 1, 0.0);
    for (double x : data) {
        const std::size_t k = std::size_t(std::lower_bound(sorted.begin(), sorted.end(), x) - sorted.begin());
        counts[k < order.size() ? order[k] : bins.size()] += 1;
    }
    return arrayResult(int(counts.size()), 1, [&](int i, int) { return num(counts[std::size_t(i)]); });
}

// --- Least squares -------------------------------------------------------

// The data of a fit: n observations of y and of k explanatory variables.
struct Data {
    int n = 0, k = 0;
    std::vector<double> y;              // n
    std::vector<std::vector<double>> x; // k columns of n
    bool yIsRow = false;                // the observations run along a row
    int yRows = 0, yCols = 0;           // the shape of known_y's
};

// Columns (or rows) of `g` as variables of n observations each.
void variablesOf(const Grid &g, bool alongRow, std::vector<std::vector<double>> &x)
{
    const int k = alongRow ? g.rows : g.cols, n = alongRow ? g.cols : g.rows;
    x.assign(std::size_t(k), std::vector<double>(std::size_t(n)));
    for (int v = 0; v < k; ++v)
        for (int i = 0; i < n; ++i)
            x[std::size_t(v)][std::size_t(i)] = alongRow ? g.at(v, i) : g.at(i, v);
}

// known_y's and known_x's of LINEST and friends. With y a column, each
// column of known_x's is one variable; with y a row, each row; with y a
// block, known_x's is a block of the same shape holding one variable.
// known_x's defaults to 1, 2, 3 ...; shapes that do not fit give #REF!.
bool readData(EvalContext &ctx, Args a, bool logY, Data &d, Value &error)
{
    Grid yg;
    if (!readNumbers(ctx, a[0], yg, error)) return false;
    d.yRows = yg.rows;
    d.yCols = yg.cols;
    d.n = yg.rows * yg.cols;
    d.y = yg.d;
    d.yIsRow = yg.rows == 1 && yg.cols > 1;
    if (logY)
        for (double &v : d.y) {
            if (v <= 0) { error = err(ErrorCode::Num); return false; }
            v = std::log(v);
        }
    if (!has(a, 1)) {
        d.k = 1;
        d.x.assign(1, std::vector<double>(std::size_t(d.n)));
        for (int i = 0; i < d.n; ++i) d.x[0][std::size_t(i)] = i + 1;
        return true;
    }
    if (a[1].isError()) { error = a[1]; return false; }
    const int xr = EvalContext::argRows(a[1]), xc = EvalContext::argCols(a[1]);
    const bool yColumn = yg.cols == 1, yRow = yg.rows == 1 && !yColumn;
    if ((yColumn && xr != yg.rows) || (yRow && xc != yg.cols) || (!yColumn && !yRow && (xr != yg.rows || xc != yg.cols))) {
        error = err(ErrorCode::Ref);
        return false;
    }
    Grid xg;
    if (!readNumbers(ctx, a[1], xg, error)) return false;
    if (yColumn || yRow) {
        variablesOf(xg, yRow, d.x);
    } else {
        d.x.assign(1, xg.d);
    }
    d.k = int(d.x.size());
    if (double(d.n) * d.k * d.k > kMaxCost || !ctx.spend((long long)d.n * d.k * d.k)) {
        error = err(ErrorCode::Num);
        return false;
    }
    return true;
}

// A least-squares fit y = b + sum m_j x_j. With an intercept the data are
// centred first, so the intercept is exact and a constant variable drops
// out. Variables that are (nearly) combinations of earlier ones are left
// out: their coefficient and standard error are 0 and they take no degree
// of freedom.
struct Fit {
    std::vector<double> m;  // coefficient per variable
    std::vector<double> se; // standard error per variable
    std::vector<bool> kept;
    double b = 0, seB = 0;
    int used = 0;            // variables kept
    double ssReg = 0, ssResid = 0, ssTotal = 0;
    int df = 0;
};

bool fitLeastSquares(const Data &d, bool constant, Fit &f)
{
    const int n = d.n, k = d.k;
    std::vector<double> xMean(std::size_t(k), 0.0);
    double yMean = 0;
    if (constant) {
        for (double v : d.y) yMean += v;
        yMean /= n;
        for (int j = 0; j < k; ++j) {
            double s = 0;
            for (double v : d.x[std::size_t(j)]) s += v;
            xMean[std::size_t(j)] = s / n;
        }
    }
    // Modified Gram-Schmidt on the (centred) columns: Q holds the kept
    // directions, R the triangle linking them to the kept variables.
    std::vector<std::vector<double>> q;
    std::vector<int> keptIdx;
    std::vector<std::vector<double>> r; // r[c][i]: column i of R for kept column c (i <= c)
    f.kept.assign(std::size_t(k), false);
    for (int j = 0; j < k; ++j) {
        std::vector<double> v(static_cast<std::size_t>(n));
        double rawNorm = 0;
        for (int i = 0; i < n; ++i) {
            const double raw = d.x[std::size_t(j)][std::size_t(i)];
            rawNorm += raw * raw;
            v[std::size_t(i)] = raw - xMean[std::size_t(j)];
        }
        std::vector<double> rc(q.size() + 1, 0.0);
        for (std::size_t c = 0; c < q.size(); ++c) {
            double dot = 0;
            for (int i = 0; i < n; ++i) dot += q[c][std::size_t(i)] * v[std::size_t(i)];
            rc[c] = dot;
            for (int i = 0; i < n; ++i) v[std::size_t(i)] -= dot * q[c][std::size_t(i)];
        }
        double norm = 0;
        for (double t : v) norm += t * t;
        norm = std::sqrt(norm);
        rawNorm = std::sqrt(rawNorm);
        if (norm == 0 || norm <= 1e-12 * rawNorm) continue;
        for (double &t : v) t /= norm;
        rc.back() = norm;
        q.push_back(std::move(v));
        r.push_back(std::move(rc));
        keptIdx.push_back(j);
        f.kept[std::size_t(j)] = true;
    }
    const int p = int(q.size());
    f.used = p;
    f.df = n - p - (constant ? 1 : 0);
    if (f.df < 0) return false;
    // Coefficients of the kept variables: R beta = Q' y.
    std::vector<double> yc(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) yc[std::size_t(i)] = d.y[std::size_t(i)] - yMean;
    std::vector<double> qty(static_cast<std::size_t>(p));
    for (int c = 0; c < p; ++c) {
        double dot = 0;
        for (int i = 0; i < n; ++i) dot += q[std::size_t(c)][std::size_t(i)] * yc[std::size_t(i)];
        qty[std::size_t(c)] = dot;
    }
    std::vector<double> beta(static_cast<std::size_t>(p));
    for (int c = p - 1; c >= 0; --c) {
        double s = qty[std::size_t(c)];
        for (int e = c + 1; e < p; ++e) s -= r[std::size_t(e)][std::size_t(c)] * beta[std::size_t(e)];
        beta[std::size_t(c)] = s / r[std::size_t(c)][std::size_t(c)];
    }
    f.m.assign(std::size_t(k), 0.0);
    for (int c = 0; c < p; ++c) f.m[std::size_t(keptIdx[std::size_t(c)])] = beta[std::size_t(c)];
    f.b = 0;
    if (constant) {
        f.b = yMean;
        for (int j = 0; j < k; ++j) f.b -= f.m[std::size_t(j)] * xMean[std::size_t(j)];
    }
    // Sums of squares on the original data.
    f.ssResid = 0;
    f.ssTotal = 0;
    for (int i = 0; i < n; ++i) {
        double fitted = f.b;
        for (int j = 0; j < k; ++j) fitted += f.m[std::size_t(j)] * d.x[std::size_t(j)][std::size_t(i)];
        const double res = d.y[std::size_t(i)] - fitted;
        f.ssResid += res * res;
        const double t = d.y[std::size_t(i)] - yMean;
        f.ssTotal += t * t;
    }
    // Residuals that are only rounding noise of an exact fit count as none,
    // so a perfect fit shows zero errors rather than tiny ones.
    double yy = 0;
    for (double v : d.y) yy += v * v;
    if (f.ssResid <= 1e-20 * yy) f.ssResid = 0;
    f.ssReg = std::max(0.0, f.ssTotal - f.ssResid);
    // Standard errors: the covariance of the kept coefficients is
    // s^2 (R'R)^-1 = s^2 R^-1 R^-T, so each variance is a row norm of R^-1.
    const double s2 = f.df > 0 ? f.ssResid / f.df : 0;
    std::vector<std::vector<double>> rinv(std::size_t(p), std::vector<double>(std::size_t(p), 0.0));
    for (int c = 0; c < p; ++c) { // column c of R^-1 solves R z = e_c
        for (int i = p - 1; i >= 0; --i) {
            double s = i == c ? 1.0 : 0.0;
            for (int e = i + 1; e < p; ++e) s -= r[std::size_t(e)][std::size_t(i)] * rinv[std::size_t(e)][std::size_t(c)];
            rinv[std::size_t(i)][std::size_t(c)] = s / r[std::size_t(i)][std::size_t(i)];
        }
    }
    f.se.assign(std::size_t(k), 0.0);
    for (int c = 0; c < p; ++c) {
        double s = 0;
        for (int e = 0; e < p; ++e) s += rinv[std::size_t(c)][std::size_t(e)] * rinv[std::size_t(c)][std::size_t(e)];
        f.se[std::size_t(keptIdx[std::size_t(c)])] = std::sqrt(s2 * s);
    }
    if (constant) {
        // var(b) = s^2 (1/n + xbar' (Xc'Xc)^-1 xbar), and (Xc'Xc)^-1 = R^-1 R^-T.
        double w = 0;
        for (int e = 0; e < p; ++e) {
            double t = 0; // (R^-T xbar)_e
            for (int c = 0; c < p; ++c) t += rinv[std::size_t(c)][std::size_t(e)] * xMean[std::size_t(keptIdx[std::size_t(c)])];
            w += t * t;
        }
        f.seB = std::sqrt(s2 * (1.0 / n + w));
    }
    return true;
}

Value linestImpl(EvalContext &ctx, Args a, bool logarithmic)
{
    Data d; Value e;
    if (!readData(ctx, a, logarithmic, d, e)) return e;
    bool constant = true, stats = false;
    if (!flag(ctx, a, 2, true, constant, e) || !flag(ctx, a, 3, false, stats, e)) return e;
    Fit f;
    if (!fitLeastSquares(d, constant, f)) return err(ErrorCode::Num);
    const int k = d.k;
    auto coef = [&](double v) { return num(logarithmic ? std::exp(v) : v); };
    if (!stats)
        return arrayResult(1, k + 1, [&](int, int c) { return c < k ? coef(f.m[std::size_t(k - 1 - c)]) : coef(f.b); });
    const Value na = err(ErrorCode::NA);
    const double r2 = f.ssTotal > 0 ? f.ssReg / f.ssTotal : 1.0;
    const Value sey = f.df > 0 ? num(std::sqrt(f.ssResid / f.df)) : num(0);
    Value fStat = err(ErrorCode::Num);
    if (f.used > 0 && f.df > 0 && f.ssResid > 0) fStat = num((f.ssReg / f.used) / (f.ssResid / f.df));
    return arrayResult(5, k + 1, [&](int r, int c) -> Value {
        switch (r) {
        case 0: return c < k ? coef(f.m[std::size_t(k - 1 - c)]) : coef(f.b);
        case 1: return c < k ? num(f.se[std::size_t(k - 1 - c)]) : (constant ? num(f.seB) : na);
        case 2: return c == 0 ? num(r2) : c == 1 ? sey : na;
        case 3: return c == 0 ? fStat : c == 1 ? num(f.df) : na;
        default: return c == 0 ? num(f.ssReg) : c == 1 ? num(f.ssResid) : na;
        }
    });
}
Value fLinest(EvalContext &ctx, Args a) { return linestImpl(ctx, a, false); }
Value fLogest(EvalContext &ctx, Args a) { return linestImpl(ctx, a, true); }

// TREND and GROWTH: the fitted values at new_x's (by default at known_x's).
// With one variable new_x's may have any shape and the result has the same;
// with several, new_x's holds one observation per row (per column when
// known_y's is a row) and the result is a column (a row).
Value trendImpl(EvalContext &ctx, Args a, bool logarithmic)
{
    Data d; Value e;
    if (!readData(ctx, a, logarithmic, d, e)) return e;
    bool constant = true;
    if (!flag(ctx, a, 3, true, constant, e)) return e;
    Fit f;
    if (!fitLeastSquares(d, constant, f)) return err(ErrorCode::Num);
    Grid nx;
    if (has(a, 2)) {
        if (!readNumbers(ctx, a[2], nx, e)) return e;
    } else if (has(a, 1)) {
        if (!readNumbers(ctx, a[1], nx, e)) return e;
    } else {
        nx = Grid{d.yRows, d.yCols, std::vector<double>(std::size_t(d.n))};
        for (int i = 0; i < d.n; ++i) nx.d[std::size_t(i)] = i + 1;
    }
    auto value = [&](double t) { return num(logarithmic ? std::exp(t) : t); };
    if (d.k == 1)
        return arrayResult(nx.rows, nx.cols, [&](int r, int c) { return value(f.b + f.m[0] * nx.at(r, c)); });
    const int vars = d.yIsRow ? nx.rows : nx.cols;
    if (vars != d.k) return err(ErrorCode::Num);
    const int m = d.yIsRow ? nx.cols : nx.rows;
    auto at = [&](int obs) {
        double t = f.b;
        for (int j = 0; j < d.k; ++j) t += f.m[std::size_t(j)] * (d.yIsRow ? nx.at(j, obs) : nx.at(obs, j));
        return value(t);
    };
    return d.yIsRow ? arrayResult(1, m, [&](int, int c) { return at(c); })
                    : arrayResult(m, 1, [&](int r, int) { return at(r); });
}
Value fTrend(EvalContext &ctx, Args a) { return trendImpl(ctx, a, false); }
Value fGrowth(EvalContext &ctx, Args a) { return trendImpl(ctx, a, true); }

const FunctionInfo kArray[] = {
    {"MMULT", 2, 2, fMmult, "aa", "array1, array2",
     "Returns the matrix product of two arrays."},
    {"MINVERSE", 1, 1, fMinverse, "a", "array",
     "Returns the inverse of a square matrix."},
    {"MDETERM", 1, 1, fMdeterm, "a", "array",
     "Returns the determinant of a square matrix."},
    {"MUNIT", 1, 1, fMunit, "v", "dimension",
     "Returns the identity matrix of the given dimension."},
    {"FREQUENCY", 2, 2, fFrequency, "aa", "data_array, bins_array",
     "Counts how many values fall in each bin and returns the counts as a vertical array."},
    {"LINEST", 1, 4, fLinest, "aavv", "known_y's, [known_x's], [const], [stats]",
     "Returns the coefficients and statistics of the least-squares straight line through the data."},
    {"LOGEST", 1, 4, fLogest, "aavv", "known_y's, [known_x's], [const], [stats]",
     "Returns the coefficients and statistics of the exponential curve that best fits the data."},
    {"TREND", 1, 4, fTrend, "aaav", "known_y's, [known_x's], [new_x's], [const]",
     "Returns values along the least-squares straight line through the data."},
    {"GROWTH", 1, 4, fGrowth, "aaav", "known_y's, [known_x's], [new_x's], [const]",
     "Returns values along the exponential curve that best fits the data."},
};

} // namespace

std::span<const FunctionInfo> arrayFunctions() { return kArray; }

} // namespace orvane::engine::fn
