/*
 * Gives layout commands a protection check and an undo that copies a sheet's layout, and builds
 * each concrete command as a LayoutCommand around a lambda. takeSnapshot copies the command's
 * sheet's row heights, column widths, hidden lines, breaks and background colour into a
 * LayoutSnapshot. restore writes them back and marks the book modified, and retake takes a fresh
 * snapshot of the same sheet. Each lambda works on the book's current sheet, turning its one-based
 * ranges into the workbook's zero-based indices, and shortens whole-row or whole-column selections
 * with usedLines first.
 */
#include "LayoutCommands.h"

#include "GridBook.h"

namespace orvane::spreadsheet {

std::unique_ptr<LayoutSnapshot> LayoutSnapshot::take(const engine::GridBook &book, int sheet)
{
    auto snap = std::make_unique<LayoutSnapshot>();
    const engine::SheetData &s = book.book().sheet(sheet);
    snap->sheet_ = sheet;
    snap->rowTwips_ = s.rowTwips;
    snap->colTwips_ = s.colTwips;
    snap->hiddenRows_ = s.hiddenRows;
    snap->hiddenCols_ = s.hiddenCols;
    snap->rowBreaks_ = s.rowBreaks;
    snap->colBreaks_ = s.colBreaks;
    snap->backColour_ = s.backColour;
    return snap;
}

void LayoutSnapshot::restore(engine::GridBook &book) const
{
    engine::Workbook &wb = book.book();
    // A snapshot of a sheet index the workbook no longer has restores nothing and emits no signal.
    if (sheet_ >= wb.sheetCount())
        return;
    engine::SheetData &s = wb.sheet(sheet_);
    s.rowTwips = rowTwips_;
    s.colTwips = colTwips_;
    s.hiddenRows = hiddenRows_;
    s.hiddenCols = hiddenCols_;
    s.rowBreaks = rowBreaks_;
    s.colBreaks = colBreaks_;
    s.backColour = backColour_;
    wb.setModified(true);
    emit book.OnModified();
}

std::unique_ptr<Snapshot> LayoutSnapshot::retake(const engine::GridBook &book) const { return take(book, sheet_); }

LayoutCommand::LayoutCommand(QString name, std::vector<QRect> region, Change change)
    : RegionCommand(std::move(name), std::move(region)), change_(std::move(change))
{
}

// Only a span that runs the sheet's full height or width is shortened. With column C selected
// whole and LastRow 40, the range becomes C1:C40, and an empty sheet still keeps one line. A
// partial span such as rows 2 to kMaxRows is left as it is.
QRect LayoutCommand::usedLines(const engine::GridBook &book, const QRect &range)
{
    QRect r = range;
    if (range.top() == 1 && range.bottom() == engine::kMaxRows)
        r.setBottom(std::max(1, book.LastRow()));
    if (range.left() == 1 && range.right() == engine::kMaxCols)
        r.setRight(std::max(1, book.LastCol()));
    return r;
}

// No cells are reported as written; the layout is kept by takeSnapshot instead.
std::vector<SheetArea> LayoutCommand::writeExtent(const engine::GridBook &) const { return {}; }

CommandResult LayoutCommand::check(const engine::GridBook &book) const
{
    // A protected sheet keeps its layout as well as its locked cells.
    if (book.view().EnableProtection)
        return CommandResult::refused(Refusal::Protected, book.Row(), book.Col());
    return CommandResult::done();
}

std::unique_ptr<Snapshot> LayoutCommand::takeSnapshot(const engine::GridBook &book) const
{
    return LayoutSnapshot::take(book, sheet());
}

// Runs the command's lambda once for each range it is given.
void LayoutCommand::process(engine::GridBook &book, const QRect &range) { change_(book, range); }

namespace layout {

std::unique_ptr<LayoutCommand> size(std::vector<QRect> region, Lines lines, int twips)
{
    const bool rows = lines == Lines::Rows;
    return std::make_unique<LayoutCommand>(rows ? QStringLiteral("Row Height") : QStringLiteral("Column Width"),
                                           std::move(region), [rows, twips](engine::GridBook &book, const QRect &range) {
        const QRect r = LayoutCommand::usedLines(book, range);
        engine::Workbook &wb = book.book();
        // Sheet() is one-based here, while the workbook's sheet and line indices are zero-based,
        // hence each -1. For example, rows 3 to 5 of the range set row indices 2, 3 and 4.
        const int s = book.Sheet() - 1;
        if (rows)
            for (int i = r.top(); i <= r.bottom(); ++i)
                wb.setRowTwips(s, i - 1, twips);
        else
            for (int i = r.left(); i <= r.right(); ++i)
                wb.setColTwips(s, i - 1, twips);
    });
}

std::unique_ptr<LayoutCommand> fit(std::vector<QRect> region, Lines lines)
{
    const bool rows = lines == Lines::Rows;
    return std::make_unique<LayoutCommand>(rows ? QStringLiteral("Height Automatically")
                                                : QStringLiteral("Width Automatically"),
                                           std::move(region), [rows](engine::GridBook &book, const QRect &range) {
        const QRect r = LayoutCommand::usedLines(book, range);
        // Fitting reads only the trimmed range, so a whole selected column fits just its used
        // rows.
        if (rows)
            book.FitRowHeights(r.top(), r.left(), r.bottom(), r.right(), true);
        else
            book.FitColumnWidths(r.top(), r.left(), r.bottom(), r.right(), true);
    });
}

std::unique_ptr<LayoutCommand> hide(std::vector<QRect> region, Lines lines, bool hidden)
{
    const bool rows = lines == Lines::Rows;
    const QString name = rows ? (hidden ? QStringLiteral("Hide Rows") : QStringLiteral("Unhide Rows"))
                              : (hidden ? QStringLiteral("Hide Columns") : QStringLiteral("Unhide Columns"));
    return std::make_unique<LayoutCommand>(name, std::move(region), [rows, hidden](engine::GridBook &book, const QRect &range) {
        // Unhiding reaches every hidden line of the range; hiding, the used part.
        const QRect r = hidden ? LayoutCommand::usedLines(book, range) : range;
        engine::SheetData &s = book.book().sheet(book.Sheet() - 1);
        std::set<int> &flags = rows ? s.hiddenRows : s.hiddenCols;
        const int first = (rows ? r.top() : r.left()) - 1, last = (rows ? r.bottom() : r.right()) - 1;
        if (hidden) {
            for (int i = first; i <= last; ++i)
                flags.insert(i);
        } else {
            // Erasing from lower_bound(first) to upper_bound(last) removes exactly the hidden
            // indices in [first, last], so unhiding the rows of a whole column never walks
            // kMaxRows lines.
            flags.erase(flags.lower_bound(first), flags.upper_bound(last));
        }
    });
}

std::unique_ptr<LayoutCommand> pageBreak(const engine::GridBook &book, Break kind, bool add)
{
    // The row and column are captured when the command is built, so the lambda ignores the range
    // it is given and always works on the cell that was active then.
    const int row = book.Row(), col = book.Col();
    const QRect at(QPoint(col, row), QPoint(col, row));
    const QString name = add ? QStringLiteral("Insert Page Break") : QStringLiteral("Delete Page Break");
    return std::make_unique<LayoutCommand>(name, std::vector<QRect>{at}, [kind, add, row, col](engine::GridBook &b, const QRect &) {
        engine::SheetData &s = b.book().sheet(b.Sheet() - 1);
        // A break lies above the active row and left of the active column; none above the first.
        auto change = [add](std::set<int> &breaks, int line) {
            if (line < 1)
                return;
            if (add)
                breaks.insert(line);
            else
                breaks.erase(line);
        };
        // A page break sets both a row break and a column break; Row and Column set only their
        // own.
        if (kind == Break::Page || kind == Break::Row)
            change(s.rowBreaks, row - 1);
        if (kind == Break::Page || kind == Break::Column)
            change(s.colBreaks, col - 1);
    });
}

std::unique_ptr<LayoutCommand> sheetColour(QRgb colour)
{
    // The one-cell region at A1 only gives the command a single range, so the lambda runs once.
    return std::make_unique<LayoutCommand>(QStringLiteral("Background Colour"), std::vector<QRect>{QRect(1, 1, 1, 1)},
                                           [colour](engine::GridBook &b, const QRect &) {
                                               // ORing 0xFF000000 makes the alpha byte opaque,
                                               // whatever alpha the given colour carries.
                                               b.book().sheet(b.Sheet() - 1).backColour = 0xFF000000u | colour;
                                           });
}

} // namespace layout

} // namespace orvane::spreadsheet
