// Tabulon's frame and workbook windows, offscreen, with a scripted prompter.
#include "GridBook.h"
#include "GridView.h"
#include "HistoryLists.h"
#include "OptionsRecord.h"
#include "ProgramFolder.h"
#include "RecordingLauncher.h"
#include "ScriptedPrompter.h"
#include "SettingsFile.h"
#include "TWorkbookForm.h"
#include "TabulonFrame.h"
#include "PdfProbe.h"
#include "PrintDialogs.h"
#include "PrinterSession.h"
#include "WorkbookPrinter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

using tabulon::TabulonFrame;
using tabulon::TWorkbookForm;

// Gives each test a fresh temporary program folder and prompter and writes an options record with
// view scale 120. start() opens the frame with optional file arguments.
class TestTabulonWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> folder_;
    ScriptedPrompter prompter_;
    RecordingLauncher launcher_;

    // Waits for `windows` document windows, so a start with one file waits for that workbook and
    // the empty one.
    std::unique_ptr<TabulonFrame> start(QStringList arguments = {}, int windows = 1)
    {
        auto frame = std::make_unique<TabulonFrame>(prompter_, launcher_, arguments);
        // The window state is cleared so the resize sets the frame's size.
        frame->setWindowState(Qt::WindowNoState);
        frame->resize(1200, 800);
        frame->show();
        QApplication::setActiveWindow(frame.get());
        if (!QTest::qWaitFor([&] { return frame->documentCount() >= windows; }, 5000))
            qWarning("the workbook windows did not appear");
        return frame;
    }
    // A null active document stays null through the static_cast.
    static TWorkbookForm *active(TabulonFrame &frame) { return static_cast<TWorkbookForm *>(frame.activeDocument()); }

    // Keys as a user presses them: to whatever has the focus, so the window's shortcuts see them.
    static void press(const QString &keys)
    {
        // Takes a comma-separated list such as "5,Return,Up" and presses each key in turn, so the
        // comma key itself cannot be sent.
        for (const QString &one : keys.split(u',', Qt::SkipEmptyParts)) {
            // Each part is parsed as a key sequence and its first combination is sent; for
            // example, "Ctrl+Z" gives Key_Z with ControlModifier.
            const QKeyCombination k = QKeySequence::fromString(one.trimmed())[0];
            QTest::keyClick(QApplication::focusWidget(), k.key(), k.keyboardModifiers());
        }
    }
    static void dragFillHandle(orvane::spreadsheet::GridView &view, int row, int col, int toRow, int toCol)
    {
        // The press lands one pixel right of and below the start cell's bottom-right corner, and
        // the drag ends at the centre of the target cell.
        const QPoint from = view.cellRect(row, col).bottomRight() + QPoint(1, 1), to = view.cellRect(toRow, toCol).center();
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, from);
        // The move is built by hand so that its buttons() include the left button held since the
        // press.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), view.viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(view.viewport(), &move);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, to);
    }

