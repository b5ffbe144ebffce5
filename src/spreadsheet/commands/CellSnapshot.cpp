/*
 * Keeps and writes back the cells a command is about to change. take clips each block to the sheet
 * and grows it over any array formula it cuts. It then records each stored cell in the blocks: its
 * kind, its value or compiled formula, and an index into a list of distinct styles. An array
 * formula is kept once, as printed text from its top-left cell. restore clears the blocks and
 * writes entries, then array formulas, then styles, then the palette, recalculating once for large
 * restores. BookSnapshot instead keeps the whole workbook in its native file form.
 */
#include "CellSnapshot.h"

#include "FormulaParser.h"
#include "GridBook.h"
#include "VtsFile.h"
#include "Workbook.h"

#include <map>

namespace orvane::spreadsheet {

using engine::CellRecord;
using engine::StoredKind;
using engine::Value;

Snapshot::~Snapshot() = default;

struct CellSnapshot::Data {
    struct Cell {
        int sheet, row, col; // zero-based
        StoredKind kind = StoredKind::Empty;
        Value value;
        bool quoted = false;
        std::shared_ptr<const engine::FormulaCode> formula;
        int style = 0;       // index into `styles`
    };
    struct ArrayFormula {
        engine::RangeRef block;
        QString text;        // without "="
    };
    std::vector<Cell> cells;
    std::vector<ArrayFormula> arrays;
    // Formats by value: style numbers of the workbook need not survive until the restore.
    std::vector<engine::CellStyle> styles;
    // The palette the cells' colour entries point into, when the command writes it.
    std::vector<QRgb> palette;
};

CellSnapshot::CellSnapshot() : d(std::make_unique<Data>()) {}
CellSnapshot::~CellSnapshot() = default;

int CellSnapshot::cellCount() const { return int(d->cells.size()); }

namespace {
// The area is one-based and the block zero-based, so the area's edges are shifted down by one
// before testing that the block lies wholly inside.
bool contains(const QRect &area, const engine::RangeRef &block)
{
    return area.top() - 1 <= block.r1 && area.bottom() - 1 >= block.r2 && area.left() - 1 <= block.c1
           && area.right() - 1 >= block.c2;
}

// Each edge is clamped into the sheet, so a rectangle from column 0 to 3 becomes columns 1 to 3. A
// block lying wholly past the last row collapses onto that row.
QRect clipped(const QRect &r)
{
    return QRect(QPoint(std::clamp(r.left(), 1, engine::kMaxCols), std::clamp(r.top(), 1, engine::kMaxRows)),
                 QPoint(std::clamp(r.right(), 1, engine::kMaxCols), std::clamp(r.bottom(), 1, engine::kMaxRows)));
}
} // namespace

std::unique_ptr<CellSnapshot> CellSnapshot::take(const engine::Workbook &book, std::vector<SheetArea> areas,
                                                 bool palette)
{
    std::unique_ptr<CellSnapshot> snap(new CellSnapshot);
    // Palette entries are numbered 1 to 56 and stored from index 0.
    if (palette)
        for (int i = 1; i <= 56; ++i)
            snap->d->palette.push_back(book.paletteColour(i));
    for (SheetArea &a : areas) {
        // Blocks on a sheet that does not exist, or with an invalid rectangle, are dropped and are
        // not restored later.
        if (a.sheet < 0 || a.sheet >= book.sheetCount() || !a.cells.isValid())
            continue;
        a.cells = clipped(a.cells);
        // Grow over any array formula the block cuts through, until none is cut.
        for (bool grown = true; grown;) {
            // At most one growth happens per pass, because the lambda ignores later cells once
            // `grown` is set. The enlarged block is then scanned again, until a pass finds no
            // array formula sticking out.
            grown = false;
            book.sheet(a.sheet).cells.forEach(a.cells.top() - 1, a.cells.left() - 1, a.cells.bottom() - 1,
                                              a.cells.right() - 1, [&](int r, int c, const CellRecord &rec) {
                engine::RangeRef block;
                if (!grown && rec.kind == StoredKind::Formula && book.arrayFormulaBlock(a.sheet, r, c, block)
                    && !contains(a.cells, block)) {
                    // Zero-based block edges become one-based before the union, which widens the
                    // area to cover both rectangles.
                    a.cells |= QRect(QPoint(block.c1 + 1, block.r1 + 1), QPoint(block.c2 + 1, block.r2 + 1));
                    grown = true;
                }
            });
        }
        snap->areas_.push_back(a);
    }

    // Maps a workbook style id to its place in `styles`, so 1000 cells sharing one id keep a
    // single copy of that style.
    std::map<std::uint16_t, int> styleIndex;
    for (const SheetArea &a : snap->areas_) {
        const int s = a.sheet;
        book.sheet(s).cells.forEach(a.cells.top() - 1, a.cells.left() - 1, a.cells.bottom() - 1, a.cells.right() - 1,
                                    [&](int r, int c, const CellRecord &rec) {
            Data::Cell cell;
            cell.sheet = s;
            cell.row = r;
            cell.col = c;
            cell.kind = rec.kind;
            auto it = styleIndex.find(rec.style);
            if (it == styleIndex.end()) {
                it = styleIndex.emplace(rec.style, int(snap->d->styles.size())).first;
                // The style is stored by value, so the restore does not depend on the id still
                // meaning the same style.
                snap->d->styles.push_back(book.styles().style(rec.style));
            }
            cell.style = it->second;
            engine::RangeRef block;
            if (rec.kind == StoredKind::Formula && book.arrayFormulaBlock(s, r, c, block)) {
                // The block's own cell carries the formula; the others only their format.
                if (block.r1 == r && block.c1 == c)
                    if (const engine::FormulaCode *code = book.formulaCode(s, r, c))
                        snap->d->arrays.push_back({block, engine::printFormula(*code, book.syntaxFor(s))});
                // Cells of an array keep no entry of their own; setArrayFormula in restore writes
                // the whole block back.
                cell.kind = StoredKind::Empty;
            } else if (rec.kind == StoredKind::Formula) {
                // The compiled code is copied. When no code is found the cell keeps only its
                // format.
                if (const engine::FormulaCode *code = book.formulaCode(s, r, c))
                    cell.formula = std::make_shared<const engine::FormulaCode>(*code);
                else
                    cell.kind = StoredKind::Empty;
            } else if (rec.kind != StoredKind::Empty) {
                cell.value = book.cellValue(s, r, c);
                // The flag is kept so a text entered with a leading quote returns as such.
                cell.quoted = rec.flags & engine::FlagQuotedText;
            }
            // Only cells that forEach visits are kept; cells it skips are left empty by the clear
            // in restore.
            snap->d->cells.push_back(std::move(cell));
        });
    }
    return snap;
}

void CellSnapshot::restore(engine::GridBook &grid) const
{
    engine::Workbook &book = grid.book();
    // Many cells are written first and the workbook recalculated once.
    long long area = 0;
    for (const SheetArea &a : areas_)
        area += (long long)a.cells.width() * a.cells.height();
    // Batching starts above 64 cells of area or 64 kept cells. A 10 by 10 block (100) is batched;
    // a 5 by 5 block (25) with 25 cells is not.
    const bool wasAuto = book.autoCalc(), batch = area > 64 || d->cells.size() > 64;
    if (batch)
        book.setAutoCalc(false);
    for (const SheetArea &a : areas_) {
        if (a.sheet >= book.sheetCount())
            continue;
        // An array formula reaching into the block from outside goes as a whole.
        book.clearRange(a.sheet, a.cells.top() - 1, a.cells.left() - 1, a.cells.bottom() - 1, a.cells.right() - 1,
                        true, true);
    }
    std::vector<std::uint16_t> ids;
    ids.reserve(d->styles.size());
    for (const engine::CellStyle &s : d->styles)
        ids.push_back(book.styles().intern(s));
    for (const Data::Cell &cell : d->cells) {
        // Cells of a sheet that has since gone are skipped here and in every loop below.
        if (cell.sheet >= book.sheetCount())
            continue;
        switch (cell.kind) {
        // A Formula kind only survives take when its code was copied, so `formula` is set here.
        case StoredKind::Formula: book.setFormulaCode(cell.sheet, cell.row, cell.col, *cell.formula); break;
        case StoredKind::Number: book.setNumber(cell.sheet, cell.row, cell.col, cell.value.number); break;
        case StoredKind::Text: book.setText(cell.sheet, cell.row, cell.col, cell.value.text, cell.quoted); break;
        // A logical is held as a number: any nonzero value restores as true.
        case StoredKind::Logical: book.setLogical(cell.sheet, cell.row, cell.col, cell.value.number != 0); break;
        case StoredKind::Error: book.setError(cell.sheet, cell.row, cell.col, cell.value.error); break;
        case StoredKind::Empty: break;
        }
    }
    // Array formulas go in after the single cells, over blocks the clear has already emptied.
    for (const Data::ArrayFormula &f : d->arrays)
        if (f.block.sheet < book.sheetCount())
            book.setArrayFormula(f.block, f.text);
    // Styles are written last, so each kept format is the final thing written to its cell.
    for (const Data::Cell &cell : d->cells)
        if (cell.sheet < book.sheetCount())
            book.setStyleId(cell.sheet, cell.row, cell.col, ids[std::size_t(cell.style)]);
    // Only entries that differ are written, so restoring an unchanged palette changes nothing.
    for (std::size_t i = 0; i < d->palette.size(); ++i)
        if (book.paletteColour(int(i) + 1) != d->palette[i])
            book.setPaletteColour(int(i) + 1, d->palette[i]);
    // Auto calculation is put back as it was. The whole book is recalculated only when it was on,
    // since writes made while it was off were not calculated.
    if (batch) {
        book.setAutoCalc(wasAuto);
        if (wasAuto)
            book.recalcAll();
    }
    book.setModified(true);
    emit grid.OnModified();
}

std::unique_ptr<Snapshot> CellSnapshot::retake(const engine::GridBook &grid) const
{
    // Reuses the blocks as already grown and keeps the palette only when this snapshot kept one.
    return take(grid.book(), areas_, !d->palette.empty());
}

std::unique_ptr<BookSnapshot> BookSnapshot::take(const engine::GridBook &grid)
{
    auto snap = std::make_unique<BookSnapshot>();
    snap->sheet_ = grid.Sheet();
    // The sheet number is kept one-based for setSheet and passed zero-based to writeVts.
    snap->native_ = engine::writeVts(grid.book(), grid.Sheet() - 1);
    return snap;
}

void BookSnapshot::restore(engine::GridBook &grid) const
{
    int active = 0;
    // The bytes were written by writeVts a moment ago; reading them back cannot meet a foreign file.
    if (!engine::readVts(native_, grid.book(), &active).ok())
        return;
    // On a failed read the method has already returned, without changing the sheet or marking the
    // book modified.
    grid.setSheet(sheet_);
    grid.book().setModified(true);
    emit grid.OnModified();
}

std::unique_ptr<Snapshot> BookSnapshot::retake(const engine::GridBook &grid) const { return take(grid); }

} // namespace orvane::spreadsheet
