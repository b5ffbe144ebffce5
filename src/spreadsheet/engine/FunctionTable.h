#pragma once
// The built-in functions: name, argument counts and kinds, behaviour flags,
// help text and the code that computes them, all in one entry per function.
#include "CellValue.h"

#include <QString>
#include <span>

namespace orvane::engine {

class EvalContext;
using FunctionImpl = Value (*)(EvalContext &ctx, std::span<const Value> args);

enum FunctionFlag : unsigned {
    FnVolatile = 1, // computed again at every recalculation (RAND, NOW, OFFSET ...)
};

// How a function takes each argument; one letter per argument in
// FunctionInfo::args, the last letter repeating for the arguments after it.
enum class ArgKind : char {
    // One value. Inside an array context a range or array here is taken
    // element by element: the function runs once per element and gives an
    // array. Elsewhere the function reduces it to one value (implicit
    // intersection).
    Value = 'v',
    // A reference or array taken whole (SUM's ranges, INDEX's area); the
    // expression that computes it keeps the context it is in.
    Reference = 'r',
    // An array taken whole, and the expression that computes it is an array
    // context (SUMPRODUCT, MMULT, FREQUENCY ...).
    Array = 'a',
};

struct FunctionInfo {
    const char *name;
    int minArgs;
    int maxArgs;        // -1: any number
    FunctionImpl impl;
    const char *args;   // ArgKind letters, the last repeats: "rr", "vvv", "a"
    const char *syntax; // the arguments as help shows them: "number1, [number2], ..."
    const char *help;   // what the function gives, in one line
    unsigned flags = 0;
};

// -1 when unknown. Names compare case-insensitively; Excel's "_xlfn." prefix is ignored.
int findFunction(QStringView name);
const FunctionInfo &functionInfo(int id);
int functionCount();
// The family a function belongs to, as the function picker groups them ("Math & Trig").
QString functionCategory(int id);
ArgKind argKind(const FunctionInfo &info, int argIndex);

} // namespace orvane::engine
