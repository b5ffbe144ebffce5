/*
 * Wraps a shared Workbook behind 1-based row, column and sheet numbers for one current sheet, with
 * its own selection and its own view and print settings. Coordinates are checked with valid() and
 * shifted by one before each call into the workbook, which takes 0-based indexes. Edits end in
 * touched(), which marks the workbook modified and emits OnModified, while moves of the selection
 * or sheet emit OnSelChange. GridBooks joined by ShareBook edit one workbook but keep separate
 * sheet indexes and selections. View and print settings reach the workbook's settings map only
 * through saveSettings, and come back through loadSettings after a load.
 */
#include "GridBook.h"

#include "CellAddress.h"
#include "NumberFormat.h"
#include "VtsFile.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <map>

namespace orvane::engine {


// Each GridBook starts with a workbook of its own until ShareBook swaps it for another's.
GridBook::GridBook(QObject *parent) : QObject(parent), book_(std::make_shared<Workbook>())
{
}

GridBook::~GridBook() = default;

// Gives the workbook's address, which is equal for GridBooks that share one.
quintptr GridBook::BookIdentity() const { return reinterpret_cast<quintptr>(book_.get()); }

// The shared pointer keeps the workbook alive while any GridBook holds it. The sheet index is
// capped at the new workbook's last sheet.
void GridBook::ShareBook(const GridBook &other)
{
    book_ = other.book_;
    sheet_ = std::min(sheet_, book_->sheetCount() - 1);
}

// Public numbers are 1-based: rows 1..kMaxRows and columns 1..kMaxCols.
bool GridBook::valid(int row, int col) const { return row >= 1 && row <= kMaxRows && col >= 1 && col <= kMaxCols; }

void GridBook::touched()
{
    book_->setModified(true);
    emit OnModified();
}

// ---- cells ------------------------------------------------------------------

QString GridBook::CellEntryAt(int row, int col) const
{
    // Cells outside the sheet read as empty text.
    return valid(row, col) ? book_->entryText(sheet_, row - 1, col - 1) : QString();
}

void GridBook::setCellEntryAt(int row, int col, const QString &entry)
{
    if (!valid(row, col)) return;
    // An entry the workbook refuses is stored as plain text instead, and it counts as an edit
    // either way.
    if (!book_->setEntry(sheet_, row - 1, col - 1, entry).ok())
        book_->setText(sheet_, row - 1, col - 1, entry); // keep what was typed rather than lose it
    touched();
}

// Falls back to the entry text whenever formulaText is empty, so one string serves both formula
// cells and plain cells.
QString GridBook::CellFormulaAt(int row, int col) const
{
    if (!valid(row, col)) return QString();
    const QString f = book_->formulaText(sheet_, row - 1, col - 1);
    return f.isEmpty() ? book_->entryText(sheet_, row - 1, col - 1) : f;
}

EngineStatus GridBook::setCellFormulaAt(int row, int col, const QString &formula)
{
    if (!valid(row, col)) return EngineStatus::failure(QStringLiteral("The cell lies outside the sheet."));
    // Outer blanks and one leading "=" are removed before parsing, so "=A1+1" and "A1+1" store the
    // same formula. Only success marks a change.
    QString f = formula.trimmed();
    if (f.startsWith(u'='))
        f.remove(0, 1);
    const EngineStatus st = book_->setFormula(sheet_, row - 1, col - 1, f);
    if (st.ok()) touched();
    return st;
}

double GridBook::CellNumberAt(int row, int col) const
{
    if (!valid(row, col)) return 0;
    const Value v = book_->cellValue(sheet_, row - 1, col - 1);
    // Logicals read as their stored number; text, errors and empty cells read as 0.
    return v.isNumber() || v.isLogical() ? v.number : 0;
}

void GridBook::setCellNumberAt(int row, int col, double value)
{
    if (!valid(row, col)) return;
    book_->setNumber(sheet_, row - 1, col - 1, value);
    touched();
}

QString GridBook::CellTextAt(int row, int col) const
{
    return valid(row, col) ? book_->displayText(sheet_, row - 1, col - 1) : QString();
}

void GridBook::setCellTextAt(int row, int col, const QString &text)
{
    if (!valid(row, col)) return;
    book_->setText(sheet_, row - 1, col - 1, text);
    touched();
}

int GridBook::CellKindAt(int row, int col) const { return valid(row, col) ? book_->kind(sheet_, row - 1, col - 1) : 0; }

int GridBook::LastUsedColumnOfRow(int row) const
{
    // The +1 turns the workbook's 0-based column into a public number. Rows outside the sheet give
    // 0.
    return row >= 1 && row <= kMaxRows ? book_->sheet(sheet_).cells.lastUsedColumnOfRow(row - 1) + 1 : 0;
}

// A sheet name made only of letters, digits and underscores stays bare. Any other name is quoted
// with its apostrophes doubled, so Q1's gives 'Q1''s'! before the cell name.
QString GridBook::CellRefText(int row, int col, bool withSheet) const
{
    if (!valid(row, col)) return QString();
    QString ref = cellName(row - 1, col - 1);
    if (withSheet) {
        QString n = book_->sheetName(sheet_);
        bool plain = true;
        for (QChar c : n) if (!c.isLetterOrNumber() && c != u'_') plain = false;
        if (!plain) n = u'\'' + n.replace(u'\'', QStringLiteral("''")) + u'\'';
        ref = n + u'!' + ref;
    }
    return ref;
}

// Shifted to 1-based like every other public number.
int GridBook::LastRow() const { return book_->sheet(sheet_).cells.lastRow() + 1; }
int GridBook::LastCol() const { return book_->sheet(sheet_).cells.lastCol() + 1; }

// ---- active cell and selection ------------------------------------------------

QString GridBook::Text() const { return CellTextAt(selection_.row(), selection_.col()); }
// The state is captured before writing, since capturing afterwards would save the new content.
// setFormula and the cell setters record no such state.
void GridBook::setText(const QString &entry)
{
    // An edit of the active cell can be undone by UndoLastEdit.
    lastEdit_ = capture(sheet_, selection_.row(), selection_.col(), selection_.row(), selection_.col());
    setCellEntryAt(selection_.row(), selection_.col(), entry);
}
QString GridBook::Formula() const { return CellFormulaAt(selection_.row(), selection_.col()); }
EngineStatus GridBook::setFormula(const QString &formula) { return setCellFormulaAt(selection_.row(), selection_.col(), formula); }
int GridBook::Type_() const { return CellKindAt(selection_.row(), selection_.col()); }

void GridBook::ReadActiveCell(int &row, int &col) const
{
    row = selection_.row();
    col = selection_.col();
}

// Emits OnSelChange even when the cell stays the same.
void GridBook::PlaceActiveCell(int row, int col)
{
    selection_.place(row, col);
    emit OnSelChange();
}

void GridBook::SelectRange(int r1, int c1, int r2, int c2)
{
    selection_.select(r1, c1, r2, c2);
    emit OnSelChange();
}

void GridBook::AddSelectedRange(int r1, int c1, int r2, int c2)
{
    // Signals only when the selection accepts the added range.
    if (selection_.add(r1, c1, r2, c2))
        emit OnSelChange();
}

bool GridBook::ReadSelectionRange(int index, int &r1, int &c1, int &r2, int &c2) const
{
    // index is 0-based. On a bad index the outputs are left untouched.
    if (index < 0 || index >= selection_.count()) return false;
    const QRect &q = selection_.ranges()[std::size_t(index)];
    r1 = q.top(); c1 = q.left(); r2 = q.bottom(); c2 = q.right();
    return true;
}

QString GridBook::Selection() const { return selection_.text(); }

// ---- sheets -------------------------------------------------------------------

void GridBook::setSheet(int sheet)
{
    // The 1-based number is clamped into the book, so 0 picks the first sheet and a too-large
    // number the last. Nothing is emitted if that sheet is already current.
    const int s = std::clamp(sheet, 1, book_->sheetCount()) - 1;
    if (s == sheet_) return;
    sheet_ = s;
    emit OnSelChange();
}

QString GridBook::SheetName(int sheet) const { return book_->sheetName(sheet - 1); }

EngineStatus GridBook::setSheetName(int sheet, const QString &name)
{
    if (sheet < 1 || sheet > book_->sheetCount()) return EngineStatus::failure(QStringLiteral("There is no such sheet."));
    const EngineStatus st = book_->renameSheet(sheet - 1, name);
    if (st.ok()) touched();
    return st;
}

void GridBook::InsertSheetBefore()
{
    book_->insertSheet(sheet_, QString());
    touched();
}

void GridBook::InsertSheetsAt(int at, int count)
{
    // at is 1-based. Each index is clamped to the current count, and insertion stops once the book
    // holds 4096 sheets.
    for (int i = 0; i < count && book_->sheetCount() < 4096; ++i)
        book_->insertSheet(std::clamp(at - 1 + i, 0, book_->sheetCount()), QString());
    if (at - 1 <= sheet_) sheet_ += 0; // the current sheet keeps its index when sheets go behind it
    touched();
}

bool GridBook::DeleteCurrentSheet()
{
    if (!book_->deleteSheet(sheet_)) return false;
    // If the deleted sheet was the last, the index moves back onto the new last sheet.
    sheet_ = std::min(sheet_, book_->sheetCount() - 1);
    touched();
    return true;
}

void GridBook::MarkSheetSelected(int sheet, bool selected)
{
    // Only selecting has an effect, by making that sheet current; deselecting is ignored.
    if (selected)
        setSheet(sheet);
}

QRgb GridBook::BackColor() const { return book_->sheet(sheet_).backColour; }

void GridBook::setBackColor(QRgb colour)
{
    // The alpha byte is forced opaque whatever the caller passes.
    book_->sheet(sheet_).backColour = 0xFF000000u | colour;
    book_->setModified(true);
    touched();
}

void GridBook::ScrollToActiveCell(int visibleRows, int visibleCols)
{
    // Moves the top-left corner the least distance that brings the active cell into view. For
    // example, TopRow 1 with 20 visible rows and active row 30 gives TopRow 11. Sizes below 1
    // count as 1, and the signal is sent only if the corner moved.
    const int oldTop = view_.TopRow, oldLeft = view_.LeftCol;
    visibleRows = std::max(1, visibleRows);
    visibleCols = std::max(1, visibleCols);
    if (selection_.row() < view_.TopRow) view_.TopRow = selection_.row();
    else if (selection_.row() >= view_.TopRow + visibleRows) view_.TopRow = selection_.row() - visibleRows + 1;
    if (selection_.col() < view_.LeftCol) view_.LeftCol = selection_.col();
    else if (selection_.col() >= view_.LeftCol + visibleCols) view_.LeftCol = selection_.col() - visibleCols + 1;
    if (view_.TopRow != oldTop || view_.LeftCol != oldLeft)
        emit OnTopLeftChanged();
}

// Stores the selection's text form as the print area.
void GridBook::SetPrintRangeToSelection() { print_.PrintArea = Selection(); }

void GridBook::AddPageBreak()
{
    // Breaks are stored under the active cell's 0-based row and column. Row 1 and column 1 add no
    // break.
    if (selection_.row() > 1) book_->sheet(sheet_).rowBreaks.insert(selection_.row() - 1);
    if (selection_.col() > 1) book_->sheet(sheet_).colBreaks.insert(selection_.col() - 1);
    book_->setModified(true);
    touched();
}

void GridBook::RemovePageBreak()
{
    // Erasing a break that is not set still marks the book modified.
    book_->sheet(sheet_).rowBreaks.erase(selection_.row() - 1);
    book_->sheet(sheet_).colBreaks.erase(selection_.col() - 1);
    book_->setModified(true);
    touched();
}

// ---- formats ------------------------------------------------------------------

int GridBook::paletteIndex(QRgb colour) const { return book_->nearestPaletteEntry(colour); }

// A selection of whole rows, columns or the sheet is formatted where the
// sheet is in use, so formatting never creates millions of empty cells.
static QRect formattableArea(const QRect &q, int lastRow, int lastCol)
{
    // Areas of up to a million cells pass unchanged. Bigger ones are cut at the last used row and
    // column, but never shrink past their own top row or left column. A 2000×1000 area on a sheet
    // used to row 50 and column 10 becomes 50×10, and one wholly below row 50 keeps only its top
    // row.
    if (qint64(q.width()) * q.height() <= 1'000'000)
        return q;
    QRect r = q;
    r.setBottom(std::max(q.top(), std::min(q.bottom(), lastRow)));
    r.setRight(std::max(q.left(), std::min(q.right(), lastCol)));
    return r;
}

void GridBook::editStyles(const std::function<void(CellStyle &)> &edit)
{
    // Each distinct old style id is edited and interned once, and the mapping is reused across all
    // selected ranges. As a result, cells that shared a style still share one, and a large uniform
    // area costs one edit.
    std::map<std::uint16_t, std::uint16_t> done; // old style id -> new style id
    for (const QRect &sel : selection_.ranges()) {
        const QRect q = formattableArea(sel, LastRow(), LastCol());
        for (int r = q.top(); r <= q.bottom(); ++r)
            for (int c = q.left(); c <= q.right(); ++c) {
                const std::uint16_t old = book_->styleId(sheet_, r - 1, c - 1);
                auto it = done.find(old);
                if (it == done.end()) {
                    CellStyle s = book_->styles().style(old);
                    edit(s);
                    it = done.emplace(old, book_->styles().intern(s)).first;
                }
                book_->setStyleId(sheet_, r - 1, c - 1, it->second);
            }
    }
    touched();
}

CellFont GridBook::ReadCellFont() const
{
    const CellStyle &s = book_->cellStyle(sheet_, selection_.row() - 1, selection_.col() - 1);
    CellFont f;
    f.name = s.fontName;
    f.sizeTwips = s.fontTwips;
    f.bold = s.bold; f.italic = s.italic; f.underline = s.underline; f.strikeout = s.strikeout;
    f.outline = s.outline; f.shadow = s.shadow;
    // A font colour entry of 0 reads as black without a palette lookup.
    f.colour = s.fontColour == 0 ? qRgb(0, 0, 0) : book_->paletteColour(s.fontColour);
    return f;
}

void GridBook::WriteCellFont(const QString &name, double points, bool bold, bool italic, bool underline,
                             bool strikeout, QRgb colour, bool outline, bool shadow)
{
    // Black, whatever its alpha, is stored as entry 0, the value ReadCellFont shows as black.
    // Other colours take the nearest palette entry.
    const int entry = (colour & 0xFFFFFF) == 0 ? 0 : paletteIndex(colour);
    editStyles([&](CellStyle &s) {
        if (!name.isEmpty()) s.fontName = name;
        // Sizes are capped at 409 points and stored as twips (points × 20), so 11 pt is 220. Empty
        // names and non-positive sizes keep the old value, while the style flags are always
        // written.
        if (points > 0) s.fontTwips = int(std::lround(std::min(points, 409.0) * 20));
        s.bold = bold; s.italic = italic; s.underline = underline; s.strikeout = strikeout;
        s.fontColour = entry; s.outline = outline; s.shadow = shadow;
    });
}

CellAlignment GridBook::ReadAlignment() const
{
    const CellStyle &s = book_->cellStyle(sheet_, selection_.row() - 1, selection_.col() - 1);
    return CellAlignment{HorizontalAlignment(s.hAlign), s.wrap, VerticalAlignment(s.vAlign), s.orientation};
}

void GridBook::WriteAlignment(HorizontalAlignment horizontal, bool wrap, VerticalAlignment vertical, int orientation)
{
    const int h = int(horizontal), v = int(vertical);
    editStyles([&](CellStyle &s) {
        // Out-of-range values leave that property as it was; wrap is always written.
        if (h >= 1 && h <= 7) s.hAlign = h;
        s.wrap = wrap;
        if (v >= 1 && v <= 3) s.vAlign = v;
        if (orientation >= 0 && orientation <= 3) s.orientation = orientation;
    });
}

CellFill GridBook::ReadFill() const
{
    const CellStyle &s = book_->cellStyle(sheet_, selection_.row() - 1, selection_.col() - 1);
    CellFill f;
    f.pattern = FillPattern(s.fillPattern);
    // Entry 0 reads as white for the foreground and black for the background.
    f.foreground = s.fillFg ? book_->paletteColour(s.fillFg) : qRgb(255, 255, 255);
    f.background = s.fillBg ? book_->paletteColour(s.fillBg) : qRgb(0, 0, 0);
    return f;
}

void GridBook::WriteFill(FillPattern fillPattern, QRgb foreground, QRgb background)
{
    const int pattern = int(fillPattern);
    const int fg = paletteIndex(foreground), bg = paletteIndex(background);
    editStyles([&](CellStyle &s) {
        // The pattern is clamped to 0..18, and a pattern of exactly 0 stores both colours as 0.
        s.fillPattern = std::clamp(pattern, 0, 18);
        s.fillFg = pattern ? fg : 0;
        s.fillBg = pattern ? bg : 0;
    });
}

CellBorders GridBook::ReadBorders() const
{
    const CellStyle &s = book_->cellStyle(sheet_, selection_.row() - 1, selection_.col() - 1);
    CellBorders b;
    b.left = BorderStyle(s.border[0]); b.right = BorderStyle(s.border[1]);
    b.top = BorderStyle(s.border[2]); b.bottom = BorderStyle(s.border[3]);
    auto col = [&](int e) { return e ? book_->paletteColour(e) : qRgb(0, 0, 0); };
    b.leftColour = col(s.borderColour[0]); b.rightColour = col(s.borderColour[1]);
    b.topColour = col(s.borderColour[2]); b.bottomColour = col(s.borderColour[3]);
    return b;
}

// Unlike editStyles, styles are rebuilt cell by cell, since the outline depends on each cell's
// place in its area. A negative value leaves an edge alone and styles above 13 are capped. The
// outline is applied after the per-edge values, so it wins on outer edges: in a 3×3 area a corner
// gets two outline edges and the centre none.
void GridBook::WriteBorders(const BorderEdit &edit)
{
    const int outline = int(edit.outline), left = int(edit.left), right = int(edit.right), top = int(edit.top),
              bottom = int(edit.bottom);
    const int oc = paletteIndex(edit.outlineColour), lc = paletteIndex(edit.leftColour),
              rc = paletteIndex(edit.rightColour), tc = paletteIndex(edit.topColour),
              bc = paletteIndex(edit.bottomColour);
    for (const QRect &sel : selection_.ranges()) {
        const QRect q = formattableArea(sel, LastRow(), LastCol());
        for (int r = q.top(); r <= q.bottom(); ++r)
            for (int c = q.left(); c <= q.right(); ++c) {
                CellStyle s = book_->cellStyle(sheet_, r - 1, c - 1);
                auto set = [](std::uint8_t &style, std::uint8_t &colour, int value, int entry) {
                    if (value < 0) return;
                    style = std::uint8_t(std::min(value, 13));
                    colour = std::uint8_t(entry);
                };
                set(s.border[0], s.borderColour[0], left, lc);
                set(s.border[1], s.borderColour[1], right, rc);
                set(s.border[2], s.borderColour[2], top, tc);
                set(s.border[3], s.borderColour[3], bottom, bc);
                if (outline >= 0) {
                    if (c == q.left()) set(s.border[0], s.borderColour[0], outline, oc);
                    if (c == q.right()) set(s.border[1], s.borderColour[1], outline, oc);
                    if (r == q.top()) set(s.border[2], s.borderColour[2], outline, oc);
                    if (r == q.bottom()) set(s.border[3], s.borderColour[3], outline, oc);
                }
                book_->setCellStyle(sheet_, r - 1, c - 1, s);
            }
    }
    touched();
}

void GridBook::WriteCellProtection(bool locked, bool hidden)
{
    editStyles([&](CellStyle &s) { s.locked = locked; s.hidden = hidden; });
}

QString GridBook::NumberFormat() const { return book_->cellStyle(sheet_, selection_.row() - 1, selection_.col() - 1).numberFormat; }

void GridBook::setNumberFormat(const QString &code)
{
    // An empty code means General.
    const QString c = code.isEmpty() ? QStringLiteral("General") : code;
    editStyles([&](CellStyle &s) { s.numberFormat = c; });
}

void GridBook::ApplyNumberPreset(int preset)
{
    // Only presets 1..7 are applied; others are ignored.
    if (preset < 1 || preset > 7) return;
    setNumberFormat(presetFormatCode(NumberPreset(preset)));
}

void GridBook::SetDefaultFont(const QString &name, double points)
{
    // Edits style 0 and installs it as the default, with the same size cap and twips conversion as
    // WriteCellFont.
    CellStyle s = book_->styles().style(0);
    if (!name.isEmpty()) s.fontName = name;
    if (points > 0) s.fontTwips = int(std::lround(std::min(points, 409.0) * 20));
    book_->styles().setDefault(s);
    touched();
}

// ---- rows and columns -----------------------------------------------------------

int GridBook::ColumnSizeTwips(int col) const { return col >= 1 && col <= kMaxCols ? book_->colTwips(sheet_, col - 1) : 0; }

int GridBook::ColumnSize(int col) const
{
    const int tw = ColumnSizeTwips(col);
    // Unit 0: 1/20 of a pixel at 96 dpi, so 1280 units are the default 64-pixel column.
    return colWidthUnits_ == 1 ? tw : int(std::lround(tw / 0.75));
}

// This is the inverse of ColumnSize: in unit 0, 1280 becomes 960 twips, and 960 twips read back as
// 1280. Negative sizes are ignored.
void GridBook::setColumnSize(int col, int size)
{
    if (col < 1 || col > kMaxCols || size < 0) return;
    const int tw = colWidthUnits_ == 1 ? size : int(std::lround(size * 0.75));
    book_->setColTwips(sheet_, col - 1, tw);
    touched();
}

int GridBook::RowSizeTwips(int row) const { return row >= 1 && row <= kMaxRows ? book_->rowTwips(sheet_, row - 1) : 0; }

void GridBook::setRowSizeTwips(int row, int twips)
{
    if (row < 1 || row > kMaxRows) return;
    book_->setRowTwips(sheet_, row - 1, twips);
    touched();
}

// Hidden rows are a set of 0-based indexes, and a row is hidden exactly when its index is present.
bool GridBook::RowHiddenFlag(int row) const { return book_->sheet(sheet_).hiddenRows.count(row - 1) > 0; }

void GridBook::setRowHiddenFlag(int row, bool hidden)
{
    if (row < 1 || row > kMaxRows) return;
    auto &h = book_->sheet(sheet_).hiddenRows;
    // Setting the current value again still counts as a change.
    if (hidden) h.insert(row - 1); else h.erase(row - 1);
    book_->setModified(true);
    touched();
}

bool GridBook::ColumnHiddenFlag(int col) const { return book_->sheet(sheet_).hiddenCols.count(col - 1) > 0; }

void GridBook::setColumnHiddenFlag(int col, bool hidden)
{
    if (col < 1 || col > kMaxCols) return;
    auto &h = book_->sheet(sheet_).hiddenCols;
    if (hidden) h.insert(col - 1); else h.erase(col - 1);
    book_->setModified(true);
    touched();
}

void GridBook::InsertAtSelection(ShiftKind kind)
{
    int r1, c1, r2, c2;
    // Only the first selected range is used, and its height or width gives the count: rows 3..5
    // pass index 2 and count 3.
    ReadSelectionRange(0, r1, c1, r2, c2);
    switch (kind) {
    case ShiftKind::Rows: book_->insertRows(sheet_, r1 - 1, r2 - r1 + 1); break;
    case ShiftKind::Columns: book_->insertCols(sheet_, c1 - 1, c2 - c1 + 1); break;
    case ShiftKind::Horizontal: book_->insertCells(sheet_, r1 - 1, c1 - 1, r2 - 1, c2 - 1, false); break;
    case ShiftKind::Vertical: book_->insertCells(sheet_, r1 - 1, c1 - 1, r2 - 1, c2 - 1, true); break;
    }
    touched();
}

void GridBook::DeleteAtSelection(ShiftKind kind)
{
    int r1, c1, r2, c2;
    ReadSelectionRange(0, r1, c1, r2, c2);
    // DeleteCellRange checks the corners and puts them in order.
    DeleteCellRange(r1, c1, r2, c2, kind);
}

void GridBook::InsertCellRange(int r1, int c1, int r2, int c2, ShiftKind kind)
{
    if (!valid(r1, c1) || !valid(r2, c2)) return;
    book_->insertCells(sheet_, r1 - 1, c1 - 1, r2 - 1, c2 - 1, kind == ShiftKind::Vertical);
    touched();
}

void GridBook::DeleteCellRange(int r1, int c1, int r2, int c2, ShiftKind kind)
{
    if (!valid(r1, c1) || !valid(r2, c2)) return;
    // Corners may come in either order. Horizontal and any unlisted kind take the default branch
    // with false, as Horizontal does when inserting.
    if (r1 > r2) std::swap(r1, r2);
    if (c1 > c2) std::swap(c1, c2);
    switch (kind) {
    case ShiftKind::Rows: book_->deleteRows(sheet_, r1 - 1, r2 - r1 + 1); break;
    case ShiftKind::Columns: book_->deleteCols(sheet_, c1 - 1, c2 - c1 + 1); break;
    case ShiftKind::Vertical: book_->deleteCells(sheet_, r1 - 1, c1 - 1, r2 - 1, c2 - 1, true); break;
    default: book_->deleteCells(sheet_, r1 - 1, c1 - 1, r2 - 1, c2 - 1, false); break;
    }
    touched();
}

void GridBook::ClearCellRange(int r1, int c1, int r2, int c2, ClearKind kind)
{
    if (!valid(r1, c1) || !valid(r2, c2)) return;
    // All sets both flags, Contents only the first and Formats only the second. Corners may come
    // in either order.
    book_->clearRange(sheet_, std::min(r1, r2) - 1, std::min(c1, c2) - 1, std::max(r1, r2) - 1, std::max(c1, c2) - 1,
                      kind == ClearKind::All || kind == ClearKind::Contents,
                      kind == ClearKind::All || kind == ClearKind::Formats);
    touched();
}

void GridBook::ClearSelectedCells(ClearKind kind)
{
    for (const QRect &q : selection_.ranges())
        ClearCellRange(q.top(), q.left(), q.bottom(), q.right(), kind);
}

void GridBook::FillDownSelection()
{
    // Copies each range's top row into every row below it through copyCell. FillRightSelection
    // does the same from the left column.
    for (const QRect &q : selection_.ranges())
        for (int c = q.left(); c <= q.right(); ++c)
            for (int r = q.top() + 1; r <= q.bottom(); ++r)
                book_->copyCell(sheet_, q.top() - 1, c - 1, sheet_, r - 1, c - 1);
    touched();
}

void GridBook::FillRightSelection()
{
    for (const QRect &q : selection_.ranges())
        for (int r = q.top(); r <= q.bottom(); ++r)
            for (int c = q.left() + 1; c <= q.right(); ++c)
                book_->copyCell(sheet_, r - 1, q.left() - 1, sheet_, r - 1, c - 1);
    touched();
}

void GridBook::SortRange(int r1, int c1, int r2, int c2, bool byRows, int key1, int key2, int key3)
{
    if (!valid(r1, c1) || !valid(r2, c2)) return;
    std::vector<int> keys;
    // Keys are 1-based positions within the range and may be negative. Zero keys are dropped, as
    // are keys beyond the range's width when sorting by rows, or beyond its height otherwise.
    // Sorting columns B..D by rows allows keys ±1..±3, and with no usable key nothing happens.
    const int span = byRows ? std::abs(c2 - c1) + 1 : std::abs(r2 - r1) + 1;
    for (int k : {key1, key2, key3})
        if (k != 0 && std::abs(k) <= span) keys.push_back(k);
    if (keys.empty()) return;
    book_->sortRange(sheet_, std::min(r1, r2) - 1, std::min(c1, c2) - 1, std::max(r1, r2) - 1, std::max(c1, c2) - 1,
                     byRows, keys);
    touched();
}

void GridBook::AddRowBreak(int row) { if (row >= 1) { book_->sheet(sheet_).rowBreaks.insert(row - 1); touched(); } }
void GridBook::RemoveRowBreak(int row) { book_->sheet(sheet_).rowBreaks.erase(row - 1); touched(); }
void GridBook::AddColumnBreak(int col) { if (col >= 1) { book_->sheet(sheet_).colBreaks.insert(col - 1); touched(); } }
void GridBook::RemoveColumnBreak(int col) { book_->sheet(sheet_).colBreaks.erase(col - 1); touched(); }

// ---- calculation ------------------------------------------------------------------

void GridBook::RunCalculation() { book_->recalcAll(); }
void GridBook::RefreshAll() { book_->recalcAll(); }

// ---- files --------------------------------------------------------------------------

void GridBook::NewWorkbook()
{
    // The shared workbook is reset in place, so every GridBook sharing it sees the new book. Only
    // this GridBook's sheet, active cell and corner are reset, and no OnModified is emitted.
    book_->reset();
    sheet_ = 0;
    PlaceActiveCell(1, 1);
    view_.TopRow = view_.LeftCol = 1;
}

void GridBook::TakeLoadedWorkbook(Workbook &loaded, int activeSheet, bool viewSettings)
{
    // Contents are swapped into the existing object, so GridBooks that share it keep pointing at
    // it.
    book_->swapContents(loaded);
    sheet_ = std::clamp(activeSheet, 0, book_->sheetCount() - 1);
    PlaceActiveCell(1, 1);
    view_.TopRow = view_.LeftCol = 1;
    // Settings are read after the active cell is placed and may move it again. The book is marked
    // unmodified last, so the load does not count as an edit.
    if (viewSettings)
        loadSettings();
    book_->setModified(false);
}

void GridBook::StoreViewSettings() { saveSettings(); }

// The view and print settings travel in the native file.
void GridBook::saveSettings()
{
    QVariantMap &m = book_->settings();
    // Writing the map must not count as an edit, so the modified flag is remembered here and
    // restored at the end.
    const bool wasModified = book_->modified();
    m[QStringLiteral("topRow")] = view_.TopRow; m[QStringLiteral("leftCol")] = view_.LeftCol;
    m[QStringLiteral("fixedRows")] = view_.FixedRows; m[QStringLiteral("fixedCols")] = view_.FixedCols;
    m[QStringLiteral("fixedRow")] = view_.FixedRow; m[QStringLiteral("fixedCol")] = view_.FixedCol;
    m[QStringLiteral("viewScale")] = view_.ViewScale; m[QStringLiteral("showTabs")] = view_.ShowTabs;
    m[QStringLiteral("showFormulas")] = view_.ShowFormulas; m[QStringLiteral("showTypeMarkers")] = view_.ShowTypeMarkers;
    m[QStringLiteral("showRowHeading")] = view_.ShowRowHeading; m[QStringLiteral("showColHeading")] = view_.ShowColHeading;
    m[QStringLiteral("showGridLines")] = view_.ShowGridLines; m[QStringLiteral("protection")] = view_.EnableProtection;
    m[QStringLiteral("printHCenter")] = print_.PrintHCenter; m[QStringLiteral("printVCenter")] = print_.PrintVCenter;
    m[QStringLiteral("printLandscape")] = print_.PrintLandscape; m[QStringLiteral("printGridLines")] = print_.PrintGridLines;
    m[QStringLiteral("printRowHeading")] = print_.PrintRowHeading; m[QStringLiteral("printColHeading")] = print_.PrintColHeading;
    m[QStringLiteral("printTopMargin")] = print_.PrintTopMargin; m[QStringLiteral("printBottomMargin")] = print_.PrintBottomMargin;
    m[QStringLiteral("printLeftMargin")] = print_.PrintLeftMargin; m[QStringLiteral("printRightMargin")] = print_.PrintRightMargin;
    m[QStringLiteral("printArea")] = print_.PrintArea;
    m[QStringLiteral("activeRow")] = selection_.row(); m[QStringLiteral("activeCol")] = selection_.col();
    // Fill lists are stored from key fillList5 upward, one per entry of fillLists_, which is the
    // numbering loadSettings reads.
    for (int i = 0; i < int(fillLists_.size()); ++i)
        m[QStringLiteral("fillList%1").arg(i + 5)] = fillLists_[std::size_t(i)];
    book_->setModified(wasModified);
}

void GridBook::loadSettings()
{
    const QVariantMap &m = book_->settings();
    // Missing values take their default and present ones are clamped into range, so a partial map
    // still gives usable settings. Margins also fall back when not finite and stay within 0..20.
    auto num = [&](const char *k, int def, int lo, int hi) {
        const QVariant v = m.value(QLatin1String(k));
        return v.isValid() ? std::clamp(int(v.toLongLong()), lo, hi) : def;
    };
    auto flag = [&](const char *k, bool def) { const QVariant v = m.value(QLatin1String(k)); return v.isValid() ? v.toBool() : def; };
    auto real = [&](const char *k, double def) {
        const QVariant v = m.value(QLatin1String(k));
        const double d = v.isValid() ? v.toDouble() : def;
        return std::isfinite(d) ? std::clamp(d, 0.0, 20.0) : def;
    };
    view_.TopRow = num("topRow", 1, 1, kMaxRows); view_.LeftCol = num("leftCol", 1, 1, kMaxCols);
    view_.FixedRows = num("fixedRows", 0, 0, 1000); view_.FixedCols = num("fixedCols", 0, 0, 1000);
    view_.FixedRow = num("fixedRow", 1, 1, kMaxRows); view_.FixedCol = num("fixedCol", 1, 1, kMaxCols);
    view_.ViewScale = num("viewScale", 100, 10, 400); view_.ShowTabs = num("showTabs", 1, 0, 2);
    view_.ShowFormulas = flag("showFormulas", false); view_.ShowTypeMarkers = flag("showTypeMarkers", false);
    view_.ShowRowHeading = flag("showRowHeading", true); view_.ShowColHeading = flag("showColHeading", true);
    view_.ShowGridLines = flag("showGridLines", true); view_.EnableProtection = flag("protection", false);
    print_.PrintHCenter = flag("printHCenter", false); print_.PrintVCenter = flag("printVCenter", false);
    print_.PrintLandscape = flag("printLandscape", false); print_.PrintGridLines = flag("printGridLines", false);
    print_.PrintRowHeading = flag("printRowHeading", false); print_.PrintColHeading = flag("printColHeading", false);
    print_.PrintTopMargin = real("printTopMargin", 1); print_.PrintBottomMargin = real("printBottomMargin", 1);
    print_.PrintLeftMargin = real("printLeftMargin", 0.75); print_.PrintRightMargin = real("printRightMargin", 0.75);
    print_.PrintArea = m.value(QStringLiteral("printArea")).toString();
    // Lists are read from fillList5 until the first missing key, so a gap ends them, with at most
    // 4096 in all.
    for (int i = 5; i < 5 + 4096; ++i) {
        const QVariant v = m.value(QStringLiteral("fillList%1").arg(i));
        if (!v.isValid()) break;
        setFillListText(i, v.toString());
    }
    // Placed last, which also emits OnSelChange.
    PlaceActiveCell(num("activeRow", 1, 1, kMaxRows), num("activeCol", 1, 1, kMaxCols));
}

} // namespace orvane::engine
