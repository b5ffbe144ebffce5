// Quillmark's suite dialog commands end to end, offscreen: the template
// library saves the document as a template and opens it as a new one, the
// phrase, emoticon and character map dialogs paste what they give, a scan
// through SANE's test backend inserts a picture, the selector switches
// windows and the online window shows web pages only.
#include "CharacterMapDialog.h"
#include "CustomTextDialog.h"
#include "DocumentEditor.h"
#include "EmoticonDialog.h"
#include "FormSelector.h"
#include "OnlineWindow.h"
#include "OptionsRecord.h"
#include "ProgramFolder.h"
#include "QuillmarkFrame.h"
#include "RecordingLauncher.h"
#include "ScannerDialog.h"
#include "ScriptedPrompter.h"
#include "SuiteDialogs.h"
#include "TEditForm.h"
#include "TemplateLibraryDialog.h"
#include "TemplateRecord.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

// Each slot drives a real QuillmarkFrame offscreen. script() installs a runner that acts on each
// modal dialog and returns its result, so no dialog blocks. The ScriptedPrompter records every
// message in shown and answers from its inputs and answers queues.
class TestQuillmarkSuiteDialogs : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder_;
    // Holds a dll.conf that names only SANE's test backend; it lives for the whole run because
    // SANE_CONFIG_DIR keeps pointing at it.
    QTemporaryDir saneConfig_;
    ScriptedPrompter prompter_;
    RecordingLauncher launcher_;
    // The runner fills this before each step runs, so a dialog is listed even when its step
    // rejects it.
    QStringList ran_; // class names of the dialogs shown, in order

    // Writes the bytes under the per-test program folder and returns the path; if the open fails,
    // nothing is written but the path is still returned, so the check that follows reports the
    // gap.
    QString put(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder_->filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
        return path;
    }
    // Gives "<missing>" rather than an empty array when the file cannot be opened, so a comparison
    // with an empty QByteArray passes only for a file that exists and is empty.
    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Fixes the screen size and window state so layout does not depend on the test machine, then
    // waits up to 5 s for the first document window; a timeout only warns, and the test's own
    // checks fail later.
    std::unique_ptr<QuillmarkFrame> startFrame()
    {
        auto frame = std::make_unique<QuillmarkFrame>(prompter_, launcher_);
        frame->setScreenSizeForTesting(QSize(1920, 1080));
        frame->setWindowState(Qt::WindowNoState);
        frame->show();
        if (!QTest::qWaitFor([&] { return frame->documentCount() >= 1; }, 5000))
            qWarning("no document window appeared");
        return frame;
    }
    static TEditForm *active(QuillmarkFrame &frame) { return qobject_cast<TEditForm *>(frame.activeDocument()); }
    static QString text(TEditForm *w) { return w->editor()->document()->toPlainText(); }
    static bool holdsPicture(TEditForm *w) { return w->editor()->document()->toHtml().contains(QLatin1String("<img")); }

    // Each modal dialog is handed to the step for its kind instead of waiting.
    template <typename Steps>
    void script(Steps steps)
    {
        // The runner keeps a copy of steps, which often captures the test's locals by reference;
        // it stays installed for later dialogs in the same test and must be cleared in cleanup()
        // before those locals go out of scope.
        SuiteDialogs::setModalRunner([this, steps](QDialog &dialog) {
            ran_ << QString::fromLatin1(dialog.metaObject()->className());
            return steps(dialog);
        });
    }

