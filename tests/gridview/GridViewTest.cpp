// The grid view driven as a user drives it: keys, clicks and drags on an
// offscreen window, checked through the engine it edits and the pixels it paints.
#include "CommandHistory.h"
#include "GridBook.h"
#include "FunctionPicker.h"
#include "GridView.h"

#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <memory>

using orvane::engine::GridBook;
using orvane::spreadsheet::GridView;

namespace {

// Sends keys written as "Down", "Ctrl+Shift+Down", "Shift+Return" to whatever has the focus.
void press(GridView &view, const QString &keys)
{
    // Each comma-separated item becomes one key click, so a comma itself cannot be sent this way;
    // tests that need a comma use QTest::keyClicks.
    for (const QString &one : keys.split(u',', Qt::SkipEmptyParts)) {
        // Only the first key combination of each parsed sequence is used.
        const QKeyCombination k = QKeySequence::fromString(one.trimmed())[0];
        // The focus is read again before each key, because a key that starts an edit moves the
        // focus to the cell editor and the following keys must go there.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &view;
        QTest::keyClick(target, k.key(), k.keyboardModifiers());
    }
}

// The window is activated and given the focus so that key clicks reach it; if activation fails the
// test goes on after a warning.
std::unique_ptr<GridView> openView(QSize size = QSize(800, 500))
{
    auto view = std::make_unique<GridView>();
    view->resize(size);
    view->show();
    QApplication::setActiveWindow(view.get());
    view->setFocus();
    if (!QTest::qWaitForWindowActive(view.get())) qWarning("view did not become active");
    return view;
}

// The view works in viewport coordinates, so these points are fed straight to the viewport by
// click and drag.
QPoint centre(GridView &view, int row, int col) { return view.cellRect(row, col).center(); }

void click(GridView &view, QPoint at, Qt::KeyboardModifiers mods = {})
{
    QTest::mouseClick(view.viewport(), Qt::LeftButton, mods, at);
}

void drag(GridView &view, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {})
{
    QTest::mousePress(view.viewport(), Qt::LeftButton, mods, from);
    // A single move event with the left button held sits between the press and the release, so the
    // view sees a drag to the end point and nothing in between.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), view.viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, mods);
    QApplication::sendEvent(view.viewport(), &move);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, mods, to);
}

} // namespace

