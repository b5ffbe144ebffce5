// Quillmark's Check Spelling and Word Count commands, end to end in an
// offscreen frame with a scripted prompter and a scripted spelling popup.
#include "QuillmarkFixture.h"
#include "SpellLanguages.h"
#include "TSpellCheck.h"
#include "WordCountForm.h"
#include "SpellDialog.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <QAction>
#include <QLabel>
#include <QQueue>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

namespace {

// Answers the popup from a queue and notes what the window showed then.
class ScriptedPopup : public SpellPopup {
public:
    // The popup reads this editor's cursor and read-only flag at every question and uses it
    // without a null check, so each test sets it after the frame starts and before any check can
    // ask.
    DocumentEditor *editor = nullptr;
    QStringList asked;
    QStringList selected;        // the editor's selection at each question
    QList<bool> readOnly;        // the editor's read-only state at each question
    // Answers are taken in order; once the queue is empty, each further question gets Ignore, so a
    // row may list fewer answers than questions.
    QQueue<SpellChoice> choices;
    // Lets a test change the document while the run is waiting on its first question, as a user
    // could while the popup is open.
    std::function<void()> during; // runs at the first question
    // The snapshot is taken before the hook runs, so it shows the window exactly as the run left
    // it. The hook is moved out and cleared before it is called, so it runs once even if it leads
    // to another question.
    SpellChoice ask(const QString &word, const QStringList &) override
    {
        asked << word;
        selected << editor->textCursor().selectedText();
        readOnly << editor->isReadOnly();
        if (during) {
            auto once = std::move(during);
            during = nullptr;
            once();
        }
        return choices.isEmpty() ? SpellChoice{SpellChoice::Ignore, {}} : choices.dequeue();
    }
};

// Inserting at the start of a fresh document makes the text its whole content. Clearing the
// modified flag afterwards means the final isModified check in checkSpelling sees only changes
// made by the check itself.
void setText(TEditForm *window, const QString &text)
{
    QTextCursor c(window->editor()->document());
    c.insertText(text);
    window->editor()->setModified(false);
}

// Builds the exact text of a finished run's summary, which is compared whole. For example,
// completed(3, 1) gives the heading, then "3 words checked." and "1 words replaced.", each after a
// blank CRLF line and fourteen spaces.
QString completed(int checked, int replaced)
{
    return QStringLiteral("*** Document Spell-Check Completed ***\r\n\r\n              %1 words checked.\r\n\r\n"
                          "              %2 words replaced.")
        .arg(checked)
        .arg(replaced);
}

}

// Needed so QList<SpellChoice> can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(SpellChoice)

