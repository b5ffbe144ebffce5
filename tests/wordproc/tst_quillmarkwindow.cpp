// The word processor's frame and document windows, offscreen, with a
// scripted prompter answering every question.
#include "QuillmarkFixture.h"
#include "SettingsFile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMdiArea>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

namespace {
const QString kNotFound = QStringLiteral("File [QmkOptions.bin] Not Found");
}

class TestQuillmarkWindow : public QObject {
    Q_OBJECT

    QuillmarkFixture fx_;
    // This reference binds to the fixture's prompter. It relies on fx_ being declared above it, so
    // that the fixture is built first.
    ScriptedPrompter &prompter_ = fx_.prompter;

    // By default the frame starts with no file arguments on a 1920 by 1080 screen.
    std::unique_ptr<QuillmarkFrame> startFrame(QStringList arguments = {}, QSize screen = QSize(1920, 1080))
    {
        return fx_.start(std::move(arguments), screen);
    }
    TEditForm *active(QuillmarkFrame &frame) { return QuillmarkFixture::active(frame); }
    void type(TEditForm *window, const QString &text) { QuillmarkFixture::type(window, text); }

private slots:
    // A fresh fixture for each test, so prompter answers and messages do not carry over.
    void init() { fx_.reset(); }

    void cleanup()
    {
        ProgramFolder::setOverride({});
    }

    // At startup there is one document: its name is "Untitled" while its tab reads "New Document".
    // Status fields 6, 7 and 5 show the document count, the zoom and the insert mode.
    void startsWithOneUntitledDocument()
    {
        auto frame = startFrame();
        QCOMPARE(frame->documentCount(), 1);
        TEditForm *w = active(*frame);
        QVERIFY(w);
        QCOMPARE(w->documentName(), QStringLiteral("Untitled"));
        QCOMPARE(frame->tabStrip()->tabText(0), QStringLiteral("New Document"));
        QCOMPARE(w->statusText(6), QStringLiteral("1 Document(s) Open"));
        QCOMPARE(w->statusText(7), QStringLiteral("Zoom Factor: 100% - Minimum"));
        QCOMPARE(w->statusText(5), QStringLiteral("INSERT"));
        QVERIFY(prompter_.shown.isEmpty());
        // The document's menus are merged around the frame's Window menu.
        QStringList titles;
        for (QAction *a : frame->menuBar()->actions())
            titles << a->text();
        // The document's menus are placed before and after the frame's "&Window" menu, which ends
        // up second to last, before "&Help".
        QCOMPARE(titles, (QStringList{"&File", "&Edit", "View", "&Insert", "F&ormat", "&Tools", "&Window", "&Help"}));
    }

    // A path that does not exist is treated as no argument. The frame opens an untitled document,
    // and the prompter shows nothing.
    void missingFileArgumentIsNoArgument()
    {
        auto frame = startFrame({fx_.path("nothing-here.rtf")});
        QCOMPARE(frame->documentCount(), 1);
        QCOMPARE(active(*frame)->documentName(), QStringLiteral("Untitled"));
        QVERIFY(prompter_.shown.isEmpty());
    }