private slots:
    // Setting SANE_CONFIG_DIR once, before any test scans, makes SANE load only the test backend
    // listed in dll.conf, so the scan test runs with no scanner attached.
    void initTestCase()
    {
        QFile dll(saneConfig_.filePath("dll.conf"));
        QVERIFY(dll.open(QIODevice::WriteOnly));
        dll.write("test\n");
        dll.close();
        qputenv("SANE_CONFIG_DIR", saneConfig_.path().toLocal8Bit());
    }

    // Test mode keeps QStandardPaths away from the user's real folders; each test gets a fresh
    // program folder, a prompter with empty queues, an empty ran_ and a default options file.
    void init()
    {
        QStandardPaths::setTestModeEnabled(true);
        folder_ = std::make_unique<QTemporaryDir>();
        ProgramFolder::setOverride(folder_->path());
        prompter_ = ScriptedPrompter();
        ran_.clear();
        // Written before any startFrame() call so the frame finds an options file when it starts;
        // the test stops here if the write reports an error.
        QVERIFY(OptionsRecord::write(ProgramFolder::file(QuillmarkOptions::fileName()),
                                     OptionsRecord::encode(OptionsRecord::defaultQuillmark(1920))).ok());
    }
    void cleanup()
    {
        // Removing the runner drops the steps and their references to the finished test's locals;
        // removing the override sends later file lookups back to the normal program folder.
        SuiteDialogs::setModalRunner({});
        ProgramFolder::setOverride({});
    }

    // Menu commands are found by caption and tool buttons by object name; each must exist and be
    // enabled on a fresh document.
    void everyCommandIsLive()
    {
        auto frame = startFrame();
        TEditForm *w = active(*frame);
        for (const char *caption : {"Templates...", "Custom Text and Phrases...", "Emotional Icon...", "From Character Map...",
                                    "Picture from Digital Source..."}) {
            QVERIFY2(w->action(QString::fromLatin1(caption)), caption);
            QVERIFY2(w->action(QString::fromLatin1(caption))->isEnabled(), caption);
        }
        for (const char *button : {"Insert Emoticon", "Insert From Digital Source", "Insert Special Characters", "Switch Windows...",
                                   "Insert Custom Text...", "Template Library..."}) {
            QToolButton *b = w->findChild<QToolButton *>(QString::fromLatin1(button));
            QVERIFY2(b && b->isEnabled(), button);
        }
    }

    void templateLibrarySavesTheDocumentAndOpensItAsNew()
    {
        auto frame = startFrame();
        TEditForm *first = active(*frame);
        first->editor()->insertText(QStringLiteral("Dear Sir"));
        // Answers the category-name prompt that addCategoryClick raises; the checks below expect
        // exactly that one prompt.
        prompter_.inputs.enqueue(QStringLiteral("Letters"));
        const QString templatePath = folder_->filePath("Templates/Memo.qmt");
        script([&](QDialog &dialog) {
            if (auto *library = qobject_cast<TfrmTemplateLibrary *>(&dialog)) {
                library->addCategoryClick();
                library->categoryList()->setCurrentRow(0);
                // addTemplateClick runs TfrmAddTemplate as a nested modal dialog, which comes back
                // through the same runner and is handled by the second branch before this one
                // continues; that is why ran_ lists the library first.
                library->addTemplateClick();
                // If the new template did not reach the list, the step rejects, so the later
                // checks fail on the missing file rather than on a wrong selection.
                if (library->templateList()->count() != 1)
                    return int(QDialog::Rejected);
                library->templateList()->setCurrentRow(0);
                library->openClick();
                return library->result();
            }
            if (auto *add = qobject_cast<TfrmAddTemplate *>(&dialog)) {
                add->currentDocument()->click();
                add->nameField()->setText(QStringLiteral("Memo"));
                add->addClick();
                return add->result();
            }
            return int(QDialog::Rejected);
        });
        first->action(QStringLiteral("Templates..."))->trigger();
        QCOMPARE(ran_, QStringList({"TfrmTemplateLibrary", "TfrmAddTemplate"}));
        QCOMPARE(prompter_.shown, QStringList({"Enter a new category name:"}));
        QVERIFY(QFileInfo::exists(templatePath));
        // The catalog holds one CR LF terminated line per category, and the template list must
        // equal a fresh encoding of the single record that links "Letters" to the saved file.
        QCOMPARE(bytesOf(ProgramFolder::file("QmkCatelog.dat")), QByteArray("Letters\r\n"));
        QCOMPARE(bytesOf(ProgramFolder::file("QmkTemplateList.dat")),
                 TemplateRecord::encode(TemplateRecord::make("Letters", templatePath).value()));
        // The template opened as a new, untitled document.
        QCOMPARE(frame->documentCount(), 2);
        TEditForm *opened = active(*frame);
        QVERIFY(opened != first);
        QCOMPARE(opened->documentName(), QStringLiteral("Untitled"));
        QCOMPARE(text(opened), QStringLiteral("Dear Sir"));
        // The tab reads "New Document" while documentName() is "Untitled".
        QCOMPARE(frame->tabStrip()->tabText(frame->tabStrip()->currentIndex()), QStringLiteral("New Document"));
    }

    void templateLibraryRefusesBadNamesAndDamagedLists()
    {
        auto frame = startFrame();
        // Written after the frame starts but before the library opens, so the library reads a
        // catalog with one category.
        put("QmkCatelog.dat", "Letters\r\n");
        // A name that leaves the templates folder saves nothing.
        script([&](QDialog &dialog) {
            if (auto *library = qobject_cast<TfrmTemplateLibrary *>(&dialog)) {
                // The name is passed straight to addCurrentDocument and climbs out of the
                // templates folder; the library must refuse it with the prompt checked below.
                library->addCurrentDocument(QStringLiteral("../../outside"));
                library->closeLibrary();
                return library->result();
            }
            return int(QDialog::Rejected);
        });
        active(*frame)->action(QStringLiteral("Templates..."))->trigger();
        QCOMPARE(prompter_.shown,
                 QStringList({"A template name may not hold \"/\", \"\\\" or \"..\"; please choose another name."}));
        QVERIFY(!QFileInfo::exists(folder_->filePath("outside.qmt")));
        // Expects an existing, empty list file, since bytesOf gives "<missing>" for an absent one.
        QCOMPARE(bytesOf(ProgramFolder::file("QmkTemplateList.dat")), QByteArray());

        // A list cut short: the library does not open and the file stays as it was.
        prompter_.shown.clear();
        ran_.clear();
        // The first 200 bytes of a valid encoding form a list that is cut short; the path inside
        // the record is never opened.
        const QByteArray damaged = TemplateRecord::encode(TemplateRecord::make("Letters", "/t/a.qmt").value()).left(200);
        put("QmkTemplateList.dat", damaged);
        active(*frame)->action(QStringLiteral("Templates..."))->trigger();
        // ran_ stays empty because the library refuses to open before any dialog reaches the
        // runner, leaving one message that names the damage.
        QVERIFY(ran_.isEmpty());
        QCOMPARE(prompter_.shown.size(), 1);
        QVERIFY(prompter_.shown.first().contains("is damaged and was not read"));
        QCOMPARE(bytesOf(ProgramFolder::file("QmkTemplateList.dat")), damaged);
    }

    void phrasesArePastedAndWrittenAtExit()
    {
        // Two CR LF terminated phrases are seeded before the frame starts.
        put("QmkTextPhrasesList.dat", "Kind regards\r\nYours faithfully\r\n");
        {
            // The enclosing braces bound the frame's life: destroying it stands for the program
            // ending, which is when the phrase list is written.
            auto frame = startFrame();
            TEditForm *w = active(*frame);
            script([&](QDialog &dialog) {
                auto *phrases = qobject_cast<TfrmCustomText *>(&dialog);
                if (!phrases)
                    return int(QDialog::Rejected);
                phrases->field()->setText(QStringLiteral("P.S."));
                phrases->addClick();
                // Row 1 is the second seeded phrase, and the added "P.S." goes after it, so the
                // pasted text is "Yours faithfully".
                phrases->list()->setCurrentRow(1);
                phrases->insertTextClick();
                return phrases->result();
            });
            w->action(QStringLiteral("Custom Text and Phrases..."))->trigger();
            QCOMPARE(text(w), QStringLiteral("Yours faithfully"));
            QVERIFY(prompter_.shown.isEmpty());
            // Nothing reaches the file until the program ends.
            QCOMPARE(bytesOf(ProgramFolder::file("QmkTextPhrasesList.dat")), QByteArray("Kind regards\r\nYours faithfully\r\n"));
        }
        // Once the frame is gone, the file holds the old lines plus the added phrase, each ending
        // in CR LF.
        QCOMPARE(bytesOf(ProgramFolder::file("QmkTextPhrasesList.dat")), QByteArray("Kind regards\r\nYours faithfully\r\nP.S.\r\n"));
    }

    void missingPhraseFileIsSaidAndAnUnreadableOneKept()
    {
        // A folder at the phrase file's path makes the file unreadable without removing it.
        QVERIFY(QDir(folder_->path()).mkdir("QmkTextPhrasesList.dat"));
        {
            auto frame = startFrame();
            script([](QDialog &dialog) {
                auto *phrases = qobject_cast<TfrmCustomText *>(&dialog);
                phrases->field()->setText(QStringLiteral("typed"));
                phrases->addClick();
                return int(QDialog::Rejected);
            });
            active(*frame)->action(QStringLiteral("Custom Text and Phrases..."))->trigger();
            // The message appears when the dialog opens; nothing is pasted because the step
            // rejects.
            QCOMPARE(prompter_.shown.value(0), QStringLiteral("Phrases Dialog List is empty or not found"));
            QVERIFY(text(active(*frame)).isEmpty());
            // Cleared so the count taken after the frame closes holds only messages from shutdown.
            prompter_.shown.clear();
        }
        // Shutdown leaves the folder in place and says so once, rather than writing the added
        // phrase over it.
        QVERIFY(QFileInfo(ProgramFolder::file("QmkTextPhrasesList.dat")).isDir());
        QCOMPARE(prompter_.shown.size(), 1); // the refusal to write over it
    }

    void emoticonsAndDividersArePasted()
    {
        auto frame = startFrame();
        TEditForm *w = active(*frame);
        // tag is captured by reference, so changing it later steers the same installed runner when
        // the toolbar button is clicked.
        int tag = 2;
        script([&](QDialog &dialog) {
            qobject_cast<TfrmEmoticons *>(&dialog)->choose(tag);
            return dialog.result();
        });
        w->action(QStringLiteral("Emotional Icon..."))->trigger();
        // Tag 2 is a picture, detected as an <img> element in the document's HTML.
        QVERIFY(holdsPicture(w));
        tag = 34;
        // Tag 34 is a divider of 65 bullet characters (U+2022), appended as text.
        w->findChild<QToolButton *>(QStringLiteral("Insert Emoticon"))->click();
        QVERIFY(text(w).endsWith(QString(65, QChar(0x2022))));
        // Closing without a choice pastes nothing.
        const QString before = text(w);
        // Replaces the runner with one that rejects every dialog.
        script([](QDialog &) { return int(QDialog::Rejected); });
        w->action(QStringLiteral("Emotional Icon..."))->trigger();
        QCOMPARE(text(w), before);
    }

    void characterMapPastesInTheMapsFont()
    {
        auto frame = startFrame();
        TEditForm *w = active(*frame);
        QString label;
        script([&](QDialog &dialog) {
            auto *map = qobject_cast<TfrmCharacterMap *>(&dialog);
            map->setMapFont(QStringLiteral("DejaVu Serif"));
            // Row 3, column 5 holds code 65, shown as "ALT + 065" and pasted as "A".
            map->selectCell(3, 5);
            label = map->codeLabel();
            map->insertClick();
            return map->result();
        });
        w->action(QStringLiteral("From Character Map..."))->trigger();
        QCOMPARE(label, QStringLiteral("ALT + 065"));
        QCOMPARE(text(w), QStringLiteral("A"));
        // A cursor at position 1 reports the format of the character before it, the pasted "A",
        // whose first font family must be the map's font.
        QTextCursor c(w->editor()->document());
        c.setPosition(1);
        QCOMPARE(c.charFormat().fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Serif"));
    }

    void scanThroughTheTestBackendInsertsAPicture()
    {
        auto frame = startFrame();
        TEditForm *w = active(*frame);
        // A read-return-value of "Default" lets the test backend finish its read; later values
        // make the read fail and reach the runner through the reference capture.
        QString readValue = QStringLiteral("Default");
        script([&](QDialog &dialog) {
            auto *scanner = qobject_cast<TScanPage *>(&dialog);
            scanner->setDevice(QStringLiteral("test:0"));
            scanner->setScanOptions({{"mode", "Color"}, {"resolution", 50}, {"read-return-value", readValue}});
            scanner->startCaptureClick();
            scanner->closeClick();
            return scanner->result();
        });
        // Each scan first asks whether the scanner is on; a queued Yes lets the scan dialog run.
        prompter_.answers.enqueue(Prompter::Answer::Yes);
        w->action(QStringLiteral("Picture from Digital Source..."))->trigger();
        QCOMPARE(prompter_.shown, QStringList({"Is your TWAIN scanner switched on?",
                                               "Finished capturing image.\n\nPlease close window to insert captured image."}));
        QVERIFY(holdsPicture(w));

        // A scanner that fails mid-scan: its reason, and nothing inserted.
        w->editor()->selectAll();
        // Selecting all and then Clear All empties the document, so the failing scan is judged on
        // a document with no picture.
        w->action(QStringLiteral("Clear All"))->trigger();
        QVERIFY(!holdsPicture(w));
        prompter_.shown.clear();
        readValue = QStringLiteral("SANE_STATUS_IO_ERROR");
        prompter_.answers.enqueue(Prompter::Answer::Yes);
        w->findChild<QToolButton *>(QStringLiteral("Insert From Digital Source"))->click();
        QCOMPARE(prompter_.shown, QStringList({"Is your TWAIN scanner switched on?", "The scan failed: Error during device I/O"}));
        QVERIFY(!holdsPicture(w));

        // Not switched on: the warning, no scan.
        prompter_.shown.clear();
        // A No ends the command after the warning, with no message about capturing.
        prompter_.answers.enqueue(Prompter::Answer::No);
        w->action(QStringLiteral("Picture from Digital Source..."))->trigger();
        QCOMPARE(prompter_.shown,
                 QStringList({"Is your TWAIN scanner switched on?", "Please switch on your TWAIN scanner before continuing!"}));
    }

    void selectorSwitchesToTheChosenDocument()
    {
        auto frame = startFrame();
        TEditForm *first = active(*frame);
        // newAction adds a second document; QTRY_COMPARE waits for it because it may not appear at
        // once.
        frame->newAction()->trigger();
        QTRY_COMPARE(frame->documentCount(), 2);
        TEditForm *second = active(*frame);
        QVERIFY(second != first);
        QStringList tips;
        QString caption;
        script([&](QDialog &dialog) {
            auto *selector = qobject_cast<TFormSelectorForm *>(&dialog);
            caption = selector->windowTitle();
            for (QToolButton *b : selector->pictures())
                tips << b->toolTip();
            // choose(1) must switch away from the document whose button opened the selector, back
            // to the first one.
            selector->choose(1);
            return selector->result();
        });
        second->findChild<QToolButton *>(QStringLiteral("Switch Windows..."))->click();
        // The caption starts with two spaces, and both tooltips read "Untitled", the name of each
        // unsaved document.
        QCOMPARE(caption, QStringLiteral("  Quillmark - Open Documents"));
        QCOMPARE(tips, QStringList({"Untitled", "Untitled"}));
        QCOMPARE(active(*frame), first);
    }

    void onlineWindowShowsWebPagesOnly()
    {
        auto frame = startFrame();
        // The online window belongs to the frame's SuiteDialogs, so the window checked here is
        // also the one the template library opens later.
        SuiteDialogs &dialogs = SuiteDialogs::of(*frame, SuiteDialogs::Editor::Quillmark);
        TfrmOnlineStorage &online = dialogs.online();
        // Each non-web address is refused with one prompt and leaves the window hidden.
        QVERIFY(!online.showPage("x", "file:///etc/passwd").ok());
        QVERIFY(!online.showPage("x", "javascript:alert(1)").ok());
        QCOMPARE(prompter_.shown, QStringList({OnlineAddress_refusal("file:///etc/passwd"), OnlineAddress_refusal("javascript:alert(1)")}));
        QVERIFY(!online.isVisible());
        // The template library's link.
        script([](QDialog &dialog) {
            auto *library = qobject_cast<TfrmTemplateLibrary *>(&dialog);
            // The library's online-templates link must show the window with a fixed title and
            // address.
            library->onlineTemplatesClick();
            library->closeLibrary();
            return library->result();
        });
        active(*frame)->action(QStringLiteral("Templates..."))->trigger();
        QVERIFY(online.isVisible());
        QCOMPARE(online.windowTitle(), QStringLiteral("Orvane Free Online Templates"));
        QCOMPARE(online.address(), QUrl("https://orvane.example.org/templates/"));
    }

private:
    // Builds the refusal text the online window is expected to show for an address.
    static QString OnlineAddress_refusal(const QString &address)
    {
        return QStringLiteral("\"%1\" is not a web address; only http and https pages are shown.").arg(address);
    }
};

QTEST_MAIN(TestQuillmarkSuiteDialogs)
#include "tst_quillmarksuitedialogs.moc"
