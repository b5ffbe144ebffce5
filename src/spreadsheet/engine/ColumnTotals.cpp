/*
 * The constructor builds prefix sums of one column once and stores each as a hi+lo pair to keep
 * extra precision. It also records the rows holding error values. sum() binary-searches those
 * error rows, then subtracts two prefixes.
 */
#include "ColumnTotals.h"

#include "SheetCells.h"

#include <algorithm>
#include <limits>

namespace orvane::engine {

namespace {
// Error-free transformation: a + b == s + e exactly.
inline void twoSum(double a, double b, double &s, double &e)
{
    s = a + b;
    const double bb = s - a;
    e = (a - (s - bb)) + (b - bb);
}
} // namespace

ColumnTotals::ColumnTotals(const SheetCells &cells, int col)
{
    const int last = cells.lastRow();
    int firstFormula = std::numeric_limits<int>::max();
    std::vector<std::pair<int, double>> numbers;
    cells.forEach(0, col, std::max(last, 0), col, [&](int row, int, const CellRecord &rec) {
        // Rows at or below the first formula met are skipped.
        if (row >= firstFormula)
            return;
        switch (rec.kind) {
        case StoredKind::Number: numbers.emplace_back(row, rec.number); break;
        case StoredKind::Error:
            errorRows_.push_back(row);
            // An error cell keeps its code in the record's ref field.
            errors_.push_back(ErrorCode(rec.ref));
            break;
        case StoredKind::Formula: firstFormula = row; break;
        default: break;
        }
    });
    const int lastNumber = numbers.empty() ? -1 : numbers.back().first;
    // With no formula, every row up to kMaxRows is answerable.
    rowsKnown_ = firstFormula == std::numeric_limits<int>::max() ? kMaxRows : firstFormula;
    // Past the last number every prefix is the same: keep none of them.
    hi_.assign(std::size_t(lastNumber + 2), 0.0);
    lo_.assign(hi_.size(), 0.0);
    double hi = 0, lo = 0;
    std::size_t next = 0;
    for (int row = 0; row <= lastNumber; ++row) {
        if (next < numbers.size() && numbers[next].first == row) {
            double s, e;
            twoSum(hi, numbers[next].second, s, e);
            lo += e;
            // The rounding error goes into lo, then the pair is renormalised so hi holds the
            // leading part.
            twoSum(s, lo, hi, lo);
            ++next;
        }
        hi_[std::size_t(row) + 1] = hi;
        lo_[std::size_t(row) + 1] = lo;
    }
}

bool ColumnTotals::sum(int r1, int r2, double &out, Value &error) const
{
    // This finds the first error row at or after r1; if it is within r2, that error is returned.
    auto it = std::lower_bound(errorRows_.begin(), errorRows_.end(), r1);
    if (it != errorRows_.end() && *it <= r2) {
        error = Value::fromError(errors_[std::size_t(it - errorRows_.begin())]);
        return false;
    }
    const std::size_t n = hi_.size() - 1;
    // Rows past the last number reuse the final prefix. With size 4, r1=1 and r2=5 give a=1 and
    // b=3, so the sum is a2.
    const std::size_t a = std::min<std::size_t>(std::size_t(r1), n), b = std::min<std::size_t>(std::size_t(r2) + 1, n);
    double s, e;
    twoSum(hi_[b], -hi_[a], s, e);
    out = s + (e + (lo_[b] - lo_[a]));
    return true;
}

} // namespace orvane::engine
