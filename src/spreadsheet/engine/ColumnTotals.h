#pragma once
// Running sums down one column of constants, so that a sum over any rows of
// it costs two lookups however many rows it spans. A sheet of running
// totals (=SUM($A$1:A2) filled down) then recalculates in linear time
// instead of quadratic. Sums are kept to about twice double precision, so a
// difference of two of them is as exact as adding the cells one by one.
#include "CellValue.h"

#include <vector>

namespace orvane::engine {

class SheetCells;

class ColumnTotals {
public:
    // Reads column `col` from the top down to the first formula, which ends
    // what the totals can answer for (a formula's result may not be known yet).
    ColumnTotals(const SheetCells &cells, int col);

    // Rows [0, rowsKnown()) hold only constants.
    int rowsKnown() const { return rowsKnown_; }
    std::size_t rowsHeld() const { return hi_.size(); }
    // The sum of the numbers in rows r1..r2 (both < rowsKnown()); false with
    // `error` set when one of those rows holds an error value (the first one).
    bool sum(int r1, int r2, double &out, Value &error) const;

private:
    std::vector<double> hi_, lo_; // prefix sums over rows [0, i) as hi + lo
    std::vector<int> errorRows_;  // ascending
    std::vector<ErrorCode> errors_;
    int rowsKnown_ = 0;
};

} // namespace orvane::engine
