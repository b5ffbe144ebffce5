// Snapshots for undo, the engine's own undo of the last edit and the
// autofill lists of GridBook. The system clipboard is the window's concern.
#include "CellAddress.h"
#include "GridBook.h"
#include "TabTextFile.h"
#include "VtsFile.h"

#include <cmath>

namespace orvane::engine {

// Holds a block of cells for undo, or the whole workbook when wholeBook is filled; capture fills
// cells and restore writes them back into the same block.
struct GridBook::Snapshot {
    int sheet = 0, r1 = 0, c1 = 0, r2 = 0, c2 = 0; // zero-based block
    struct Cell {
        int r, c;
        Value value;
        bool formula = false, quoted = false;
        FormulaCode code;
        int blockRows = 0, blockCols = 0; // an array formula's block, in its top-left cell
        std::uint16_t style = 0;
    };
    std::vector<Cell> cells;
    QByteArray wholeBook; // SnapshotMode::WholeWorkbook: the workbook in its native form
    // The sheet to reopen after a whole-workbook restore; it is clamped to the restored book's
    // sheet count.
    int activeSheet = 0;
};


// Takes one-based corners and stores them zero-based. Only the cells that forEach yields inside
// the block are kept, each with its value, style, quoted flag and, for formulas, the compiled
// code. In an array formula only the top-left cell keeps the code and the block size; the other
// cells keep an empty value, so restore writes no content for them.
std::shared_ptr<GridBook::Snapshot> GridBook::capture(int sheet, int r1, int c1, int r2, int c2) const
{
    auto snap = std::make_shared<Snapshot>();
    snap->sheet = sheet;
    snap->r1 = r1 - 1; snap->c1 = c1 - 1; snap->r2 = r2 - 1; snap->c2 = c2 - 1;
    const Workbook &b = *book_;
    b.sheet(sheet).cells.forEach(snap->r1, snap->c1, snap->r2, snap->c2, [&](int r, int c, const CellRecord &rec) {
        Snapshot::Cell cell;
        cell.r = r;
        cell.c = c;
        cell.value = b.cellValue(sheet, r, c);
        cell.style = rec.style;
        cell.quoted = rec.flags & FlagQuotedText;
        RangeRef block;
        const bool inArray = b.arrayFormulaBlock(sheet, r, c, block);
        if (inArray && (block.r1 != r || block.c1 != c)) {
            cell.value = Value(); // the block's top-left cell brings it back
        } else if (const FormulaCode *code = b.formulaCode(sheet, r, c)) {
            cell.formula = true;
            cell.code = *code;
            if (inArray) {
                cell.blockRows = block.rows();
                cell.blockCols = block.cols();
            }
        }
        snap->cells.push_back(std::move(cell));
    });
    return snap;
}

// A snapshot whose sheet index is past the current sheet count is ignored. Automatic calculation
// is off while cells are written, so there is one recalcAll at the end instead of one
// recalculation per write, and the earlier setting is put back.
void GridBook::restore(const Snapshot &snap)
{
    Workbook &b = *book_;
    if (snap.sheet >= b.sheetCount())
        return;
    const bool wasAuto = b.autoCalc();
    b.setAutoCalc(false);
    // The whole block is cleared first, so cells that were created after the capture disappear
    // again.
    b.clearRange(snap.sheet, snap.r1, snap.c1, snap.r2, snap.c2, true, true);
    for (const Snapshot::Cell &cell : snap.cells) {
        // The top-left cell rebuilds the whole array block; for example, blockRows 3 and blockCols
        // 2 at zero-based (4, 1) cover rows 4–6 and columns 1–2.
        if (cell.formula && cell.blockRows > 0) {
            b.setArrayFormulaCode(RangeRef{snap.sheet, cell.r, cell.c, cell.r + cell.blockRows - 1,
                                           cell.c + cell.blockCols - 1},
                                  cell.code);
        } else if (cell.formula) {
            b.setFormulaCode(snap.sheet, cell.r, cell.c, cell.code);
        } else {
            // An empty value writes nothing here, but its style is still set below, so the
            // non-top-left cells of an array block get their styles back.
            switch (cell.value.type) {
            case Value::Type::Number: b.setNumber(snap.sheet, cell.r, cell.c, cell.value.number); break;
            case Value::Type::Text: b.setText(snap.sheet, cell.r, cell.c, cell.value.text, cell.quoted); break;
            case Value::Type::Logical: b.setLogical(snap.sheet, cell.r, cell.c, cell.value.number != 0); break;
            case Value::Type::Error: b.setError(snap.sheet, cell.r, cell.c, cell.value.error); break;
            default: break;
            }
        }
        b.setStyleId(snap.sheet, cell.r, cell.c, cell.style);
    }
    b.setAutoCalc(wasAuto);
    b.recalcAll();
    touched();
}

// In whole-workbook mode, settings are saved first and the book is serialised in its native form
// together with the active sheet. Otherwise range 0 of the selection is captured on the current
// sheet. Each handle comes from nextSnapshot_++, and 0 is returned when the range cannot be read.
int GridBook::SnapshotSelection(SnapshotMode mode)
{
    if (mode == SnapshotMode::WholeWorkbook) {
        auto snap = std::make_shared<Snapshot>();
        saveSettings();
        snap->wholeBook = writeVts(*book_, sheet_);
        snap->activeSheet = sheet_;
        const int handle = nextSnapshot_++;
        snapshots_[handle] = snap;
        return handle;
    }
    int r1, c1, r2, c2;
    if (!ReadSelectionRange(0, r1, c1, r2, c2))
        return 0;
    const int handle = nextSnapshot_++;
    snapshots_[handle] = capture(sheet_, r1, c1, r2, c2);
    return handle;
}

bool GridBook::RestoreSnapshot(int handle, SnapshotMode mode)
{
    Q_UNUSED(mode);
    auto it = snapshots_.find(handle);
    if (it == snapshots_.end())
        return false;
    // A handle is used up: it is erased before restoring, so it cannot be restored twice, and it
    // is gone even when reading the native form fails.
    const auto snap = it->second;
    snapshots_.erase(it);
    if (!snap->wholeBook.isEmpty()) {
        int active = 0;
        if (!readVts(snap->wholeBook, *book_, &active).ok())
            return false;
        // For example, a snapshot taken on sheet 5 that is read back into a book of 3 sheets opens
        // sheet 2.
        sheet_ = std::clamp(snap->activeSheet, 0, book_->sheetCount() - 1);
        // The active cell is read before loadSettings and placed again after it, so it stays where
        // it was.
        const int row = selection_.row(), col = selection_.col();
        loadSettings();
        PlaceActiveCell(row, col);
        touched();
        return true;
    }
    restore(*snap);
    return true;
}

void GridBook::FreeSnapshot(int handle) { snapshots_.erase(handle); }

// Before restoring, the current state of the same block is captured into lastEdit_, with corners
// turned back to one-based for capture. Repeated calls therefore toggle between the edited and
// unedited states; there is only one level.
bool GridBook::UndoLastEdit()
{
    if (!lastEdit_)
        return false;
    const auto snap = lastEdit_;
    // Keep the current state so a second call redoes the edit.
    lastEdit_ = capture(snap->sheet, snap->r1 + 1, snap->c1 + 1, snap->r2 + 1, snap->c2 + 1);
    restore(*snap);
    return true;
}

// Indices 1–4 are the built-in lists and 5 onward are fillLists_ entries; 0, negative indices and
// indices past the end give an empty string.
QString GridBook::FillListText(int index) const
{
    static const char *builtIn[4] = {
        "Sun;Mon;Tue;Wed;Thu;Fri;Sat",
        "Sunday;Monday;Tuesday;Wednesday;Thursday;Friday;Saturday",
        "Jan;Feb;Mar;Apr;May;Jun;Jul;Aug;Sep;Oct;Nov;Dec",
        "January;February;March;April;May;June;July;August;September;October;November;December"};
    if (index >= 1 && index <= 4)
        return QString::fromLatin1(builtIn[index - 1]);
    const int u = index - 5;
    return u >= 0 && u < int(fillLists_.size()) ? fillLists_[std::size_t(u)] : QString();
}

// Only indices 5 to 4101 are accepted. The vector grows to reach the index, and any gap is filled
// with empty strings; for example, index 8 on an empty vector gives size 4 with entries 0–2 empty.
void GridBook::setFillListText(int index, const QString &items)
{
    const int u = index - 5;
    if (u < 0 || u > 4096)
        return;
    if (u >= int(fillLists_.size()))
        fillLists_.resize(std::size_t(u) + 1);
    fillLists_[std::size_t(u)] = items;
}

void GridBook::AutoFillSelection()
{
    // Down the columns of the first range: a list item continues its list,
    // two or more numbers continue their step, anything else repeats.
    int r1, c1, r2, c2;
    if (!ReadSelectionRange(0, r1, c1, r2, c2))
        return;
    for (int c = c1; c <= c2; ++c) {
        // The seeds are row r1 plus the following rows whose kind is nonzero. A column that is
        // filled down to r2 has nothing to fill.
        int seedEnd = r1;
        while (seedEnd + 1 <= r2 && CellKindAt(seedEnd + 1, c) != 0) ++seedEnd;
        if (seedEnd == r2) continue;
        const QString first = CellTextAt(r1, c);
        bool done = false;
        // Lists are tried in index order, and the first list that holds the last seed's text wins.
        // The continuation wraps around, so a seed of "Fri" in list 1 fills "Sat", "Sun", "Mon".
        for (int list = 1; list <= 4 + int(fillLists_.size()) && !done; ++list) {
            const QStringList items = FillListText(list).split(u';', Qt::SkipEmptyParts);
            const qsizetype at = items.indexOf(CellTextAt(seedEnd, c));
            if (at < 0 || items.isEmpty()) continue;
            for (int r = seedEnd + 1; r <= r2; ++r)
                setCellTextAt(r, c, items[(at + (r - seedEnd)) % items.size()]);
            done = true;
        }
        if (done) continue;
        if (CellKindAt(r1, c) == 1) {
            // With one seed the step is 1. With several seeds, only the first and last are used;
            // for example, 2 at r1 and 8 three rows lower gives (8−2)/3 = 2, so the rows below get
            // 10, 12, and so on. Each target first copies the last seed, which brings its cell
            // settings, and then gets its number overwritten.
            const double step = seedEnd > r1 && CellKindAt(seedEnd, c) == 1
                                    ? (CellNumberAt(seedEnd, c) - CellNumberAt(r1, c)) / (seedEnd - r1) : 1;
            for (int r = seedEnd + 1; r <= r2; ++r) {
                book_->copyCell(sheet_, seedEnd - 1, c - 1, sheet_, r - 1, c - 1);
                setCellNumberAt(r, c, CellNumberAt(seedEnd, c) + step * (r - seedEnd));
            }
            continue;
        }
        // The seed rows repeat in a cycle; for example, seeds in rows 3–4 fill rows 5, 6, 7 from
        // rows 3, 4, 3. copyCell takes zero-based coordinates.
        for (int r = seedEnd + 1; r <= r2; ++r)
            book_->copyCell(sheet_, r1 - 1 + (r - seedEnd - 1) % (seedEnd - r1 + 1), c - 1, sheet_, r - 1, c - 1);
    }
    touched();
}

} // namespace orvane::engine
