// Keyboard, mouse and wheel: moving the active cell, extending and adding
// ranges, resizing rows and columns, the fill handle.
#include "GridView.h"

#include "AutoFillCommand.h"
#include "CellCommands.h"
#include "GridViewPrivate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace orvane::spreadsheet {

using engine::kMaxCols;
using engine::kMaxRows;

// ---- selection --------------------------------------------------------------------

std::vector<QRect> GridView::Private::ranges() const
{
    std::vector<QRect> out;
    for (int i = 0, r1, c1, r2, c2; book.ReadSelectionRange(i, r1, c1, r2, c2); ++i)
        out.push_back(QRect(QPoint(c1, r1), QPoint(c2, r2)));
    return out;
}

// Replaces the whole selection at once: the engine places the active cell
// only with a single range, so the ranges are rebuilt around it, and the
// selection change is reported once.
void GridView::Private::setSelection(const std::vector<QRect> &list, CellPos active)
{
    // The selecting flag stays raised from the first engine call until after the single
    // OnSelChange, and the signal blocker covers only the engine calls in between.
    selecting = true;
    {
        // With the book's signals blocked, the steps in between (active cell placed, first range
        // set, each further range added) are not reported one by one. OnSelChange is emitted by
        // hand once the blocker has gone out of scope.
        QSignalBlocker block(&book);
        book.PlaceActiveCell(active.row, active.col);
        if (!list.empty()) {
            const QRect &f = list.front();
            book.SelectRange(f.top(), f.left(), f.bottom(), f.right());
            // Ranges past the engine's kMaxRanges are dropped. With an empty list, only the active
            // cell is placed.
            for (std::size_t i = 1; i < list.size() && i < std::size_t(engine::GridSelection::kMaxRanges); ++i)
                book.AddSelectedRange(list[i].top(), list[i].left(), list[i].bottom(), list[i].right());
        }
    }
    emit book.OnSelChange();
    selecting = false;
}

void GridView::Private::moveTo(CellPos target, bool extend)
{
    // Targets are clamped into 1..kMaxRows and 1..kMaxCols, so a step past the sheet's edge stays
    // on the edge row or column.
    target.row = std::clamp(target.row, 1, kMaxRows);
    target.col = std::clamp(target.col, 1, kMaxCols);
    // Extending keeps the active cell and selects from it to the target. extent records that
    // moving far corner, and step and page start from it the next time Shift is held.
    if (extend) {
        extent = target;
        selecting = true;
        book.SelectRange(book.Row(), book.Col(), target.row, target.col);
        selecting = false;
    } else {
        // Without extend the active cell itself moves and extent follows it, so a later Shift move
        // starts from here.
        extent = target;
        book.PlaceActiveCell(target.row, target.col);
    }
    q->scrollToCell(target.row, target.col);
}

void GridView::Private::step(int dRow, int dCol, bool toEdge, bool extend)
{
    ensureMetrics();
    // A Shift move continues from the far corner (extent), a plain move from the active cell.
    const CellPos from = extend ? extent : CellPos{book.Row(), book.Col()};
    CellPos to = from;
    if (toEdge) {
        to = dataEdge(book, from, dRow, dCol);
        // Landing on a hidden line: the nearest shown one back towards the start.
        if (dRow && !rows.shown(to.row)) to.row = rows.nextShown(to.row, -dRow) ? rows.nextShown(to.row, -dRow) : from.row;
        // As for rows: a 0 from nextShown means no shown column lies back that way, so the column
        // stays where the move started.
        if (dCol && !cols.shown(to.col)) to.col = cols.nextShown(to.col, -dCol) ? cols.nextShown(to.col, -dCol) : from.col;
    } else {
        // In every call here, advance's last argument is true for rows and false for columns.
        if (dRow) to.row = advance(from.row, dRow, true);
        if (dCol) to.col = advance(from.col, dCol, false);
    }
    moveTo(to, extend);
}

