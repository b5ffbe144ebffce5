/*
 * Keeps one view's active cell and selected ranges, one-based and clamped to the sheet's bounds.
 * Each range is a QRect with x as the column and y as the row, built from two inclusive corners,
 * so a single cell has a width and height of 1. place resets everything to one cell, select
 * replaces all ranges with one range, add appends a range up to kMaxRanges, and text writes the
 * ranges out in name-box form.
 */
#include "GridSelection.h"

#include "CellAddress.h"
#include "SheetCells.h"

#include <QStringList>
#include <algorithm>

namespace orvane::engine {

namespace {
QRect clampedRange(int r1, int c1, int r2, int c2)
{
    r1 = std::clamp(r1, 1, kMaxRows); r2 = std::clamp(r2, 1, kMaxRows);
    c1 = std::clamp(c1, 1, kMaxCols); c2 = std::clamp(c2, 1, kMaxCols);
    if (r1 > r2) std::swap(r1, r2);
    if (c1 > c2) std::swap(c1, c2);
    return QRect(QPoint(c1, r1), QPoint(c2, r2));
}
} // namespace

void GridSelection::place(int row, int col)
{
    row_ = std::clamp(row, 1, kMaxRows);
    col_ = std::clamp(col, 1, kMaxCols);
    ranges_.assign(1, QRect(QPoint(col_, row_), QPoint(col_, row_)));
}

void GridSelection::select(int r1, int c1, int r2, int c2)
{
    const QRect r = clampedRange(r1, c1, r2, c2);
    ranges_.assign(1, r);
    if ((r.width() == 1 && r.height() == 1) || !r.contains(col_, row_)) {
        row_ = r.top();
        col_ = r.left();
    }
}

bool GridSelection::add(int r1, int c1, int r2, int c2)
{
    if (count() >= kMaxRanges)
        return false;
    // The range is appended as it is: duplicates and overlaps are kept, and the active cell does
    // not move.
    ranges_.push_back(clampedRange(r1, c1, r2, c2));
    return true;
}

QString GridSelection::text() const
{
    QStringList parts;
    for (const QRect &q : ranges_) {
        // cellName takes zero-based row and column, hence the minus one on each stored one-based
        // coordinate.
        if (q.width() == 1 && q.height() == 1) parts << cellName(q.top() - 1, q.left() - 1);
        else parts << cellName(q.top() - 1, q.left() - 1) + u':' + cellName(q.bottom() - 1, q.right() - 1);
    }
    return parts.join(u',');
}

} // namespace orvane::engine
