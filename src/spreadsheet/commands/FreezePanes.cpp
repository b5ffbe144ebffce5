/*
 * Keeps one check mark for each of the three freeze items and turns each toggle into the fixed
 * lines of a FrozenLines. Freezing fixes the lines from the view's first shown row (column) up to
 * the active cell, and unfreezing sets the fixed count to zero. A row or column toggle is refused
 * while the panes are checked, and the panes while either is, so the panes and a lone row or
 * column freeze are never checked together.
 */
#include "FreezePanes.h"

#include <algorithm>

namespace orvane::spreadsheet {

namespace {
// Freezing with the active row at or above the top row fixes no rows: top 5, active 3 gives max(0,
// -2) = 0, though fixedRow still moves to 5. Unfreezing leaves fixedRow as it was.
void freezeRows(FrozenLines &lines, bool on, int topRow, int activeRow)
{
    if (on) {
        lines.fixedRow = topRow;
        lines.fixedRows = std::max(0, activeRow - topRow);
    } else {
        lines.fixedRows = 0;
    }
}
void freezeCols(FrozenLines &lines, bool on, int leftCol, int activeCol)
{
    if (on) {
        lines.fixedCol = leftCol;
        lines.fixedCols = std::max(0, activeCol - leftCol);
    } else {
        lines.fixedCols = 0;
    }
}
} // namespace

// A refusal leaves the marks and `lines` untouched; an empty string means the toggle took effect.
QString FreezePanes::toggle(Item item, FrozenLines &lines, int topRow, int leftCol, int activeRow, int activeCol)
{
    switch (item) {
    case Item::Row:
        if (panes_)
            return kUnfreezePanes;
        row_ = !row_;
        freezeRows(lines, row_, topRow, activeRow);
        break;
    case Item::Column:
        if (panes_)
            return kUnfreezePanes;
        column_ = !column_;
        freezeCols(lines, column_, leftCol, activeCol);
        break;
    case Item::Panes:
        if (row_)
            return kUnfreezeRow;
        if (column_)
            return kUnfreezeColumn;
        // One check mark freezes or frees rows and columns together.
        panes_ = !panes_;
        freezeRows(lines, panes_, topRow, activeRow);
        freezeCols(lines, panes_, leftCol, activeCol);
        break;
    }
    return {};
}

} // namespace orvane::spreadsheet
