/*
 * Implements inserting and deleting cells within the first selected range's rows or columns. The
 * constructor picks the caption from the direction. writeExtent marks everything from the range to
 * the sheet's edge as written. check refuses an insertion that would push entries off the sheet.
 * process hands the one-based range to the workbook as zero-based bounds.
 */
#include "ShiftCommands.h"

#include "GridBook.h"

namespace orvane::spreadsheet {

using engine::kMaxCols;
using engine::kMaxRows;

ShiftCellsCommand::ShiftCellsCommand(std::vector<QRect> region, Shift shift)
    : RegionCommand(shift == Shift::Down || shift == Shift::Right ? QStringLiteral("Insert Cells")
                                                                  : QStringLiteral("Delete Cells"),
                    std::move(region), Ranges::First),
      shift_(shift)
{
}

std::vector<SheetArea> ShiftCellsCommand::writeExtent(const engine::GridBook &) const
{
    // Every cell from the range to the sheet's edge, in its columns (rows), moves.
    QRect moved = region().front();
    // Vertical shifts stretch the range down to the sheet's last row, horizontal ones out to its
    // last column; B3:C4 shifting down becomes column B and C from row 3 to the last row.
    if (shift_ == Shift::Down || shift_ == Shift::Up)
        moved.setBottom(kMaxRows);
    else
        moved.setRight(kMaxCols);
    return {{sheet(), moved}};
}

CommandResult ShiftCellsCommand::check(const engine::GridBook &book) const
{
    // Deleting cells only pulls cells towards the range, so nothing can fall off and no scan is
    // needed.
    if (shift_ == Shift::Up || shift_ == Shift::Left)
        return CommandResult::done();
    // Entries pushed past the sheet's last row (column) would be lost.
    const QRect r = region().front();
    const engine::SheetCells &cells = book.book().sheet(sheet()).cells;
    bool lost = false;
    // Only the range's own columns (rows) are scanned, over the last rows (columns), as many as
    // the range is high (wide); a two-row range shifting down is refused if any of its columns
    // holds an entry in the sheet's last two rows.
    if (shift_ == Shift::Down) {
        const int from = kMaxRows - r.height(); // zero-based first row that would fall off
        cells.forEach(from, r.left() - 1, kMaxRows - 1, r.right() - 1,
                      [&](int, int, const engine::CellRecord &) { lost = true; });
    } else {
        const int from = kMaxCols - r.width();
        cells.forEach(r.top() - 1, from, r.bottom() - 1, kMaxCols - 1,
                      [&](int, int, const engine::CellRecord &) { lost = true; });
    }
    if (lost)
        return CommandResult::refused(Refusal::OffTheSheet, book.Row(), book.Col());
    return CommandResult::done();
}

void ShiftCellsCommand::process(engine::GridBook &book, const QRect &r)
{
    engine::Workbook &wb = book.book();
    const int r1 = r.top() - 1, c1 = r.left() - 1, r2 = r.bottom() - 1, c2 = r.right() - 1;
    switch (shift_) {
    // The last flag is true for the vertical directions and false for the horizontal ones.
    case Shift::Down: wb.insertCells(sheet(), r1, c1, r2, c2, true); break;
    case Shift::Right: wb.insertCells(sheet(), r1, c1, r2, c2, false); break;
    case Shift::Up: wb.deleteCells(sheet(), r1, c1, r2, c2, true); break;
    case Shift::Left: wb.deleteCells(sheet(), r1, c1, r2, c2, false); break;
    }
}

} // namespace orvane::spreadsheet
