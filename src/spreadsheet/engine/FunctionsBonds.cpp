// Securities: bonds, coupons, treasury bills and discounted papers.
#include "FunctionHelpers.h"

namespace orvane::engine::fn {

std::span<const FunctionInfo> bondFunctions() { return {}; }

} // namespace orvane::engine::fn
