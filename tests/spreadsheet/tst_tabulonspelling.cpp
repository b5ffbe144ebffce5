// Tabulon's Check Spelling: the selected cells' text goes through the word
// processor's checker; the workbook stays as it was and corrections land in
// the copied text on the clipboard.
#include "GridBook.h"
#include "GridView.h"
#include "OptionsRecord.h"
#include "ProgramFolder.h"
#include "RecordingLauncher.h"
#include "ScriptedPrompter.h"
#include "TSpellCheck.h"
#include "TWorkbookForm.h"
#include "TabulonFrame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QQueue>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using tabulon::TabulonFrame;
using tabulon::TWorkbookForm;

namespace {
// Records each word the checker asks about and answers from choices in order. Once the queue is
// empty, every further word is ignored.
class ScriptedPopup : public SpellPopup {
public:
    QStringList asked;
    QQueue<SpellChoice> choices;
    SpellChoice ask(const QString &word, const QStringList &) override
    {
        asked << word;
        return choices.isEmpty() ? SpellChoice{SpellChoice::Ignore, {}} : choices.dequeue();
    }
};

// Builds the exact completion message for the given counts, with CRLF line breaks and the indented
// lines. For example, completed(4, 2) reports 4 words checked and 2 replaced.
QString completed(int checked, int replaced)
{
    return QStringLiteral("*** Document Spell-Check Completed ***\r\n\r\n              %1 words checked.\r\n\r\n"
                          "              %2 words replaced.")
        .arg(checked)
        .arg(replaced);
}
}

// Sets up its own fixture: each test gets a new temporary program folder, a fresh prompter and
// popup, and the default options record.
class TestTabulonSpelling : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> folder_;
    ScriptedPrompter prompter_;
    RecordingLauncher launcher_;
    ScriptedPopup popup_;

    std::unique_ptr<TabulonFrame> start()
    {
        auto frame = std::make_unique<TabulonFrame>(prompter_, launcher_, QStringList());
        frame->resize(1200, 800);
        frame->show();
        QApplication::setActiveWindow(frame.get());
        if (!QTest::qWaitFor([&] { return frame->documentCount() >= 1; }, 5000))
            qWarning("the workbook window did not appear");
        return frame;
    }

private slots:
    void init()
    {
        // Test mode keeps QStandardPaths away from the user's real locations.
        QStandardPaths::setTestModeEnabled(true);
        folder_ = std::make_unique<QTemporaryDir>();
        ProgramFolder::setOverride(folder_->path());
        prompter_ = ScriptedPrompter();
        popup_ = ScriptedPopup();
        // The popup is installed before any window starts, so the checker asks it.
        SpellPopups::install(&popup_);
        // Writing the default options record gives start() an options file to read.
        OptionsRecord::write(ProgramFolder::file(TabulonOptions::fileName()), OptionsRecord::encode(OptionsRecord::defaultTabulon()));
    }
    void cleanup()
    {
        // Uninstalling in cleanup keeps later tests from reaching this test's popup.
        SpellPopups::install(nullptr);
        ProgramFolder::setOverride({});
    }

    void selectedCellsAreChecked()
    {
        auto frame = start();
        auto *w = static_cast<TWorkbookForm *>(frame->activeDocument());
        auto &b = w->book();
        // B1 holds a formula and E5 lies outside the selection A1:B2 made below.
        b.setCellEntryAt(1, 1, QStringLiteral("Helo"));
        b.setCellEntryAt(1, 2, QStringLiteral("=1+2"));
        b.setCellEntryAt(2, 1, QStringLiteral("the wrold"));
        b.setCellEntryAt(2, 2, QStringLiteral("colour"));
        b.setCellEntryAt(5, 5, QStringLiteral("outsidde"));
        b.SelectRange(1, 1, 2, 2);
        popup_.choices << SpellChoice{SpellChoice::Change, "Hello"} << SpellChoice{SpellChoice::Change, "world"};
        w->action(QStringLiteral("Check Spelling..."))->trigger();
        // Only the two misspellings inside the selection are asked about; "colour" is not asked,
        // and E5 is never checked.
        QCOMPARE(popup_.asked, (QStringList{"Helo", "wrold"}));
        // Four words are checked (Helo, the, wrold, colour), so the formula cell adds none; two
        // words are replaced.
        QCOMPARE(prompter_.shown, QStringList{completed(4, 2)});
        // The workbook is not written; the corrected copy is on the clipboard.
        QCOMPARE(b.CellEntryAt(1, 1), QStringLiteral("Helo"));
        QCOMPARE(b.CellEntryAt(2, 1), QStringLiteral("the wrold"));
        const QString clip = QGuiApplication::clipboard()->text();
        // The clipboard holds tab-separated rows of displayed values, so B1 gives 3, and the
        // corrections appear only there.
        QVERIFY2(clip.startsWith(QStringLiteral("Hello\t3")), qPrintable(clip));
        QVERIFY2(clip.contains(QStringLiteral("the world\tcolour")), qPrintable(clip));
    }

    void cellsWithoutWords()
    {
        auto frame = start();
        auto *w = static_cast<TWorkbookForm *>(frame->activeDocument());
        w->book().setCellEntryAt(1, 1, QStringLiteral("42"));
        w->book().SelectRange(1, 1, 1, 1);
        // Here the command is called directly instead of through its menu action.
        w->checkSpelling();
        // A cell holding only a number gives this message, and the popup is never asked.
        QCOMPARE(prompter_.shown, QStringList{"There are no text to spell check."});
        QVERIFY(popup_.asked.isEmpty());
    }
};

QTEST_MAIN(TestTabulonSpelling)
#include "tst_tabulonspelling.moc"
