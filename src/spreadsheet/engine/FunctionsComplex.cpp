// Complex numbers as text ("3+4i").
#include "FunctionHelpers.h"

namespace orvane::engine::fn {

std::span<const FunctionInfo> complexFunctions() { return {}; }

} // namespace orvane::engine::fn
