// Logical and information functions.
#include "FunctionHelpers.h"

namespace orvane::engine::fn {

namespace {

Value fIf(EvalContext &ctx, Args a)
{
    FN_BOOL_OR(0, cond, false);
    if (cond) return a.size() > 1 ? (a[1].isEmpty() ? num(0) : a[1]) : Value::fromBool(true);
    return a.size() > 2 ? (a[2].isEmpty() ? num(0) : a[2]) : Value::fromBool(false);
}

Value andOr(EvalContext &ctx, Args a, int mode /*0 and, 1 or, 2 xor*/)
{
    bool any = false;
    bool acc = mode == 0;
    for (const Value &arg : a) {
        if (arg.isRange() || arg.isArray()) {
            Value e;
            ctx.forEachValue(arg, [&](const Value &v, bool) {
                if (e.isError()) return;
                if (v.isError()) { e = v; return; }
                if (!(v.isNumber() || v.isLogical())) return;
                any = true;
                const bool b = v.number != 0;
                acc = mode == 0 ? (acc && b) : mode == 1 ? (acc || b) : (acc != b);
            });
            if (e.isError()) return e;
            continue;
        }
        if (arg.isEmpty()) continue;
        bool b;
        ErrorCode ec;
        if (!EvalContext::toBool(arg, b, ec)) return err(ec);
        any = true;
        acc = mode == 0 ? (acc && b) : mode == 1 ? (acc || b) : (acc != b);
    }
    if (!any) return err(ErrorCode::Value);
    return Value::fromBool(acc);
}
Value fAnd(EvalContext &ctx, Args a) { return andOr(ctx, a, 0); }
Value fOr(EvalContext &ctx, Args a) { return andOr(ctx, a, 1); }
Value fXor(EvalContext &ctx, Args a) { return andOr(ctx, a, 2); }
Value fNot(EvalContext &ctx, Args a) { FN_BOOL_OR(0, b, false); return Value::fromBool(!b); }
Value fTrue(EvalContext &, Args) { return Value::fromBool(true); }
Value fFalse(EvalContext &, Args) { return Value::fromBool(false); }
Value fIfError(EvalContext &ctx, Args a)
{
    const Value v = ctx.scalar(a[0]);
    if (v.isError()) return a[1].isEmpty() ? num(0) : a[1];
    return a[0].isRange() ? v : a[0];
}
Value fIfNa(EvalContext &ctx, Args a)
{
    const Value v = ctx.scalar(a[0]);
    if (v.isError() && v.error == ErrorCode::NA) return a[1].isEmpty() ? num(0) : a[1];
    return a[0].isRange() ? v : a[0];
}
Value fIfs(EvalContext &ctx, Args a)
{
    if (a.size() % 2) return err(ErrorCode::Value);
    for (std::size_t i = 0; i < a.size(); i += 2) {
        bool b;
        ErrorCode ec;
        if (!EvalContext::toBool(ctx.scalar(a[i]), b, ec)) return err(ec);
        if (b) return a[i + 1];
    }
    return err(ErrorCode::NA);
}
Value fSwitch(EvalContext &ctx, Args a)
{
    const Value x = ctx.scalar(a[0]);
    if (x.isError()) return x;
    std::size_t i = 1;
    for (; i + 1 < a.size(); i += 2) {
        const Value v = ctx.scalar(a[i]);
        if (v.isError()) return v;
        if (compareValues(x, v) == 0 && x.type == v.type) return a[i + 1];
    }
    return i < a.size() ? a[i] : err(ErrorCode::NA);
}

Value is(EvalContext &ctx, Args a, bool (*test)(const Value &))
{
    const Value v = ctx.scalar(a[0]);
    return Value::fromBool(test(v));
}
Value fIsBlank(EvalContext &ctx, Args a) { return is(ctx, a, [](const Value &v) { return v.isEmpty(); }); }
Value fIsNumber(EvalContext &ctx, Args a) { return is(ctx, a, [](const Value &v) { return v.isNumber(); }); }
Value fIsText(EvalContext &ctx, Args a) { return is(ctx, a, [](const Value &v) { return v.isText(); }); }
Value fIsNonText(EvalContext &ctx, Args a) { return is(ctx, a, [](const Value &v) { return !v.isText(); }); }
Value fIsLogical(EvalContext &ctx, Args a) { return is(ctx, a, [](const Value &v) { return v.isLogical(); }); }
Value fIsError(EvalContext &ctx, Args a) { return is(ctx, a, [](const Value &v) { return v.isError(); }); }
Value fIsErr(EvalContext &ctx, Args a) { return is(ctx, a, [](const Value &v) { return v.isError() && v.error != ErrorCode::NA; }); }
Value fIsNa(EvalContext &ctx, Args a) { return is(ctx, a, [](const Value &v) { return v.isError() && v.error == ErrorCode::NA; }); }
Value fIsRef(EvalContext &, Args a) { return Value::fromBool(a[0].isRange()); }
Value evenOdd(EvalContext &ctx, Args a, bool even)
{
    FN_NUM(0, x);
    const double t = std::trunc(x);
    const bool isEven = std::fmod(std::fabs(t), 2) == 0;
    return Value::fromBool(even ? isEven : !isEven);
}
Value fIsEven(EvalContext &ctx, Args a) { return evenOdd(ctx, a, true); }
Value fIsOdd(EvalContext &ctx, Args a) { return evenOdd(ctx, a, false); }
Value fNa(EvalContext &, Args) { return err(ErrorCode::NA); }
Value fType(EvalContext &ctx, Args a)
{
    if (a[0].isArray() || (a[0].isRange() && (a[0].range.rows() > 1 || a[0].range.cols() > 1))) return num(64);
    const Value v = ctx.scalar(a[0]);
    switch (v.type) {
    case Value::Type::Text: return num(2);
    case Value::Type::Logical: return num(4);
    case Value::Type::Error: return num(16);
    default: return num(1);
    }
}
Value fErrorType(EvalContext &ctx, Args a)
{
    const Value v = ctx.scalar(a[0]);
    if (!v.isError()) return err(ErrorCode::NA);
    return num(int(v.error));
}
Value fN(EvalContext &ctx, Args a)
{
    const Value v = ctx.scalar(a[0]);
    if (v.isError()) return v;
    if (v.isNumber() || v.isLogical()) return num(v.number);
    return num(0);
}

const FunctionInfo kLogicInfo[] = {
    {"IF", 1, 3, fIf},
    {"AND", 1, -1, fAnd},
    {"OR", 1, -1, fOr},
    {"XOR", 1, -1, fXor},
    {"NOT", 1, 1, fNot},
    {"TRUE", 0, 0, fTrue},
    {"FALSE", 0, 0, fFalse},
    {"IFERROR", 2, 2, fIfError},
    {"IFNA", 2, 2, fIfNa},
    {"IFS", 2, -1, fIfs},
    {"SWITCH", 3, -1, fSwitch},
    {"ISBLANK", 1, 1, fIsBlank},
    {"ISNUMBER", 1, 1, fIsNumber},
    {"ISTEXT", 1, 1, fIsText},
    {"ISNONTEXT", 1, 1, fIsNonText},
    {"ISLOGICAL", 1, 1, fIsLogical},
    {"ISERROR", 1, 1, fIsError},
    {"ISERR", 1, 1, fIsErr},
    {"ISNA", 1, 1, fIsNa},
    {"ISREF", 1, 1, fIsRef},
    {"ISEVEN", 1, 1, fIsEven},
    {"ISODD", 1, 1, fIsOdd},
    {"NA", 0, 0, fNa},
    {"TYPE", 1, 1, fType},
    {"ERROR.TYPE", 1, 1, fErrorType},
    {"N", 1, 1, fN},
};

} // namespace

std::span<const FunctionInfo> logicInfoFunctions() { return kLogicInfo; }

} // namespace orvane::engine::fn
