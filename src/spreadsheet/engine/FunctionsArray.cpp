// Matrix functions and functions that return arrays.
#include "FunctionHelpers.h"

namespace orvane::engine::fn {

std::span<const FunctionInfo> arrayFunctions() { return {}; }

} // namespace orvane::engine::fn