    void fileArgumentIsOpened()
    {
        const QString path = fx_.path("notes.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file is written with CRLF line ends, and the editor's text must still start with the
        // first line.
        f.write("first line\r\nsecond line\r\n");
        f.close();
        auto frame = startFrame({path});
        TEditForm *w = active(*frame);
        // The document name is the full path, while the tab shows only the file name.
        QCOMPARE(w->documentName(), path);
        QCOMPARE(frame->tabStrip()->tabText(0), QStringLiteral("notes.txt"));
        QVERIFY(w->editor()->toPlainText().startsWith("first line"));
        QCOMPARE(w->statusText(1), QString()); // not modified
    }

    void typingUpdatesUndoCaptionsAndStatus()
    {
        auto frame = startFrame();
        TEditForm *w = active(*frame);
        type(w, "Hello world");
        QCOMPARE(w->editor()->toPlainText(), QStringLiteral("Hello world"));
        QCOMPARE(w->action("Undo")->text(), QStringLiteral("&Undo typing"));
        QCOMPARE(w->statusText(1), QStringLiteral("Modified"));
        QCOMPARE(w->statusText(8), QStringLiteral("Words: 2"));
        QCOMPARE(w->statusText(9), QStringLiteral("Characters: 11"));
        QCOMPARE(w->statusText(0), QStringLiteral("Line:   1  Col:  12"));

        QApplication::clipboard()->setText(QStringLiteral(" again"));
        w->action("Paste")->trigger();
        QCOMPARE(w->action("Undo")->text(), QStringLiteral("&Undo paste"));
        // Backspace removes the last character of the pasted " again", which is why the undo
        // caption becomes "delete".
        QTest::keyClick(w->editor()->viewport(), Qt::Key_Backspace);
        QCOMPARE(w->action("Undo")->text(), QStringLiteral("&Undo delete"));
        w->action("Select All")->trigger();
        w->action("Cut")->trigger();
        QCOMPARE(w->action("Undo")->text(), QStringLiteral("&Undo cut"));
        // Undoing the cut brings back the text as it was after the backspace, "Hello world agai",
        // and Redo is then named after the cut.
        w->action("Undo")->trigger();
        QCOMPARE(w->editor()->toPlainText(), QStringLiteral("Hello world agai"));
        QCOMPARE(w->action("Redo")->text(), QStringLiteral("&Redo cut"));
        QVERIFY(w->action("Redo")->isEnabled());
    }

    // After undoing the only edit, nothing is left to undo, but Redo still carries the step's
    // name. Redoing restores the text and the Undo caption.
    void undoingTheOnlyStepNamesItsRedo()
    {
        auto frame = startFrame();
        TEditForm *w = active(*frame);
        type(w, "abc");
        w->action("Undo")->trigger();
        QCOMPARE(w->editor()->toPlainText(), QString());
        QCOMPARE(w->action("Redo")->text(), QStringLiteral("&Redo typing"));
        w->action("Redo")->trigger();
        QCOMPARE(w->editor()->toPlainText(), QStringLiteral("abc"));
        QCOMPARE(w->action("Undo")->text(), QStringLiteral("&Undo typing"));
    }

    void insertKeyTogglesOverwrite()
    {
        auto frame = startFrame();
        TEditForm *w = active(*frame);
        type(w, "abc");
        QTextCursor c = w->editor()->textCursor();
        c.setPosition(0);
        w->editor()->setTextCursor(c);
        // Insert switches the editor into overwrite mode, so typing "X" at position 0 replaces "a"
        // and does not push it right.
        QTest::keyClick(w->editor()->viewport(), Qt::Key_Insert);
        QCOMPARE(w->statusText(5), QStringLiteral("OVERWRITE"));
        type(w, "X");
        QCOMPARE(w->editor()->toPlainText(), QStringLiteral("Xbc"));
    }

    void closePromptAnswers()
    {
        auto frame = startFrame();
        TEditForm *w = active(*frame);
        type(w, "draft");

        prompter_.answers.enqueue(ScriptedPrompter::Answer::Cancel);
        w->action("Close")->trigger();
        // Events are processed so that a close finished through the event loop would already have
        // happened before the count is checked.
        QApplication::processEvents();
        QCOMPARE(frame->documentCount(), 1);
        QCOMPARE(prompter_.shown.last(), QStringLiteral("Do you want to save changes to \"Untitled\"?"));

        // Yes, but the Save As dialog is cancelled: the window stays open.
        prompter_.answers.enqueue(ScriptedPrompter::Answer::Yes);
        w->action("Close")->trigger();
        QApplication::processEvents();
        QCOMPARE(frame->documentCount(), 1);

        // Yes and a file name: saved, then closed.
        const QString path = fx_.path("draft.txt");
        prompter_.answers.enqueue(ScriptedPrompter::Answer::Yes);
        // This supplies the Save As answer with the path and a filter index of 6.
        prompter_.files.enqueue(ScriptedPrompter::FileChoice{path, 6});
        w->action("Close")->trigger();
        // The close may finish later through the event loop, so QTRY_COMPARE waits for the count
        // to reach zero.
        QTRY_COMPARE(frame->documentCount(), 0);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().contains("draft"));
        // The file dialog that was shown must have been opened with filter index 1.
        QCOMPARE(prompter_.fileDialogs.last().filterIndex, 1);
    }

    void closeWithoutSavingAndUnmodified()
    {
        auto frame = startFrame();
        frame->newAction()->trigger();
        QTRY_COMPARE(frame->documentCount(), 2);
        TEditForm *w = active(*frame);
        type(w, "throw away");
        // "No" discards the changes and closes the window without saving.
        prompter_.answers.enqueue(ScriptedPrompter::Answer::No);
        w->action("Close")->trigger();
        QTRY_COMPARE(frame->documentCount(), 1);
        // The number of messages is recorded here so the next close can be shown to have added
        // none.
        const int asked = int(prompter_.shown.size());
        active(*frame)->action("Close")->trigger(); // unmodified: nothing asked
        QTRY_COMPARE(frame->documentCount(), 0);
        QCOMPARE(int(prompter_.shown.size()), asked);
        QStringList titles;
        for (QAction *a : frame->menuBar()->actions())
            titles << a->text();
        // With no documents open, only the frame's own "&File" and "&Window" menus remain.
        QCOMPARE(titles, (QStringList{"&File", "&Window"}));
    }

