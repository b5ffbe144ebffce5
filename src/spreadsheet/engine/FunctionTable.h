#pragma once
// The built-in functions: name, argument counts, behaviour flags and the
// code that computes them.
#include "CellValue.h"

#include <QString>
#include <span>

namespace orvane::engine {

class EvalContext;
using FunctionImpl = Value (*)(EvalContext &ctx, std::span<Value> args);

enum FunctionFlag : unsigned { FnVolatile = 1, FnRefArgs = 2 };

struct FunctionInfo {
    const char *name;
    int minArgs;
    int maxArgs; // -1: any number
    FunctionImpl impl;
    unsigned flags = 0;
};

// -1 when unknown. Names compare case-insensitively.
int findFunction(QStringView name);
const FunctionInfo &functionInfo(int id);
int functionCount();

} // namespace orvane::engine
