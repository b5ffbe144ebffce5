// Probability distributions and statistical tests.
#include "FunctionHelpers.h"

namespace orvane::engine::fn {

std::span<const FunctionInfo> distributionFunctions() { return {}; }

} // namespace orvane::engine::fn