    void flipAndStepWithThreeDocuments()
    {
        // Documents are made in the order c, b, a, so a is active last.
        auto frame = startFrame();
        TEditForm *c = active(*frame);
        frame->newAction()->trigger();
        QTRY_COMPARE(frame->documentCount(), 2);
        TEditForm *b = active(*frame);
        frame->newAction()->trigger();
        QTRY_COMPARE(frame->documentCount(), 3);
        TEditForm *a = active(*frame);
        QVERIFY(a != b && b != c);

        // Flipping switches between the two most recently active documents: a, then b, then a
        // again.
        frame->flipToLastActive();
        QCOMPARE(active(*frame), b);
        frame->flipToLastActive();
        QCOMPARE(active(*frame), a);

        // Stepping from a goes to c, then b, then back to a.
        frame->stepToNext();
        QCOMPARE(active(*frame), c);
        frame->stepToNext();
        QCOMPARE(active(*frame), b);
        frame->stepToNext();
        QCOMPARE(active(*frame), a);
        QCOMPARE(a->statusText(6), QStringLiteral("3 Document(s) Open"));

        // The tab strip follows without a second activation.
        QCOMPARE(frame->tabStrip()->currentIndex(), 2);
    }

    // With one document, flipping and stepping leave it active.
    void flipWithOneDocumentDoesNothing()
    {
        auto frame = startFrame();
        TEditForm *only = active(*frame);
        frame->flipToLastActive();
        frame->stepToNext();
        QCOMPARE(active(*frame), only);
    }

    void closeAllKeepsTheCancelledOne()
    {
        auto frame = startFrame();
        type(active(*frame), "first");
        frame->newAction()->trigger();
        QTRY_COMPARE(frame->documentCount(), 2);
        type(active(*frame), "second");
        // One of the two modified documents gets Cancel and stays open. The other gets No and is
        // closed. Both must have been asked.
        prompter_.answers.enqueue(ScriptedPrompter::Answer::Cancel);
        prompter_.answers.enqueue(ScriptedPrompter::Answer::No);
        frame->closeAllDocuments();
        QTRY_COMPARE(frame->documentCount(), 1);
        QCOMPARE(prompter_.shown.size(), 2); // both were asked
    }

