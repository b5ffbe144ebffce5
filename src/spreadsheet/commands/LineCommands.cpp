/*
 * Inserts or deletes whole rows or columns at the first selected range by handing the workbook a
 * zero-based start and a count. The extent each command reports covers whole lines. For inserting,
 * it runs from the first inserted line to the sheet's end, because every cell there moves. For
 * deleting, it covers just the deleted lines. Inserting is refused when it would push used cells
 * past the sheet's last row or column.
 */
#include "LineCommands.h"

#include "GridBook.h"

namespace orvane::spreadsheet {

using engine::kMaxCols;
using engine::kMaxRows;

namespace {
// The whole rows (columns) the range covers.
QRect wholeLines(const QRect &range, Lines lines)
{
    // For rows, the result spans every column, 1 to kMaxCols, across the range's rows; for
    // columns, every row across its columns.
    if (lines == Lines::Rows)
        return QRect(QPoint(1, range.top()), QPoint(kMaxCols, range.bottom()));
    return QRect(QPoint(range.left(), 1), QPoint(range.right(), kMaxRows));
}
} // namespace

InsertLinesCommand::InsertLinesCommand(std::vector<QRect> region, Lines lines)
    : RegionCommand(lines == Lines::Rows ? QStringLiteral("Insert Rows") : QStringLiteral("Insert Columns"),
                    std::move(region), Ranges::First),
      lines_(lines)
{
}

std::vector<SheetArea> InsertLinesCommand::writeExtent(const engine::GridBook &) const
{
    // Every cell from the first inserted line to the sheet's end moves.
    QRect moved = wholeLines(region().front(), lines_);
    if (lines_ == Lines::Rows)
        moved.setBottom(kMaxRows);
    else
        moved.setRight(kMaxCols);
    return {{sheet(), moved}};
}

CommandResult InsertLinesCommand::check(const engine::GridBook &book) const
{
    // Cells pushed past the sheet's last row (column) would be lost.
    const QRect r = region().front();
    const bool rows = lines_ == Lines::Rows;
    // The count and the last used line are held as long long, so last + count cannot overflow an
    // int near the sheet's edge.
    const long long count = rows ? r.height() : r.width();
    const long long last = rows ? book.LastRow() : book.LastCol();
    const int edge = rows ? kMaxRows : kMaxCols;
    const bool used = book.book().sheet(sheet()).cells.cellCount() > 0;
    // Refused only if some used line lies at or after the insert point and would be pushed past
    // the edge. With LastRow at kMaxRows - 2, inserting three rows at row 10 is refused, but
    // inserting at a row below LastRow is not. A sheet with no cells is never refused, whatever
    // LastRow reports.
    if (used && last >= (rows ? r.top() : r.left()) && last + count > edge)
        return CommandResult::refused(Refusal::OffTheSheet, book.Row(), book.Col());
    return CommandResult::done();
}

void InsertLinesCommand::process(engine::GridBook &book, const QRect &range)
{
    // The range's height (width) gives the number of lines inserted at its zero-based first line.
    if (lines_ == Lines::Rows)
        book.book().insertRows(sheet(), range.top() - 1, range.height());
    else
        book.book().insertCols(sheet(), range.left() - 1, range.width());
}

DeleteLinesCommand::DeleteLinesCommand(std::vector<QRect> region, Lines lines)
    : RegionCommand(lines == Lines::Rows ? QStringLiteral("Delete Rows") : QStringLiteral("Delete Columns"),
                    std::move(region), Ranges::First),
      lines_(lines)
{
}

std::vector<SheetArea> DeleteLinesCommand::writeExtent(const engine::GridBook &) const
{
    // An array formula reaching out of the deleted lines could not stay whole.
    return {{sheet(), wholeLines(region().front(), lines_)}};
}

void DeleteLinesCommand::process(engine::GridBook &book, const QRect &range)
{
    // Deletion is never refused; it removes the range's height (width) in lines from its
    // zero-based first line.
    if (lines_ == Lines::Rows)
        book.book().deleteRows(sheet(), range.top() - 1, range.height());
    else
        book.book().deleteCols(sheet(), range.left() - 1, range.width());
}

} // namespace orvane::spreadsheet