class GridViewTest : public QObject {
    Q_OBJECT
private slots:
    void navigation_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("selection");
        // Data: A1:A5, A10, C1, E3.
        QTest::newRow("down") << "Down" << 2 << 1 << "A2";
        // At A1, Up and Left have nowhere to go, so the active cell stays put.
        QTest::newRow("up at the top stays") << "Up,Left" << 1 << 1 << "A1";
        // Tab twice reaches C1, and Shift+Tab steps back to B1.
        QTest::newRow("tab, shift+tab") << "Tab,Tab,Shift+Tab" << 1 << 2 << "B1";
        QTest::newRow("enter, shift+enter") << "Return,Return,Shift+Return" << 2 << 1 << "A2";
        QTest::newRow("ctrl+down to the end of a block") << "Ctrl+Down" << 5 << 1 << "A5";
        // The second Ctrl+Down starts at A5, the bottom of the block, and jumps over the empty
        // rows to the next filled cell, A10.
        QTest::newRow("ctrl+down over a gap") << "Ctrl+Down,Ctrl+Down" << 10 << 1 << "A10";
        // With no data below A10 the third Ctrl+Down goes to the sheet's last row.
        QTest::newRow("ctrl+down past the data") << "Ctrl+Down,Ctrl+Down,Ctrl+Down" << 1048576 << 1 << "A1048576";
        QTest::newRow("ctrl+up back") << "Ctrl+Down,Ctrl+Down,Ctrl+Up" << 5 << 1 << "A5";
        // B1 is empty, so Ctrl+Right stops at the next filled cell, C1.
        QTest::newRow("ctrl+right to the next filled") << "Ctrl+Right" << 1 << 3 << "C1";
        // Past C1 row 1 has no more data, so the second jump lands on column 16384, XFD.
        QTest::newRow("ctrl+right past the data") << "Ctrl+Right,Ctrl+Right" << 1 << 16384 << "XFD1";
        // Shift keys move the far corner of the selection while the active cell stays at A1.
        QTest::newRow("shift extends") << "Shift+Down,Shift+Right" << 1 << 1 << "A1:B2";
        QTest::newRow("shift extends back") << "Shift+Down,Shift+Down,Shift+Up" << 1 << 1 << "A1:A2";
        QTest::newRow("ctrl+shift+down") << "Ctrl+Shift+Down" << 1 << 1 << "A1:A5";
        QTest::newRow("home") << "Right,Right,Down,Home" << 2 << 1 << "A2";
        // Ctrl+End goes to the last used row (10, from A10) and the last used column (5, from E3),
        // which gives E10 although E10 itself is empty.
        QTest::newRow("ctrl+end") << "Ctrl+End" << 10 << 5 << "E10";
        QTest::newRow("ctrl+home") << "Ctrl+End,Ctrl+Home" << 1 << 1 << "A1";
        // Return inside a multi-cell selection moves the active cell within the selection and
        // keeps the selection.
        QTest::newRow("enter walks a block") << "Shift+Down,Shift+Right,Return" << 2 << 1 << "A1:B2";
        // From A2, the bottom of the block's first column, Return wraps to the top of the next
        // column, B1.
        QTest::newRow("enter wraps to the next column") << "Shift+Down,Shift+Right,Return,Return" << 1 << 2 << "A1:B2";
        // Tab walks across rows: A1 to B1, then wraps to A2.
        QTest::newRow("tab walks a block") << "Shift+Down,Shift+Right,Tab,Tab" << 2 << 1 << "A1:B2";
        QTest::newRow("arrow collapses a block") << "Shift+Down,Shift+Right,Right" << 1 << 2 << "B1";
        QTest::newRow("ctrl+a") << "Ctrl+A" << 1 << 1 << "A1:XFD1048576";
        // Shift+Space selects the active cell's whole row.
        QTest::newRow("shift+space") << "Down,Shift+Space" << 2 << 1 << "A2:XFD2";
    }
    void navigation()
    {
        QFETCH(QString, keys);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, selection);
        auto view = openView();
        GridBook &b = view->book();
        // The data is entered after the view opens, so the view must already follow engine changes
        // when the keys arrive.
        for (int r = 1; r <= 5; ++r) b.setCellNumberAt(r, 1, r);
        b.setCellNumberAt(10, 1, 10);
        b.setCellTextAt(1, 3, QStringLiteral("c"));
        b.setCellTextAt(3, 5, QStringLiteral("e"));
        press(*view, keys);
        QCOMPARE(b.Row(), row);
        QCOMPARE(b.Col(), col);
        QCOMPARE(b.Selection(), selection);
        // The active cell is on screen.
        QVERIFY(!view->cellRect(row, col).isEmpty());
    }

    void pageKeysMoveByAScreen()
    {
        auto view = openView();
        // PgDown moves the active row and the top row together by the number of visible rows.
        const int n = view->visibleRows();
        QVERIFY(n > 5);
        press(*view, QStringLiteral("PgDown"));
        QCOMPARE(view->book().Row(), 1 + n);
        QCOMPARE(view->TopRow(), 1 + n);
        press(*view, QStringLiteral("PgUp"));
        QCOMPARE(view->book().Row(), 1);
        QCOMPARE(view->TopRow(), 1);
        // Moving below the screen scrolls just enough.
        for (int i = 0; i < n; ++i) press(*view, QStringLiteral("Down"));
        // The active cell ends up in row n+1, one below the visible rows 1 to n, so the view
        // scrolls by exactly one row.
        QCOMPARE(view->TopRow(), 2);
    }

    void theSheetsLastCellIsReachable()
    {
        auto view = openView();
        GridBook &b = view->book();
        // On an empty sheet, Ctrl+Down and Ctrl+Right reach the sheet's edges, and the further
        // Down, Right, PgDown and Alt+PgDown must not move past them.
        press(*view, QStringLiteral("Ctrl+Down,Ctrl+Right,Down,Right,PgDown,Alt+PgDown"));
        QCOMPARE(b.Row(), 1048576);
        QCOMPARE(b.Col(), 16384);
        const QRect last = view->cellRect(1048576, 16384);
        QVERIFY(!last.isEmpty());
        // Past the sheet's end the view shows the outside colour, not cells.
        const QImage img = view->viewport()->grab().toImage();
        // The grey check runs only when the viewport has room below the last row.
        if (last.bottom() + 3 < img.height())
            QCOMPARE(QColor(img.pixel(last.center().x(), last.bottom() + 3)), QColor(171, 171, 171));
        // The area past the sheet has no cell, so cellAt gives row -1; when no such room exists
        // the point still falls in the last row.
        QCOMPARE(view->cellAt(QPoint(last.center().x(), last.bottom() + 3)).row, last.bottom() + 3 < img.height() ? -1 : 1048576);
        // A top row past the sheet's end is clamped to the sheet.
        view->setTopRow(2000000);
        QVERIFY(view->TopRow() <= 1048576);
        press(*view, QStringLiteral("Ctrl+Home"));
        QCOMPARE(view->TopRow(), 1);
        QCOMPARE(view->LeftCol(), 1);
    }

    void hiddenRowsAreSkipped()
    {
        auto view = openView();
        // Hiding rows 2 and 3 makes Down from row 1 land on row 4, and Up from there come back to
        // row 1.
        view->book().setRowHiddenFlag(2, true);
        view->book().setRowHiddenFlag(3, true);
        press(*view, QStringLiteral("Down"));
        QCOMPARE(view->book().Row(), 4);
        press(*view, QStringLiteral("Up"));
        QCOMPARE(view->book().Row(), 1);
        QVERIFY(view->cellRect(2, 1).isEmpty());
        // Hidden rows take no height, so row 4 starts on the pixel right after row 1 ends.
        QCOMPARE(view->cellRect(4, 1).top(), view->cellRect(1, 1).bottom() + 1);
    }

    void typingCommitsAndMoves_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("a1");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        // Typing over a cell starts an entry that replaces its content; each row lists the keys,
        // the resulting formula text in A1, and where the active cell ends up.
        QTest::newRow("enter commits, moves down") << "4,2,Return" << "42" << 2 << 1;
        QTest::newRow("tab commits, moves right") << "4,2,Tab" << "42" << 1 << 2;
        // An arrow commits an entry that was started by typing and moves the active cell.
        QTest::newRow("arrow commits a typed entry") << "4,2,Right" << "42" << 1 << 2;
        QTest::newRow("escape cancels") << "4,2,Escape" << "old" << 1 << 1;
        // Ctrl+F2 edits the existing text: End puts the caret after "old" and "!" is appended.
        QTest::newRow("ctrl+f2 keeps the entry") << "Ctrl+F2,End,!,Return" << "old!" << 2 << 1;
        // In that mode arrows move the caret: two Lefts from the end of "old" put it after "o",
        // where "x" goes in.
        QTest::newRow("ctrl+f2 arrows stay in the text") << "Ctrl+F2,Left,Left,x,Return" << "oxld" << 2 << 1;
        QTest::newRow("formula") << "=,1,+,2,Return" << "=1+2" << 2 << 1;
        // Arrows after "=" point at cells: Down and Right go from A1 to B2. After "+", pointing
        // starts again from the active cell, so Right gives B1.
        QTest::newRow("arrows point in a formula") << "=,Down,Right,+,Right,Return" << "=B2+B1" << 2 << 1;
        // Down points at A2, and each Shift+Down stretches the reference one row, ending at A2:A4.
        QTest::newRow("shift+arrows point at a range") << "=,S,U,M,(,Down,Shift+Down,Shift+Down,),Return" << "=SUM(A2:A4)" << 2 << 1;
        // Backspace starts an entry with empty text, and Return commits that empty entry into A1.
        QTest::newRow("backspace empties") << "Backspace,Return" << "" << 2 << 1;
    }
    void typingCommitsAndMoves()
    {
        QFETCH(QString, keys);
        QFETCH(QString, a1);
        QFETCH(int, row);
        QFETCH(int, col);
        auto view = openView();
        GridBook &b = view->book();
        b.setCellEntryAt(1, 1, QStringLiteral("old"));
        // The modified flag is cleared after the setup, so the last check sees only what the keys
        // did.
        b.setModified(false);
        // Every row, Escape included, starts exactly one edit.
        QSignalSpy started(view.get(), &GridView::OnStartEdit);
        press(*view, keys);
        QVERIFY(!view->isEditing());
        QCOMPARE(b.CellFormulaAt(1, 1), a1);
        QCOMPARE(b.Row(), row);
        QCOMPARE(b.Col(), col);
        QCOMPARE(started.count(), 1);
        // Only a change to A1's text marks the book modified, so a cancelled entry leaves it
        // unmodified.
        QCOMPARE(b.Modified(), a1 != QLatin1String("old"));
    }

    void windowSeesKeysFirst()
    {
        auto view = openView();
        QList<int> seen;
        // OnKeyDown sees each key before the view handles it, and accepting the event stops the
        // view from acting on it. The modifier keys' own events are left out of the list.
        QObject::connect(view.get(), &GridView::OnKeyDown, view.get(), [&](QKeyEvent *e) {
            if (e->key() != Qt::Key_Alt && e->key() != Qt::Key_Control) seen << e->key();
            if (e->key() == Qt::Key_Z && e->modifiers() & Qt::ControlModifier) e->accept();
            if (e->key() == Qt::Key_Down && e->modifiers() & Qt::AltModifier) e->accept();
        });
        // Alt+Down is accepted by the handler, so the active cell does not move.
        press(*view, QStringLiteral("Alt+Down"));
        QCOMPARE(view->book().Row(), 1);
        press(*view, QStringLiteral("Down,a,Ctrl+Z"));
        // Down moves the cell and "a" starts an edit. Ctrl+Z still reaches the handler while the
        // editor has the focus; accepting it keeps the editor's text unchanged.
        QCOMPARE(seen, (QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_A, Qt::Key_Z}));
        QVERIFY(view->isEditing());
        QCOMPARE(view->cellEditor()->text(), QStringLiteral("a"));
    }

    void invalidFormulaIsRefused()
    {
        auto view = openView();
        GridBook &b = view->book();
        b.setCellNumberAt(1, 1, 7);
        QSignalSpy refused(view.get(), &GridView::EntryRefused);
        // "=1+" does not parse, so the entry is refused once. The signal's first argument is 1
        // here, and its third is a non-empty message.
        press(*view, QStringLiteral("=,1,+,Return"));
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.at(0).at(0).toInt(), 1);
        QVERIFY(!refused.at(0).at(2).toString().isEmpty());
        // After a refusal the editor stays open with the typed text, and the cell and the active
        // cell are untouched.
        QVERIFY(view->isEditing());
        QCOMPARE(b.CellNumberAt(1, 1), 7.0);
        QCOMPARE(b.Row(), 1);
        // Put right, it goes in.
        press(*view, QStringLiteral("2,Return"));
        QVERIFY(!view->isEditing());
        QCOMPARE(b.CellNumberAt(1, 1), 3.0);
    }

    void protectedCellsRefuseChanges()
    {
        auto view = openView();
        GridBook &b = view->book();
        b.setCellNumberAt(1, 1, 5);
        // A2 is selected, its protection is switched off with WriteCellProtection, and the active
        // cell goes back to A1, which is still protected.
        b.SelectRange(2, 1, 2, 1);
        b.WriteCellProtection(false, false);
        b.PlaceActiveCell(1, 1);
        // The protection switch is set on the book's view settings, and refresh brings the grid up
        // to date.
        b.view().EnableProtection = true;
        view->refresh();
        QSignalSpy refused(view.get(), &GridView::EntryRefused);
        // The entry in A1 is refused, yet Return still moves the active cell down to A2.
        press(*view, QStringLiteral("9,Return"));
        QCOMPARE(refused.count(), 1);
        QCOMPARE(b.CellNumberAt(1, 1), 5.0);
        QCOMPARE(b.Row(), 2);
        // A2 takes 7 because its protection is off; back on A1, Delete is refused as the second
        // refusal.
        press(*view, QStringLiteral("7,Return,Ctrl+Home,Delete"));
        QCOMPARE(b.CellNumberAt(2, 1), 7.0);
        QCOMPARE(refused.count(), 2);
        QCOMPARE(b.CellNumberAt(1, 1), 5.0);
        b.view().EnableProtection = false;
        press(*view, QStringLiteral("Delete"));
        // Kind 0 is what a cleared cell reports, so the Delete took effect once protection was
        // off.
        QCOMPARE(b.CellKindAt(1, 1), 0);
    }

    void arrayFormulaGoesOverTheSelection()
    {
        auto view = openView();
        GridBook &b = view->book();
        for (int r = 1; r <= 3; ++r)
            b.setCellNumberAt(r, 1, r);
        // B1:B3 is selected so that the array formula covers it.
        b.SelectRange(1, 2, 3, 2);
        QSignalSpy changing(view.get(), &GridView::AboutToChangeCells);
        // "=" typed on the view opens the cell editor and moves the focus there, so the rest of
        // the formula goes to the editor itself.
        QTest::keyClicks(view.get(), QStringLiteral("="));
        QTest::keyClicks(view->cellEditor(), QStringLiteral("A1:A3*10"));
        // Ctrl+Shift+Return puts one array formula over the whole selection. Row 3 gets A3*10 =
        // 30, each cell shows the formula in braces, and the block counts as one change.
        press(*view, QStringLiteral("Ctrl+Shift+Return"));
        QVERIFY(!view->isEditing());
        QCOMPARE(changing.count(), 1);
        QCOMPARE(b.CellNumberAt(3, 2), 30.0);
        QCOMPARE(b.CellFormulaAt(2, 2), QStringLiteral("{=A1:A3*10}"));
        // Part of the block cannot change on its own.
        QSignalSpy refused(view.get(), &GridView::EntryRefused);
        b.PlaceActiveCell(2, 2);
        // A plain Return on an edit of one cell of the block is refused with the message checked
        // below.
        press(*view, QStringLiteral("Ctrl+F2,1,Return"));
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.at(0).at(2).toString(), QStringLiteral("You cannot change part of an array."));
        // Escape drops the edit, and Delete on a single cell of the block is refused too, so B2
        // keeps 20.
        press(*view, QStringLiteral("Escape,Delete"));
        QCOMPARE(refused.count(), 2);
        QCOMPARE(b.CellNumberAt(2, 2), 20.0);
        // The whole block is edited at once, from any of its cells.
        press(*view, QStringLiteral("Ctrl+F2,+,1,Ctrl+Shift+Return"));
        QCOMPARE(b.CellFormulaAt(1, 2), QStringLiteral("{=A1:A3*10+1}"));
        QCOMPARE(b.CellNumberAt(3, 2), 31.0);
        // With the whole block selected, Delete clears it.
        b.SelectRange(1, 2, 3, 2);
        press(*view, QStringLiteral("Delete"));
        QCOMPARE(b.CellKindAt(2, 2), 0);
    }

    void functionPickerPutsAFunctionInTheEntry()
    {
        auto view = openView();
        press(*view, QStringLiteral("Ctrl+F3"));
        auto *picker = view->functionPicker();
        QVERIFY(picker && picker->isVisible());
        // Searching "sumpro" makes SUMPRODUCT the current item, and the picker shows its syntax
        // and help.
        picker->searchBox()->setText(QStringLiteral("sumpro"));
        QCOMPARE(picker->list()->currentItem()->text(), QStringLiteral("SUMPRODUCT"));
        QCOMPARE(picker->shownSyntax(), QStringLiteral("SUMPRODUCT(array1, [array2], ...)"));
        QVERIFY(!picker->shownHelp().isEmpty());
        // Emitting itemActivated stands for choosing the item. The picker closes and a new entry
        // starts with the function and its opening bracket.
        emit picker->list()->itemActivated(picker->list()->currentItem());
        QVERIFY(!picker->isVisible());
        QVERIFY(view->isEditing());
        QCOMPARE(view->cellEditor()->text(), QStringLiteral("=SUMPRODUCT("));
        // Inside an entry it goes in at the caret.
        QTest::keyClicks(view->cellEditor(), QStringLiteral("A1:A2,"));
        // During an edit, insertFunction puts the name and "(" at the caret, and the typed "-3))"
        // completes both calls.
        view->insertFunction(QStringLiteral("ABS"));
        QTest::keyClicks(view->cellEditor(), QStringLiteral("-3))"));
        QCOMPARE(view->cellEditor()->text(), QStringLiteral("=SUMPRODUCT(A1:A2,ABS(-3))"));
    }

    void pointingPutsReferencesInAFormula()
    {
        auto view = openView();
        GridBook &b = view->book();
        // B2:B4 hold 2, 3 and 4.
        for (int r = 2; r <= 4; ++r) b.setCellNumberAt(r, 2, r);
        b.PlaceActiveCell(1, 1);
        QTest::keyClicks(view.get(), QStringLiteral("="));
        QTest::keyClicks(view->cellEditor(), QStringLiteral("SUM("));
        // While the formula waits for an operand, a drag on the grid writes the dragged range into
        // it and does not change the selection.
        drag(*view, centre(*view, 2, 2), centre(*view, 4, 2));
        QVERIFY(view->isEditing());
        QCOMPARE(view->cellEditor()->text(), QStringLiteral("=SUM(B2:B4"));
        // A second click replaces the reference just made.
        click(*view, centre(*view, 3, 2));
        QCOMPARE(view->cellEditor()->text(), QStringLiteral("=SUM(B3"));
        QTest::keyClicks(view->cellEditor(), QStringLiteral(")*"));
        // After the operator "*" a click appends a new reference, and the edit bar mirrors the
        // editor.
        click(*view, centre(*view, 2, 2));
        QCOMPARE(view->editBar()->text(), QStringLiteral("=SUM(B3)*B2"));
        QTest::keyClick(view->cellEditor(), Qt::Key_Return);
        // =SUM(B3)*B2 is 3*2 = 6, and Return moves the active cell down to A2.
        QCOMPARE(b.CellNumberAt(1, 1), 6.0);
        // After an operand a click commits and moves as usual.
        QTest::keyClicks(view.get(), QStringLiteral("7"));
        // "7" is a complete operand, so the click commits it into A2 and moves the active cell to
        // E5.
        click(*view, centre(*view, 5, 5));
        QCOMPARE(b.CellNumberAt(2, 1), 7.0);
        QCOMPARE(b.Row(), 5);
    }

    void editBarShowsAndCommits()
    {
        auto view = openView();
        GridBook &b = view->book();
        b.setCellFormulaAt(2, 2, QStringLiteral("=1+1"));
        b.PlaceActiveCell(2, 2);
        // The edit bar shows the formula, not its value.
        QCOMPARE(view->editBar()->text(), QStringLiteral("=1+1"));
        view->editBar()->setFocus();
        view->editBar()->selectAll();
        // Typing in the edit bar starts an edit, and the cell editor follows its text.
        QTest::keyClicks(view->editBar(), QStringLiteral("=2*3"));
        QVERIFY(view->isEditing());
        QCOMPARE(view->cellEditor()->text(), QStringLiteral("=2*3"));
        QTest::keyClick(view->editBar(), Qt::Key_Return);
        QCOMPARE(b.CellNumberAt(2, 2), 6.0);
        // 2*3 = 6 is stored, and the move to the empty B3 leaves the edit bar blank.
        QCOMPARE(b.Row(), 3);
        QCOMPARE(view->editBar()->text(), QString());
        // The name box takes a reference to go to.
        auto *nameBox = view->editBar()->parentWidget()->findChildren<QLineEdit *>().at(0);
        QCOMPARE(nameBox->text(), QStringLiteral("B3"));
        // A range typed into the name box becomes the selection; the active cell goes to its
        // top-left cell, and the view scrolls it into sight.
        nameBox->setText(QStringLiteral("D400:E410"));
        QTest::keyClick(nameBox, Qt::Key_Return);
        QCOMPARE(b.Selection(), QStringLiteral("D400:E410"));
        QCOMPARE(b.Row(), 400);
        QVERIFY(!view->cellRect(400, 4).isEmpty());
        view->setShowEditBar(false);
        QVERIFY(!view->editBar()->isVisible());
    }

    void mouseSelection()
    {
        auto view = openView();
        GridBook &b = view->book();
        click(*view, centre(*view, 2, 2));
        QCOMPARE(b.Selection(), QStringLiteral("B2"));
        // Shift+click stretches the selection from the active cell, which stays at B2.
        click(*view, centre(*view, 4, 3), Qt::ShiftModifier);
        QCOMPARE(b.Selection(), QStringLiteral("B2:C4"));
        QCOMPARE(b.Row(), 2);
        // Ctrl+click adds a range and moves the active cell into it.
        click(*view, centre(*view, 6, 5), Qt::ControlModifier);
        QCOMPARE(b.SelectionCount(), 2);
        QCOMPARE(b.Row(), 6);
        QCOMPARE(b.Col(), 5);
        // The selection text lists the newest range first.
        QCOMPARE(b.Selection(), QStringLiteral("E6,B2:C4"));
        drag(*view, centre(*view, 8, 1), centre(*view, 9, 2), Qt::ControlModifier);
        QCOMPARE(b.Selection(), QStringLiteral("A8:B9,E6,B2:C4"));
        // A plain drag starts over.
        drag(*view, centre(*view, 3, 3), centre(*view, 5, 2));
        QCOMPARE(b.Selection(), QStringLiteral("B3:C5"));
        QCOMPARE(b.Row(), 3);
        QCOMPARE(b.Col(), 3);
    }

    void fillHandleContinuesASeries()
    {
        auto view = openView();
        GridBook &b = view->book();
        b.setCellNumberAt(1, 1, 1);
        b.setCellNumberAt(2, 1, 2);
        b.SelectRange(1, 1, 2, 1);
        QSignalSpy changing(view.get(), &GridView::AboutToChangeCells);
        // The fill handle is grabbed one pixel below and right of the selection's bottom-right
        // cell.
        const QRect a2 = view->cellRect(2, 1);
        // Dragging to A5 continues the 1, 2 series with step 1 to 3, 4, 5 as a single change, and
        // the selection grows to cover the filled cells.
        drag(*view, a2.bottomRight() + QPoint(1, 1), centre(*view, 5, 1));
        QCOMPARE(changing.count(), 1);
        QCOMPARE(b.Selection(), QStringLiteral("A1:A5"));
        for (int r = 3; r <= 5; ++r) QCOMPARE(b.CellNumberAt(r, 1), double(r));
        // Dragged back inside the selection, nothing is filled.
        drag(*view, view->cellRect(5, 1).bottomRight() + QPoint(1, 1), centre(*view, 3, 1));
        QCOMPARE(changing.count(), 1);
        QCOMPARE(b.Selection(), QStringLiteral("A1:A5"));
    }

    void fillHandleFillsEveryWay_data()
    {
        QTest::addColumn<QRect>("source");   // c1/r1/c2/r2, seeds 1, 2 ... along it
        QTest::addColumn<QPoint>("dropAt");  // the cell the handle is dropped on (col, row)
        QTest::addColumn<QString>("filled"); // the selection afterwards
        QTest::addColumn<QList<double>>("values"); // the new cells, nearest the source first
        // For "up", B4:B5 is seeded 4, 5 and dropping on B1 fills B3, B2, B1 with 3, 2, 1; "left"
        // seeds C2:D2 with 3, 4 and fills 2, 1 leftward.
        QTest::newRow("up") << QRect(QPoint(2, 4), QPoint(2, 5)) << QPoint(2, 1) << "B1:B5" << QList<double>{3, 2, 1};
        QTest::newRow("left") << QRect(QPoint(3, 2), QPoint(4, 2)) << QPoint(1, 2) << "A2:D2" << QList<double>{2, 1};
        QTest::newRow("right") << QRect(QPoint(1, 2), QPoint(2, 2)) << QPoint(4, 2) << "A2:D2" << QList<double>{3, 4};
    }

    // The handle fills whichever way it is dragged; the fill is one undo step.
    void fillHandleFillsEveryWay()
    {
        QFETCH(QRect, source);
        QFETCH(QPoint, dropAt);
        QFETCH(QString, filled);
        QFETCH(QList<double>, values);
        auto view = openView();
        GridBook &b = view->book();
        const bool vertical = source.width() == 1;
        // Each seed equals its own row or column number, so the continued series gives each new
        // cell its position.
        const double first = vertical ? source.top() : source.left();
        for (int r = source.top(); r <= source.bottom(); ++r)
            for (int c = source.left(); c <= source.right(); ++c)
                b.setCellNumberAt(r, c, first + (vertical ? r - source.top() : c - source.left()));
        b.SelectRange(source.top(), source.left(), source.bottom(), source.right());
        drag(*view, view->cellRect(source.bottom(), source.right()).bottomRight() + QPoint(1, 1),
             centre(*view, dropAt.y(), dropAt.x()));
        QCOMPARE(b.Selection(), filled);
        // The step points from the source toward the drop cell. The walk starts on the source's
        // edge on that side, so the first step reaches the nearest new cell.
        const int dRow = dropAt.y() < source.top() ? -1 : 0, dCol = dropAt.x() < source.left() ? -1 : (dropAt.x() > source.right() ? 1 : 0);
        QPoint at(dCol < 0 ? source.left() : source.right(), dRow < 0 ? source.top() : source.bottom());
        for (double v : values) {
            at += QPoint(dCol, dRow);
            QCOMPARE(b.CellNumberAt(at.y(), at.x()), v);
        }
        // A single undo removes the whole fill: the farthest new cell is empty again and the
        // selection returns to the source.
        QVERIFY(view->commandHistory().undo(b));
        QCOMPARE(b.CellKindAt(at.y(), at.x()), 0);
        QCOMPARE(b.Selection(), QStringLiteral("%1").arg(b.CellRefText(source.top(), source.left()) + u':' + b.CellRefText(source.bottom(), source.right())));
    }

    void atMost256Ranges()
    {
        auto view = openView();
        GridBook &b = view->book();
        b.SelectRange(100, 1, 100, 1);
        // A101 plus 254 more single cells makes 255 ranges.
        for (int i = 1; i < 255; ++i) b.AddSelectedRange(100 + i, 1, 100 + i, 1);
        QCOMPARE(b.SelectionCount(), 255);
        // The 256th range is accepted and takes the active cell.
        click(*view, centre(*view, 2, 2), Qt::ControlModifier);
        QCOMPARE(b.SelectionCount(), 256);
        QCOMPARE(b.Row(), 2);
        // A 257th range is refused, and the active cell stays in row 2.
        click(*view, centre(*view, 3, 3), Qt::ControlModifier);
        QCOMPARE(b.SelectionCount(), 256);
        QCOMPARE(b.Row(), 2);
        // Painting with the full 256 ranges must still work.
        view->viewport()->grab();
    }

    void headingsSelectRowsAndColumns()
    {
        auto view = openView();
        GridBook &b = view->book();
        // Half of row 1's top edge falls inside the column headings, and half of column A's left
        // edge falls inside the row headings.
        const int headY = view->cellRect(1, 3).top() / 2;
        const int headX = view->cellRect(3, 1).left() / 2;
        // A click on a column heading selects the whole column and puts the active cell in it.
        click(*view, QPoint(centre(*view, 1, 3).x(), headY));
        QCOMPARE(b.Selection(), QStringLiteral("C1:C1048576"));
        QCOMPARE(b.Col(), 3);
        // A drag down the row headings selects full-width rows 2 to 4.
        drag(*view, QPoint(headX, centre(*view, 2, 1).y()), QPoint(headX, centre(*view, 4, 1).y()));
        QCOMPARE(b.Selection(), QStringLiteral("A2:XFD4"));
        // The corner where the two headings meet selects the whole sheet.
        click(*view, QPoint(headX, headY));
        QCOMPARE(b.Selection(), QStringLiteral("A1:XFD1048576"));
        // Points on the headings map to column 0 or row 0 rather than to a cell.
        QCOMPARE(view->cellAt(QPoint(headX, centre(*view, 2, 2).y())).col, 0);
        QCOMPARE(view->cellAt(QPoint(centre(*view, 2, 2).x(), headY)).row, 0);
    }

    void dragHeadingBordersResizes()
    {
        auto view = openView();
        GridBook &b = view->book();
        const QRect a1 = view->cellRect(1, 1);
        const int headY = a1.top() / 2, headX = a1.left() / 2;
        // Column A's right border, dragged 50 pixels wider.
        drag(*view, QPoint(a1.right() + 1, headY), QPoint(a1.right() + 51, headY));
        // The check assumes 15 twips per pixel and allows 30 twips, two pixels, for rounding.
        QVERIFY(qAbs(b.ColumnSizeTwips(1) - (a1.width() + 50) * 15) <= 30);
        QCOMPARE(view->cellRect(1, 2).left(), view->cellRect(1, 1).right() + 1);
        // Row 1's bottom border, dragged 10 pixels taller.
        drag(*view, QPoint(headX, a1.bottom() + 1), QPoint(headX, a1.bottom() + 11));
        QVERIFY(qAbs(b.RowSizeTwips(1) - (a1.height() + 10) * 15) <= 30);
        QVERIFY(qAbs(view->cellRect(1, 1).height() - (a1.height() + 10)) <= 1);
        // Dragged to nothing, the column is hidden.
        const QRect b1 = view->cellRect(1, 2);
        // Dragging the border left past the column's own left edge hides the column.
        drag(*view, QPoint(b1.right() + 1, headY), QPoint(b1.left() - 20, headY));
        QVERIFY(b.ColumnHiddenFlag(2));
        QVERIFY(view->cellRect(1, 2).isEmpty());
    }

    void dragPastTheEdgeScrolls()
    {
        auto view = openView();
        GridBook &b = view->book();
        const QPoint start = centre(*view, 2, 2);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, start);
        // The mouse is held 20 pixels below the viewport.
        const QPoint below(start.x(), view->viewport()->height() + 20);
        QMouseEvent move(QEvent::MouseMove, QPointF(below), view->viewport()->mapToGlobal(QPointF(below)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(view->viewport(), &move);
        // QTRY_VERIFY waits because scrolling goes on over time while the button is held past the
        // edge.
        QTRY_VERIFY(view->TopRow() >= 4);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, below);
        const int top = view->TopRow();
        // After the release, 150 ms with the top row unchanged shows that the scrolling stopped.
        QTest::qWait(150);
        QCOMPARE(view->TopRow(), top);
        int r1, c1, r2, c2;
        // The selection still starts at B2 and stretches at least to the last visible row, while
        // the active cell stays at B2.
        QVERIFY(b.ReadSelectionRange(0, r1, c1, r2, c2));
        QCOMPARE(r1, 2);
        QCOMPARE(c1, 2);
        QVERIFY(r2 >= top + view->visibleRows() - 1);
        QCOMPARE(b.Row(), 2);
    }

    void doubleClickOnBorderFitsTheColumn()
    {
        auto view = openView();
        GridBook &b = view->book();
        b.setCellTextAt(3, 1, QStringLiteral("a rather long text that needs room"));
        const QRect a1 = view->cellRect(1, 1);
        // A double click on column A's border in the heading fits the column to its widest
        // content, the long text in A3.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(a1.right() + 1, a1.top() / 2));
        QVERIFY(b.ColumnSizeTwips(1) > 2 * orvane::engine::kDefaultColTwips);
        QVERIFY(view->cellRect(1, 1).width() > 2 * a1.width());
    }

    void sharedViewsStayInStep()
    {
        auto one = openView();
        GridView two;
        two.resize(600, 400);
        two.show();
        // ShareBook makes both views work on one book, which is why their identities match.
        two.ShareBook(one->book());
        QCOMPARE(two.BookIdentity(), one->BookIdentity());
        QSignalSpy changed(&two, &GridView::OnModified);
        const QImage before = two.viewport()->grab().toImage();
        one->setFocus();
        // An entry typed in one view shows up in the other, which signals a change and paints
        // again.
        press(*one, QStringLiteral("h,i,Return"));
        QCOMPARE(two.book().CellEntryAt(1, 1), QStringLiteral("hi"));
        QVERIFY(changed.count() >= 1);
        QVERIFY(two.viewport()->grab().toImage() != before);
        // Each view keeps its own selection and sheet.
        QCOMPARE(two.book().Row(), 1);
        // The shared book keeps a separate active cell for each view.
        QCOMPARE(one->book().Row(), 2);
        one->book().InsertSheetsAt(2, 1);
        // A sheet added through one view gives the other view a second tab.
        QCOMPARE(two.sheetTabs()->count(), 2);
        two.sheetTabs()->setCurrentIndex(1);
        // Tab index 1 is sheet 2, since tab indexes start at 0 and sheet numbers at 1.
        QCOMPARE(two.book().Sheet(), 2);
        QCOMPARE(one->book().Sheet(), 1);
        // The sheet shown by the other view goes away: it falls back to a sheet that exists.
        one->book().setSheet(2);
        QVERIFY(one->book().DeleteCurrentSheet());
        QCOMPARE(two.book().Sheet(), 1);
        QCOMPARE(two.sheetTabs()->count(), 1);
        two.viewport()->grab();
    }

    void frozenPanesStayWhileScrolling()
    {
        auto view = openView();
        GridBook &b = view->book();
        b.setCellTextAt(1, 1, QStringLiteral("Title"));
        // After these calls the top row is 3 and the left column is 2, so rows 1 to 2 and column A
        // stay frozen.
        view->setFixedRows(1, 2);
        view->setFixedCols(1, 1);
        QCOMPARE(view->TopRow(), 3);
        QCOMPARE(view->LeftCol(), 2);
        const QRect frozenTop = view->cellRect(1, 1);
        view->setTopRow(1000);
        view->setLeftCol(50);
        QCOMPARE(view->TopRow(), 1000);
        // Row numbers of four digits widen the row headings; the frozen row keeps its place.
        QCOMPARE(view->cellRect(1, 1).top(), frozenTop.top());
        QCOMPARE(view->cellRect(1, 1).size(), frozenTop.size());
        QVERIFY(!view->cellRect(2, 1).isEmpty());
        // Row 3 has scrolled off, while the frozen row 2 stays on screen.
        QVERIFY(view->cellRect(3, 2).isEmpty());
        const QRect first = view->cellRect(1000, 50);
        // The first scrolled row sits directly below the frozen rows, and the first scrolled
        // column directly right of the frozen column.
        QCOMPARE(first.top(), view->cellRect(2, 1).bottom() + 1);
        QCOMPARE(first.left(), view->cellRect(1, 1).right() + 1);
        QCOMPARE(view->cellAt(view->cellRect(1, 1).center()).row, 1);
        QCOMPARE(view->cellAt(first.center()).row, 1000);
        // Scrolling back cannot uncover the frozen rows twice.
        view->setTopRow(1);
        // The top row never goes above the first unfrozen row, 3.
        QCOMPARE(view->TopRow(), 3);
        // Moving up into the frozen rows does not scroll.
        b.PlaceActiveCell(5, 5);
        view->ScrollToActiveCell();
        // Ctrl+Home goes to the first unfrozen cell, B3, not to A1.
        press(*view, QStringLiteral("Ctrl+Home"));
        QCOMPARE(b.Row(), 3);
        QCOMPARE(b.Col(), 2);
        press(*view, QStringLiteral("Up,Up"));
        QCOMPARE(b.Row(), 1);
        // The active cell moves up into the frozen rows while the top row stays at 3.
        QCOMPARE(view->TopRow(), 3);
        // Unfreezing lets the top row return to 1.
        view->setFixedRows(1, 0);
        view->setFixedCols(1, 0);
        view->setTopRow(1);
        QCOMPARE(view->TopRow(), 1);
    }

    void wheelScrollsRows()
    {
        auto view = openView();
        // An angle delta of -240 is two wheel notches down, and by default each notch scrolls one
        // row, which moves the top row from 1 to 3.
        QWheelEvent down(QPointF(100, 100), view->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -240),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        view->book().setModified(false);
        QApplication::sendEvent(view->viewport(), &down);
        QCOMPARE(view->TopRow(), 3);
        // Scrolling does not mark the book modified.
        QVERIFY(!view->book().Modified());
        view->setWheelRows(3);
        QWheelEvent up(QPointF(100, 100), view->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &up);
        // At three rows a notch, one notch up from row 3 would reach row 0, so the top row stops
        // at 1.
        QCOMPARE(view->TopRow(), 1);
    }

    void rendersCells()
    {
        auto view = openView(QSize(500, 300));
        GridBook &b = view->book();
        b.setCellTextAt(1, 1, QStringLiteral("WWWW"));
        // Selecting C3 first aims WriteFill at that cell.
        b.SelectRange(3, 3, 3, 3);
        b.WriteFill(orvane::engine::FillPattern::Solid, qRgb(255, 0, 0), qRgb(0, 0, 0));
        // The active cell is moved away so that its frame does not cover the pixels checked below.
        b.PlaceActiveCell(10, 10);
        const QImage img = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The filled cell is red in its middle.
        QCOMPARE(QColor(img.pixel(view->cellRect(3, 3).center())), QColor(255, 0, 0));
        // A gridline runs between two empty cells.
        const QRect c5 = view->cellRect(5, 5);
        bool gridline = false;
        // The gridline is looked for within one pixel of E5's left edge, in the grey 192, 192,
        // 192.
        for (int x = c5.left() - 1; x <= c5.left() + 1; ++x)
            gridline |= QColor(img.pixel(x, c5.center().y())) == QColor(192, 192, 192);
        QVERIFY(gridline);
        // The text leaves dark pixels in its cell; an empty cell has none.
        auto dark = [&](const QRect &r) {
            int n = 0;
            // A two-pixel margin keeps gridlines and borders out of the count; a pixel with gray
            // below 100 counts as ink.
            for (int y = r.top() + 2; y < r.bottom() - 1; ++y)
                for (int x = r.left() + 2; x < r.right() - 1; ++x)
                    n += qGray(img.pixel(x, y)) < 100;
            return n;
        };
        QVERIFY(dark(view->cellRect(1, 1)) > 10);
        QCOMPARE(dark(view->cellRect(2, 2)), 0);
        // Without gridlines the same place is white.
        view->setShowGridLines(false);
        const QImage plain = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int x = c5.left() - 1; x <= c5.left() + 1; ++x)
            QCOMPARE(QColor(plain.pixel(x, c5.center().y())), QColor(255, 255, 255));
    }

    void textRunsInFromColumnsScrolledOff()
    {
        auto view = openView(QSize(500, 300));
        GridBook &b = view->book();
        // The long text in B2 runs on over the empty cells to its right.
        b.setCellTextAt(2, 2, QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"));
        b.PlaceActiveCell(10, 10);
        auto dark = [&](const QRect &r) {
            const QImage img = view->viewport()->grab().toImage();
            int n = 0;
            for (int y = r.top() + 2; y < r.bottom() - 1; ++y)
                for (int x = r.left() + 2; x < r.right() - 1; ++x) n += qGray(img.pixel(x, y)) < 100;
            return n;
        };
        view->setLeftCol(3);
        // With column B scrolled off, C2 still shows the overflow, so painting starts from text in
        // columns left of the visible ones.
        QVERIFY(dark(view->cellRect(2, 3)) > 10);
        // A frozen column stays clean, and the grid lines keep their places.
        view->setFixedCols(1, 1);
        view->setLeftCol(3);
        // Freezing column A puts it beside C; the overflow is not drawn over the frozen column,
        // but it still shows in C2.
        QCOMPARE(dark(view->cellRect(2, 1)), 0);
        QVERIFY(dark(view->cellRect(2, 3)) > 10);
        const QImage img = view->viewport()->grab().toImage();
        const QRect c5 = view->cellRect(5, 5);
        bool gridline = false;
        for (int x = c5.left() - 1; x <= c5.left() + 1; ++x)
            gridline |= QColor(img.pixel(x, c5.center().y())) == QColor(192, 192, 192);
        // Drawing the overflow leaves the gridlines of other rows in their places.
        QVERIFY(gridline);
    }

    void showFormulasAndZoom()
    {
        auto view = openView(QSize(500, 300));
        GridBook &b = view->book();
        b.setCellFormulaAt(1, 1, QStringLiteral("=1+1"));
        b.PlaceActiveCell(10, 10);
        auto inkWidth = [&](const QImage &img, const QRect &r) {
            // This returns the horizontal span of dark pixels in the cell; with no ink it comes
            // out negative.
            int left = r.right(), right = r.left();
            for (int y = r.top() + 2; y < r.bottom() - 1; ++y)
                for (int x = r.left() + 2; x < r.right() - 1; ++x)
                    if (qGray(img.pixel(x, y)) < 100) { left = std::min(left, x); right = std::max(right, x); }
            return right - left;
        };
        const int value = inkWidth(view->viewport()->grab().toImage(), view->cellRect(1, 1));
        view->setShowFormulas(true);
        const int formula = inkWidth(view->viewport()->grab().toImage(), view->cellRect(1, 1));
        // "=1+1" is drawn more than twice as wide as its value, "2".
        QVERIFY2(formula > value * 2, qPrintable(QStringLiteral("%1 vs %2").arg(formula).arg(value)));
        const int width = view->cellRect(1, 1).width();
        // Type markers: a blue corner on a number.
        b.setCellNumberAt(3, 3, 5);
        const QPoint corner = view->cellRect(3, 3).topLeft() + QPoint(1, 1);
        // Type markers are off by default, so the corner is not blue yet.
        QVERIFY(QColor(view->viewport()->grab().toImage().pixel(corner)) != QColor(0, 0, 255));
        view->setShowTypeMarkers(true);
        // With markers on, a number cell's pixel just inside its top-left corner turns blue.
        QCOMPARE(QColor(view->viewport()->grab().toImage().pixel(corner)), QColor(0, 0, 255));
        view->setViewScale(200);
        // At scale 200 the column is twice as wide, give or take two pixels.
        QVERIFY(qAbs(view->cellRect(1, 1).width() - 2 * width) <= 2);
        view->setViewScale(5);
        // A scale of 5 is raised to 10.
        QCOMPARE(view->ViewScale(), 10);
        view->setShowRowHeading(false);
        view->setShowColHeading(false);
        // With both headings hidden, A1 starts at the viewport's origin.
        QCOMPARE(view->cellRect(1, 1).topLeft(), QPoint(0, 0));
    }

    void sheetTabsSwitchSheets()
    {
        auto view = openView();
        GridBook &b = view->book();
        // Two sheets are inserted at position 2, which makes three tabs.
        b.InsertSheetsAt(2, 2);
        QCOMPARE(view->sheetTabs()->count(), 3);
        QVERIFY(view->sheetTabs()->isVisible());
        // Tab index 2 is sheet 3; the text entered next goes to that sheet only.
        view->sheetTabs()->setCurrentIndex(2);
        QCOMPARE(b.Sheet(), 3);
        b.setCellTextAt(1, 1, QStringLiteral("third"));
        view->sheetTabs()->setCurrentIndex(0);
        QCOMPARE(b.CellTextAt(1, 1), QString());
        // Ctrl+PgDown three times from sheet 1 stops at the last sheet, 3.
        press(*view, QStringLiteral("Ctrl+PgDown,Ctrl+PgDown,Ctrl+PgDown"));
        QCOMPARE(b.Sheet(), 3);
        QCOMPARE(b.CellTextAt(1, 1), QStringLiteral("third"));
        press(*view, QStringLiteral("Ctrl+PgUp"));
        QCOMPARE(b.Sheet(), 2);
        // A show-tabs value of 0 hides the tab bar, and 2 shows it again.
        view->setShowTabs(0);
        QVERIFY(!view->sheetTabs()->isVisible());
        view->setShowTabs(2);
        QVERIFY(view->sheetTabs()->isVisible());
        // The tab bar lies entirely above the grid's viewport.
        QVERIFY(view->sheetTabs()->geometry().bottom() <= view->viewport()->geometry().top());
    }
};

QTEST_MAIN(GridViewTest)
#include "GridViewTest.moc"