// Enter and Tab move inside a selected block without losing it; with a
// single cell they move the active cell.
void GridView::Private::moveInSelection(int dRow, int dCol)
{
    const std::vector<QRect> list = ranges();
    // Several ranges, or one single-cell range, fall back to a plain step, which replaces the
    // block with the new active cell.
    if (list.size() != 1 || (list[0].width() == 1 && list[0].height() == 1)) {
        step(dRow, dCol, false, false);
        return;
    }
    const QRect r = list[0];
    int row = book.Row(), col = book.Col();
    // In block B2:D4, Enter on B4 runs past row 4, so the row wraps to 2 and the column moves on
    // to C, giving C2. Enter on D4 also wraps the column, back to B2.
    if (dRow) {
        row += dRow;
        if (row > r.bottom()) { row = r.top(); col = col + 1 > r.right() ? r.left() : col + 1; }
        else if (row < r.top()) { row = r.bottom(); col = col - 1 < r.left() ? r.right() : col - 1; }
    } else {
        // Tab walks along rows the same way: past the right edge it goes to the left column of the
        // next row, and past the last row to the top.
        col += dCol;
        if (col > r.right()) { col = r.left(); row = row + 1 > r.bottom() ? r.top() : row + 1; }
        else if (col < r.left()) { col = r.right(); row = row - 1 < r.top() ? r.bottom() : row - 1; }
    }
    // The unchanged list is set again around the new active cell, so the block stays selected.
    setSelection(list, {row, col});
    q->scrollToCell(row, col);
}

void GridView::Private::page(int direction, bool across, bool extend)
{
    layout();
    // One page is the number of lines that fit fully on screen along the chosen axis.
    const int n = across ? colLayout.fullScrollLines() : rowLayout.fullScrollLines();
    CellPos to = extend ? extent : CellPos{book.Row(), book.Col()};
    if (across) {
        to.col = advance(to.col, direction * n, false);
        // The view scrolls by the same number of lines as the cursor, but never before the first
        // scrollable column (minLeftCol).
        book.view().LeftCol = std::max(minLeftCol(), advance(book.view().LeftCol, direction * n, false));
    } else {
        to.row = advance(to.row, direction * n, true);
        book.view().TopRow = std::max(minTopRow(), advance(book.view().TopRow, direction * n, true));
    }
    normaliseTopLeft();
    // The new top-left is reported before moveTo, so its scrollToCell works from the scrolled
    // view.
    emit book.OnTopLeftChanged();
    moveTo(to, extend);
}