    // The largest zoom depends on the screen's shape: 200% on 1920 by 1080, 150% on 1280 by 1024.
    void zoomStopsAtTheScreensMaximum_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("last");
        QTest::newRow("16:9") << QSize(1920, 1080) << "Zoom Factor: 200% - Maximum";
        QTest::newRow("5:4") << QSize(1280, 1024) << "Zoom Factor: 150% - Maximum";
    }
    void zoomStopsAtTheScreensMaximum()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, last);
        auto frame = startFrame({}, screen);
        TEditForm *w = active(*frame);
        QVERIFY(w->action("Zoom In")->isEnabled());
        // The side width is read before zooming, because after zooming back to 100% the left panel
        // must be exactly half of it.
        const int sideWidth = w->sideWidth();
        // Twelve presses are more than enough to reach the maximum on both screens. Extra presses
        // leave the zoom at the maximum.
        for (int i = 0; i < 12; ++i)
            w->action("Zoom In")->trigger();
        QCOMPARE(w->statusText(7), last);
        // Both maximums, 1.5 and 2.0, are above 1.4.
        QVERIFY(w->editor()->zoom() > 1.4);
        for (int i = 0; i < 12; ++i)
            w->action("Zoom Out")->trigger();
        QCOMPARE(w->statusText(7), QStringLiteral("Zoom Factor: 100% - Minimum"));
        QCOMPARE(w->leftPanelWidth(), sideWidth / 2);
        w->action("Zoom Out")->trigger(); // below 100 %: nothing changes
        QCOMPARE(w->statusText(7), QStringLiteral("Zoom Factor: 100% - Minimum"));
    }

    void narrowWindowDisablesZoom()
    {
        auto frame = startFrame();
        TEditForm *w = active(*frame);
        frame->findChild<QMdiArea *>();
        // The document window is taken out of its maximized state and narrowed to 900 by 600. At
        // that width Zoom In is disabled, and the panels take fixed widths of 275 and 200.
        w->parentWidget()->showNormal();
        w->parentWidget()->resize(900, 600);
        QApplication::processEvents();
        QVERIFY(!w->action("Zoom In")->isEnabled());
        QCOMPARE(w->leftPanelWidth(), 275);
        QCOMPARE(w->rightPanelWidth(), 200);
    }

    void missingOptionsRecord()
    {
        auto frame = startFrame();
        // The options record is removed after startup, so only the new document's read can fail.
        QFile::remove(ProgramFolder::file(QuillmarkOptions::fileName()));
        prompter_.shown.clear();
        frame->newAction()->trigger();
        QTRY_COMPARE(frame->documentCount(), 2);
        QVERIFY(prompter_.shown.size() >= 2);
        // The first message names the missing record, and the next is whatever text the file
        // system gave for the failed open.
        QCOMPARE(prompter_.shown.first(), kNotFound);
        QVERIFY(!prompter_.shown.at(1).isEmpty()); // the file system's own message
    }

    void layoutsAndTheirSettings()
    {
        auto frame = startFrame();
        TEditForm *w = active(*frame);
        // Each layout action writes its setting at once. Every read passes the opposite of the
        // expected value as its default, so a missing key fails the comparison.
        w->action("Full Width Outline Layout")->trigger();
        QCOMPARE(w->leftPanelWidth(), 0);
        SettingsFile settings = SettingsFile::traylet();
        QCOMPARE(settings.readBool("View Layout", "View", false), true);
        w->action("Centred Outline Layout")->trigger();
        QVERIFY(w->leftPanelWidth() > 0);
        QCOMPARE(settings.readBool("View Layout", "View", true), false);

        // Turning the side buttons off also writes "View Rulers" as false.
        w->action("Editor Side Buttons")->trigger(); // on by default: now off
        QVERIFY(!w->sideButtonsVisible());
        QCOMPARE(settings.readBool("InterFace", "View Rulers", true), false);

        w->action("Tabbed Document Interface")->trigger();
        QVERIFY(frame->tabStrip()->isVisibleTo(frame.get()));
        QCOMPARE(settings.readBool("InterFace", "Tabbed Document", false), true);
    }

    void fullHeightLayoutFromSettings()
    {
        // The setting is written before the frame starts, so the window opens in the full-height
        // layout with CoolBar1 and StatusBar1 hidden. Triggering the action again shows both and
        // writes false.
        QVERIFY(SettingsFile::traylet().writeBool("View Layout", "Screen", true).ok());
        auto frame = startFrame();
        TEditForm *w = active(*frame);
        QVERIFY(w->action("Full Height View Layout")->isChecked());
        QVERIFY(!w->findChild<QWidget *>("CoolBar1")->isVisibleTo(w));
        QVERIFY(!w->findChild<QWidget *>("StatusBar1")->isVisibleTo(w));
        w->action("Full Height View Layout")->trigger();
        QVERIFY(w->findChild<QWidget *>("CoolBar1")->isVisibleTo(w));
        QVERIFY(w->findChild<QWidget *>("StatusBar1")->isVisibleTo(w));
        QCOMPARE(SettingsFile::traylet().readBool("View Layout", "Screen", true), false);
    }

    void sideButtonTexts()
    {
        auto frame = startFrame();
        TEditForm *w = active(*frame);
        // The side button is clicked through its meta-object. The help text must start with the
        // title and underline and end with the last shortcut listed.
        w->findChild<QWidget *>("Short-Cut Keys...")->metaObject()->invokeMethod(w->findChild<QWidget *>("Short-Cut Keys..."), "click");
        QVERIFY(prompter_.shown.last().startsWith("Short-Cut keys for the Editor.\r\n^^^^^^^^^^^^^^^^^^\r\n\r\nCtrl + O"));
        QVERIFY(prompter_.shown.last().endsWith("Ctrl + Alt + A   -   Open Paragraph Alignment Window"));
    }

    // The startup options action needs the options library. Without it, the action shows a load
    // failure message and does nothing else.
    void optionsLibraryMissing()
    {
        auto frame = startFrame();
        TEditForm *w = active(*frame);
        w->action("Orvane Quillmark Startup Options...")->trigger();
        QCOMPARE(prompter_.shown.last(), QStringLiteral("Unable to load Options.DLL."));
    }
};

QTEST_MAIN(TestQuillmarkWindow)
#include "tst_quillmarkwindow.moc"
