// The data and text tools as a user reaches them in a workbook window,
// offscreen, with a scripted prompter: the exact prompts and messages, each
// tool one undo step, the autofill list file kept safe, and the windows of
// Instant Numbers and Find and Replace following the selection.
#include "TabulonWindowTest.h"
#include "DataToolMenus.h"
#include "GridBook.h"
#include "GridView.h"
#include "LineFile.h"
#include "OptionsRecord.h"
#include "ProgramFolder.h"
#include "RecordingLauncher.h"
#include "ScriptedPrompter.h"
#include "SettingsFile.h"
#include "TWorkbookForm.h"
#include "TabulonFrame.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using tabulon::DataToolMenus;
using tabulon::TabulonFrame;
using tabulon::TWorkbookForm;

// Drives the data and text tools through a workbook window made by start(). Qt Test runs init
// before each test and cleanup after it, so every test begins from prepare() and ends with
// release(). A test queues replies in prompter_ before it triggers a tool, then reads back from
// prompter_.shown what the tool showed.
class TestDataToolMenus : public TabulonWindowTest {
    Q_OBJECT

    static DataToolMenus *tools(TWorkbookForm *w) { return w->findChild<DataToolMenus *>(); }
    // Goes through rows 1 to `rows` and joins the numbers of the hidden ones with commas. For
    // example, with rows 1, 2 and 4 hidden and rows = 5 it returns "1,2,4". With no hidden rows it
    // returns an empty string, which the tests compare with QString().
    static QString hidden(orvane::engine::GridBook &b, int rows)
    {
        QStringList out;
        for (int r = 1; r <= rows; ++r)
            if (b.RowHiddenFlag(r))
                out << QString::number(r);
        return out.join(u',');
    }
    // Runs `act` on the modal dialog named `name` once it is shown.
    static void onDialog(const QString &name, std::function<void(QWidget *)> act)
    {
        // A zero-delay timer only fires once an event loop runs. Here that is the modal dialog's
        // own loop, started inside the trigger() that opens it. So onDialog must be called before
        // that trigger, or the dialog waits with nothing to act on it.
        QTimer::singleShot(0, [name, act] {
            QWidget *dialog = QApplication::activeModalWidget();
            // If no modal dialog is up, or a different one is, the function warns and closes
            // whatever dialog is showing. That ends the modal loop, so trigger() returns and the
            // test's own checks fail instead of the test hanging.
            if (!dialog || dialog->objectName() != name) {
                qWarning("dialog %s not shown", qPrintable(name));
                if (dialog)
                    dialog->close();
                return;
            }
            // The action runs inside the modal loop; a click that accepts or closes the dialog is
            // what lets trigger() return.
            act(dialog);
        });
    }

private slots:
    // Each test gets a fresh fixture, so queued replies and recorded messages never carry over
    // from one test to the next.
    void init() { prepare(); }
    void cleanup() { release(); }

