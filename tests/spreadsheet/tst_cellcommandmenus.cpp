// The cell and sheet commands as a user reaches them in a workbook window,
// offscreen, with a scripted prompter: exact texts of confirmations and
// refusals, each command one undo step, and a formatted table surviving
// its file.
#include "TabulonWindowTest.h"
#include "CellCommandMenus.h"
#include "GridBook.h"
#include "GridView.h"
#include "OptionsRecord.h"
#include "ProgramFolder.h"
#include "RecordingLauncher.h"
#include "ScriptedPrompter.h"
#include "TWorkbookForm.h"
#include "TabulonFrame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using tabulon::TabulonFrame;
using tabulon::TWorkbookForm;

// Each test opens a fresh frame through start(), fills its first workbook with the sales table and
// reaches commands by their captions. It queues a prompter answer before any command that asks,
// and reads back the texts the prompter was shown.
class TestCellCommandMenus : public TabulonWindowTest {
    Q_OBJECT

    // Item, Qty, Price, Total; three rows of sales.
    static void salesTable(orvane::engine::GridBook &b)
    {
        // Row 1 holds the headers and rows 2 to 4 hold pear, fig and plum, with Qty = row and
        // Price = row * 1.5. The Qty column therefore sums to 2 + 3 + 4 = 9, and each Total is a
        // formula on its own row.
        const QStringList head{"Item", "Qty", "Price", "Total"};
        for (int c = 0; c < 4; ++c)
            b.setCellEntryAt(1, c + 1, head[c]);
        const char *items[] = {"pear", "fig", "plum"};
        for (int r = 2; r <= 4; ++r) {
            b.setCellEntryAt(r, 1, QString::fromLatin1(items[r - 2]));
            b.setCellNumberAt(r, 2, r);
            b.setCellNumberAt(r, 3, r * 1.5);
            b.setCellEntryAt(r, 4, QStringLiteral("=B%1*C%1").arg(r));
        }
    }

    static void press(const QString &keys)
    {
        // Takes a comma-separated list of key sequences and sends the first combination of each as
        // one click to the focused widget, so the grid must hold focus first.
        for (const QString &one : keys.split(u',', Qt::SkipEmptyParts)) {
            const QKeyCombination k = QKeySequence::fromString(one.trimmed())[0];
            QTest::keyClick(QApplication::focusWidget(), k.key(), k.keyboardModifiers());
        }
    }

private slots:
    // prepare() gives each test its own temporary program folder with default options and an empty
    // prompter queue; release() clears the override again.
    void init() { prepare(); }
    void cleanup() { release(); }

