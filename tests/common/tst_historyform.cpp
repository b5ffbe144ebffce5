// The document history dialog, offscreen, with a scripted prompter.
#include "HistoryFlavour.h"
#include "HistoryLists.h"
#include "ScriptedPrompter.h"
#include "THistoryForm.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

// Shared by every slot. QtTest runs the private slots in declaration order, and dir_ lasts the
// whole run, so a file one slot writes is still there for the slots after it.
class TestHistoryForm : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Records each message the dialog shows in shown and hands out the queued inputs and answers.
    // init replaces it, so each slot starts with empty queues.
    ScriptedPrompter prompter_;
    // Each path the form's open callback received, in call order.
    QStringList opened_;

    // Returns the path even when the file could not be opened, so a failed write shows up later as
    // a failed check on the dialog's texts.
    QString makeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path;
    }

    // The callback records the path and returns openSucceeds, so a test can make the open fail. A
    // height of 1200 is above the 1050 that propertiesButtonNeedsATallScreen shows the properties
    // button needs.
    std::unique_ptr<THistoryForm> form(HistoryLists &lists, bool openSucceeds = true)
    {
        auto f = std::make_unique<THistoryForm>(lists, prompter_, [this, openSucceeds](const QString &path) {
            opened_ << path;
            return openSucceeds;
        });
        f->setScreenHeightForTesting(1200);
        return f;
    }

    // rows must not be empty. ClearAndSelect drops any earlier selection and makes the first row
    // current; the other rows are added with Select, which leaves the current row at rows.first().
    static void select(QListWidget *list, const QList<int> &rows)
    {
        list->setCurrentRow(rows.first(), QItemSelectionModel::ClearAndSelect);
        for (int r : rows.mid(1))
            list->selectionModel()->select(list->model()->index(r, 0), QItemSelectionModel::Select);
    }