    // Filters ask with their own prompts; a bad answer warns and leaves all
    // rows shown; a filter, Show All and their undo are steps of the history.
    void filters()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        auto &b = w->book();
        // Column A gets 10, 40, 100 and 45 in rows 1 to 4.
        for (int r = 1; r <= 4; ++r)
            b.setCellNumberAt(r, 1, QList<double>{10, 40, 100, 45}[r - 1]);
        b.SelectRange(1, 1, 1, 1);
        // The queued "50" answers the prompt whose exact text is checked next; with it only row 3,
        // holding 100, stays shown.
        prompter_.inputs.enqueue(QStringLiteral("50"));
        trigger(w, "Filter Data Values/Top % Percent...");
        QCOMPARE(prompter_.shown.last(), QStringLiteral("Filter for Top % percent of items:  (1 - 99)"));
        QCOMPARE(hidden(b, 5), QStringLiteral("1,2,4"));
        // "abc" is refused with the invalid-value warning, and afterwards no row is hidden: the
        // top-percent filter is gone too.
        prompter_.inputs.enqueue(QStringLiteral("abc"));
        trigger(w, "Filter Data Values/Values Less Than...   <  X");
        QCOMPARE(prompter_.shown.last(),
                 QStringLiteral("Invalid Filter Value.\r\n\r\nPlease enter only numerical values for filtering data."));
        QCOMPARE(hidden(b, 5), QString());
        // With "10 < 100", rows 1 and 3 (10 and 100) are hidden, so both bounds are excluded and
        // only 40 and 45 stay shown.
        prompter_.inputs.enqueue(QStringLiteral("10 < 100"));
        trigger(w, "Filter Data Values/Values Between...   X <  > Y");
        QCOMPARE(hidden(b, 5), QStringLiteral("1,3"));
        // The first undo returns to the all-shown state that the refused value left. The second
        // reaches "1,2,4", so that reset sits in the history as a step of its own between the two
        // filters.
        w->undo();
        QCOMPARE(hidden(b, 5), QString());
        w->undo();
        QCOMPARE(hidden(b, 5), QStringLiteral("1,2,4"));
    }

    void duplicatesAskFirst()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        auto &b = w->book();
        // Column A gets 5, 7, 5, 5, so rows 3 and 4 repeat the value in row 1.
        for (int r = 1; r <= 4; ++r)
            b.setCellNumberAt(r, 1, QList<double>{5, 7, 5, 5}[r - 1]);
        b.SelectRange(1, 1, 4, 1);
        // Answering No to the confirmation leaves every cell as it was; A3 still reads 5.
        prompter_.answers.enqueue(Prompter::Answer::No);
        trigger(w, "Clear Cells with Duplicate Values");
        QCOMPARE(prompter_.shown.last(), QStringLiteral("Clear each cell with a duplicate value in selected range?"));
        QCOMPARE(b.CellTextAt(3, 1), QStringLiteral("5"));
        // Answering Yes removes rows 3 and 4, the two later 5s, so the last used row becomes 2.
        prompter_.answers.enqueue(Prompter::Answer::Yes);
        trigger(w, "Remove Rows with Duplicate Values");
        QCOMPARE(prompter_.shown.last(), QStringLiteral("Delete rows with a duplicate value in selected column?"));
        QCOMPARE(b.LastRow(), 2);
        // One undo brings back all four rows, so removing the rows is a single step.
        w->undo();
        QCOMPARE(b.LastRow(), 4);
        QCOMPARE(b.CellTextAt(4, 1), QStringLiteral("5"));
    }

    void conversionStopsWithItsMessage()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        auto &b = w->book();
        // 255 converts, but 2.5 is not an integer, so the conversion stops at A2 with a message
        // naming that value, after A1 has already become "FF".
        b.setCellNumberAt(1, 1, 255);
        b.setCellNumberAt(2, 1, 2.5);
        b.SelectRange(1, 1, 2, 1);
        trigger(w, "DecToHex()");
        QCOMPARE(b.CellTextAt(1, 1), QStringLiteral("FF"));
        QCOMPARE(prompter_.shown.last(), QStringLiteral("'2.5' is not a valid integer value"));
        // Undo turns A1 back into the number 255, so the partial conversion is still one undo
        // step.
        w->undo();
        QCOMPARE(b.CellNumberAt(1, 1), 255.0);
    }

    // Find selects each match in turn, then says there are no more until Find starts again.
    void findAndReplace()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        auto &b = w->book();
        // setCellEntryAt takes the row first: B1 holds "xabcx" and A3 holds "ABC".
        b.setCellEntryAt(1, 2, QStringLiteral("xabcx"));
        b.setCellEntryAt(3, 1, QStringLiteral("ABC"));
        trigger(w, "Find and Replace...");
        // The dialog opened by the action is reached through DataToolMenus and driven by its
        // methods rather than by clicks.
        auto *dialog = tools(w)->findDialog();
        QVERIFY(dialog && dialog->isVisible());
        dialog->findEdit()->setText(QStringLiteral("abc"));
        dialog->replaceEdit()->setText(QStringLiteral("abcabc"));
        dialog->findFirst();
        // The point is (column, row), so the first match is B1.
        QCOMPARE(QPoint(b.Col(), b.Row()), QPoint(2, 1));
        // replaceOne changes the match in the current cell only: "xabcx" becomes "xabcabcx".
        dialog->replaceOne();
        QCOMPARE(b.CellTextAt(1, 2), QStringLiteral("xabcabcx"));
        // A3's "ABC" is the next match, so the search ignores case.
        dialog->findNext();
        QCOMPARE(QPoint(b.Col(), b.Row()), QPoint(1, 3));
        // With no match left, findNext shows the message with the search text in brackets.
        dialog->findNext();
        QCOMPARE(prompter_.shown.last(), QStringLiteral("No more [abc] entries found in current spreadsheet."));
        // replaceAll rewrites every match in every cell. B1's two "abc" each become "abcabc",
        // giving "xabcabcabcabcx". A3's "ABC" becomes the replacement exactly as typed, "abcabc".
        dialog->replaceAll();
        QCOMPARE(b.CellTextAt(1, 2), QStringLiteral("xabcabcabcabcx"));
        QCOMPARE(b.CellTextAt(3, 1), QStringLiteral("abcabc"));
        // One undo restores A3, so the whole replaceAll is one step.
        w->undo();
        QCOMPARE(b.CellTextAt(3, 1), QStringLiteral("ABC"));
        // An empty search text finds nothing and reports it with empty brackets.
        dialog->findEdit()->clear();
        dialog->findFirst();
        QCOMPARE(prompter_.shown.last(), QStringLiteral("No more [] entries found in current spreadsheet."));
    }

    void instantNumbersFollowTheSelection()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        auto &b = w->book();
        // A1 holds 5 and A2 holds -5, so the sum is 0 and the product is -25.
        b.setCellNumberAt(1, 1, 5);
        b.setCellNumberAt(2, 1, -5);
        b.SelectRange(1, 1, 2, 1);
        trigger(w, "Instant Numbers...");
        auto *window = tools(w)->instantNumbers();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Instant Answers To Your Seleted Numbers..."));
        QCOMPARE(window->rowText(1), QStringLiteral("-25.00")); // Product: shown although the sum is 0
        QCOMPARE(window->rowText(5), QStringLiteral("2"));
        // Selecting only A1 and raising the view's selection signal makes the window that is
        // already open recompute; row 1 then reads 0.00.
        b.SelectRange(1, 1, 1, 1);
        emit w->editor()->OnSelChange(); // as the view raises it when the user selects
        QCOMPARE(window->rowText(1), QStringLiteral("0.00"));
    }

    // A list file that cannot be used is reported and left exactly as it was.
    void unusableListFileIsKept()
    {
        const QString path = ProgramFolder::file(QStringLiteral("AutoFill.dat"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is one short list line, then a line of 10 × 1024 × 1024 'x' bytes, each ending
        // in CRLF. The tool refuses this file.
        const QByteArray bytes = "a;b\r\n" + QByteArray(10 * 1024 * 1024, 'x') + "\r\n";
        file.write(bytes);
        file.close();
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        trigger(w, "AutoFill Lists...");
        QVERIFY(prompter_.shown.last().contains(QStringLiteral("is left as it is")));
        // Reading every byte back and comparing them with what was written shows the refused file
        // was neither rewritten nor truncated.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }

    // A list added and saved reaches the file, the settings' count and the
    // windows made afterwards, not the window already open.
    void addedListReachesNewWindows()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        // The script is registered before the trigger at the next step because that trigger blocks
        // in the dialog's modal loop. The first Add runs with Edit1 still empty.
        onDialog(QStringLiteral("AutoFillDialog"), [](QWidget *d) {
            d->findChild<QPushButton *>(QStringLiteral("btnAdd"))->click(); // empty: refused
            d->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("red;green;blue"));
            d->findChild<QPushButton *>(QStringLiteral("btnAdd"))->click();
            d->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        trigger(w, "AutoFill Lists...");
        // contains is used rather than last because the reopen notice is shown after the refusal
        // of the empty list.
        QVERIFY(prompter_.shown.contains(QStringLiteral("Please enter a valid List.")));
        QCOMPARE(prompter_.shown.last(),
                 QStringLiteral("Please close and reopen current workbook(s) to incorporate changes made."));
        QFile file(ProgramFolder::file(QStringLiteral("AutoFill.dat")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Only the one accepted list is written, ending in CRLF.
        QCOMPARE(file.readAll(), QByteArray("red;green;blue\r\n"));
        // The settings file's list count follows the file, here 1.
        QCOMPARE(SettingsFile::traylet().readInt(QStringLiteral("Tabulon"), QStringLiteral("AutoFill Count"), 0), 1);
        // The window that was open before the save does not see the new list.
        QCOMPARE(w->book().FillListText(5), QString());
        // The new window may appear only after events are handled, so the test waits up to five
        // seconds for the count of two before taking the active window.
        frame->newDocument();
        QVERIFY(QTest::qWaitFor([&] { return frame->documentCount() == 2; }, 5000));
        TWorkbookForm *second = active(*frame);
        QVERIFY(second != w);
        QCOMPARE(second->book().FillListText(5), QStringLiteral("red;green;blue"));
        second->book().setCellEntryAt(1, 1, QStringLiteral("green"));
        second->book().SelectRange(1, 1, 3, 1);
        // Fill Series over A1:A3 starts from "green".
        trigger(second, "Fill Series");
        // A3 gets "red", two places on from "green" in red;green;blue, so the series wraps at the
        // end of the list.
        QCOMPARE(second->book().CellTextAt(3, 1), QStringLiteral("red"));
    }

    void textToColumnsDialog()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        auto &b = w->book();
        // The inserted text starts at B2.
        b.SelectRange(2, 2, 2, 2);
        onDialog(QStringLiteral("TextToColumnsDialog"), [](QWidget *d) {
            // The first line "a;b;;4" has an empty field between the two separators. The second
            // line quotes "x;y" before ";z".
            d->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->setPlainText(QStringLiteral("a;b;;4\n\"x;y\";z"));
            d->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral(";"));
            d->findChild<QPushButton *>(QStringLiteral("btnInsertText"))->click();
        });
        trigger(w, "Text to Columns...");
        // Fields go across the row from B2, so the empty field between ";;" lands in D2 and leaves
        // it empty.
        QCOMPARE(b.CellTextAt(2, 2), QStringLiteral("a"));
        QCOMPARE(b.CellTextAt(2, 4), QString());
        // E2, from the 4, reads as kind 1.
        QCOMPARE(b.CellKindAt(2, 5), 1);
        // The separator inside quotes does not split the field, and the quotes are removed, so B3
        // holds x;y.
        QCOMPARE(b.CellTextAt(3, 2), QStringLiteral("x;y"));
        w->undo();
        // After one undo no row is used, so the whole insert is a single step.
        QCOMPARE(b.LastRow(), 0);
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test. The .moc include
// supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(TestDataToolMenus)
#include "tst_datatoolmenus.moc"