private slots:
    void init()
    {
        QStandardPaths::setTestModeEnabled(true);
        folder_ = std::make_unique<QTemporaryDir>();
        ProgramFolder::setOverride(folder_->path());
        prompter_ = ScriptedPrompter();
        TabulonOptions o = OptionsRecord::defaultTabulon();
        // Scale 120, not the default, lets the first test see the option reach the view.
        o.viewScale = 120;
        OptionsRecord::write(ProgramFolder::file(TabulonOptions::fileName()), OptionsRecord::encode(o));
    }
    void cleanup() { ProgramFolder::setOverride({}); }

    void firstActivationMakesAnEmptyWorkbook()
    {
        auto frame = start();
        QCOMPARE(frame->documentCount(), 1);
        TWorkbookForm *w = active(*frame);
        QCOMPARE(w->documentName(), QStringLiteral("Untitled"));
        // The window's name is "Untitled", but its tab reads "New Workbook".
        QCOMPARE(frame->tabStrip()->tabText(0), QStringLiteral("New Workbook"));
        QCOMPARE(w->editor()->ViewScale(), 120);
        // Status panel 0 shows the active cell and panel 11 describes its content.
        QCOMPARE(w->statusText(0), QStringLiteral("Row:   1   Col:   1"));
        QCOMPARE(w->statusText(11), QStringLiteral("Empty Cell"));
        QVERIFY(prompter_.shown.isEmpty());
    }

    void missingOptionsRecord()
    {
        QFile::remove(ProgramFolder::file(TabulonOptions::fileName()));
        auto frame = start();
        // Without the options file, the first message has a lowercase "not" and another message
        // later has "Not". The two are checked separately, and a workbook window still opens.
        QCOMPARE(prompter_.shown.value(0), QStringLiteral("Options File not Found"));
        QVERIFY(prompter_.shown.contains(QStringLiteral("Options File Not Found")));
        QCOMPARE(frame->documentCount(), 1);
    }

    void saveOpenAndTheFileArgument()
    {
        const QString path = folder_->filePath("budget.vts");
        {
            auto frame = start();
            TWorkbookForm *w = active(*frame);
            w->book().setCellEntryAt(1, 1, QStringLiteral("42"));
            w->book().setCellEntryAt(2, 1, QStringLiteral("=A1*2"));
            prompter_.files.enqueue(ScriptedPrompter::FileChoice{path, 1});
            QVERIFY(w->save()); // "Untitled" goes through Save As
            QCOMPARE(w->documentName(), path);
            // After a save, status panel 1 no longer reads "Modified".
            QCOMPARE(w->statusText(1), QString());
            prompter_.shown.clear();
            // Saving again with no change shows this message instead of writing.
            w->save();
            QCOMPARE(prompter_.shown.value(0), QStringLiteral("There is nothing to save!"));
        }
        // Started with the file: the workbook opens and an empty one comes on top.
        auto frame = start({path}, 2);
        QCOMPARE(frame->documentCount(), 2);
        TWorkbookForm *opened = nullptr;
        // The opened workbook is found by name because the empty window is the active one.
        for (DocumentWindow *d : frame->documentWindows())
            if (d->documentName() == path)
                opened = static_cast<TWorkbookForm *>(d);
        QVERIFY(opened);
        // A2's =A1*2 is recomputed from A1's 42 as 84.
        QCOMPARE(opened->book().CellNumberAt(2, 1), 84.0);
        QCOMPARE(active(*frame)->documentName(), QStringLiteral("Untitled"));
    }

    void typeSaveCloseReopen()
    {
        const QString path = folder_->filePath("typed.vts");
        {
            auto frame = start();
            TWorkbookForm *w = active(*frame);
            w->editor()->setFocus();
            // Keys go where a user's would: to the grid, then to its cell editor once typing starts.
            auto type = [&](const QString &text) {
                for (QChar ch : text) {
                    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : w->editor()->viewport();
                    QTest::keyClick(target, ch.toLatin1());
                }
                QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : w->editor()->viewport();
                QTest::keyClick(target, Qt::Key_Return);
            };
            // "12" goes into A1 and "=A1+30" into A2, giving 42.
            type("12");
            type("=A1+30");
            QCOMPARE(w->book().CellNumberAt(2, 1), 42.0);
            QCOMPARE(w->statusText(1), QStringLiteral("Modified"));
            w->action("Undo Action")->trigger(); // the engine's own undo of the last edit first
            QCOMPARE(w->book().CellEntryAt(2, 1), QString());
            w->action("Redo Action")->trigger();
            QCOMPARE(w->book().CellEntryAt(2, 1), QStringLiteral("=A1+30"));
            QCOMPARE(w->book().CellNumberAt(2, 1), 42.0);
            // Yes answers the save-changes question, and the queued file answers the Save As that
            // follows.
            prompter_.answers.enqueue(ScriptedPrompter::Answer::Yes);
            prompter_.files.enqueue(ScriptedPrompter::FileChoice{path, 1});
            w->action("Close")->trigger();
            // QTRY_COMPARE keeps checking until the closed window is gone.
            QTRY_COMPARE(frame->documentCount(), 0);
        }
        auto frame = start();
        // The formula itself comes back from the file, not only its value.
        TWorkbookForm *w = frame->openInNewWindow(path, 5);
        QCOMPARE(w->book().CellFormulaAt(2, 1), QStringLiteral("=A1+30"));
        QCOMPARE(w->book().CellNumberAt(2, 1), 42.0);
    }

    void badFileIsRefused()
    {
        const QString path = folder_->filePath("broken.vts");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file's content cannot be read as a workbook.
        f.write("OVTS\x01\x00\x00\x00 damaged after the magic");
        f.close();
        auto frame = start();
        const int windows = frame->documentCount();
        // A file that cannot be read makes no window and enters no history.
        prompter_.files.enqueue(ScriptedPrompter::FileChoice{path, 1});
        frame->openAction()->trigger();
        QVERIFY(prompter_.shown.contains(QStringLiteral("Unable to open file - Invalid Document Format / Document Not Found.")));
        QVERIFY(prompter_.shown.contains(QStringLiteral("Unable to Open Document or Incompatible Document Type.")));
        QCOMPARE(frame->documentCount(), windows);
        // A file that failed to open is not added to the history.
        QVERIFY(!frame->history().full().contains(path));
        QVERIFY(!frame->openInNewWindow(path, 5));
        QCOMPARE(frame->documentCount(), windows);

        // Opening into a window that holds a workbook leaves it as it was.
        TWorkbookForm *w = active(*frame);
        w->book().setCellEntryAt(1, 1, QStringLiteral("kept"));
        // openIntoWindow returns false and keeps the content, the name "Untitled" and the modified
        // flag.
        QVERIFY(!w->openIntoWindow(path, 5));
        QCOMPARE(w->book().CellTextAt(1, 1), QStringLiteral("kept"));
        QCOMPARE(w->documentName(), QStringLiteral("Untitled"));
        QVERIFY(w->book().Modified());
    }

    void failedSaveAsChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("entry");
        // Each row names a file in a folder that does not exist under the test folder, with the
        // file-type entry given by the second column.
        QTest::newRow("folder that cannot be written") << "no/such/folder/book.vts" << 1;
        QTest::newRow("Excel 4.0 into a folder that cannot be written") << "no/such/folder/book.xls" << 2;
    }

    void failedSaveAsChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(int, entry);
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        w->book().setCellEntryAt(1, 1, QStringLiteral("7"));
        const QString first = folder_->filePath("first.vts");
        // A first successful Save As gives the window a path to keep, and the edit after it makes
        // the workbook modified again.
        prompter_.files.enqueue(ScriptedPrompter::FileChoice{first, 1});
        QVERIFY(w->saveAs());
        w->book().setCellEntryAt(1, 1, QStringLiteral("8"));
        // The history and the tab text are taken before the failing Save As, to compare after it.
        const QStringList history = frame->history().full();
        const QString tab = frame->tabStrip()->tabText(0);
        const QString path = folder_->filePath(name);
        prompter_.files.enqueue(ScriptedPrompter::FileChoice{path, entry});
        // The failed Save As leaves the name, save path, title, tab, history and modified flag as
        // they were, and creates no file.
        QVERIFY(!w->saveAs());
        QCOMPARE(w->documentName(), first);
        QCOMPARE(w->savePath(), first);
        QCOMPARE(w->windowTitle(), first);
        QCOMPARE(frame->tabStrip()->tabText(0), tab);
        QCOMPARE(frame->history().full(), history);
        QVERIFY(w->book().Modified());
        QVERIFY(!QFile::exists(path));
        // Save goes on writing the file the window has.
        QVERIFY(w->save());
        QVERIFY(!w->book().Modified());
        QCOMPARE(w->documentName(), first);
    }

    void closeKeepsTheWindowWhenSaveDoesNotComplete()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        w->book().setCellEntryAt(1, 1, QStringLiteral("x"));
        prompter_.answers.enqueue(ScriptedPrompter::Answer::Yes);
        w->action("Close")->trigger(); // Save As is cancelled
        // Pending events are handled before the count, so a deferred close would have shown up.
        QApplication::processEvents();
        QCOMPARE(frame->documentCount(), 1);
        QCOMPARE(prompter_.shown.last(), QStringLiteral("Do you want to save changes to \"Untitled\"?"));
        prompter_.answers.enqueue(ScriptedPrompter::Answer::No);
        w->action("Close")->trigger();
        QTRY_COMPARE(frame->documentCount(), 0);
    }

    // From 385 one Zoom In lands on 390, and the next is refused while the scale stays 390. At 10,
    // Zoom Out is refused with the minimum message.
    void zoomLimits()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        w->setZoom(385);
        w->action("Zoom In")->trigger();
        QCOMPARE(w->zoom(), 390);
        w->action("Zoom In")->trigger();
        QCOMPARE(prompter_.shown.last(), QStringLiteral("Maximum View Scale!"));
        QCOMPARE(w->editor()->ViewScale(), 390);
        w->action("Normal View - 100%")->trigger();
        QCOMPARE(w->editor()->ViewScale(), 100);
        w->setZoom(10);
        w->action("Zoom Out")->trigger();
        QCOMPARE(prompter_.shown.last(), QStringLiteral("Minimum View Scale!"));
    }

    void undoStepsAndOwnUndo()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        auto &book = w->book();
        book.SelectRange(1, 1, 1, 1);
        for (int i = 0; i < 21; ++i)
            w->pushUndoSnapshot(1);
        // After 21 snapshots only 20 can be undone, so the undo history holds at most 20 steps.
        QCOMPARE(w->undoSteps().undoCount(), 20);

        // A range step restores what the cells held when it was taken.
        book.setCellEntryAt(3, 3, QStringLiteral("before"));
        book.SelectRange(3, 3, 3, 3);
        // The snapshot is taken before the edit, so undo restores "before" and leaves one step to
        // redo.
        w->pushUndoSnapshot(1);
        book.setCellEntryAt(3, 3, QStringLiteral("after"));
        w->undo(); // the first Undo undoes the last step
        QCOMPARE(book.CellTextAt(3, 3), QStringLiteral("before"));
        QCOMPARE(w->undoSteps().redoCount(), 1);
        w->redo();
        QCOMPARE(book.CellTextAt(3, 3), QStringLiteral("after"));
    }

    // Each gesture is one step: the first Ctrl+Z undoes the last gesture,
    // formulas and formats come back, Ctrl+Y puts back what was undone.
    void ctrlZAndCtrlYAfterGestures()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        auto *view = w->editor();
        auto &b = w->book();
        b.setCellEntryAt(1, 1, QStringLiteral("=2*3"));
        b.SelectRange(1, 1, 1, 1);
        // The 0.00 format makes A1's =2*3 read 6.00, so the restored format can be seen after
        // undo.
        b.setNumberFormat(QStringLiteral("0.00"));
        view->refresh();
        view->setFocus();
        // Focus may be applied only after events run, so the test waits for it before pressing
        // keys.
        QTRY_VERIFY(view->hasFocus());

        // Up returns to A1 after Return moved down.
        press(QStringLiteral("5,Return,Up")); // typing over the formula
        QCOMPARE(b.CellNumberAt(1, 1), 5.0);
        press(QStringLiteral("Ctrl+Z"));
        QCOMPARE(b.CellFormulaAt(1, 1), QStringLiteral("=2*3"));
        // The undo restores both the formula and its format.
        QCOMPARE(b.CellTextAt(1, 1), QStringLiteral("6.00"));
        // Redo brings back 5, still shown with the 0.00 format.
        press(QStringLiteral("Ctrl+Y"));
        QCOMPARE(b.CellTextAt(1, 1), QStringLiteral("5.00"));

        // The active cell is placed on A1 so that Delete acts on it.
        b.PlaceActiveCell(1, 1);
        press(QStringLiteral("Delete"));
        QCOMPARE(b.CellKindAt(1, 1), 0);
        press(QStringLiteral("Ctrl+Z")); // the Delete, not the typing before it
        QCOMPARE(b.CellTextAt(1, 1), QStringLiteral("5.00"));
        press(QStringLiteral("Ctrl+Z"));
        QCOMPARE(b.CellFormulaAt(1, 1), QStringLiteral("=2*3"));
        // Two redos replay the typing and then the Delete, leaving A1 empty; the Ctrl+Z after them
        // undoes the Delete again.
        press(QStringLiteral("Ctrl+Y,Ctrl+Y"));
        QCOMPARE(b.CellKindAt(1, 1), 0);
        press(QStringLiteral("Ctrl+Z"));

        b.setCellEntryAt(2, 1, QStringLiteral("=A1+1"));
        b.SelectRange(1, 1, 2, 1);
        view->refresh();
        // With A1:A2 selected, dragging A2's fill handle to C2 fills columns B and C for both
        // rows.
        dragFillHandle(*view, 2, 1, 2, 3); // right
        // The relative reference moves with the fill: A2's =A1+1 becomes =C1+1 two columns on.
        QCOMPARE(b.CellFormulaAt(2, 3), QStringLiteral("=C1+1"));
        press(QStringLiteral("Ctrl+Z"));
        QCOMPARE(b.CellKindAt(2, 2), 0);
        // B2 is empty again, A1 keeps its value and the selection is back to A1:A2.
        QCOMPARE(b.CellTextAt(1, 1), QStringLiteral("5.00")); // the fill alone was undone
        QCOMPARE(b.Selection(), QStringLiteral("A1:A2"));
        press(QStringLiteral("Ctrl+Y"));
        QCOMPARE(b.CellFormulaAt(2, 3), QStringLiteral("=C1+1"));
        QVERIFY(prompter_.shown.isEmpty());
    }

    void cellCommandsInTheMenus()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        auto &b = w->book();
        // These actions are enabled even before any cell holds data.
        for (const char *name : {"Cut", "Copy", "Paste", "Paste Values", "Clear", "Fill Down", "Fill Right", "Rows", "Columns"})
            QVERIFY2(w->action(QString::fromLatin1(name))->isEnabled(), name);
        QStringList items;
        for (QAction *a : w->gridContextMenu()->actions())
            if (!a->isSeparator()) {
                items << a->text();
                QVERIFY(a->isEnabled());
            }
        // The context menu's items must appear in exactly this order, with separators skipped.
        QCOMPARE(items, (QStringList{"Cut", "Copy", "Paste", "Clear", "Insert Rows", "Insert Columns", "Delete Rows",
                                      "Delete Columns", "Fill Down", "Fill Right"}));

        b.setCellNumberAt(1, 1, 4);
        b.setCellEntryAt(2, 1, QStringLiteral("=A1*2"));
        b.SelectRange(1, 1, 2, 1);
        w->action("Copy")->trigger();
        // Copy puts the displayed values on the clipboard, each row ending in CRLF.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("4\r\n8\r\n"));
        b.SelectRange(1, 3, 1, 3);
        w->action("Paste")->trigger();
        // Pasting the copied cells at C1 keeps A2's formula, shifted to =C1*2.
        QCOMPARE(b.CellFormulaAt(2, 3), QStringLiteral("=C1*2"));
        // Text another program put on the clipboard goes in as entries.
        QGuiApplication::clipboard()->setText(QStringLiteral("x\t=1+2\r\n"));
        b.SelectRange(5, 1, 5, 1);
        w->action("Paste")->trigger();
        QCOMPARE(b.CellNumberAt(5, 2), 3.0);
        // One undo removes this paste only; the earlier paste at C2 stays.
        w->undo();
        QCOMPARE(b.CellKindAt(5, 2), 0);
        QCOMPARE(b.CellFormulaAt(2, 3), QStringLiteral("=C1*2"));

        b.SelectRange(1, 1, 1, 1);
        for (QAction *a : w->gridContextMenu()->actions())
            if (a->text() == QLatin1String("Insert Rows")) a->trigger();
        // Inserting a row at row 1 moves A2's formula down and shifts its reference to =A2*2.
        QCOMPARE(b.CellFormulaAt(3, 1), QStringLiteral("=A2*2"));
        w->undo();
        QCOMPARE(b.CellFormulaAt(2, 1), QStringLiteral("=A1*2"));

        b.SelectRange(1, 1, 3, 1);
        w->action("Fill Down")->trigger();
        // Fill Down over A1:A3 copies A1's 4 into A3.
        QCOMPARE(b.CellNumberAt(3, 1), 4.0);
        w->undo();
        QCOMPARE(b.CellKindAt(3, 1), 0);

        // A refusal is shown through the prompter and changes nothing.
        b.view().EnableProtection = true;
        w->action("Clear")->trigger();
        QCOMPARE(prompter_.shown.last(), QStringLiteral("The cell is protected. Unprotect the worksheet to change it."));
        QCOMPARE(b.CellNumberAt(1, 1), 4.0);
    }

    void renameSheetByDoubleClickingItsTab()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        QTabBar *tabs = w->editor()->sheetTabs();
        // Tabs are shown so the first tab has a rectangle to double-click.
        w->editor()->setShowTabs(1);
        const QPoint tab = tabs->tabRect(0).center();
        // One input is queued for each of the two double-clicks.
        prompter_.inputs.enqueue(QStringLiteral("Bad/Name"));
        prompter_.inputs.enqueue(QStringLiteral("Totals"));
        QTest::mouseDClick(tabs, Qt::LeftButton, {}, tab);
        // The prompt text is recorded, followed by the refusal, and the sheet keeps its name.
        QCOMPARE(prompter_.shown, (QStringList{"Sheet name:", "A sheet name may not contain : \\ / ? * [ or ]."}));
        QCOMPARE(w->book().SheetName(1), QStringLiteral("Sheet1"));
        QTest::mouseDClick(tabs, Qt::LeftButton, {}, tab);
        QCOMPARE(w->book().SheetName(1), QStringLiteral("Totals"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("Totals"));
        // The second rename adds only its prompt, making three messages in all.
        QCOMPARE(prompter_.shown.size(), 3);
    }

    void recoveryCopyNeverOverwritesTheDocument()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        const QString csv = folder_->filePath("data.csv");
        prompter_.files.enqueue(ScriptedPrompter::FileChoice{csv, 8});
        w->book().setCellEntryAt(1, 1, QStringLiteral("1"));
        QVERIFY(w->saveAs());
        // The recovery copy of data.csv is data.recovered.vts beside it, so the saved file is
        // never its target.
        QCOMPARE(w->recoveryPath(), folder_->filePath("data.recovered.vts"));
    }

    void selectionStatus()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        w->book().SelectRange(2, 2, 4, 3);
        w->updateSelectionStatus();
        // B2:C4 spans 3 rows and 2 columns, 6 cells.
        QCOMPARE(w->statusText(10), QStringLiteral("Rows: 3  Cols: 2  Cells: 6"));
        QVERIFY(w->statusText(7).startsWith("R: "));
        QVERIFY(w->statusText(9).startsWith("Active Selection: "));
    }

    void historyAndLastOpenedWorkbook()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        // With an empty history the command only shows a message.
        w->action("Last Opened Workbook")->trigger();
        QCOMPARE(prompter_.shown.last(), QStringLiteral("Document History List is Empty."));
        w->book().setCellEntryAt(1, 1, QStringLiteral("7"));
        const QString path = folder_->filePath("last.vts");
        prompter_.files.enqueue(ScriptedPrompter::FileChoice{path, 1});
        QVERIFY(w->saveAs());
        // A Save As records the path as the last opened workbook.
        QCOMPARE(*frame->history().lastOpened(), path);
        frame->newAction()->trigger();
        QTRY_COMPARE(frame->documentCount(), 2);
        TWorkbookForm *fresh = active(*frame);
        // In the new empty window the command loads that file: its save path and A1's 7 match.
        fresh->action("Last Opened Workbook")->trigger();
        QCOMPARE(fresh->savePath(), path);
        QCOMPARE(fresh->book().CellNumberAt(1, 1), 7.0);
        // Once the file is deleted, the command reports it instead of opening.
        QFile::remove(path);
        fresh->action("Last Opened Workbook")->trigger();
        QCOMPARE(prompter_.shown.last(), QStringLiteral("File does not exist or has been deleted."));
    }

    void sidebarAndSettings()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        const bool before = w->sidebarVisible();
        // Toggling the sidebar writes its new state to SideBar1 under "View SideBars".
        w->action("Worksheet Formatting Sidebar")->trigger();
        QCOMPARE(w->sidebarVisible(), !before);
        QCOMPARE(SettingsFile::traylet().readBool("View SideBars", "SideBar1", before), !before);
        w->action("Tabbed Document Interface")->trigger();
        // isVisibleTo checks the tab strip relative to the frame.
        QVERIFY(frame->tabStrip()->isVisibleTo(frame.get()));
    }

    void firstSidebarFollowsItsSettingAndOffersTheFormatCommands()
    {
        // The setting is read when a window starts. The first frame is destroyed at the end of its
        // block before the setting changes.
        SettingsFile::traylet().writeBool("View SideBars", "SideBar1", false);
        {
            auto frame = start();
            QVERIFY(!active(*frame)->sidebarVisible());
        }
        SettingsFile::traylet().writeBool("View SideBars", "SideBar1", true);
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        QVERIFY(w->sidebarVisible());
        QVERIFY(w->action("Worksheet Formatting Sidebar")->isChecked());
        auto *sidebar = w->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
        QVERIFY(sidebar);
        QCOMPARE(sidebar->currentIndex(), 0);
        QStringList offered;
        for (auto *b : sidebar->widget(0)->findChildren<QToolButton *>())
            offered << (b->defaultAction() ? b->defaultAction()->text() : b->text());
        QStringList formatCommands;
        for (QAction *a : w->leadingMenus().at(4)->actions())
            if (!a->isSeparator() && a->isVisible())
                formatCommands << (a->menu() ? a->menu()->title().remove(u'&') : a->text());
        QVERIFY(!formatCommands.isEmpty());
        QCOMPARE(offered, formatCommands);
    }

    // The window fits its frame on common screens: the status panels give
    // way (their texts stay whole), and the frame scrolls nothing.
    void statusPanelsFitTheWindow_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("1366 pixels") << 1366;
        QTest::newRow("1600 pixels") << 1600;
        // 900 pixels is narrower than common screens.
        QTest::newRow("narrow frame") << 900;
    }
    void statusPanelsFitTheWindow()
    {
        QFETCH(int, width);
        auto frame = start();
        frame->resize(width, 700);
        TWorkbookForm *w = active(*frame);
        // B2 to KN400 is the longest status text here: 399 × 299 = 119301 cells.
        w->book().SelectRange(2, 2, 400, 300);
        w->updateSelectionStatus();
        // The short wait lets the layout follow the resize before the sizes are read.
        QTest::qWait(50);
        auto *mdi = frame->findChild<QMdiArea *>();
        QVERIFY(mdi);
        // QTRY_VERIFY repeats until the window fits inside the MDI area's viewport.
        QTRY_VERIFY(w->width() <= mdi->viewport()->width());
        QVERIFY(!mdi->horizontalScrollBar()->isVisible());
        const QList<QLabel *> panels = w->findChild<QWidget *>("StatusBar1")->findChildren<QLabel *>();
        // The status bar has twelve panels, matching the indices 0 to 11 read through statusText.
        QCOMPARE(panels.size(), 12);
        for (QLabel *panel : panels)
            QVERIFY(panel->geometry().right() < w->width());
        // The long text is shown whole while the panels still fit.
        QCOMPARE(w->statusText(10), QStringLiteral("Rows: 399  Cols: 299  Cells: 119301"));
    }

    void helpWebPages()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        QAction *updates = w->action("Check for Updates..."), *online = w->action("Tabulon Online Edition...");
        QVERIFY(updates->isEnabled());
        QVERIFY(online->isEnabled());
        // Earlier launches are cleared, so only these two triggers are counted.
        launcher_.addresses.clear();
        updates->trigger();
        online->trigger();
        QCOMPARE(launcher_.addresses, QStringList({"https://orvane.example.org/updates/", "https://orvane.example.org/online/tabulon/"}));
        // The addresses are settings; anything but a web page is refused.
        SettingsFile::traylet().writeString("Web Addresses", "Updates", "http://updates.example.com/tabulon");
        SettingsFile::traylet().writeString("Web Addresses", "Tabulon Online", "file:///etc/passwd");
        updates->trigger();
        online->trigger();
        // Only the http address was added, making three launches in all.
        QCOMPARE(launcher_.addresses.size(), 3);
        QCOMPARE(launcher_.addresses.last(), QStringLiteral("http://updates.example.com/tabulon"));
        // The refusal quotes the address it rejected.
        QCOMPARE(prompter_.shown.last(), QStringLiteral("\"file:///etc/passwd\" is not a web address."));
    }

    void ctrlWIsNormalView()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        w->setZoom(150);
        w->editor()->setFocus();
        // Ctrl+W goes to the focused widget, as a user's key press would.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w->editor(), Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(w->zoom(), 100);
        QCOMPARE(w->editor()->ViewScale(), 100);
        // A deferred close would run during this processing, so the count after it shows the
        // window stayed.
        QApplication::processEvents();
        QCOMPARE(frame->documentCount(), 1); // the window did not close
    }

    void circularReferenceWarnsOncePerCycle()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        // The cycle may be reported from A1 or from B1, so the expression accepts either cell.
        const QRegularExpression warning(QStringLiteral(
            "^Circular reference: the formula in Sheet1!(A1|B1) depends on its own result, directly or through other "
            "cells\\. The cells of the cycle show #REF! until it is broken\\.$"));
        // Counts the recorded messages that match the warning exactly, ignoring any others.
        const auto warnings = [&] {
            int n = 0;
            for (const QString &text : prompter_.shown)
                n += warning.match(text).hasMatch();
            return n;
        };
        w->book().setCellEntryAt(1, 1, QStringLiteral("=B1+1"));
        w->book().setCellEntryAt(1, 2, QStringLiteral("=A1+1"));
        // The warning may arrive only after events are handled, so the count is retried until it
        // reaches 1.
        QTRY_COMPARE(warnings(), 1);
        w->book().setCellEntryAt(1, 3, QStringLiteral("5"));
        w->book().setCellEntryAt(1, 1, QStringLiteral("=B1+2")); // the same cycle
        // The short wait gives a late warning time to arrive before the count is checked.
        // Rewriting A1 as =B1+2 keeps the A1–B1 cycle, so no second warning appears.
        QTest::qWait(20);
        QCOMPARE(prompter_.shown.size(), 1);
        w->book().setCellEntryAt(1, 1, QStringLiteral("1")); // broken
        QTest::qWait(20);
        // Breaking the cycle with a number and then making it again counts as a new cycle and
        // gives a second warning.
        w->book().setCellEntryAt(1, 1, QStringLiteral("=B1")); // and made again
        QTRY_COMPARE(warnings(), 2);
        QCOMPARE(prompter_.shown.size(), 2);
    }

    // Print runs through the workbook's shared pages and the one print path:
    // the PDF it writes holds the cells, on the paper Printer setup chose.
    void printCommandPrintsTheSheetsPages()
    {
        // The print dialog sends output to a PDF file and chooses the selection or all pages. The
        // setup dialog chooses Letter paper.
        struct PdfDialogs : PrintDialogs {
            QString file;
            bool print(QPrinter &printer, bool selection, QWidget *) override
            {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(file);
                printer.setPrintRange(selection ? QPrinter::Selection : QPrinter::AllPages);
                return true;
            }
            bool setup(QPrinter &printer, QWidget *) override
            {
                printer.setPageSize(QPageSize(QPageSize::Letter));
                return true;
            }
        } dialogs;
        dialogs.file = folder_->filePath("sheet.pdf");
        PrintDialogs::install(&dialogs);
        // The printer session is forgotten here and again at the end of the test.
        PrinterSession::forget();
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        auto &book = w->book();
        // 120 rows of "Item n" with n × 7, so row 120 holds 840.
        for (int r = 1; r <= 120; ++r) {
            book.setCellEntryAt(r, 1, QStringLiteral("Item %1").arg(r));
            book.setCellEntryAt(r, 2, QString::number(r * 7));
        }
        w->action(QStringLiteral("Print..."))->trigger();
        const int pages = PdfProbe::pageCount(dialogs.file);
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
        const QString text = PdfProbe::text(dialogs.file);
        // The trailing space keeps "Item 10" or "Item 120" from satisfying the check for row 1.
        QVERIFY(text.contains(QStringLiteral("Item 1 ")));
        QVERIFY(text.contains(QStringLiteral("Item 120")));
        QVERIFY(text.contains(QStringLiteral("840")));
        // pdfinfo gives the page size in points: 595 × 842 is A4, before Printer setup has run.
        QCOMPARE(PdfProbe::run(QStringLiteral("pdfinfo"), {dialogs.file}).contains(QStringLiteral("595 x 842")), true);

        w->action(QStringLiteral("Printer setup..."))->trigger();
        // The old PDF is removed so the next check reads only the second print. Its 612 × 792
        // points is Letter, from the setup.
        QFile::remove(dialogs.file);
        w->action(QStringLiteral("Print..."))->trigger();
        QCOMPARE(PdfProbe::run(QStringLiteral("pdfinfo"), {dialogs.file}).contains(QStringLiteral("612 x 792")), true);
        QCOMPARE(prompter_.shown, QStringList());
        PrintDialogs::install(nullptr);
        PrinterSession::forget();
    }

    void printingFollowsPageSetup()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        auto &book = w->book();
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 2; ++c)
                book.setCellEntryAt(r, c, QString::number(r * c));
        const QString path = folder_->filePath("budget.vts");
        prompter_.files.enqueue(ScriptedPrompter::FileChoice{path, 1});
        QVERIFY(w->saveAs());
        book.print().PrintLeftMargin = 1.5;
        book.print().PrintTopMargin = 0.5;
        book.print().PrintRightMargin = 0.5;
        book.print().PrintHCenter = true;
        book.print().PrintVCenter = false;

        QPrinter printer(QPrinter::HighResolution);
        // The printer is prepared from the workbook's page setup and its saved path.
        WorkbookPrinter::preparePrinter(printer, book);
        // The job (and a print-to-file suggestion built from it) carries no folder.
        QCOMPARE(printer.docName(), QStringLiteral("budget"));
        const QString pdf = folder_->filePath("budget.pdf");
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // Prints rows 1 to 3 and columns 1 to 2 and returns either an error text or one rectangle
        // per page printed.
        const auto placed = WorkbookPrinter::printRange(book, printer, 1, 1, 3, 2);
        QVERIFY(placed.ok());
        QCOMPARE(placed->size(), 1);
        const double dpi = printer.resolution();
        const QRect block = placed->front();
        // Two default columns (961 twips each), centred between 1.5" and 0.5" on A4 (8.27").
        const double paperWidth = printer.pageLayout().fullRectPixels(printer.resolution()).width();
        // The block's width converts the two columns' twips to pixels at 1440 twips per inch. At
        // 1200 dpi, for example, that is 2 × 961 × 1200 / 1440 ≈ 1601.7 pixels.
        const double blockWidth = 2 * 961 * dpi / 1440;
        // The left edge is the left margin plus half the space the block leaves between the
        // margins. On A4 that is 1.5 + (8.27 − 2.0 − 1.335) / 2 ≈ 3.97 inches, allowing one pixel
        // for rounding.
        QVERIFY(std::abs(block.left() - (1.5 * dpi + (paperWidth - 2.0 * dpi - blockWidth) / 2)) <= 1);
        // With vertical centring off, the block starts at the 0.5-inch top margin.
        QVERIFY(std::abs(block.top() - 0.5 * dpi) <= 1);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A PDF file begins with "%PDF-".
        QVERIFY(file.read(5) == "%PDF-");
        // Without centring the block sits at the margins' corner.
        book.print().PrintHCenter = false;
        // Without horizontal centring the block starts at the 1.5-inch left margin.
        const auto plain = WorkbookPrinter::printRange(book, printer, 1, 1, 3, 2);
        QVERIFY(plain.ok());
        QVERIFY(std::abs(plain->front().left() - 1.5 * dpi) <= 1);
        // Margins that leave no room are refused with a message.
        book.print().PrintLeftMargin = book.print().PrintRightMargin = 5;
        // Margins of 5 inches on each side need 10 inches, more than A4's 8.27, so printing is
        // refused with this text.
        const auto refused = WorkbookPrinter::printRange(book, printer, 1, 1, 3, 2);
        QCOMPARE(refused.error(), QStringLiteral("The page leaves no room to print on."));
    }
};

QTEST_MAIN(TestTabulonWindow)
#include "tst_tabulonwindow.moc"
