// Database functions: a field of the records that match a criteria range.
//
// A database is a range whose first row holds the field headings and whose
// other rows are records. The criteria range has headings in its first row
// and conditions below: the conditions of one row must all hold, and a
// record matches when any row's conditions hold. A condition is a value or
// a text such as ">5", "<>x", "=abc" or "a*"; a plain text without an
// operator matches the texts that begin with it, as Excel's filters do.
#include "FunctionHelpers.h"

#include <cmath>
#include <algorithm>

namespace orvane::engine::fn {

namespace {

struct Condition {
    int column;        // database column, -1 when the heading names no field
    Criterion criterion;
};

// The database column a heading or 1-based number names; -1 when none.
int fieldColumn(EvalContext &ctx, const Value &db, int cols, const Value &field)
{
    if (field.isNumber()) {
        const double k = std::trunc(field.number);
        return k >= 1 && k <= cols ? int(k) - 1 : -1;
    }
    if (!field.isText()) return -1;
    const QString name = field.text.trimmed();
    for (int j = 0; j < cols; ++j) {
        const Value h = ctx.elementAt(db, 0, j);
        if (!h.isEmpty() && EvalContext::toText(h).trimmed().compare(name, Qt::CaseInsensitive) == 0) return j;
    }
    return -1;
}

Criterion condition(const Value &v)
{
    if (v.isText()) {
        const QString &t = v.text;
        const bool op = t.startsWith(u'=') || t.startsWith(u'<') || t.startsWith(u'>');
        double d;
        const bool plainValue = parseNumberText(t, d) || t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0
                                || t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0;
        if (!op && !plainValue && !t.endsWith(u'*')) return Criterion(Value::fromText(t + u'*'));
    }
    return Criterion(v);
}

// The records of the database that match the criteria. `field` is the
// column of the field argument, -1 when it was left out.
struct Query {
    Value db;
    int field = -1;
    std::vector<int> rows; // matching record rows within the database
};

bool runQuery(EvalContext &ctx, Args a, bool fieldOptional, Query &q, Value &error)
{
    const Value &db = a[0], &crit = a[2];
    if (db.isError()) { error = db; return false; }
    if (crit.isError()) { error = crit; return false; }
    if ((!db.isRange() && !db.isArray()) || (!crit.isRange() && !crit.isArray())) { error = err(ErrorCode::Value); return false; }
    q.db = db;
    const int cols = EvalContext::argCols(db);
    const int rows = db.isRange() ? std::max(1, ctx.usedRows(db)) : EvalContext::argRows(db);
    if (a[1].isEmpty()) {
        if (!fieldOptional) { error = err(ErrorCode::Value); return false; }
    } else {
        const Value f = ctx.scalar(a[1]);
        if (f.isError()) { error = f; return false; }
        q.field = fieldColumn(ctx, db, cols, f);
        if (q.field < 0) { error = err(ErrorCode::Value); return false; }
    }

    const int critCols = std::min(EvalContext::argCols(crit), 1024);
    const int critRows = crit.isRange() ? ctx.usedRows(crit) : EvalContext::argRows(crit);
    if (critRows < 2) { error = err(ErrorCode::Value); return false; }
    std::vector<int> headingColumn(std::size_t(critCols), -1);
    for (int j = 0; j < critCols; ++j) {
        const Value h = ctx.elementAt(crit, 0, j);
        if (!h.isEmpty()) headingColumn[std::size_t(j)] = fieldColumn(ctx, db, cols, Value::fromText(EvalContext::toText(h)));
    }
    std::vector<std::vector<Condition>> alternatives;
    bool matchAll = false; // a row without conditions lets every record through
    long long work = 0;
    for (int i = 1; i < critRows && !matchAll; ++i) {
        std::vector<Condition> conds;
        for (int j = 0; j < critCols; ++j) {
            const Value v = ctx.elementAt(crit, i, j);
            if (v.isEmpty()) continue;
            conds.push_back({headingColumn[std::size_t(j)], condition(v)});
        }
        matchAll = conds.empty();
        work += (long long)conds.size() * rows;
        if (work > 200'000'000) { error = err(ErrorCode::Num); return false; } // too much to compare
        alternatives.push_back(std::move(conds));
    }
    if (matchAll) alternatives.assign(1, {});

    for (int r = 1; r < rows; ++r) {
        bool any = false;
        for (const auto &conds : alternatives) {
            bool all = true;
            for (const Condition &c : conds) {
                if (c.column < 0 || !c.criterion.matches(ctx.elementAt(db, r, c.column))) { all = false; break; }
            }
            if (all) { any = true; break; }
        }
        if (any) q.rows.push_back(r);
    }
    return true;
}

// The numbers of the field in the matching records; an error there is the result.
bool fieldNumbers(EvalContext &ctx, Args a, std::vector<double> &out, Value &error)
{
    Query q;
    if (!runQuery(ctx, a, false, q, error)) return false;
    for (int r : q.rows) {
        const Value v = ctx.elementAt(q.db, r, q.field);
        if (v.isError()) { error = v; return false; }
        if (v.isNumber()) out.push_back(v.number);
    }
    return true;
}

#define DB_NUMBERS(xs) std::vector<double> xs; { Value e_; if (!fieldNumbers(ctx, a, xs, e_)) return e_; }

Value fDsum(EvalContext &ctx, Args a)
{
    DB_NUMBERS(xs);
    double s = 0;
    for (double x : xs) s += x;
    return num(s);
}

Value fDaverage(EvalContext &ctx, Args a)
{
    DB_NUMBERS(xs);
    if (xs.empty()) return err(ErrorCode::Div0);
    double s = 0;
    for (double x : xs) s += x;
    return num(s / double(xs.size()));
}

Value fDmax(EvalContext &ctx, Args a)
{
    DB_NUMBERS(xs);
    if (xs.empty()) return num(0);
    return num(*std::max_element(xs.begin(), xs.end()));
}

Value fDmin(EvalContext &ctx, Args a)
{
    DB_NUMBERS(xs);
    if (xs.empty()) return num(0);
    return num(*std::min_element(xs.begin(), xs.end()));
}

Value fDproduct(EvalContext &ctx, Args a)
{
    DB_NUMBERS(xs);
    if (xs.empty()) return num(0);
    double p = 1;
    for (double x : xs) p *= x;
    return num(p);
}

// Variance of the numbers, of a sample or of the whole population.
Value variance(EvalContext &ctx, Args a, bool sample, bool root)
{
    DB_NUMBERS(xs);
    const std::size_t n = xs.size();
    if (n < (sample ? 2u : 1u)) return err(ErrorCode::Div0);
    double mean = 0;
    for (double x : xs) mean += x;
    mean /= double(n);
    double ss = 0;
    for (double x : xs) ss += (x - mean) * (x - mean);
    const double v = ss / double(sample ? n - 1 : n);
    return num(root ? std::sqrt(v) : v);
}
Value fDvar(EvalContext &ctx, Args a) { return variance(ctx, a, true, false); }
Value fDvarp(EvalContext &ctx, Args a) { return variance(ctx, a, false, false); }
Value fDstdev(EvalContext &ctx, Args a) { return variance(ctx, a, true, true); }
Value fDstdevp(EvalContext &ctx, Args a) { return variance(ctx, a, false, true); }

// Counts numbers (or, with `any`, non-empty cells) of the field in the
// matching records; without a field, counts the records.
Value count(EvalContext &ctx, Args a, bool any)
{
    Query q;
    Value e;
    if (!runQuery(ctx, a, true, q, e)) return e;
    if (q.field < 0) return num(double(q.rows.size()));
    double n = 0;
    for (int r : q.rows) {
        const Value v = ctx.elementAt(q.db, r, q.field);
        if (any ? !v.isEmpty() : v.isNumber()) ++n;
    }
    return num(n);
}
Value fDcount(EvalContext &ctx, Args a) { return count(ctx, a, false); }
Value fDcounta(EvalContext &ctx, Args a) { return count(ctx, a, true); }

Value fDget(EvalContext &ctx, Args a)
{
    Query q;
    Value e;
    if (!runQuery(ctx, a, false, q, e)) return e;
    if (q.rows.empty()) return err(ErrorCode::Value);
    if (q.rows.size() > 1) return err(ErrorCode::Num);
    return ctx.elementAt(q.db, q.rows.front(), q.field);
}

const FunctionInfo kDatabase[] = {
    {"DAVERAGE", 3, 3, fDaverage, "rvr", "database, field, criteria",
     "Gives the average of a field over the database records that match the criteria."},
    {"DCOUNT", 3, 3, fDcount, "rvr", "database, [field], criteria",
     "Counts the numbers of a field in the database records that match the criteria."},
    {"DCOUNTA", 3, 3, fDcounta, "rvr", "database, [field], criteria",
     "Counts the non-empty cells of a field in the database records that match the criteria."},
    {"DGET", 3, 3, fDget, "rvr", "database, field, criteria",
     "Gives the value of a field from the one database record that matches the criteria."},
    {"DMAX", 3, 3, fDmax, "rvr", "database, field, criteria",
     "Gives the largest number of a field in the database records that match the criteria."},
    {"DMIN", 3, 3, fDmin, "rvr", "database, field, criteria",
     "Gives the smallest number of a field in the database records that match the criteria."},
    {"DPRODUCT", 3, 3, fDproduct, "rvr", "database, field, criteria",
     "Multiplies the numbers of a field in the database records that match the criteria."},
    {"DSTDEV", 3, 3, fDstdev, "rvr", "database, field, criteria",
     "Estimates the standard deviation from a field of the database records that match the criteria, as a sample."},
    {"DSTDEVP", 3, 3, fDstdevp, "rvr", "database, field, criteria",
     "Gives the standard deviation of a field over the database records that match the criteria, as the whole population."},
    {"DSUM", 3, 3, fDsum, "rvr", "database, field, criteria",
     "Adds the numbers of a field in the database records that match the criteria."},
    {"DVAR", 3, 3, fDvar, "rvr", "database, field, criteria",
     "Estimates the variance from a field of the database records that match the criteria, as a sample."},
    {"DVARP", 3, 3, fDvarp, "rvr", "database, field, criteria",
     "Gives the variance of a field over the database records that match the criteria, as the whole population."},
};

} // namespace

std::span<const FunctionInfo> databaseFunctions() { return kDatabase; }

} // namespace orvane::engine::fn
