#pragma once
// The cells of a cycle of formulas: from a cell the engine found circular,
// the formula cells its formula reads, directly or through others, that in
// turn read it. The engine flags one cell of a cycle, and which one depends
// on the order of calculation; the members name the cycle itself.
#include <tuple>
#include <vector>

namespace orvane::engine {

class Workbook;

using CellKey = std::tuple<int, int, int>; // sheet, row, column (zero-based)

// The members of the cycle through `cell`, sorted; `cell` alone when no
// cycle of cell references leads back to it (a cycle through a name). The
// walk stops after `limit` formula cells, keeping what it found.
std::vector<CellKey> cycleThrough(const Workbook &book, const CellKey &cell, int limit = 100000);

} // namespace orvane::engine