class tst_QuillmarkSpelling : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and every data row. The popup is reset to a default object
    // so words, answers and hooks from the last row cannot leak. It is then installed so the
    // windows' checks ask it instead of showing a dialog.
    void init()
    {
        fx_.reset();
        popup_ = ScriptedPopup();
        SpellPopups::install(&popup_);
    }
    // Undoes the global state that tests set: the popup, the dictionary search folders, and the
    // program folder where languageFromTheOptionsRecord writes its options record.
    void cleanup()
    {
        SpellPopups::install(nullptr);
        SpellLanguages::setSearchFoldersForTesting({});
        ProgramFolder::setOverride({});
    }

    // Each row gives the text, the answers in order, the final text, the selection seen at each
    // question, and the summary the prompter must show.
    void checkSpelling_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<SpellChoice>>("choices");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("summary");
        const SpellChoice ignore{SpellChoice::Ignore, {}};
        // The full stop does not end the run: "Bye" is still checked. That gives three words
        // checked, with only "wrold" replaced.
        QTest::newRow("change, then the run goes on at the full stop")
            << "Hello wrold. Bye" << QList<SpellChoice>{{SpellChoice::Change, "world"}} << "Hello world. Bye"
            << QStringList{"wrold"} << completed(3, 1);
        // The line break sits between words as a single break, so both later words are still
        // selected at the right place. That gives three words and two replacements.
        QTest::newRow("paragraph break counts once")
            << "One\nTwoo thre" << QList<SpellChoice>{{SpellChoice::Change, "Two"}, {SpellChoice::Change, "three"}}
            << "One\nTwo three" << QStringList{"Twoo", "thre"} << completed(3, 2);
        // "Helo" to "Hello" adds one character, so "wrold" has to be found one position later than
        // in the original text. If the offsets were not moved, the second change would land on the
        // wrong letters.
        QTest::newRow("longer replacement moves later words")
            << "Helo wrold" << QList<SpellChoice>{{SpellChoice::Change, "Hello"}, {SpellChoice::Change, "world"}}
            << "Hello world" << QStringList{"Helo", "wrold"} << completed(2, 2);
        // The selection includes the trailing apostrophe, and the replacement covers it too. So
        // "dgos'" becomes "dogs'" and does not become "dogs''".
        QTest::newRow("trailing apostrophe is selected and replaced")
            << "the dgos' bones" << QList<SpellChoice>{{SpellChoice::Change, "dogs'"}} << "the dogs' bones"
            << QStringList{"dgos'"} << completed(3, 1);
        // Change All is asked once, which is why only one "teh" is selected, but both are
        // replaced: five words checked, two replaced.
        QTest::newRow("change all")
            << "teh cat and teh dog" << QList<SpellChoice>{{SpellChoice::ChangeAll, "the"}} << "the cat and the dog"
            << QStringList{"teh"} << completed(5, 2);
        // Ignore All silences the word for the rest of the run, so it is asked once. "or" is
        // correct, which gives three words and none replaced.
        QTest::newRow("ignore all") << "zqxv or zqxv" << QList<SpellChoice>{{SpellChoice::IgnoreAll, {}}}
                                    << "zqxv or zqxv" << QStringList{"zqxv"} << completed(3, 0);
        // Plain Ignore covers only this occurrence, so the second "zqxv" is asked again.
        QTest::newRow("ignore asks again") << "zqxv or zqxv" << QList<SpellChoice>{ignore, ignore} << "zqxv or zqxv"
                                           << QStringList{"zqxv", "zqxv"} << completed(3, 0);
        // The default language accepts "colour", so there are no questions and no selections, and
        // the text stays unmodified.
        QTest::newRow("British colour is right") << "The colour grey" << QList<SpellChoice>{} << "The colour grey"
                                                 << QStringList{} << completed(3, 0);
    }
    void checkSpelling()
    {
        QFETCH(QString, text);
        QFETCH(QList<SpellChoice>, choices);
        QFETCH(QString, result);
        QFETCH(QStringList, selected);
        QFETCH(QString, summary);
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        setText(w, text);
        popup_.editor = w->editor();
        for (const SpellChoice &c : choices)
            popup_.choices.enqueue(c);
        // The comparisons that follow assume the whole run, including the summary, has finished by
        // the time the menu action's trigger returns.
        w->action(QStringLiteral("Check Spelling..."))->trigger();
        QCOMPARE(w->editor()->document()->toPlainText(), result);
        QCOMPARE(popup_.selected, selected);
        // Every question must have seen a read-only editor. The British row asks nothing, so its
        // empty list passes too.
        QVERIFY(!popup_.readOnly.contains(false)); // the text is read-only while the check runs
        // After the run, the editor is writable again. The summary is shown once and kept by the
        // window, the cursor is back at position 0, and nothing is selected.
        QVERIFY(!w->editor()->isReadOnly());
        QCOMPARE(fx_.prompter.shown, QStringList{summary});
        QCOMPARE(w->spellSummary(), summary);
        QCOMPARE(w->editor()->textCursor().position(), 0);
        QVERIFY(!w->editor()->hasSelection());
        // The modified flag must follow whether the text actually changed. Rows with no
        // replacement keep the false value that setText left.
        QCOMPARE(w->editor()->isModified(), text != result);
    }

    // A single Change must undo in one step, restoring the whole misspelled word and not just part
    // of the edit.
    void changeIsOneUndoStepPerWord()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        setText(w, QStringLiteral("Hello wrold"));
        popup_.editor = w->editor();
        popup_.choices.enqueue({SpellChoice::Change, QStringLiteral("world")});
        w->checkSpelling();
        QCOMPARE(w->editor()->document()->toPlainText(), QStringLiteral("Hello world"));
        w->editor()->undo();
        QCOMPARE(w->editor()->document()->toPlainText(), QStringLiteral("Hello wrold"));
    }

    // Cancel on the second question stops the run there. "thrid" is never asked, "secnod" stays
    // selected, and the prompter shows the cancel message in place of the summary.
    void cancelKeepsTheWordSelected()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        setText(w, QStringLiteral("Frist and secnod and thrid"));
        popup_.editor = w->editor();
        popup_.choices << SpellChoice{SpellChoice::Ignore, {}} << SpellChoice{SpellChoice::Cancel, {}};
        w->checkSpelling();
        QCOMPARE(popup_.asked, (QStringList{"Frist", "secnod"}));
        QCOMPARE(w->editor()->textCursor().selectedText(), QStringLiteral("secnod"));
        QCOMPARE(fx_.prompter.shown, QStringList{"Spelling check Canceled"});
        // The next run starts afresh.
        fx_.prompter.shown.clear();
        w->checkSpelling();
        QCOMPARE(fx_.prompter.shown, QStringList{completed(5, 0)});
    }

    void changeOutsideTheRunStopsIt()
    {
        // A change the run did not make would shift every later word; the
        // run stops rather than replace the wrong text.
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        setText(w, QStringLiteral("Frist and secnod"));
        popup_.editor = w->editor();
        // Inserting "XY " at the start moves every later word three positions while the run is
        // waiting on "Frist".
        popup_.during = [w] { QTextCursor(w->editor()->document()).insertText(QStringLiteral("XY ")); };
        popup_.choices << SpellChoice{SpellChoice::Ignore, {}} << SpellChoice{SpellChoice::Change, "second"};
        w->checkSpelling();
        // Only "Frist" is asked, and the queued Change to "second" is never applied. The text
        // shows the outside insertion with "secnod" untouched, the run reports a cancel, and the
        // read-only state is lifted.
        QCOMPARE(popup_.asked, QStringList{"Frist"});
        QCOMPARE(w->editor()->document()->toPlainText(), QStringLiteral("XY Frist and secnod"));
        QCOMPARE(fx_.prompter.shown, QStringList{"Spelling check Canceled"});
        QVERIFY(!w->editor()->isReadOnly());
    }

    void wordsAfterATableAndAPicture()
    {
        // Table cells and pictures take editor positions of their own; a
        // replacement after them still lands on its word.
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        // Builds the paragraph "Befor", a one-row, two-column table with "cel" in its first cell,
        // and then the paragraph "Aftr ", a picture and " lsat".
        QTextCursor c(w->editor()->document());
        c.insertText(QStringLiteral("Befor\n"));
        c.insertTable(1, 2);
        c.insertText(QStringLiteral("cel"));
        // Moving to the end takes the cursor out of the table, so the later text follows it and
        // does not go into a cell.
        c.movePosition(QTextCursor::End);
        QTextImageFormat picture;
        picture.setName(QStringLiteral("missing.png"));
        c.insertText(QStringLiteral("Aftr "));
        // In toPlainText the picture shows as U+FFFC, which the last check expects between "After
        // " and " last".
        c.insertImage(picture);
        c.insertText(QStringLiteral(" lsat"));
        popup_.editor = w->editor();
        popup_.choices << SpellChoice{SpellChoice::Change, "Before"} << SpellChoice{SpellChoice::Change, "cell"}
                       << SpellChoice{SpellChoice::Change, "After"} << SpellChoice{SpellChoice::Change, "last"};
        w->checkSpelling();
        // There is one question per misspelling, in document order. The selection at each one
        // shows that positions map correctly across the cell and the picture.
        QCOMPARE(popup_.selected, (QStringList{"Befor", "cel", "Aftr", "lsat"}));
        const QString text = w->editor()->document()->toPlainText();
        QVERIFY2(text.startsWith(QStringLiteral("Before\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("cell")), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("After \uFFFC last")), qPrintable(text));
    }

    // A document with no text gets a message and never reaches the popup.
    void emptyDocumentIsNotChecked()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        w->checkSpelling();
        QCOMPARE(fx_.prompter.shown, QStringList{"There are no text to spell check."});
        QVERIFY(popup_.asked.isEmpty());
    }

    // The language comes from the options record. American flags "colour", British accepts it, and
    // a language with no installed dictionary shows an error in place of the summary, without
    // asking anything.
    void languageFromTheOptionsRecord_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("American flags colour") << "American" << QStringList{"colour"} << QStringList{completed(3, 0)};
        QTest::newRow("British keeps colour") << "British" << QStringList{} << QStringList{completed(3, 0)};
        QTest::newRow("missing dictionary: no check")
            << "Afrikaans" << QStringList{}
            << QStringList{"No spelling dictionary is installed for the language \"Afrikaans\"."};
    }
    void languageFromTheOptionsRecord()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, shown);
        // The record is written to the program folder before the frame starts, so the window reads
        // this language when it opens.
        QuillmarkOptions o = OptionsRecord::defaultQuillmark(1920);
        o.textWidth = 1000;
        o.spellingLanguage = language;
        OptionsRecord::write(ProgramFolder::file(QuillmarkOptions::fileName()), OptionsRecord::encode(o));
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        setText(w, QStringLiteral("The colour red"));
        popup_.editor = w->editor();
        w->checkSpelling();
        QCOMPARE(popup_.asked, asked);
        QCOMPARE(fx_.prompter.shown, shown);
        // Even when the dictionary is missing, the window must not be left read-only or marked as
        // checking.
        QVERIFY(!w->editor()->isReadOnly());
        QVERIFY(!w->isSpellChecking());
    }

    // With no popup installed, the window shows its own SpellDialog. The zero-delay timer can only
    // fire once an event loop runs, which happens while the dialog waits inside checkSpelling. So
    // the lambda finds the visible dialog, reads the offered word, types "world" and presses
    // Change.
    void realDialogChanges()
    {
        // The window's own dialog: the first suggestion is offered, Change takes it.
        SpellPopups::install(nullptr);
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        setText(w, QStringLiteral("Hello wrold"));
        // This stays empty if no visible dialog is found, which makes the first comparison fail.
        QString offered;
        QTimer::singleShot(0, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<SpellDialog *>(top); d && d->isVisible()) {
                    offered = d->wordBox()->text();
                    d->changeToBox()->setText(QStringLiteral("world"));
                    d->press(SpellChoice::Change);
                    return;
                }
        });
        w->checkSpelling();
        QCOMPARE(offered, QStringLiteral("wrold"));
        QCOMPARE(w->editor()->document()->toPlainText(), QStringLiteral("Hello world"));
    }

    // The values are compared in the order Label7, 8, 9, 12. In each row the fourth equals the sum
    // of the second and third: 20 + 5 = 25, 10 + 2 = 12, 11 + 3 = 14.
    void wordCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("selectFirstLine");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("values"); // Label7, 8, 9, 12
        QTest::newRow("whole document") << "Hello, world\nsecond line" << false << "Document Word Properties"
                                        << QStringList{"4", "20", "5", "25"};
        // With the first line selected, only "Hello, world" is counted, and the form's title
        // changes to the selection title.
        QTest::newRow("selection") << "Hello, world\nsecond line" << true << "Selected Text - Word Count"
                                   << QStringList{"2", "10", "2", "12"};
        QTest::newRow("non-Latin text") << QString::fromUtf8("\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440 \u4F60\u597D")
                                        << false << "Document Word Properties" << QStringList{"4", "11", "3", "14"};
    }
    void wordCount()
    {
        QFETCH(QString, text);
        QFETCH(bool, selectFirstLine);
        QFETCH(QString, title);
        QFETCH(QStringList, values);
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        setText(w, text);
        // Moving to the end of the first block with KeepAnchor selects the first line from
        // position 0.
        if (selectFirstLine) {
            QTextCursor c(w->editor()->document());
            c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            w->editor()->setTextCursor(c);
        }
        QString shownTitle;
        QStringList shown;
        QString lines, perLine;
        // As with the dialog, the timer fires while the Word Count form waits inside the action.
        // Everything needed is copied out before RbButton1 is clicked, because the checks after
        // trigger use only these copies.
        QTimer::singleShot(0, [&] {
            TWordCountForm &form = TWordCountForm::of(frame.get());
            shownTitle = form.title();
            for (const char *l : {"Label7", "Label8", "Label9", "Label12"})
                shown << form.value(l);
            lines = form.value("Label10");
            perLine = form.value("Label11");
            QVERIFY(form.isVisible());
            form.findChild<QAbstractButton *>(QStringLiteral("RbButton1"))->click();
        });
        w->action(QStringLiteral("Word Count..."))->trigger();
        QCOMPARE(shownTitle, title);
        QCOMPARE(shown, values);
        // The lines label must match the editor's own line count.
        QCOMPARE(lines, QString::number(w->editor()->lineCount()));
        // The per-line label must equal what wordsPerLineText gives for the word count shown in
        // Label7 and the editor's line count.
        QCOMPARE(perLine, wordsPerLineText(values[0].toInt(), w->editor()->lineCount()));
        // Word Count shows its form and must not go through the prompter.
        QVERIFY(fx_.prompter.shown.isEmpty());
    }

private:
    QuillmarkFixture fx_;
    ScriptedPopup popup_;
};

QTEST_MAIN(tst_QuillmarkSpelling)
#include "tst_quillmarkspelling.moc"
