// In-cell editing and the edit bar: starting, committing (formulas checked
// before they are written), cancelling, pointing at cells for a formula,
// and the protection of locked cells.
#include "GridView.h"

#include "CellCommands.h"
#include "FormulaParser.h"
#include "GridViewPrivate.h"

#include <QKeyEvent>
#include <algorithm>
#include <cmath>

namespace orvane::spreadsheet {

// Rows, columns and the sheet number are 1-based here, but the engine's cellStyle takes 0-based
// indices, hence the -1s. A cell counts as locked only while EnableProtection is set in the view
// settings, whatever its style says.
bool GridView::Private::cellLocked(int row, int col) const
{
    return book.view().EnableProtection && book.book().cellStyle(book.Sheet() - 1, row - 1, col - 1).locked;
}

// Both refusal helpers only raise EntryRefused with a fixed reason text. They change no state and
// leave any open entry as it is.
void GridView::Private::refuseLocked(int row, int col)
{
    emit q->EntryRefused(row, col, refusalText(Refusal::Protected));
}

void GridView::Private::refusePartOfArray(int row, int col)
{
    emit q->EntryRefused(row, col, refusalText(Refusal::PartOfArray));
}

// Ctrl+Shift+Enter: the formula goes over the selected block as one array
// formula; in a cell of an existing array formula, over that formula's block.
bool GridView::Private::commitArrayFormula()
{
    // With no entry open there is nothing to commit, so this counts as success.
    if (!editing) return true;
    const QString text = cellEditor->text();
    // A plain value, or a lone "=", is committed as an ordinary entry, and the selection moves
    // down one row as Enter would.
    if (!(text.size() > 1 && text.startsWith(u'=')))
        return commitAndMove(1, 0);
    engine::Workbook &wb = book.book();
    const int sheet = book.Sheet() - 1;
    const QRect target = arrayFormulaTarget(book, editRow, editCol, ranges());
    // Refused before the entry closes, so it can be put right.
    if (splitsArrayFormula(book, {SheetArea{sheet, target}})) {
        refusePartOfArray(editRow, editCol);
        return false;
    }
    // The leading "=" is dropped and the sheet's own syntax is used, so "=SUM(A1:B2)" is parsed as
    // "SUM(A1:B2)". A parse error becomes the refusal message, and the entry stays open.
    const engine::ParsedFormula parsed = engine::parseFormula(QStringView(text).mid(1), wb.syntaxFor(sheet));
    if (!parsed.ok) {
        emit q->EntryRefused(editRow, editCol, parsed.error);
        return false;
    }
    // The entry is closed before the command runs, so a refusal from the history at this point
    // leaves the typed text discarded.
    finishEdit();
    // The selection covers the block, as it will after the formula is in.
    setSelection({target}, {editRow, editCol});
    // The command gets the formula without its "=".
    ArrayFormulaCommand command(target, text.mid(1));
    return run(command);
}

bool GridView::Private::run(RegionCommand &command)
{
    // AboutToChangeCells is raised for every command, including one the history then refuses; on a
    // refusal, the row, column and message in the result go out unchanged.
    emit q->AboutToChangeCells();
    const CommandResult result = history->run(book, command);
    if (!result.ok()) {
        emit q->EntryRefused(result.row, result.col, result.message);
        return false;
    }
    q->viewport()->update();
    return true;
}

// A null history falls back to the view's own history, so d->history is never null and
// commandHistory() dereferences it unchecked.
void GridView::setCommandHistory(CommandHistory *history) { d->history = history ? history : &d->ownHistory; }
CommandHistory &GridView::commandHistory() const { return *d->history; }
bool GridView::runCommand(RegionCommand &command) { return d->run(command); }

bool GridView::isEditing() const { return d->editing; }

namespace {
// An array formula shows in braces; it is edited without them.
QString editableEntry(const QString &entry)
{
    // For example, "{=A1*2}" becomes "=A1*2". A string that only starts with "{=" or only ends
    // with "}" is returned unchanged.
    if (entry.startsWith(QLatin1String("{=")) && entry.endsWith(u'}'))
        return entry.mid(1, entry.size() - 2);
    return entry;
}
} // namespace

void GridView::startEdit()
{
    // The editor opens with the cell's current entry and enterMode off, so the arrow keys move the
    // caret instead of leaving the cell.
    d->beginEdit(editableEntry(d->book.Formula()), false, false);
}

void GridView::startEdit(const QString &text)
{
    // The typed text replaces the entry, and enterMode is on, so the arrows either point at cells
    // or commit and move on.
    d->beginEdit(text, true, false);
}

void GridView::Private::beginEdit(const QString &text, bool typed, bool focusBar)
{
    // A second start while an entry is open is ignored, so the text being typed is never replaced.
    if (editing) return;
    // A locked cell is refused before any editing state is touched.
    if (cellLocked(book.Row(), book.Col())) {
        refuseLocked(book.Row(), book.Col());
        syncEditBar();
        return;
    }
    // Scrolling comes first so that placeEditor below finds the cell on screen.
    q->ScrollToActiveCell();
    emit book.OnStartEdit();
    editing = true;
    enterMode = typed;
    // A pointStart of -1 means no reference has been pointed at yet in this entry.
    pointStart = -1;
    pointLength = 0;
    // The cell and sheet are recorded so that commitEdit can tell whether the active cell moved
    // away in the meantime.
    editRow = book.Row();
    editCol = book.Col();
    editSheet = book.Sheet();
    // The original entry is kept in the same brace-free form as the editor text, so an unchanged
    // array formula compares equal and writes nothing.
    originalEntry = editableEntry(book.Formula());
    const engine::CellFont f = book.ReadCellFont();
    QFont font(f.name);
    // The twips size is turned into pixels at the current zoom. For example, at 96 dpi and 100%
    // zoom a 200-twip font gives 200*96/1440 = 13.33, so 13 px. It is never below 1 px.
    font.setPixelSize(std::max(1, int(std::lround(f.sizeTwips * scale()))));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    cellEditor->setFont(font);
    syncingText = true;
    cellEditor->setText(text);
    editBar->setText(text);
    syncingText = false;
    placeEditor();
    cellEditor->show();
    // With focusBar set, the edit bar keeps the focus and the in-cell editor only mirrors its
    // text.
    if (!focusBar) cellEditor->setFocus();
}

void GridView::Private::placeEditor()
{
    if (!editing) return;
    const QRect cell = q->cellRect(editRow, editCol);
    if (cell.isEmpty()) {
        // An off-screen cell parks the editor far outside the viewport instead of hiding it, so
        // the entry stays open while scrolled away.
        cellEditor->move(-10000, -10000);
        return;
    }
    // The editor grows to the right with its text, up to the view's edge.
    const int wanted = cellEditor->fontMetrics().horizontalAdvance(cellEditor->text()) + 12;
    const int width = std::clamp(wanted, cell.width(), std::max(cell.width(), q->viewport()->width() - cell.left()));
    // The editor is inset 1 px on each side inside the cell, and is at least 4 px tall.
    cellEditor->setGeometry(cell.left() + 1, cell.top() + 1, width - 2, std::max(4, cell.height() - 2));
}

void GridView::Private::finishEdit()
{
    // Focus is read before the editor is hidden. Only an entry that had the focus hands it back to
    // the grid, so focus elsewhere is left alone.
    const bool hadFocus = cellEditor->hasFocus() || editBar->hasFocus();
    editing = false;
    cellEditor->hide();
    syncEditBar();
    if (hadFocus) q->setFocus();
    q->viewport()->update();
}

bool GridView::commitEdit()
{
    if (!d->editing) return true;
    const QString text = d->cellEditor->text();
    // If the active cell or sheet changed during the entry, it closes without writing anything,
    // and this counts as success.
    if (d->book.Row() != d->editRow || d->book.Col() != d->editCol || d->book.Sheet() != d->editSheet) {
        d->finishEdit();
        return true;
    }
    // Unchanged text writes nothing, so there is no undo step and no refusal, even inside an array
    // formula.
    if (text == d->originalEntry) {
        d->finishEdit();
        return true;
    }
    // QRect takes x as the column and y as the row, giving a one-cell area at the edited cell.
    const QRect cell(QPoint(d->editCol, d->editRow), QPoint(d->editCol, d->editRow));
    if (splitsArrayFormula(d->book, {SheetArea{d->book.Sheet() - 1, cell}})) {
        // An array formula changes as a whole, with Ctrl+Shift+Enter.
        d->refusePartOfArray(d->editRow, d->editCol);
        return false;
    }
    // Only entries starting with "=" and longer than one character are checked here; anything else
    // goes to the command as typed.
    if (text.size() > 1 && text.startsWith(u'=')) {
        const engine::ParsedFormula parsed =
            engine::parseFormula(QStringView(text).mid(1), d->book.book().syntaxFor(d->book.Sheet() - 1));
        if (!parsed.ok) {
            // The entry stays open so it can be put right.
            emit EntryRefused(d->editRow, d->editCol, parsed.error);
            // The focus goes back to the in-cell editor unless the user is typing in the edit bar.
            if (!d->editBar->hasFocus()) d->cellEditor->setFocus();
            return false;
        }
    }
    // From here on the entry is closed, so a refusal by the command, such as a locked cell, drops
    // the typed text.
    d->finishEdit();
    EntryCommand command(d->editRow, d->editCol, text);
    return d->run(command);
}

void GridView::cancelEdit()
{
    if (d->editing) d->finishEdit();
}

// A reference can go in where a formula expects an operand: after "=", an
// operator, "(" or ",", or in place of the reference just pointed at.
bool GridView::Private::canPoint() const
{
    // Pointing works only for a formula, and only on the sheet where the entry began.
    if (!editing || book.Sheet() != editSheet) return false;
    const QString text = cellEditor->text();
    if (!text.startsWith(u'=')) return false;
    const int caret = cellEditor->cursorPosition();
    // With the caret right after the last pointed reference, the next arrow key replaces that
    // reference.
    if (pointStart >= 0 && caret == pointStart + pointLength) return true;
    // The scan skips spaces backwards from the character before the caret. For "=A1 + ", it lands
    // on "+" and returns true; for "=SUM(A1", it lands on "1" and returns false. Index 0 is never
    // skipped, which for a formula is "=".
    int i = caret - 1;
    while (i > 0 && text.at(i) == u' ') --i;
    return i >= 0 && QStringLiteral("=+-*/^(,;:<>&").contains(text.at(i));
}

void GridView::Private::pointAt(CellPos from, CellPos to)
{
    QString ref = book.CellRefText(from.row, from.col);
    // A range is always written from its top-left to its bottom-right corner, whichever way the
    // arrows stretched it.
    if (!(from == to)) {
        ref = book.CellRefText(std::min(from.row, to.row), std::min(from.col, to.col)) + u':'
              + book.CellRefText(std::max(from.row, to.row), std::max(from.col, to.col));
    }
    QString text = cellEditor->text();
    const int caret = cellEditor->cursorPosition();
    // If the caret moved since the last pointing, a new reference goes in at the caret instead of
    // replacing the old one.
    if (pointStart < 0 || caret != pointStart + pointLength) {
        pointStart = caret;
        pointLength = 0;
    }
    text.replace(pointStart, pointLength, ref);
    // The stored length lets the next arrow replace exactly the text inserted here.
    pointLength = int(ref.size());
    syncingText = true;
    cellEditor->setText(text);
    cellEditor->setCursorPosition(pointStart + pointLength);
    editBar->setText(text);
    syncingText = false;
    placeEditor();
    cellEditor->setFocus();
}

bool GridView::Private::commitAndMove(int dRow, int dCol)
{
    // The selection moves only after a successful commit; a refused entry stays open on the same
    // cell.
    if (!q->commitEdit()) return false;
    moveInSelection(dRow, dCol);
    return true;
}

bool GridView::eventFilter(QObject *watched, QEvent *event)
{
    // In the name box, Enter jumps to the typed reference and Escape drops the typing and returns
    // focus to the grid. Any other key goes to the line edit.
    if (watched == d->nameBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            d->goToReference(d->nameBox->text());
            return true;
        }
        if (key == Qt::Key_Escape) {
            d->syncEditBar();
            setFocus();
            return true;
        }
    }
    if ((watched == d->cellEditor || watched == d->editBar) && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // The window sees keys typed into an entry too (lock keys, Insert) and may take them.
        k->ignore();
        emit OnKeyDown(k);
        if (k->isAccepted()) return true;
        k->accept();
        const bool shift = k->modifiers() & Qt::ShiftModifier;
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Ctrl+Shift+Enter commits an array formula, and Shift+Enter commits and moves up.
            if (shift && (k->modifiers() & Qt::ControlModifier))
                d->commitArrayFormula();
            else
                d->commitAndMove(shift ? -1 : 1, 0);
            return true;
        case Qt::Key_Tab: d->commitAndMove(0, shift ? -1 : 1); return true;
        case Qt::Key_Backtab: d->commitAndMove(0, -1); return true;
        case Qt::Key_F3:
            if (k->modifiers() & Qt::ControlModifier) {
                showFunctionPicker();
                return true;
            }
            break;
        case Qt::Key_Escape:
            // Escape with no entry open, for example in an idle edit bar, only returns focus to
            // the grid.
            if (d->editing) cancelEdit();
            else setFocus();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
            // Arrows act on cells only in a typed entry in the in-cell editor without Ctrl.
            // Otherwise the line edit gets them to move the caret.
            if (watched == d->cellEditor && d->enterMode && !(k->modifiers() & Qt::ControlModifier)) {
                const int dr = k->key() == Qt::Key_Up ? -1 : (k->key() == Qt::Key_Down ? 1 : 0);
                const int dc = k->key() == Qt::Key_Left ? -1 : (k->key() == Qt::Key_Right ? 1 : 0);
                if (d->canPoint()) {
                    // Where the formula wants an operand the arrows point at cells (Shift stretches a range).
                    const bool pointing = d->pointStart >= 0
                                          && d->cellEditor->cursorPosition() == d->pointStart + d->pointLength;
                    // A fresh pointing starts from the edited cell, so editing B3 and pressing
                    // Right points at C3.
                    if (!pointing) d->pointCell = d->pointAnchor = {d->editRow, d->editCol};
                    // The metrics must be current for advance, which skips hidden rows and
                    // columns.
                    d->ensureMetrics();
                    if (dr) d->pointCell.row = d->advance(d->pointCell.row, dr, true);
                    if (dc) d->pointCell.col = d->advance(d->pointCell.col, dc, false);
                    if (!shift) d->pointAnchor = d->pointCell;
                    d->pointAt(d->pointAnchor, d->pointCell);
                    scrollToCell(d->pointCell.row, d->pointCell.col);
                    return true;
                }
                // Started by typing, the arrows finish the entry and move on.
                if (!shift) {
                    // A refused commit leaves the entry open and the cell where it was.
                    // Shift+arrow falls through to the line edit, which selects text.
                    if (commitEdit()) d->step(dr, dc, false, false);
                    return true;
                }
            }
            break;
        default: break;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

} // namespace orvane::spreadsheet