private slots:
    // QtTest calls init before each slot, so messages and opened paths never carry from one slot
    // into the next.
    void init()
    {
        prompter_ = ScriptedPrompter();
        opened_.clear();
    }

    // No slot has written QmkFileList.dat yet, so the load finds no file and the list is empty.
    // Both ways of opening must still report, and the expected list fixes the order:
    // openSelected's message first, then the Return key's.
    void emptyHistory()
    {
        HistoryLists lists(HistoryFlavour::quillmark());
        lists.load(dir_.filePath("QmkFileList.dat"));
        auto f = form(lists);
        f->show();
        QVERIFY(!f->propertiesButton()->isEnabled());
        QVERIFY(!f->propertiesVisible());
        f->openSelected();
        QTest::keyClick(f->list(), Qt::Key_Return);
        QCOMPARE(prompter_.shown, (QStringList{"Please select only one document to open.", "Please make a selection first."}));
    }

    void propertiesOfTheFirstDocumentOnShow()
    {
        // The RTF text is 13 bytes, shown as "13 Bytes". 1025 is one more than the largest size
        // still given in bytes, so notes.txt shows as "1 KB".
        const QString letter = makeFile("Letter.rtf", "{\\rtf1 Hello}");
        const QString notes = makeFile("notes.txt", QByteArray(1025, 'x'));
        HistoryLists lists(HistoryFlavour::quillmark());
        lists.reset({letter, notes});
        // Loaded from a file: the first showing selects the first entry.
        makeFile("QmkFileList.dat", (letter + "\r\n" + notes + "\r\n").toUtf8());
        lists.load(dir_.filePath("QmkFileList.dat"));
        auto f = form(lists);
        f->show();
        QCOMPARE(f->list()->currentRow(), 0);
        QVERIFY(f->propertiesButton()->isEnabled());
        QVERIFY(prompter_.shown.isEmpty());
        struct stat st {};
        // The caption's index is the file's inode: its upper 32 bits, then directly its lower 32
        // bits, in decimal. The name is shown without its extension.
        QCOMPARE(::stat(QFile::encodeName(letter).constData(), &st), 0);
        const THistoryForm::PanelTexts texts = f->panelTexts();
        QCOMPARE(texts.caption, QStringLiteral("Letter   >>   Unique Index No. %1%2")
                                    .arg(quint64(st.st_ino) >> 32).arg(quint64(st.st_ino) & 0xFFFFFFFFu));
        QCOMPARE(texts.size, QStringLiteral("13 Bytes"));
        // Only the end of the association text is fixed; the next check asks that some text stands
        // before it.
        QVERIFY2(texts.association.endsWith(" with 1 links to this file."), qPrintable(texts.association));
        QVERIFY(texts.association.size() > QStringLiteral(" with 1 links to this file.").size());
        QCOMPARE(texts.online, QStringLiteral("Online"));
        QCOMPARE(texts.visible, QStringLiteral("Visible"));
        QVERIFY(texts.modified.contains(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d  [AP]M  \\d+-\\d\\d-\\d\\d$")));

        f->list()->setCurrentRow(1);
        QCOMPARE(f->panelTexts().size, QStringLiteral("1 KB"));
        // The panel grows the dialog from 480 to 670 high; the check after showing again confirms
        // the smaller height.
        f->toggleProperties();
        QVERIFY(f->propertiesVisible());
        QCOMPARE(f->height(), 670);

        // The panel is hidden again at every showing.
        f->hide();
        f->show();
        QVERIFY(!f->propertiesVisible());
        QCOMPARE(f->height(), 480);
    }

    // setCurrent(0) makes the missing path current, so the first showing reports it at once with
    // the longer message. openSelected then gives the short message, the entry stays listed, and
    // the callback is never called.
    void missingDocumentReportedNotRemoved()
    {
        HistoryLists lists(HistoryFlavour::quillmark());
        lists.reset({dir_.filePath("gone.rtf")});
        lists.setCurrent(0);
        auto f = form(lists);
        f->show();
        QCOMPARE(prompter_.shown, QStringList{"Document does not exist or has been moved.\n\nPlease remove this listing from document history."});
        f->openSelected();
        QCOMPARE(prompter_.shown.last(), QStringLiteral("Document does not exist or has been moved."));
        QCOMPARE(lists.shown().size(), 1);
        QVERIFY(opened_.isEmpty());
    }

    // Filter button 1 keeps alpha.rtf and charlie.rtf and drops Budget.txt, and the current row
    // returns to 0. "CHAR" then finds charlie.rtf at row 1 whatever the letter case.
    void filterSearchAndOpen()
    {
        const QString a = makeFile("alpha.rtf", "a");
        const QString b = makeFile("Budget.txt", "b");
        const QString c = makeFile("charlie.rtf", "c");
        HistoryLists lists(HistoryFlavour::quillmark());
        lists.reset({a, b, c});
        auto f = form(lists);
        f->show();
        QCOMPARE(f->filterButton(1)->toolTip(), QStringLiteral("Rich Text Format"));
        QTest::mouseClick(f->filterButton(1), Qt::LeftButton);
        QCOMPARE(f->list()->count(), 2);
        QCOMPARE(f->list()->currentRow(), 0);

        prompter_.inputs.enqueue(QStringLiteral("CHAR"));
        f->search();
        QCOMPARE(f->list()->currentRow(), 1);
        QCOMPARE(f->list()->selectedItems().size(), 1);

        prompter_.inputs.enqueue(QString());
        f->search();
        QCOMPARE(prompter_.shown.last(), QStringLiteral("Please enter a valid document name to search for."));

        select(f->list(), {0, 1});
        f->openSelected();
        QCOMPARE(prompter_.shown.last(), QStringLiteral("Please select only one document to open."));

        // Opening charlie.rtf lifts it to the top of the full list, {c, a, b}. The shown list is
        // refilled under the same filter, {c, a}, and the dialog closes as accepted.
        select(f->list(), {1});
        f->openSelected();
        QCOMPARE(opened_, QStringList{c});
        QCOMPARE(f->result(), int(QDialog::Accepted));
        QCOMPARE(lists.full(), (QStringList{c, a, b}));
        QCOMPARE(lists.shown(), (QStringList{c, a}));

        // The filter stays in force at the next showing.
        f->show();
        QCOMPARE(f->list()->count(), 2);
    }

    // The file exists, but the callback returns false, so the dialog reports it as not found.
    void failedOpenIsReported()
    {
        const QString a = makeFile("broken.rtf", "x");
        HistoryLists lists(HistoryFlavour::tabulon());
        lists.reset({a});
        auto f = form(lists, false);
        f->show();
        select(f->list(), {0});
        f->openSelected();
        QCOMPARE(prompter_.shown.last(), QStringLiteral("Document not found."));
    }

    // The /x paths do not exist, so the messages from showing are cleared first. The shown-only
    // entry sits at row 0, so rows {0, 2} pick it and /x/2.rtf. No keeps all four; Yes drops the
    // shown-only entry from the shown list and /x/2.rtf from both lists.
    void removeAndClearAsk()
    {
        HistoryLists lists(HistoryFlavour::quillmark());
        lists.reset({"/x/1.rtf", "/x/2.rtf", "/x/3.rtf"});
        lists.addShownOnly("/x/only-shown.txt");
        auto f = form(lists);
        f->show();
        prompter_.shown.clear();
        select(f->list(), {0, 2});
        prompter_.answers.enqueue(Prompter::Answer::No);
        f->removeSelected();
        QCOMPARE(lists.shown().size(), 4);
        select(f->list(), {0, 2});
        prompter_.answers.enqueue(Prompter::Answer::Yes);
        f->removeSelected();
        QCOMPARE(lists.shown(), (QStringList{"/x/1.rtf", "/x/3.rtf"}));
        QCOMPARE(lists.full(), (QStringList{"/x/1.rtf", "/x/3.rtf"}));
        QCOMPARE(prompter_.shown.first(), QStringLiteral("Remove Selected Document(s)?"));

        prompter_.answers.enqueue(Prompter::Answer::Yes);
        f->clearList();
        QCOMPARE(prompter_.shown.last(), QStringLiteral("Clear All of List?"));
        QVERIFY(lists.full().isEmpty());
        QCOMPARE(f->list()->count(), 0);
        QVERIFY(!f->propertiesButton()->isEnabled());
    }

    // The button appears between 1049 and 1050. A load that finds no file still counts as read, so
    // the screen test applies.
    void propertiesButtonNeedsATallScreen()
    {
        HistoryLists lists(HistoryFlavour::quillmark());
        lists.load(dir_.filePath("none.dat"));
        auto f = form(lists);
        f->setScreenHeightForTesting(1049);
        QVERIFY(f->propertiesButton()->isHidden());
        f->setScreenHeightForTesting(1050);
        QVERIFY(!f->propertiesButton()->isHidden());
        // After a failed load the screen test is skipped.
        HistoryLists unreadable(HistoryFlavour::quillmark());
        // A folder cannot be read as a file. The screen test is skipped, and the button stays
        // visible even at 700.
        QCOMPARE(unreadable.load(dir_.path()), LineFile::Outcome::Unreadable);
        auto g = form(unreadable);
        g->setScreenHeightForTesting(700);
        QVERIFY(!g->propertiesButton()->isHidden());
    }
};

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(TestHistoryForm)
#include "tst_historyform.moc"