bool GridView::Private::handleKey(QKeyEvent *e)
{
    const Qt::KeyboardModifiers m = e->modifiers();
    const bool shift = m & Qt::ShiftModifier, ctrl = m & Qt::ControlModifier, alt = m & Qt::AltModifier;
    switch (e->key()) {
    // On the arrows, Ctrl jumps to the data edge found by dataEdge and Shift extends the
    // selection.
    case Qt::Key_Up: step(-1, 0, ctrl, shift); return true;
    case Qt::Key_Down: step(1, 0, ctrl, shift); return true;
    case Qt::Key_Left: step(0, -1, ctrl, shift); return true;
    case Qt::Key_Right: step(0, 1, ctrl, shift); return true;
    case Qt::Key_Home: {
        ensureMetrics();
        // Home goes to the first shown column, counted from minLeftCol when columns are frozen and
        // from 1 otherwise. Ctrl also goes to the first row found the same way. Without Ctrl the
        // row is kept: the extent's row when extending, else the active row.
        const int col = cols.nextShown(book.view().FixedCols > 0 ? minLeftCol() : 1, 1);
        const int row = ctrl ? rows.nextShown(book.view().FixedRows > 0 ? minTopRow() : 1, 1) : (shift ? extent.row : book.Row());
        // max(1, …) keeps a 0 from nextShown from becoming a cell position.
        moveTo({std::max(1, row), std::max(1, col)}, shift);
        return true;
    }
    case Qt::Key_End:
        // End alone is not handled. Ctrl+End goes to the book's LastRow and LastCol, never below
        // cell 1,1.
        if (!ctrl) return false;
        moveTo({std::max(1, book.LastRow()), std::max(1, book.LastCol())}, shift);
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        const int direction = e->key() == Qt::Key_PageDown ? 1 : -1;
        if (ctrl) {
            // Ctrl+Page keys step through the sheets.
            const int sheet = book.Sheet() + direction;
            // Sheets count from 1 and tab indices from 0. Past the first or last sheet nothing
            // happens, yet the key still counts as handled.
            if (sheet >= 1 && sheet <= book.SheetCount()) tabs->setCurrentIndex(sheet - 1);
        } else {
            // Alt pages sideways and Shift extends.
            page(direction, alt, shift);
        }
        return true;
    }
    case Qt::Key_Return:
    // Enter moves down and Shift+Enter up; Tab moves right and Shift+Tab left.
    case Qt::Key_Enter: moveInSelection(shift ? -1 : 1, 0); return true;
    case Qt::Key_Tab: moveInSelection(0, shift ? -1 : 1); return true;
    // Qt delivers Shift+Tab as Key_Backtab, so it moves left.
    case Qt::Key_Backtab: moveInSelection(0, -1); return true;
    // F2 and F3 without Ctrl insert rows and columns in the workbook window.
    case Qt::Key_F2:
        if (ctrl) {
            q->startEdit();
            return true;
        }
        break;
    case Qt::Key_F3:
        if (ctrl) {
            q->showFunctionPicker();
            return true;
        }
        break;
    // Backspace opens the editor with empty text.
    case Qt::Key_Backspace: q->startEdit(QString()); return true;
    case Qt::Key_Delete: {
        // Delete clears the contents only, in every selected range, through one command passed to
        // run.
        ClearCommand command(ranges(), ClearCommand::What::Contents);
        run(command);
        return true;
    }
    case Qt::Key_A:
        if (ctrl && !alt) {
            // Ctrl+A selects the whole sheet and keeps the active cell. Ctrl+Alt+A is not handled,
            // since the typing path below also needs Ctrl released.
            setSelection({QRect(QPoint(1, 1), QPoint(kMaxCols, kMaxRows))}, {book.Row(), book.Col()});
            return true;
        }
        break;
    case Qt::Key_Space:
        // Ctrl+Space stretches every range to whole columns and Shift+Space to whole rows;
        // together they give the whole sheet. Shift+Alt+Space alone is left unhandled.
        if (ctrl || (shift && !alt)) {
            std::vector<QRect> list = ranges();
            for (QRect &r : list) {
                if (ctrl) { r.setTop(1); r.setBottom(kMaxRows); }
                if (shift) { r.setLeft(1); r.setRight(kMaxCols); }
            }
            setSelection(list, {book.Row(), book.Col()});
            return true;
        }
        break;
    default: break;
    }
    const QString text = e->text();
    // Any other printable key without Ctrl or Meta starts an edit seeded with the typed text.
    if (!ctrl && !(m & Qt::MetaModifier) && !text.isEmpty() && text.at(0).isPrint()) {
        q->startEdit(text);
        return true;
    }
    return false;
}

void GridView::keyPressEvent(QKeyEvent *e)
{
    if (d->editing && d->cellEditor->isVisible()) {
        // A key the editor left unused comes up to the view: it stays unused.
        if (d->cellEditor->hasFocus()) {
            e->ignore();
            return;
        }
        // The edit is still open (the focus went elsewhere and came back): the keys belong to it.
        d->cellEditor->setFocus();
        QApplication::sendEvent(d->cellEditor, e);
        return;
    }
    // The window sees each key first and may take it.
    e->ignore();
    // Handlers of OnKeyDown take a key by accepting the event; starting from ignored makes silence
    // mean the key was not taken.
    emit OnKeyDown(e);
    if (e->isAccepted()) return;
    // The event is accepted again for handleKey. A key it returns false for goes back to ignored,
    // so Qt passes it on to the parent widget.
    e->accept();
    if (!d->handleKey(e)) e->ignore();
}

// ---- mouse ----------------------------------------------------------------------------