    // A sales table formatted, frozen, rows inserted and deleted, every step
    // undone and redone, saved and reopened.
    void salesTableAsANewUser()
    {
        const QString path = folder_->filePath("sales.vts");
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        auto &b = w->book();
        salesTable(b);
        b.SelectRange(1, 1, 4, 4);
        trigger(w, "All Single");
        b.SelectRange(1, 1, 1, 4);
        trigger(w, "Bold");
        trigger(w, "Centre Alignment");
        b.SelectRange(2, 3, 4, 4);
        trigger(w, "Currency Format");
        b.PlaceActiveCell(2, 1);
        // With the active cell in row 2, the freeze fixes exactly one row.
        trigger(w, "Freeze Row - Top Side");
        QCOMPARE(w->editor()->FixedRows(), 1);
        b.SelectRange(3, 1, 3, 1);
        // Inserting above row 3 moves plum to row 5, and its Total formula must follow as =B5*C5.
        trigger(w, "Rows");
        QCOMPARE(b.CellFormulaAt(5, 4), QStringLiteral("=B5*C5"));
        b.SelectRange(2, 1, 2, 1);
        prompter_.answers.enqueue(Prompter::Answer::Yes);
        // The queued Yes confirms the deletion of row 2 (pear). The blank inserted row then
        // becomes row 2 and fig moves up to row 3.
        trigger(w, "Delete Selected Row(s)");
        QCOMPARE(prompter_.shown.last(), QStringLiteral("Delete selected Row(s)?"));
        QCOMPARE(b.CellTextAt(2, 1), QString());
        QCOMPARE(b.CellTextAt(3, 1), QStringLiteral("fig"));

        const int steps = w->undoSteps().undoCount();
        // The commands above must leave exactly six undo steps; undoing that many brings back pear
        // and removes the bold and border styles.
        QCOMPARE(steps, 6);
        // Plum's total text is captured here so that redo, and later the save and reload, can be
        // checked against the same displayed value.
        const QString last = b.CellTextAt(4, 4);
        for (int i = 0; i < steps; ++i)
            w->undo();
        // cellStyle takes zero-based sheet, row and column, while the cell accessors are
        // one-based, so (0, 0, 0) is A1 of the first sheet.
        QVERIFY(!b.book().cellStyle(0, 0, 0).bold);
        QCOMPARE(b.book().cellStyle(0, 1, 0).border[0], std::uint8_t(0));
        QCOMPARE(b.CellTextAt(2, 1), QStringLiteral("pear"));
        for (int i = 0; i < steps; ++i)
            w->redo();
        QCOMPARE(b.CellTextAt(4, 4), last);
        QVERIFY(b.book().cellStyle(0, 0, 0).bold);

        // The queued file choice answers the save dialog with the test folder's path.
        prompter_.files.enqueue(ScriptedPrompter::FileChoice{path, 1});
        QVERIFY(w->save());
        w->startNewWorkbook();
        QVERIFY(w->openIntoWindow(path, 5));
        auto &r = w->book();
        QCOMPARE(r.CellTextAt(1, 2), QStringLiteral("Qty"));
        QVERIFY(r.book().cellStyle(0, 0, 1).bold);
        QCOMPARE(r.book().cellStyle(0, 0, 1).hAlign, 3);
        // After the reload, the header keeps its bold and alignment 3, D4 keeps a border from All
        // Single, and D4's formula is back to =B4*C4 after the insert and delete.
        QCOMPARE(r.book().cellStyle(0, 3, 3).border[3], std::uint8_t(1));
        QCOMPARE(r.CellFormulaAt(4, 4), QStringLiteral("=B4*C4"));
        QCOMPARE(r.CellTextAt(4, 4), last);
    }

