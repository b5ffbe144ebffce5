// Tabulon's suite dialog commands end to end, offscreen: a phrase and a
// character go into the current cell (undoably), a template opens as a new
// workbook, and the selector lists the workbooks.
#include "CharacterMapDialog.h"
#include "CustomTextDialog.h"
#include "FormSelector.h"
#include "GridBook.h"
#include "GridView.h"
#include "DrawingObjects.h"
#include "OptionsRecord.h"
#include "ProgramFolder.h"
#include "RecordingLauncher.h"
#include "ScannerDialog.h"
#include "ScriptedPrompter.h"
#include "SuiteDialogs.h"
#include "TWorkbookForm.h"
#include "TabulonFrame.h"
#include "TemplateLibraryDialog.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using tabulon::TabulonFrame;
using tabulon::TWorkbookForm;

// Drives the spreadsheet frame's dialog commands offscreen: SuiteDialogs::setModalRunner installs
// a lambda that receives each modal dialog, clicks inside it, and returns the result the command
// then acts on. init gives every test a fresh temporary program folder as ProgramFolder's
// override, a reset ScriptedPrompter and a default options file, so the data files written with
// put are the ones the dialogs read. start builds a shown frame around the shared prompter_ and
// launcher_ and waits for its first workbook. cleanup clears the runner and the override so
// neither carries into the next test.
class TestTabulonSuiteDialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> folder_;
    // Shared by every frame that start builds; init assigns a fresh one so queued answers, file
    // choices and recorded messages never carry over between tests.
    ScriptedPrompter prompter_;
    // Passed to each frame next to the prompter; init does not reset it.
    RecordingLauncher launcher_;

    std::unique_ptr<TabulonFrame> start()
    {
        auto frame = std::make_unique<TabulonFrame>(prompter_, launcher_);
        frame->setWindowState(Qt::WindowNoState);
        frame->resize(1200, 800);
        frame->show();
        QApplication::setActiveWindow(frame.get());
        // Waits up to five seconds for a workbook so active() has one to return; on timeout it
        // only warns and still returns the frame, and the test's own checks then fail.
        if (!QTest::qWaitFor([&] { return frame->documentCount() >= 1; }, 5000))
            qWarning("the workbook window did not appear");
        return frame;
    }
    // static_cast does no check, so callers rely on the active document being a TWorkbookForm.
    static TWorkbookForm *active(TabulonFrame &frame) { return static_cast<TWorkbookForm *>(frame.activeDocument()); }
    // Writes into the per-test program folder and returns the path; if the open fails nothing is
    // written, but the path is still returned.
    QString put(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder_->filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
        return path;
    }

    // Lives as long as the test object, so the folder that SANE_CONFIG_DIR points at stays in
    // place for every test.
    QTemporaryDir saneConfig_;

