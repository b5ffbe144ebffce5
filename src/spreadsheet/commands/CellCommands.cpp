/*
 * Implements the plain cell commands: typing an entry, entering an array formula, clearing,
 * filling down or right, and sorting. Each is a RegionCommand whose check can refuse with a
 * Refusal and the cell to report it at, and whose process writes one range. Array formulas are
 * kept whole: the array command takes its block as one range, and sort refuses a range holding any
 * array formula cell.
 */
#include "CellCommands.h"

#include "FormulaParser.h"
#include "GridBook.h"

namespace orvane::spreadsheet {

// ---- entry -------------------------------------------------------------------

EntryCommand::EntryCommand(int row, int col, QString entry)
    : RegionCommand(QStringLiteral("Typing"), {QRect(QPoint(col, row), QPoint(col, row))}), entry_(std::move(entry))
{
}

CommandResult EntryCommand::check(const engine::GridBook &book) const
{
    const QRect cell = region().front();
    // Only an entry that starts with "=" and is longer than it gets parsed, without that sign, in
    // the sheet's formula syntax; a lone "=" or any other text goes straight to setCellEntryAt.
    if (entry_.size() > 1 && entry_.startsWith(u'=')) {
        const engine::ParsedFormula parsed =
            engine::parseFormula(QStringView(entry_).mid(1), book.book().syntaxFor(sheet()));
        if (!parsed.ok)
            return CommandResult::refused(Refusal::InvalidEntry, cell.top(), cell.left(), parsed.error);
    }
    return CommandResult::done();
}

void EntryCommand::process(engine::GridBook &book, const QRect &range)
{
    book.setCellEntryAt(range.top(), range.left(), entry_);
}

// ---- array formula -------------------------------------------------------------

ArrayFormulaCommand::ArrayFormulaCommand(const QRect &block, QString formula)
    : RegionCommand(QStringLiteral("Array Formula"), {block}, Ranges::First), formula_(std::move(formula))
{
}

CommandResult ArrayFormulaCommand::check(const engine::GridBook &book) const
{
    const QRect block = region().front();
    // The block's size is checked before the formula, so a block that cannot hold an array formula
    // is refused at its top-left cell, while a parse error is reported at the active cell.
    // formula_ is parsed as it stands, with no leading "=" removed.
    const engine::EngineStatus fits = engine::Workbook::arrayBlockFits(
        engine::RangeRef{sheet(), block.top() - 1, block.left() - 1, block.bottom() - 1, block.right() - 1});
    if (!fits.ok())
        return CommandResult::refused(Refusal::InvalidEntry, block.top(), block.left(), fits.error());
    const engine::ParsedFormula parsed = engine::parseFormula(formula_, book.book().syntaxFor(sheet()));
    if (!parsed.ok)
        return CommandResult::refused(Refusal::InvalidEntry, book.Row(), book.Col(), parsed.error);
    return CommandResult::done();
}

QRect arrayFormulaTarget(const engine::GridBook &book, int row, int col, const std::vector<QRect> &selection)
{
    engine::RangeRef existing;
    // A cell inside an existing array formula targets that formula's whole block, converted from
    // zero-based to one-based. Otherwise the target is the first selected range if it holds the
    // cell, else the cell alone.
    if (book.book().arrayFormulaBlock(book.Sheet() - 1, row - 1, col - 1, existing))
        return QRect(QPoint(existing.c1 + 1, existing.r1 + 1), QPoint(existing.c2 + 1, existing.r2 + 1));
    if (!selection.empty() && selection.front().contains(col, row))
        return selection.front();
    return QRect(QPoint(col, row), QPoint(col, row));
}

void ArrayFormulaCommand::process(engine::GridBook &book, const QRect &range)
{
    book.book().setArrayFormula(
        engine::RangeRef{sheet(), range.top() - 1, range.left() - 1, range.bottom() - 1, range.right() - 1}, formula_);
}

// ---- clear -----------------------------------------------------------------------

ClearCommand::ClearCommand(std::vector<QRect> region, What what)
    : RegionCommand(QStringLiteral("Clear"), std::move(region)), what_(what)
{
}

void ClearCommand::process(engine::GridBook &book, const QRect &range)
{
    // Any What other than All and Formats clears contents.
    const engine::ClearKind kind = what_ == What::All       ? engine::ClearKind::All
                                   : what_ == What::Formats ? engine::ClearKind::Formats
                                                            : engine::ClearKind::Contents;
    book.ClearCellRange(range.top(), range.left(), range.bottom(), range.right(), kind);
}

// ---- fill down / right ---------------------------------------------------------

FillCommand::FillCommand(std::vector<QRect> region, Direction direction)
    : RegionCommand(direction == Direction::Down ? QStringLiteral("Fill Down") : QStringLiteral("Fill Right"),
                    std::move(region)),
      direction_(direction)
{
}

// The cells a range's fill writes: all but its first row (column). Whole
// columns (rows) are filled as far as the sheet is in use, so a filled
// column does not become a million copies.
QRect FillCommand::target(const engine::GridBook &book, const QRect &range) const
{
    QRect t = range;
    if (direction_ == Direction::Down) {
        t.setTop(range.top() + 1);
        // A whole column A with 50 rows in use fills A2:A50; with one row or none in use the
        // target is A2:A2. A range of a single row gives a target with no rows, which writeExtent
        // and process both skip.
        if (range.bottom() == engine::kMaxRows)
            t.setBottom(std::max(book.LastRow(), range.top() + 1));
    } else {
        t.setLeft(range.left() + 1);
        if (range.right() == engine::kMaxCols)
            t.setRight(std::max(book.LastCol(), range.left() + 1));
    }
    return t;
}

std::vector<SheetArea> FillCommand::writeExtent(const engine::GridBook &book) const
{
    std::vector<SheetArea> out;
    for (const QRect &r : region()) {
        const QRect t = target(book, r);
        if (t.isValid() && !t.isEmpty())
            out.push_back({sheet(), t});
    }
    return out;
}

void FillCommand::process(engine::GridBook &book, const QRect &range)
{
    const QRect t = target(book, range);
    if (t.isEmpty())
        return;
    engine::Workbook &wb = book.book();
    const int s = sheet();
    for (int r = t.top(); r <= t.bottom(); ++r)
        for (int c = t.left(); c <= t.right(); ++c) {
            // Each target cell copies the cell of the range's first row in its own column (Down),
            // or of the first column in its own row (Right), so every row of the target gets the
            // same source row.
            if (direction_ == Direction::Down)
                wb.copyCell(s, range.top() - 1, c - 1, s, r - 1, c - 1);
            else
                wb.copyCell(s, r - 1, range.left() - 1, s, r - 1, c - 1);
        }
}

// ---- sort ------------------------------------------------------------------------

SortCommand::SortCommand(const QRect &range, bool byRows, std::vector<int> keys)
    : RegionCommand(QStringLiteral("Sort"), {range}, Ranges::First), byRows_(byRows), keys_(std::move(keys))
{
}

CommandResult SortCommand::check(const engine::GridBook &book) const
{
    // Sorting moves cells one by one: an array formula inside cannot follow.
    const QRect r = region().front();
    const engine::Workbook &wb = book.book();
    bool array = false;
    wb.sheet(sheet()).cells.forEach(r.top() - 1, r.left() - 1, r.bottom() - 1, r.right() - 1,
                                    [&](int row, int col, const engine::CellRecord &rec) {
                                        engine::RangeRef block;
                                        // Only formula cells are tested for membership of an array
                                        // formula; any hit refuses the sort at the active cell.
                                        array |= rec.kind == engine::StoredKind::Formula
                                                 && wb.arrayFormulaBlock(sheet(), row, col, block);
                                    });
    if (array)
        return CommandResult::refused(Refusal::PartOfArray, book.Row(), book.Col());
    return CommandResult::done();
}

void SortCommand::process(engine::GridBook &book, const QRect &range)
{
    // Missing keys are passed as 0, and keys after the third are ignored.
    const int k1 = keys_.size() > 0 ? keys_[0] : 0, k2 = keys_.size() > 1 ? keys_[1] : 0,
              k3 = keys_.size() > 2 ? keys_[2] : 0;
    book.SortRange(range.top(), range.left(), range.bottom(), range.right(), byRows_, k1, k2, k3);
}

} // namespace orvane::spreadsheet
