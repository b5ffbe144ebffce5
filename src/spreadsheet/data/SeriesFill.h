#pragma once
// Fill Series: the selection continues the series its first cells start,
// as the fill handle would when dragged over the same cells. Down the
// columns when the selection is taller than wide (or one row wide), else
// along the rows; the seeds are the filled cells at the start of the first
// column (row), at least one. Numbers (and dates, which are numbers) go on
// by their step, texts of a fill list go on through the list, anything else
// repeats.
#include "AutoFillCommand.h"

#include <memory>

namespace orvane::spreadsheet {

std::unique_ptr<AutoFillCommand> fillSeries(const engine::GridBook &book, const QRect &selection);

} // namespace orvane::spreadsheet
