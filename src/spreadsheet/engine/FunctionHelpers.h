#pragma once
// Shared argument handling for the built-in functions (private to the engine).
#include "EvalContext.h"
#include "FunctionTable.h"

#include <cmath>
#include <span>
#include <vector>

namespace orvane::engine::fn {

using Args = std::span<const Value>;

inline Value err(ErrorCode e) { return Value::fromError(e); }
inline Value num(double d) { return std::isfinite(d) ? Value::fromNumber(d) : Value::fromError(ErrorCode::Num); }

inline bool has(Args a, std::size_t i) { return i < a.size() && !a[i].isEmpty(); }

// Argument i as a number; `out` keeps `def` when the argument is absent.
inline bool number(EvalContext &ctx, Args a, std::size_t i, double &out, Value &error, double def = 0)
{
    if (i >= a.size()) { out = def; return true; }
    if (a[i].isNumber()) { out = a[i].number; return true; } // the common case, without a copy
    const Value v = ctx.scalar(a[i]);
    ErrorCode e;
    if (!EvalContext::toNumber(v, out, e)) { error = Value::fromError(e); return false; }
    return true;
}
inline bool text(EvalContext &ctx, Args a, std::size_t i, QString &out, Value &error, const QString &def = QString())
{
    if (i >= a.size()) { out = def; return true; }
    if (a[i].isText()) { out = a[i].text; return true; }
    const Value v = ctx.scalar(a[i]);
    if (v.isError()) { error = v; return false; }
    out = EvalContext::toText(v);
    return true;
}
inline bool boolean(EvalContext &ctx, Args a, std::size_t i, bool &out, Value &error, bool def = false)
{
    if (i >= a.size()) { out = def; return true; }
    const Value v = ctx.scalar(a[i]);
    ErrorCode e;
    if (!EvalContext::toBool(v, out, e)) { error = Value::fromError(e); return false; }
    return true;
}

#define FN_NUM(i, var) double var = 0; { Value e_; if (!::orvane::engine::fn::number(ctx, a, i, var, e_)) return e_; }
#define FN_NUM_OR(i, var, def) double var = 0; { Value e_; if (!::orvane::engine::fn::number(ctx, a, i, var, e_, def)) return e_; }
#define FN_TEXT(i, var) QString var; { Value e_; if (!::orvane::engine::fn::text(ctx, a, i, var, e_)) return e_; }
#define FN_BOOL_OR(i, var, def) bool var = def; { Value e_; if (!::orvane::engine::fn::boolean(ctx, a, i, var, e_, def)) return e_; }

enum class Collect {
    Numbers,      // SUM, AVERAGE: numbers from ranges; direct logicals and numeric text count
    All,          // AVERAGEA, MAXA: text in ranges counts 0, logicals 0/1
};

// Gathers the numbers of all arguments; false with `error` set on an error value.
bool collect(EvalContext &ctx, Args a, std::vector<double> &out, Value &error, Collect mode = Collect::Numbers);

// Registration lists of each function family.
std::span<const FunctionInfo> mathFunctions();
std::span<const FunctionInfo> statFunctions();
std::span<const FunctionInfo> textFunctions();
std::span<const FunctionInfo> dateFunctions();
std::span<const FunctionInfo> lookupFunctions();
std::span<const FunctionInfo> logicInfoFunctions();
std::span<const FunctionInfo> financeFunctions();
std::span<const FunctionInfo> arrayFunctions();
std::span<const FunctionInfo> distributionFunctions();
std::span<const FunctionInfo> bondFunctions();
std::span<const FunctionInfo> engineeringFunctions();
std::span<const FunctionInfo> complexFunctions();
std::span<const FunctionInfo> databaseFunctions();

} // namespace orvane::engine::fn
