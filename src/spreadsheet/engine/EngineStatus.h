#pragma once
// Outcome of an engine operation that may fail: success, or a message the
// window can show as it is. Errors travel as values, never as exceptions;
// the engine uses the suite's one result type.
#include "Result.h"

namespace orvane::engine {

using EngineStatus = ::Status;

} // namespace orvane::engine