    void confirmationsAndRefusals()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        auto &b = w->book();
        salesTable(b);
        // Declined: nothing happens.
        b.SelectRange(2, 1, 2, 1);
        // Answering No to the confirmation leaves pear in place.
        prompter_.answers.enqueue(Prompter::Answer::No);
        trigger(w, "Delete Selected Cell(s)");
        QCOMPARE(b.CellTextAt(2, 1), QStringLiteral("pear"));
        prompter_.answers.enqueue(Prompter::Answer::Yes);
        // The workbook has only one sheet, so even a confirmed delete is refused with a second
        // message.
        trigger(w, "Delete Worksheet");
        b.SelectRange(1, 1, 2, 2);
        // A 2 by 2 selection is square, so each transpose is refused: the horizontal one needs
        // more rows than columns, and the vertical one needs more columns than rows.
        trigger(w, "Pivot Data Horizontally - Transpose");
        trigger(w, "Pivot Data Vertically - Transpose");
        b.PlaceActiveCell(3, 3);
        trigger(w, "Freeze Panes  -  Row and Column");
        // While panes are frozen, freezing the top row is refused; triggering Freeze Panes again
        // then unfreezes both rows and columns.
        trigger(w, "Freeze Row - Top Side");
        trigger(w, "Freeze Panes  -  Row and Column"); // unfreezes both
        QCOMPARE(w->editor()->FixedRows(), 0);
        QCOMPARE(w->editor()->FixedCols(), 0);
        // A single cell, here in the last row, is refused by both Auto Sum and Auto Sub with a
        // request to select cells first.
        b.SelectRange(1048576, 1, 1048576, 1);
        trigger(w, "Auto Sum");
        trigger(w, "Auto Sub ");
        QCOMPARE(prompter_.shown, (QStringList{
            "Delete selected Cell(s)?",
            "Delete selected worksheet(s)?", "Cannot delete last worksheet!",
            "Invalid Data Selection!\r\n\r\nRow count must be more than Column count.",
            "Invalid Data Selection!\r\n\r\nColumn count must be more than Row count.",
            "Unfreeze Panes first before selecting this option.",
            "Select Cells for Summation First.", "Select Cells for Subtraction First."}));
        // After every decline and refusal, including the freeze and unfreeze, the undo history
        // must still be empty.
        QCOMPARE(w->undoSteps().undoCount(), 0);
    }

    // The menu keys reach the commands from the grid: F2/F3 insert rows and
    // columns, Shift+F2/Shift+F3 delete them; Ctrl+F2 edits the cell.
    void keys()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        auto &b = w->book();
        salesTable(b);
        w->editor()->refresh();
        w->editor()->setFocus();
        // Key clicks go to the focused widget, so the test waits until the grid really has focus.
        QTRY_VERIFY(w->editor()->hasFocus());
        b.SelectRange(1, 2, 1, 2);
        // F3 inserts a column at B, so Qty moves to C1, and Ctrl+B then bolds the new empty B1.
        press(QStringLiteral("F3"));
        QCOMPARE(b.CellTextAt(1, 3), QStringLiteral("Qty"));
        press(QStringLiteral("Ctrl+B"));
        QVERIFY(b.book().cellStyle(0, 0, 1).bold);
        b.SelectRange(2, 1, 2, 1);
        prompter_.answers.enqueue(Prompter::Answer::Yes);
        press(QStringLiteral("Shift+F2"));
        QCOMPARE(prompter_.shown, QStringList{QStringLiteral("Delete selected Row(s)?")});
        QCOMPARE(b.CellTextAt(2, 1), QStringLiteral("fig"));
        // Three undos take back the row deletion, the bold and the column insert, in that order.
        press(QStringLiteral("Ctrl+Z,Ctrl+Z,Ctrl+Z"));
        QCOMPARE(b.CellTextAt(1, 2), QStringLiteral("Qty"));
        QCOMPARE(b.CellTextAt(2, 1), QStringLiteral("pear"));
        b.SelectRange(2, 1, 2, 1);
        // F2 inserts a row here instead of starting an edit, so pear moves down to row 3.
        press(QStringLiteral("F2"));
        QVERIFY(!w->editor()->isEditing());
        QCOMPARE(b.CellTextAt(2, 1), QString());
        QCOMPARE(b.CellTextAt(3, 1), QStringLiteral("pear"));
        b.SelectRange(1, 1, 1, 1);
        prompter_.answers.enqueue(Prompter::Answer::Yes);
        // Deleting column A after confirmation shifts Qty into A1; only Ctrl+F2 then opens the
        // cell editor.
        press(QStringLiteral("Shift+F3"));
        QCOMPARE(prompter_.shown.last(), QStringLiteral("Delete selected Column(s)?"));
        QCOMPARE(b.CellTextAt(1, 1), QStringLiteral("Qty"));
        press(QStringLiteral("Ctrl+F2"));
        QVERIFY(w->editor()->isEditing());
    }

    void protection()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        auto &b = w->book();
        salesTable(b);
        b.SelectRange(2, 2, 4, 2);
        // B2:B4 is unprotected before the sheet is protected, so Italic still works there while
        // Bold on A1 is refused with the protected-cell message.
        trigger(w, "Unprotect Cell(s)"); // the quantities stay open to typing
        trigger(w, "Protect Worksheet");
        b.SelectRange(1, 1, 1, 1);
        trigger(w, "Bold");
        b.SelectRange(2, 2, 2, 2);
        trigger(w, "Italic");
        QVERIFY(b.book().cellStyle(0, 1, 1).italic);
        trigger(w, "Unprotect Worksheet");
        b.SelectRange(1, 1, 1, 1);
        // Once the sheet is unprotected, the same Bold on A1 succeeds.
        trigger(w, "Bold");
        QVERIFY(b.book().cellStyle(0, 0, 0).bold);
        QCOMPARE(prompter_.shown, (QStringList{"Worksheet is now protected.",
                                                "The cell is protected. Unprotect the worksheet to change it.",
                                                "Worksheet is now unprotected."}));
    }

    void insertsAndPictures()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        auto &b = w->book();
        salesTable(b);
        b.SelectRange(2, 2, 4, 2);
        // Auto Sum writes =SUM(B2:B4) below the selection in B5, gives 2 + 3 + 4 = 9 and moves the
        // active cell to row 5.
        trigger(w, "Auto Sum");
        QCOMPARE(b.CellFormulaAt(5, 2), QStringLiteral("=SUM(B2:B4)"));
        QCOMPARE(b.CellNumberAt(5, 2), 9.0);
        QCOMPARE(b.Row(), 5);
        b.SelectRange(2, 2, 2, 4);
        // Auto Sub takes the first cell minus the sum of the rest, =B2-SUM(C2:D2), and writes it
        // in D3, one row below the selection's last cell.
        trigger(w, "Auto Sub ");
        QCOMPARE(b.CellFormulaAt(3, 4), QStringLiteral("=B2-SUM(C2:D2)"));
        b.PlaceActiveCell(8, 1);
        trigger(w, "Dynamic Time: hh:mm:ss AM/PM");
        QCOMPARE(b.CellFormulaAt(8, 1), QStringLiteral("=TEXT(NOW(),\"H:MM:S AM/PM\")"));
        b.PlaceActiveCell(9, 1);
        // Current Date writes text in dd/MM/yyyy form, and the Undo Action command must take it
        // back out of the cell.
        trigger(w, "Current Date");
        QCOMPARE(b.CellTextAt(9, 1), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        trigger(w, "Undo Action");
        QCOMPARE(b.CellKindAt(9, 1), 0);

        int width = 0, height = 0;
        b.MeasureRange(1, 1, 4, 4, width, height);
        b.SelectRange(1, 1, 4, 4);
        trigger(w, "Copy as an Image");
        const QImage picture = qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
        // The image size comes from the range's measured size with integer division: a width of
        // 260 gives (300 / 30) * 2 = 20.
        QCOMPARE(picture.size(), QSize((width + 40) / 30 * 2, (height + 40) / 30 * 2));
    }

    void painterSplitAndSheets()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        auto &b = w->book();
        salesTable(b);
        b.SelectRange(1, 1, 1, 1);
        trigger(w, "Bold");
        // The first trigger picks up A1's bold and leaves the tool checked; the second applies it
        // to A3:B4 and unchecks it, as one undo step.
        trigger(w, "Format Painter");
        QVERIFY(w->action("Format Painter")->isChecked());
        b.SelectRange(3, 1, 4, 2);
        trigger(w, "Format Painter");
        QVERIFY(!w->action("Format Painter")->isChecked());
        QVERIFY(b.book().cellStyle(0, 3, 1).bold);
        w->undo();
        QVERIFY(!b.book().cellStyle(0, 3, 1).bold);

        // The vertical split shows a second view named Editor3 on the same book; a second trigger
        // hides it again.
        trigger(w, "Split Window Vertically");
        auto *right = w->findChild<orvane::spreadsheet::GridView *>(QStringLiteral("Editor3"));
        QVERIFY(right->isVisible());
        QCOMPARE(right->book().BookIdentity(), b.BookIdentity());
        trigger(w, "Split Window Vertically");
        QVERIFY(!right->isVisible());

        // The new sheet is added second and becomes active. Moving it to position 1 pushes Sheet1
        // to second place.
        trigger(w, "Insert Worksheet - Behind");
        QCOMPARE(b.SheetCount(), 2);
        QCOMPARE(b.Sheet(), 2);
        prompter_.inputs.enqueue(QStringLiteral("1"));
        trigger(w, "Move Worksheet...");
        QCOMPARE(b.SheetName(2), QStringLiteral("Sheet1"));
        prompter_.inputs.enqueue(QStringLiteral("Totals"));
        trigger(w, "Rename Worksheet...");
        QCOMPARE(b.SheetName(1), QStringLiteral("Totals"));
        // Undo takes back the rename and then the move, one step each, and the two redos bring
        // back Totals.
        w->undo();
        QCOMPARE(b.SheetName(1), QStringLiteral("Sheet2"));
        w->undo();
        QCOMPARE(b.SheetName(1), QStringLiteral("Sheet1"));
        w->redo();
        w->redo();
        QCOMPARE(b.SheetName(1), QStringLiteral("Totals"));
    }
};

QTEST_MAIN(TestCellCommandMenus)
#include "tst_cellcommandmenus.moc"