private slots:
    void initTestCase()
    {
        // SANE's own test device, so a machine without a scanner still scans.
        QFile dll(saneConfig_.filePath("dll.conf"));
        QVERIFY(dll.open(QIODevice::WriteOnly));
        dll.write("test\n");
        dll.close();
        // Set once in initTestCase, before any frame is started, so it is in the environment when
        // the scanner test runs.
        qputenv("SANE_CONFIG_DIR", saneConfig_.path().toLocal8Bit());
    }

    void init()
    {
        // Qt's test mode moves standard locations into test folders, so user settings are neither
        // read nor changed.
        QStandardPaths::setTestModeEnabled(true);
        folder_ = std::make_unique<QTemporaryDir>();
        ProgramFolder::setOverride(folder_->path());
        prompter_ = ScriptedPrompter();
        // Each test starts from the default options, whatever an earlier test may have saved.
        OptionsRecord::write(ProgramFolder::file(TabulonOptions::fileName()), OptionsRecord::encode(OptionsRecord::defaultTabulon()));
    }
    void cleanup()
    {
        // An empty runner removes the hook.
        SuiteDialogs::setModalRunner({});
        ProgramFolder::setOverride({});
    }

    void phraseAndCharacterGoIntoTheCurrentCell()
    {
        put("TabulonTextPhrasesList.dat", "=SUM(A1:A3)\r\nTotal\r\n");
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        QString phraseTitle;
        SuiteDialogs::setModalRunner([&](QDialog &dialog) {
            if (auto *phrases = qobject_cast<TfrmCustomText *>(&dialog)) {
                phraseTitle = phrases->windowTitle();
                // Row 1 is the second line of the phrases file, "Total"; row 0 is the formula.
                phrases->list()->setCurrentRow(1);
                phrases->insertTextClick();
            } else if (auto *map = qobject_cast<TfrmCharacterMap *>(&dialog)) {
                map->selectCell(6, 8); // code 128, the euro sign
                map->insertClick();
            }
            // After the insert click the dialog has set its own result, and that value is passed
            // back.
            return dialog.result();
        });
        w->book().PlaceActiveCell(2, 2);
        w->action(QStringLiteral("Custom Text and Phrases..."))->trigger();
        QCOMPARE(phraseTitle, QStringLiteral("Custom Text - Phrases - Formula"));
        QCOMPARE(w->book().CellTextAt(2, 2), QStringLiteral("Total"));
        // The cell is empty again after one undo, so the insert was a single undoable step.
        w->undo();
        QCOMPARE(w->book().CellTextAt(2, 2), QString());

        w->book().PlaceActiveCell(3, 1);
        w->action(QStringLiteral("From Character Map..."))->trigger();
        QCOMPARE(w->book().CellTextAt(3, 1), QString::fromUtf8("€"));
        // Neither insert may raise a message through the prompter.
        QVERIFY(prompter_.shown.isEmpty());
    }

    void scannedPictureBecomesAnObjectOfTheSheet()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        SuiteDialogs::setModalRunner([](QDialog &dialog) {
            // Not null-checked: the scanner is the only modal dialog this command is expected to
            // open.
            auto *scanner = qobject_cast<TScanPage *>(&dialog);
            scanner->setDevice(QStringLiteral("test:0"));
            scanner->setScanOptions({{"mode", "Color"}, {"resolution", 50}});
            scanner->startCaptureClick();
            scanner->closeClick();
            return scanner->result();
        });
        // Consumed by the question the command asks before it scans.
        prompter_.answers.enqueue(Prompter::Answer::Yes); // the scanner is switched on
        QAction *scan = nullptr;
        // Found by its text among all child actions; if several match, the last one wins.
        for (QAction *a : w->findChildren<QAction *>())
            if (a->text() == QLatin1String("Picture from Digital Source..."))
                scan = a;
        QVERIFY(scan);
        scan->trigger();
        const auto &objects = orvane::engine::sheetObjects(w->book());
        QCOMPARE(objects.size(), 1);
        QCOMPARE(objects.at(0).kind, orvane::engine::ObjectKind::Picture);
        QVERIFY(!objects.at(0).picture.isNull());
        // Undo removes the picture, leaving the sheet with no objects.
        w->undo();
        QCOMPARE(orvane::engine::sheetObjects(w->book()).size(), 0);
    }

    void templateOpensAsANewWorkbook()
    {
        auto frame = start();
        TWorkbookForm *first = active(*frame);
        first->book().setCellTextAt(1, 1, QStringLiteral("Budget"));
        QDir(folder_->path()).mkdir("Templates");
        const QString path = folder_->filePath("Templates/Budget.tbt");
        // Saves the first workbook's cell as the template file that the library will list.
        QVERIFY(first->saveUnder(path));
        // A catalog with a single category, "Office".
        put("TabulonCatelog.dat", "Office\r\n");
        // Answers the file dialog that addExistingTemplates opens.
        prompter_.files.enqueue(Prompter::FileChoice{path, 1});
        QString filter;
        SuiteDialogs::setModalRunner([&](QDialog &dialog) {
            if (auto *library = qobject_cast<TfrmTemplateLibrary *>(&dialog)) {
                library->addExistingTemplates();
                // Kept so the filter shown in that file dialog can be checked after the command
                // returns.
                filter = prompter_.fileDialogs.value(0).filters;
                library->templateList()->setCurrentRow(0);
                library->openClick();
            }
            return dialog.result();
        });
        first->action(QStringLiteral("Templates..."))->trigger();
        QCOMPARE(filter, QStringLiteral("Tabulon Spreadsheet Template (*.tbt)|*.tbt"));
        QCOMPARE(frame->documentCount(), 2);
        TWorkbookForm *opened = active(*frame);
        QVERIFY(opened != first);
        // The new workbook is Untitled rather than taking the template's path, yet it carries the
        // template's content.
        QCOMPARE(opened->documentName(), QStringLiteral("Untitled"));
        QCOMPARE(opened->book().CellTextAt(1, 1), QStringLiteral("Budget"));
        QCOMPARE(frame->tabStrip()->tabText(frame->tabStrip()->currentIndex()), QStringLiteral("New Workbook"));

        // Several selected: Tabulon opens exactly one.
        prompter_.shown.clear();
        SuiteDialogs::setModalRunner([&](QDialog &dialog) {
            if (auto *library = qobject_cast<TfrmTemplateLibrary *>(&dialog)) {
                // The first choice was used up by the first run, so this runner queues its own
                // before adding again.
                prompter_.files.enqueue(Prompter::FileChoice{path, 1});
                library->addExistingTemplates();
                library->templateList()->selectAll();
                library->openClick();
                library->closeLibrary();
            }
            return dialog.result();
        });
        opened->action(QStringLiteral("Templates..."))->trigger();
        // Selecting every row gets this one refusal and no other message.
        QCOMPARE(prompter_.shown, QStringList({"Please select only one document to open."}));
        // Still two documents: nothing opened on the refused attempt.
        QCOMPARE(frame->documentCount(), 2);
    }

    void selectorListsTheWorkbooks()
    {
        auto frame = start();
        QString caption;
        int pictures = 0;
        SuiteDialogs::setModalRunner([&](QDialog &dialog) {
            auto *selector = qobject_cast<TFormSelectorForm *>(&dialog);
            caption = selector->windowTitle();
            pictures = selector->pictures().size();
            // Rejecting without a click means no window is switched to.
            return int(QDialog::Rejected);
        });
        // Looked up by object name on the active workbook's form.
        QToolButton *button = active(*frame)->findChild<QToolButton *>(QStringLiteral("Switch Windows..."));
        QVERIFY(button);
        button->click();
        QCOMPARE(caption, QStringLiteral("  Tabulon Spreadsheet - Open Documents"));
        // One workbook is open, so the selector shows one picture.
        QCOMPARE(pictures, 1);
    }
};

// Widgets are used, so the full GUI application main is needed.
QTEST_MAIN(TestTabulonSuiteDialogs)
#include "tst_tabulonsuitedialogs.moc"
