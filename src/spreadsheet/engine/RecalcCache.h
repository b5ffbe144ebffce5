#pragma once
// What one recalculation reads many times and keeps until the next one:
// values of defined names (computed once, not at every use), ranges of
// constants read as arrays (which many formulas take element by element),
// and running column totals (so sums over tall ranges cost two lookups).
// Everything here holds only while no cell changes; the workbook forgets it
// at the start of every recalculation.
#include "CellValue.h"
#include "ColumnTotals.h"

#include <QHash>
#include <QString>
#include <map>
#include <memory>
#include <tuple>

namespace orvane::engine {

class SheetCells;
struct FormulaCode;

class RecalcCache {
public:
    void clear();

    // Names are kept per name, per array context and, where the name's value
    // can depend on the formula's cell, per cell.
    const Value *knownName(const QString &name, bool arrays, const FormulaCode &code, int row, int col) const;
    void rememberName(const QString &name, bool arrays, const FormulaCode &code, int row, int col, const Value &v);

    std::shared_ptr<const Matrix> knownRange(const RangeRef &range) const;
    void rememberRange(const RangeRef &range, std::shared_ptr<const Matrix> m); // past a size bound, not kept

    // Null past a size bound.
    const ColumnTotals *columnTotals(const SheetCells &cells, int sheet, int col);

private:
    QHash<QString, Value> names_;
    std::map<std::tuple<int, int, int, int, int>, std::shared_ptr<const Matrix>> ranges_;
    std::size_t rangeElements_ = 0;
    std::map<std::pair<int, int>, std::unique_ptr<ColumnTotals>> columns_;
    std::size_t columnRows_ = 0;
};

} // namespace orvane::engine
