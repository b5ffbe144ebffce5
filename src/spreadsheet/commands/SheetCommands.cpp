/*
 * Carries out the worksheet commands (insert in front or behind, delete, rename, move and copy) as
 * a RegionCommand over a fixed one-cell region. Because of that region they pass through the usual
 * execute sequence. sheet_ and to_ are one-based. Before process writes anything, check refuses a
 * missing sheet, a full workbook, deleting the last sheet and names the workbook rejects. process
 * makes the change, then shows the affected sheet at its first cell. copySheet rebuilds a sheet's
 * layout and cells at a new index, and the Copy command uses it.
 */
#include "SheetCommands.h"

#include "FormulaParser.h"
#include "GridBook.h"

namespace orvane::spreadsheet {

QString SheetCommand::kLastSheet = QStringLiteral("Cannot delete last worksheet!");

namespace {
QString captionOf(SheetCommand::Kind kind)
{
    switch (kind) {
    case SheetCommand::Kind::InsertInFront: return QStringLiteral("Insert Worksheet - In Front");
    case SheetCommand::Kind::InsertBehind: return QStringLiteral("Insert Worksheet - Behind");
    case SheetCommand::Kind::Delete: return QStringLiteral("Delete Worksheet");
    case SheetCommand::Kind::Rename: return QStringLiteral("Rename Worksheet");
    case SheetCommand::Kind::Move: return QStringLiteral("Move Worksheet");
    case SheetCommand::Kind::Copy: return QStringLiteral("Copy Worksheet");
    }
    return {};
}

// A free name for a copy: "Sales (2)", "Sales (3)" ...
QString copyName(const engine::Workbook &book, const QString &base)
{
    for (int i = 2;; ++i) {
        const QString suffix = QStringLiteral(" (%1)").arg(i);
        // The name, suffix included, is kept within 31 characters. A 30-character base with " (2)"
        // keeps the base's first 27 characters. The loop returns the first name no sheet has.
        const QString name = base.left(31 - int(suffix.size())) + suffix;
        if (book.sheetIndex(name) < 0)
            return name;
    }
}
} // namespace

SheetCommand::SheetCommand(Kind kind, int sheet, int to, QString name)
    : RegionCommand(captionOf(kind), {QRect(QPoint(1, 1), QPoint(1, 1))}, Ranges::First), kind_(kind), sheet_(sheet),
      to_(to), name_(std::move(name))
{
}

std::vector<SheetArea> SheetCommand::writeExtent(const engine::GridBook &) const
{
    // A deleted sheet loses every cell: its locked cells on a protected sheet refuse it.
    if (kind_ == Kind::Delete)
        return {{sheet_ - 1, QRect(QPoint(1, 1), QPoint(engine::kMaxCols, engine::kMaxRows))}};
    return {};
}

CommandResult SheetCommand::check(const engine::GridBook &book) const
{
    const engine::Workbook &wb = book.book();
    const int row = book.Row(), col = book.Col();
    if (sheet_ < 1 || sheet_ > wb.sheetCount())
        return CommandResult::refused(Refusal::Unsuitable, row, col, QStringLiteral("There is no such sheet."));
    switch (kind_) {
    case Kind::InsertInFront:
    case Kind::InsertBehind:
    case Kind::Copy:
        if (wb.sheetCount() >= kMaxSheets)
            return CommandResult::refused(Refusal::Unsuitable, row, col,
                                          QStringLiteral("A workbook holds at most %1 worksheets.").arg(kMaxSheets));
        // With an empty name, copyName picks one later. Index -1 checks the name against every
        // sheet.
        if (kind_ == Kind::Copy && !name_.isEmpty()) {
            const engine::EngineStatus allowed = wb.sheetNameAllowed(-1, name_);
            if (!allowed.ok())
                return CommandResult::refused(Refusal::Unsuitable, row, col, allowed.error());
        }
        break;
    case Kind::Delete:
        if (wb.sheetCount() <= 1)
            return CommandResult::refused(Refusal::Unsuitable, row, col, kLastSheet);
        break;
    case Kind::Rename: {
        // The sheet's own index is passed so that the rename can be checked against the other
        // sheets.
        const engine::EngineStatus allowed = wb.sheetNameAllowed(sheet_ - 1, name_);
        if (!allowed.ok())
            return CommandResult::refused(Refusal::Unsuitable, row, col, allowed.error());
        break;
    }
    case Kind::Move:
        break;
    }
    return CommandResult::done();
}

void SheetCommand::process(engine::GridBook &book, const QRect &)
{
    engine::Workbook &wb = book.book();
    const int s = sheet_ - 1;
    switch (kind_) {
    case Kind::InsertInFront:
        // A sheet inserted at the sheet's own index takes its one-based number, which is then
        // shown. Behind, it takes the next number.
        wb.insertSheet(s, QString());
        book.setSheet(sheet_);
        break;
    case Kind::InsertBehind:
        wb.insertSheet(s + 1, QString());
        book.setSheet(sheet_ + 1);
        break;
    case Kind::Delete:
        wb.deleteSheet(s);
        // The same number stays shown, or the new last sheet if the last one was deleted. Deleting
        // sheet 3 of 3 shows sheet 2.
        book.setSheet(std::min(sheet_, wb.sheetCount()));
        break;
    case Kind::Rename:
        wb.renameSheet(s, name_);
        // Formulas that find a sheet by its name (INDIRECT) may now find another.
        if (wb.autoCalc())
            wb.recalcAll();
        break;
    case Kind::Move: {
        // to_ is clamped to an existing position, so moving to 9 in a 4-sheet workbook makes the
        // sheet the last one.
        const int to = std::clamp(to_, 1, wb.sheetCount()) - 1;
        wb.moveSheet(s, to);
        book.setSheet(to + 1);
        break;
    }
    case Kind::Copy: {
        // to_ below 1 means just after the source. Up to count+1 is allowed, which appends.
        // Copying sheet 2 with to_ 0 inserts at index 2, so the copy becomes sheet 3.
        const int at = std::clamp(to_ < 1 ? sheet_ + 1 : to_, 1, wb.sheetCount() + 1) - 1;
        book.setSheet(copySheet(wb, s, at, name_) + 1);
        break;
    }
    }
    // The sheet shown may have changed under the view: show its first cell.
    if (kind_ != Kind::Rename)
        book.PlaceActiveCell(1, 1);
}

int copySheet(engine::Workbook &book, int from, int at, const QString &name)
{
    const QString copy = name.isEmpty() ? copyName(book, book.sheetName(from)) : name;
    book.insertSheet(at, copy);
    // Inserting at or before the source shifts the source one place right. With from 2 and at 1,
    // the source becomes index 3.
    if (at <= from)
        ++from;
    const bool wasAuto = book.autoCalc();
    // Cells are written without recalculation. The earlier setting is restored at the end, with a
    // single recalculation if it was on.
    book.setAutoCalc(false);
    const engine::SheetData &src = book.sheet(from);
    engine::SheetData &dst = book.sheet(at);
    dst.rowTwips = src.rowTwips;
    dst.colTwips = src.colTwips;
    dst.hiddenRows = src.hiddenRows;
    dst.hiddenCols = src.hiddenCols;
    dst.rowBreaks = src.rowBreaks;
    dst.colBreaks = src.colBreaks;
    dst.backColour = src.backColour;
    dst.protectedSheet = src.protectedSheet;
    struct Cell {
        int r, c;
        std::uint16_t style;
        bool formula;
    };
    // Positions and styles are gathered first and written afterwards, outside the traversal of the
    // source's cell store.
    std::vector<Cell> cells;
    src.cells.forEach(0, 0, engine::kMaxRows - 1, engine::kMaxCols - 1,
                      [&](int r, int c, const engine::CellRecord &rec) {
                          cells.push_back({r, c, rec.style, rec.kind == engine::StoredKind::Formula});
                      });
    const engine::FormulaSyntax fromSyntax = book.syntaxFor(from);
    for (const Cell &cell : cells) {
        engine::RangeRef block;
        // Only an array's top-left cell rebuilds the block on the copy. The other members of the
        // block are skipped.
        if (cell.formula && book.arrayFormulaBlock(from, cell.r, cell.c, block)) {
            // The block's own cell carries the formula.
            if (block.r1 == cell.r && block.c1 == cell.c)
                if (const engine::FormulaCode *code = book.formulaCode(from, cell.r, cell.c)) {
                    block.sheet = at;
                    book.setArrayFormula(block, engine::printFormula(*code, fromSyntax));
                }
        } else if (cell.formula) {
            // Printed from the copied sheet and read on the copy, references
            // to the copied sheet's own cells name the copy.
            if (const engine::FormulaCode *code = book.formulaCode(from, cell.r, cell.c))
                if (!book.setFormula(at, cell.r, cell.c, engine::printFormula(*code, fromSyntax)).ok())
                    book.copyCell(from, cell.r, cell.c, at, cell.r, cell.c);
        } else {
            book.copyCell(from, cell.r, cell.c, at, cell.r, cell.c);
        }
        // The source style is set after the content on every copied cell.
        book.setStyleId(at, cell.r, cell.c, cell.style);
    }
    book.setAutoCalc(wasAuto);
    if (wasAuto)
        book.recalcAll();
    // Returns the copy's zero-based index.
    return at;
}

} // namespace orvane::spreadsheet