void GridView::mousePressEvent(QMouseEvent *e)
{
    const QPointF pos = e->position();
    d->layout();
    const CellPos hit = cellAt(pos.toPoint());
    // While a pointing mode is on (canPoint), a left click on a cell starts a Point drag and
    // returns before focus, the open edit or the selection is touched.
    if (e->button() == Qt::LeftButton && hit.row > 0 && hit.col > 0 && d->canPoint()) {
        d->drag = Private::Drag::Point;
        d->pointAnchor = d->pointCell = hit;
        d->pointAt(hit, hit);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // An open edit has to commit first; if it does not, the click goes no further.
    if (d->editing && !commitEdit()) return;
    const bool shift = e->modifiers() & Qt::ShiftModifier, ctrl = e->modifiers() & Qt::ControlModifier;
    const AxisLayout &rl = d->rowLayout, &cl = d->colLayout;
    const bool inColHeading = pos.y() < rl.heading() && pos.x() >= cl.heading();
    const bool inRowHeading = pos.x() < cl.heading() && pos.y() >= rl.heading();
    d->lastMouse = pos.toPoint();

    if (e->button() == Qt::RightButton) {
        // A right click outside the selection moves there first, as the context menu acts on it.
        if (hit.row > 0 && hit.col > 0) {
            bool inside = false;
            // QRect::contains takes x first, so the column comes before the row.
            for (const QRect &r : d->ranges()) inside |= r.contains(hit.col, hit.row);
            if (!inside) d->moveTo(hit, false);
        }
        emit OnClick();
        return;
    }
    if (e->button() != Qt::LeftButton) return;

    // The handle's hit area is grown by 2 pixels on each side. fillTarget starts as the first
    // range, and mouse moves then stretch it.
    if (d->fillHandle().adjusted(-2, -2, 2, 2).contains(pos)) {
        d->drag = Private::Drag::Fill;
        d->fillTarget = d->ranges().front();
        return;
    }

    // columnBorderAt gives 0 when no border is under the mouse, otherwise the line whose border it
    // is.
    if (inColHeading && d->columnBorderAt(pos.x())) {
        d->drag = Private::Drag::ResizeCol;
        d->resizeLine = d->columnBorderAt(pos.x());
        // resizeStart is the pixel where that line begins. The new size is later the mouse's
        // distance from it.
        d->resizeStart = cl.find(d->resizeLine)->start;
        d->resizePos = pos.x();
        viewport()->update();
        return;
    }
    if (inRowHeading && d->rowBorderAt(pos.y())) {
        d->drag = Private::Drag::ResizeRow;
        d->resizeLine = d->rowBorderAt(pos.y());
        d->resizeStart = rl.find(d->resizeLine)->start;
        d->resizePos = pos.y();
        viewport()->update();
        return;
    }
    // The corner where the headings meet selects the whole sheet.
    if (pos.x() < cl.heading() && pos.y() < rl.heading()) {
        d->setSelection({QRect(QPoint(1, 1), QPoint(kMaxCols, kMaxRows))}, {d->book.Row(), d->book.Col()});
        emit OnClick();
        return;
    }
    if (inColHeading && hit.col > 0) d->drag = Private::Drag::Cols;
    else if (inRowHeading && hit.row > 0) d->drag = Private::Drag::Rows;
    else if (hit.row > 0 && hit.col > 0) d->drag = Private::Drag::Cells;
    else return;

    // The cell that starts the drag: in a heading, the first row or column on screen.
    CellPos cell = hit;
    // A column drag takes the first row laid out on screen (1 when none is), so the active cell
    // lands in view.
    if (d->drag == Private::Drag::Cols) cell.row = rl.lines().empty() ? 1 : rl.lines().front().line;
    if (d->drag == Private::Drag::Rows) cell.col = cl.lines().empty() ? 1 : cl.lines().front().line;
    // Ctrl without Shift adds a range. Shift, with or without Ctrl, stretches from the active cell
    // and leaves a single range, as dragTo then replaces the whole list.
    d->addingRange = ctrl && !shift;
    if (shift) {
        d->anchor = {d->book.Row(), d->book.Col()};
    } else if (d->addingRange) {
        std::vector<QRect> list = d->ranges();
        // At the engine's range limit the click is dropped and no drag starts.
        if (list.size() >= std::size_t(engine::GridSelection::kMaxRanges)) {
            d->drag = Private::Drag::None;
            return;
        }
        // The new one-cell range goes to the front, because dragTo always stretches the first
        // range.
        list.insert(list.begin(), QRect(QPoint(cell.col, cell.row), QPoint(cell.col, cell.row)));
        d->setSelection(list, cell);
        d->anchor = cell;
    } else {
        d->book.PlaceActiveCell(cell.row, cell.col);
        d->anchor = cell;
    }
    // This first call already draws the range: with Shift, from the active cell to the clicked
    // cell.
    d->dragTo(hit);
    emit OnClick();
}

// Stretches the range being dragged (always the first one) from the anchor to `cell`.
void GridView::Private::dragTo(CellPos cell)
{
    // A column drag pins the row to the anchor's and a row drag pins the column, so only the
    // moving axis counts. A position off the cells does nothing.
    if (drag == Drag::Cols) {
        cell.row = anchor.row;
        if (cell.col < 1) return;
    } else if (drag == Drag::Rows) {
        cell.col = anchor.col;
        if (cell.row < 1) return;
    } else if (cell.row < 1 || cell.col < 1) {
        return;
    }
    QRect r(QPoint(std::min(anchor.col, cell.col), std::min(anchor.row, cell.row)),
            QPoint(std::max(anchor.col, cell.col), std::max(anchor.row, cell.row)));
    // Heading drags widen the range to whole columns or whole rows.
    if (drag == Drag::Cols) { r.setTop(1); r.setBottom(kMaxRows); }
    if (drag == Drag::Rows) { r.setLeft(1); r.setRight(kMaxCols); }
    std::vector<QRect> list = ranges();
    if (addingRange && !list.empty()) list.front() = r;
    else list.assign(1, r);
    // An unchanged range sets nothing, so moving within one cell reports no selection change.
    if (list == ranges()) return;
    setSelection(list, {book.Row(), book.Col()});
    extent = cell;
}

void GridView::mouseMoveEvent(QMouseEvent *e)
{
    const QPointF pos = e->position();
    d->lastMouse = pos.toPoint();
    d->layout();
    const AxisLayout &rl = d->rowLayout, &cl = d->colLayout;
    switch (d->drag) {
    case Private::Drag::None: {
        Qt::CursorShape shape = Qt::ArrowCursor;
        // The fill handle takes priority over cells, and a heading border's split cursor takes
        // priority over the handle.
        if (d->fillHandle().adjusted(-2, -2, 2, 2).contains(pos)) shape = Qt::CrossCursor;
        if (pos.y() < rl.heading() && pos.x() >= cl.heading() && d->columnBorderAt(pos.x())) shape = Qt::SplitHCursor;
        else if (pos.x() < cl.heading() && pos.y() >= rl.heading() && d->rowBorderAt(pos.y())) shape = Qt::SplitVCursor;
        viewport()->setCursor(shape);
        return;
    }
    case Private::Drag::ResizeCol:
    case Private::Drag::ResizeRow:
        // The guide never goes before the line's start, so a line can be dragged down to zero size
        // but not past it.
        d->resizePos = std::max(d->resizeStart, d->drag == Private::Drag::ResizeCol ? pos.x() : pos.y());
        viewport()->update();
        return;
    case Private::Drag::Fill: {
        const QRect target = d->fillTargetFor(d->cellAtClamped(pos));
        if (target != d->fillTarget) {
            d->fillTarget = target;
            viewport()->update();
        }
        // A fill drag scrolls only past the bottom or right of the laid-out area; autoScrollTick
        // never moves it up or left.
        const bool outside = pos.y() >= rl.extent() || pos.x() >= cl.extent();
        if (outside && !d->autoScroll.isActive()) d->autoScroll.start();
        if (!outside) d->autoScroll.stop();
        return;
    }
    case Private::Drag::Point: {
        d->pointCell = d->cellAtClamped(pos);
        d->pointAt(d->pointAnchor, d->pointCell);
        return;
    }
    default: break;
    }
    // A selection drag scrolls past the far edges or over a heading. The column heading is exempt
    // for a column drag and the row heading for a row drag, since that is where those drags run.
    const bool outside = pos.y() >= rl.extent() || pos.x() >= cl.extent() || (pos.y() < rl.heading() && d->drag != Private::Drag::Cols)
                         || (pos.x() < cl.heading() && d->drag != Private::Drag::Rows);
    if (outside && !d->autoScroll.isActive()) d->autoScroll.start();
    if (!outside) d->autoScroll.stop();
    d->dragTo(d->cellAtClamped(pos));
}

// The fill handle stretches the selection towards the cell under the mouse,
// down, up, right or left, whichever way the mouse has gone furthest.
QRect GridView::Private::fillTargetFor(CellPos cell) const
{
    const QRect from = ranges().front();
    // Rows 2–4 and columns 2–3 with the mouse at row 9, column 5 give down 5, up −7, right 2 and
    // left −3, so the bottom goes to 9. Ties go to down, then up, then right. A mouse inside the
    // range leaves it unchanged.
    const int down = cell.row - from.bottom(), up = from.top() - cell.row;
    const int right = cell.col - from.right(), left = from.left() - cell.col;
    const int most = std::max({down, up, right, left});
    QRect target = from;
    if (most <= 0) return target;
    if (most == down) target.setBottom(cell.row);
    else if (most == up) target.setTop(cell.row);
    else if (most == right) target.setRight(cell.col);
    else target.setLeft(cell.col);
    return target;
}

void GridView::Private::autoScrollTick()
{
    if (drag == Drag::Fill) {
        // Each tick of a fill drag scrolls one line down or right, then recomputes the target
        // under the still mouse.
        if (lastMouse.y() >= rowLayout.extent()) q->setTopRow(advance(book.view().TopRow, 1, true));
        if (lastMouse.x() >= colLayout.extent()) q->setLeftCol(advance(book.view().LeftCol, 1, false));
        layout();
        fillTarget = fillTargetFor(cellAtClamped(lastMouse));
        q->viewport()->update();
        return;
    }
    // Any other drag stops the timer.
    if (drag != Drag::Cells && drag != Drag::Rows && drag != Drag::Cols) {
        autoScroll.stop();
        return;
    }
    layout();
    const QPoint p = lastMouse;
    int top = book.view().TopRow, left = book.view().LeftCol;
    if (p.y() >= rowLayout.extent()) top = advance(top, 1, true);
    else if (p.y() < rowLayout.frozenEnd() && drag != Drag::Cols) top = std::max(minTopRow(), advance(top, -1, true));
    if (p.x() >= colLayout.extent()) left = advance(left, 1, false);
    else if (p.x() < colLayout.frozenEnd() && drag != Drag::Rows) left = std::max(minLeftCol(), advance(left, -1, false));
    // The top-left is written and reported only when it moved.
    if (top != book.view().TopRow || left != book.view().LeftCol) {
        book.view().TopRow = top;
        book.view().LeftCol = left;
        normaliseTopLeft();
        emit book.OnTopLeftChanged();
    }
    // Laying out again before mapping the mouse makes it land on the cell now under it.
    layout();
    dragTo(cellAtClamped(p));
}

void GridView::mouseReleaseEvent(QMouseEvent *e)
{
    d->autoScroll.stop();
    // The drag is cleared first, so the repaint below no longer draws the fill outline or resize
    // guide.
    const Private::Drag was = std::exchange(d->drag, Private::Drag::None);
    if (was == Private::Drag::Fill) {
        const std::vector<QRect> list = d->ranges();
        // A fill runs only with a single range and only when directionOf finds a direction from it
        // to the target.
        if (list.size() == 1 && AutoFillCommand::directionOf(list[0], d->fillTarget) != AutoFillCommand::Direction::None) {
            // The filled block ends selected; a refused fill leaves the selection as it was.
            AutoFillCommand command(list[0], d->fillTarget);
            d->run(command);
        }
        viewport()->update();
        return;
    }
    if (was != Private::Drag::ResizeCol && was != Private::Drag::ResizeRow) return;
    // The distance is clamped at 0 and turned into twips through scale(). At 1/15 pixel per twip,
    // 64 pixels give 960 twips.
    const double px = std::max(0.0, (was == Private::Drag::ResizeCol ? e->position().x() : e->position().y()) - d->resizeStart);
    const int twips = int(std::lround(px / d->scale()));
    // Resizing one of several wholly selected columns (rows) resizes them all.
    std::vector<std::pair<int, int>> spans{{d->resizeLine, d->resizeLine}};
    for (const QRect &r : d->ranges()) {
        if (was == Private::Drag::ResizeCol && r.top() == 1 && r.bottom() == kMaxRows && r.left() <= d->resizeLine
            && d->resizeLine <= r.right())
            spans.assign(1, {r.left(), std::min(r.right(), r.left() + 16383)});
        if (was == Private::Drag::ResizeRow && r.left() == 1 && r.right() == kMaxCols && r.top() <= d->resizeLine
            && d->resizeLine <= r.bottom())
            spans.assign(1, {r.top(), std::min(r.bottom(), r.top() + 65535)});
    }
    engine::GridBook &b = d->book;
    for (const auto &[first, last] : spans)
        for (int line = first; line <= last; ++line) {
            if (was == Private::Drag::ResizeCol) {
                // A size of 0 hides the line instead of sizing it.
                if (twips == 0) {
                    b.setColumnHiddenFlag(line, true);
                    continue;
                }
                // setColumnSize reads the size in the book's current width unit, so the unit is
                // set to 1 for the call and put back afterwards.
                const int units = b.ColWidthUnits();
                b.setColWidthUnits(1);
                b.setColumnSize(line, twips);
                b.setColWidthUnits(units);
            } else {
                // Row heights are capped at 8190 twips.
                if (twips == 0) b.setRowHiddenFlag(line, true);
                else b.setRowSizeTwips(line, std::min(twips, 8190));
            }
        }
    viewport()->update();
}

void GridView::mouseDoubleClickEvent(QMouseEvent *e)
{
    const QPointF pos = e->position();
    d->layout();
    const AxisLayout &rl = d->rowLayout, &cl = d->colLayout;
    if (pos.y() < rl.heading() && pos.x() >= cl.heading()) {
        // Double-clicking a column's border fits it to its content.
        if (const int col = d->columnBorderAt(pos.x())) d->book.FitColumnWidths(1, col, kMaxRows, col, false);
        return;
    }
    if (pos.x() < cl.heading() && pos.y() >= rl.heading()) {
        // Double-clicking a row's border fits its height across all columns.
        if (const int row = d->rowBorderAt(pos.y())) d->book.FitRowHeights(row, 1, row, kMaxCols, false);
        return;
    }
    const CellPos hit = cellAt(pos.toPoint());
    // Elsewhere, a left double-click on a cell opens the editor.
    if (hit.row > 0 && hit.col > 0 && e->button() == Qt::LeftButton) startEdit();
}

void GridView::wheelEvent(QWheelEvent *e)
{
    // Each notch scrolls WheelRows rows (columns with Shift or a sideways wheel);
    // scrolling never marks the workbook modified.
    e->accept();
    QPoint delta = e->angleDelta();
    // With Shift, a purely vertical wheel scrolls sideways.
    if (e->modifiers() & Qt::ShiftModifier && delta.x() == 0) delta = QPoint(delta.y(), 0);
    d->wheelAccum += delta.y();
    d->wheelAccumX += delta.x();
    // angleDelta counts 120 per standard notch. Partial deltas pile up and the remainder is kept,
    // so a wheel sending 40 per event scrolls on every third event, and −130 gives one notch with
    // −10 left over.
    const int notchesY = d->wheelAccum / 120, notchesX = d->wheelAccumX / 120;
    d->wheelAccum -= notchesY * 120;
    d->wheelAccumX -= notchesX * 120;
    if (!notchesY && !notchesX) return;
    d->ensureMetrics();
    // A positive delta scrolls back towards the first row, hence the minus.
    if (notchesY) setTopRow(d->advance(d->book.view().TopRow, -notchesY * d->wheelRows, true));
    if (notchesX) setLeftCol(d->advance(d->book.view().LeftCol, -notchesX * d->wheelRows, false));
}

} // namespace orvane::spreadsheet
