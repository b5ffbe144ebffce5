// Database functions: a field of the records that match a criteria range.
#include "FunctionHelpers.h"

namespace orvane::engine::fn {

std::span<const FunctionInfo> databaseFunctions() { return {}; }

} // namespace orvane::engine::fn
