/*
 * Flip and pivot rearrange the first selected range by reading each stored cell's entry text,
 * clearing cells, and typing the texts again at their new places, so a formula is re-entered from
 * its text. Flip mirrors the used part of the range in place. Pivot transposes the range into a
 * block that starts at its last column (horizontally) or its last row (vertically). Both refuse
 * areas that hold part of an array formula. Pivot also refuses unsuitable shapes, blocks that
 * would leave the sheet, and selections without entries, and it returns the active cell to the
 * range's corner afterwards.
 */
#include "MoveDataCommands.h"

#include "GridBook.h"

namespace orvane::spreadsheet {

namespace {
struct Entry {
    int row, col; // one-based
    QString text;
};

// The entries of a block as they would be typed again, from the stored cells only.
std::vector<Entry> readEntries(const engine::Workbook &wb, int sheet, const QRect &block)
{
    std::vector<Entry> out;
    wb.sheet(sheet).cells.forEach(block.top() - 1, block.left() - 1, block.bottom() - 1, block.right() - 1,
                                  [&](int r, int c, const engine::CellRecord &rec) {
                                      // Only stored cells that are not Empty become entries; the
                                      // zero-based indices of forEach are turned back into
                                      // one-based positions.
                                      if (rec.kind != engine::StoredKind::Empty)
                                          out.push_back({r + 1, c + 1, wb.entryText(sheet, r, c)});
                                  });
    return out;
}

// Whole columns or rows flip as far as the sheet is used: a flipped column
// of ten entries keeps them at its top, not a million rows further down.
QRect usedPart(const engine::GridBook &book, const QRect &range)
{
    QRect r = range;
    if (range.bottom() == engine::kMaxRows && range.top() == 1)
        r.setBottom(std::max(1, book.LastRow()));
    if (range.right() == engine::kMaxCols && range.left() == 1)
        r.setRight(std::max(1, book.LastCol()));
    return r;
}
} // namespace

// True when any formula cell in the block belongs to an array formula, as arrayFormulaBlock
// reports. The block it finds is not used, and the walk goes on after a hit.
bool holdsArrayFormula(const engine::GridBook &book, int sheet, const QRect &block)
{
    const engine::Workbook &wb = book.book();
    bool array = false;
    wb.sheet(sheet).cells.forEach(block.top() - 1, block.left() - 1, block.bottom() - 1, block.right() - 1,
                                  [&](int r, int c, const engine::CellRecord &rec) {
                                      engine::RangeRef b;
                                      array |= rec.kind == engine::StoredKind::Formula
                                               && wb.arrayFormulaBlock(sheet, r, c, b);
                                  });
    return array;
}

// ---- flip --------------------------------------------------------------------------

FlipCommand::FlipCommand(std::vector<QRect> region, Axis axis)
    : RegionCommand(axis == Axis::Vertically ? QStringLiteral("Flip Data Vertically")
                                             : QStringLiteral("Flip Data Horizontally"),
                    std::move(region), Ranges::First),
      axis_(axis)
{
}

// Positions are QPoint(column, row). Vertically, the row i lines below the top goes i lines above
// the bottom, so in rows 1 to 10, row 3 goes to row 8 and its column stays. Horizontally, columns
// mirror the same way.
QPoint FlipCommand::target(const QRect &range, Axis axis, int row, int col)
{
    const int i = row - range.top(), j = col - range.left();
    if (axis == Axis::Vertically)
        return QPoint(range.left() + j, range.bottom() - i);
    return QPoint(range.right() - j, range.top() + i);
}

std::vector<SheetArea> FlipCommand::writeExtent(const engine::GridBook &book) const
{
    return {{sheet(), usedPart(book, region().front())}};
}

CommandResult FlipCommand::check(const engine::GridBook &book) const
{
    // Tests the same used part that process rewrites, so a whole column is checked only as far as
    // the sheet is used.
    if (holdsArrayFormula(book, sheet(), usedPart(book, region().front())))
        return CommandResult::refused(Refusal::PartOfArray, book.Row(), book.Col());
    return CommandResult::done();
}

void FlipCommand::process(engine::GridBook &book, const QRect &selected)
{
    engine::Workbook &wb = book.book();
    const QRect range = usedPart(book, selected);
    // Entries must be read before the clear; clearing the range also empties any cell whose mirror
    // position has no entry.
    const std::vector<Entry> entries = readEntries(wb, sheet(), range);
    wb.clearRange(sheet(), range.top() - 1, range.left() - 1, range.bottom() - 1, range.right() - 1, true, false);
    for (const Entry &e : entries) {
        const QPoint to = target(range, axis_, e.row, e.col);
        wb.setEntry(sheet(), to.y() - 1, to.x() - 1, e.text);
    }
}

// ---- pivot -------------------------------------------------------------------------

QString PivotCommand::kInvalidSelection = QStringLiteral(
    "Please make a valid data selection!\r\n\r\nSelect at least more than one cell with data.");

QString PivotCommand::refusalFor(Direction direction)
{
    return direction == Direction::Horizontally
               ? QStringLiteral("Invalid Data Selection!\r\n\r\nRow count must be more than Column count.")
               : QStringLiteral("Invalid Data Selection!\r\n\r\nColumn count must be more than Row count.");
}

PivotCommand::PivotCommand(std::vector<QRect> region, Direction direction)
    : RegionCommand(direction == Direction::Horizontally ? QStringLiteral("Pivot Data Horizontally")
                                                         : QStringLiteral("Pivot Data Vertically"),
                    std::move(region), Ranges::First),
      direction_(direction)
{
}

// With B2:C4 (3 high, 2 wide) pivoted horizontally, the block starts at column C, row 2, and is 3
// wide and 2 high, giving C2:E3. Pivoted vertically, it would start at B4 instead.
QRect PivotCommand::resultBlock(const QRect &r, Direction direction)
{
    // Rows become columns: the block is as wide as the range is high and as high as it is wide.
    if (direction == Direction::Horizontally)
        return QRect(QPoint(r.right(), r.top()), QSize(r.height(), r.width()));
    return QRect(QPoint(r.left(), r.bottom()), QSize(r.height(), r.width()));
}

QPoint PivotCommand::target(const QRect &range, Direction direction, int row, int col)
{
    const QRect block = resultBlock(range, direction);
    // In the B2:C4 example, B2 (n 0, k 0) goes to C2, and C4 (n 2, k 1) goes to (3 + 2, 2 + 1),
    // that is E3.
    const int n = row - range.top(), k = col - range.left();
    // Column k of the range becomes row k of the block, row n its column n.
    return QPoint(block.left() + n, block.top() + k);
}

std::vector<SheetArea> PivotCommand::writeExtent(const engine::GridBook &) const
{
    const QRect range = region().front();
    const QRect block = resultBlock(range, direction_);
    std::vector<SheetArea> out{{sheet(), range}};
    // The block is listed only when it lies on the sheet and is not already inside the range;
    // check refuses a block off the sheet.
    if (block.right() <= engine::kMaxCols && block.bottom() <= engine::kMaxRows && !range.contains(block))
        out.push_back({sheet(), block});
    return out;
}

CommandResult PivotCommand::check(const engine::GridBook &book) const
{
    const QRect r = region().front();
    const int row = book.Row(), col = book.Col();
    // A square range suits neither direction. Horizontally needs more rows than columns, and
    // vertically more columns than rows.
    const bool fits = direction_ == Direction::Horizontally ? r.height() > r.width() : r.width() > r.height();
    if (!fits)
        return CommandResult::refused(Refusal::Unsuitable, row, col, refusalFor(direction_));
    const QRect block = resultBlock(r, direction_);
    if (block.right() > engine::kMaxCols || block.bottom() > engine::kMaxRows)
        return CommandResult::refused(Refusal::OffTheSheet, row, col);
    // The extent holds the range and, when it is listed, the block, so an array formula in either
    // refuses the pivot.
    for (const SheetArea &a : extent())
        if (holdsArrayFormula(book, sheet(), a.cells))
            return CommandResult::refused(Refusal::PartOfArray, row, col);
    // A sheet with no cells, or a range with no entries, is refused with the selection message.
    if (book.book().sheet(sheet()).cells.cellCount() == 0 || readEntries(book.book(), sheet(), r).empty())
        return CommandResult::refused(Refusal::Unsuitable, row, col, kInvalidSelection);
    return CommandResult::done();
}

void PivotCommand::process(engine::GridBook &book, const QRect &range)
{
    engine::Workbook &wb = book.book();
    const std::vector<Entry> entries = readEntries(wb, sheet(), range);
    const QRect block = resultBlock(range, direction_);
    // The range's cells outside the new block are cleared whole; the block takes the entries.
    const QRect keep = range & block;
    for (int r = range.top(); r <= range.bottom(); ++r) {
        if (r >= keep.top() && r <= keep.bottom()) {
            // Clears the range's columns left of the overlap; the -2 makes the last cleared index
            // the one just before keep.left().
            if (keep.left() > range.left())
                wb.clearRange(sheet(), r - 1, range.left() - 1, r - 1, keep.left() - 2, true, true);
            if (keep.right() < range.right())
                wb.clearRange(sheet(), r - 1, keep.right(), r - 1, range.right() - 1, true, true);
        } else {
            wb.clearRange(sheet(), r - 1, range.left() - 1, r - 1, range.right() - 1, true, true);
        }
    }
    // The whole block, including the overlap and cells outside the range, is cleared before the
    // entries are written, so nothing left over from before remains in it.
    wb.clearRange(sheet(), block.top() - 1, block.left() - 1, block.bottom() - 1, block.right() - 1, true, false);
    for (const Entry &e : entries) {
        const QPoint to = target(range, direction_, e.row, e.col);
        wb.setEntry(sheet(), to.y() - 1, to.x() - 1, e.text);
    }
}

void PivotCommand::postProcessing(engine::GridBook &book)
{
    const QRect r = region().front();
    // The active cell goes back to the range's top-left, which is the corner the block shares with
    // the range.
    book.PlaceActiveCell(r.top(), r.left());
}

} // namespace orvane::spreadsheet
