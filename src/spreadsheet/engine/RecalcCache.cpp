/*
 * Keeps the values one recalculation reads repeatedly: defined names under a string key, constant
 * ranges under their exact sheet and corner tuple, and per-column running totals built on first
 * request. The range and column stores each keep a running size count that caps further growth
 * until clear() resets everything.
 */
#include "RecalcCache.h"

#include "FormulaCode.h"

namespace orvane::engine {

namespace {
constexpr std::size_t kMaxRangeElements = 4'000'000;
constexpr std::size_t kMaxColumnRows = 16'000'000;

// A name's value depends on the formula's cell only where an operator or a
// function may reduce a range to the formula's row or column.
bool dependsOnHost(const FormulaCode &code)
{
    bool area = false, computed = false;
    for (const FormulaItem &it : code.items) {
        // Both flags must hold: a range or name reference alone, or a computation alone, leaves
        // the value the same in every cell.
        area = area || it.op == Op::Area || it.op == Op::Name;
        computed = computed || (it.op >= Op::Func && it.op != Op::RangeOp && it.op != Op::Paren);
    }
    return area && computed;
}

// The key is case-insensitive. For example, "Tax" read in array context at row 3, column 4, by a
// host-dependent formula gives "TAX|a|3,4".
QString nameKey(const QString &name, bool arrays, const FormulaCode &code, int row, int col)
{
    QString key = name.toUpper();
    if (arrays)
        key += QStringLiteral("|a");
    if (dependsOnHost(code))
        key += u'|' + QString::number(row) + u',' + QString::number(col);
    return key;
}
} // namespace

void RecalcCache::clear()
{
    names_.clear();
    ranges_.clear();
    rangeElements_ = 0;
    columns_.clear();
    columnRows_ = 0;
}

const Value *RecalcCache::knownName(const QString &name, bool arrays, const FormulaCode &code, int row, int col) const
{
    auto it = names_.constFind(nameKey(name, arrays, code, row, col));
    return it == names_.constEnd() ? nullptr : &it.value();
}

void RecalcCache::rememberName(const QString &name, bool arrays, const FormulaCode &code, int row, int col,
                               const Value &v)
{
    names_.insert(nameKey(name, arrays, code, row, col), v);
}

std::shared_ptr<const Matrix> RecalcCache::knownRange(const RangeRef &r) const
{
    auto it = ranges_.find({r.sheet, r.r1, r.c1, r.r2, r.c2});
    return it == ranges_.end() ? nullptr : it->second;
}

void RecalcCache::rememberRange(const RangeRef &r, std::shared_ptr<const Matrix> m)
{
    // A matrix that would pass the bound is simply not kept; the caller still holds and uses it.
    if (rangeElements_ + m->cells.size() > kMaxRangeElements)
        return;
    rangeElements_ += m->cells.size();
    ranges_.emplace(std::make_tuple(r.sheet, r.r1, r.c1, r.r2, r.c2), std::move(m));
}

const ColumnTotals *RecalcCache::columnTotals(const SheetCells &cells, int sheet, int col)
{
    // operator[] leaves an empty slot when the bound is reached, so later calls for that column
    // also return null.
    auto &slot = columns_[{sheet, col}];
    if (!slot) {
        // The bound is tested before building, so the last table built may take the count past it.
        if (columnRows_ >= kMaxColumnRows)
            return nullptr;
        slot = std::make_unique<ColumnTotals>(cells, col);
        columnRows_ += slot->rowsHeld();
    }
    return slot.get();
}

} // namespace orvane::engine
