// Engineering functions: conversions, error functions, Bessel functions, bits and bases.
#include "FunctionHelpers.h"

namespace orvane::engine::fn {

std::span<const FunctionInfo> engineeringFunctions() { return {}; }

} // namespace orvane::engine::fn
