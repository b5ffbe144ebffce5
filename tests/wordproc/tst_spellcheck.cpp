// The spell checker's plain parts: the word scanner, the dictionaries by
// language, the control's choices and a whole run over a text.
#include "HunspellDictionary.h"
#include "SpellLanguages.h"
#include "SpellRun.h"
#include "SpellScanner.h"
#include "TSpellCheck.h"

#include <QFile>
#include <QQueue>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Answers the popup from a queue and records every word it was shown.
class ScriptedPopup : public SpellPopup {
public:
    QStringList asked;
    QList<QStringList> offered;
    QQueue<SpellChoice> choices;
    // Records each word and the suggestions offered with it, so tests can check both. When the
    // queue is empty, it answers Ignore.
    SpellChoice ask(const QString &word, const QStringList &suggestions) override
    {
        asked << word;
        offered << suggestions;
        return choices.isEmpty() ? SpellChoice{SpellChoice::Ignore, {}} : choices.dequeue();
    }
};

// A string target that also records what was selected and replaced.
class RecordingTarget : public StringSpellTarget {
public:
    using StringSpellTarget::StringSpellTarget;
    // Each entry is cut from the current text, so after earlier replacements it shows what
    // actually sits at the moved position.
    QStringList selections;
    int replacements = 0;
    // This records the span without calling the base class's select.
    void select(qsizetype position, qsizetype length) override
    {
        selections << text().mid(position, length);
    }
    // Counts every call before handing it to the string target, and returns the base class's
    // result unchanged.
    bool replace(qsizetype position, qsizetype length, const QString &replacement) override
    {
        ++replacements;
        return StringSpellTarget::replace(position, length, replacement);
    }
};

SpellChoice change(const QString &to) { return {SpellChoice::Change, to}; }
SpellChoice changeAll(const QString &to) { return {SpellChoice::ChangeAll, to}; }
SpellChoice act(SpellChoice::Action a) { return {a, {}}; }

// The file is flushed and closed when the QFile goes out of scope at the end of the function.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}

// Lets QList<SpellChoice> serve as a data column in runChoices.
Q_DECLARE_METATYPE(SpellChoice)

class tst_SpellCheck : public QObject {
    Q_OBJECT
private slots:
    // Restores the dictionary search folders after tests that point them elsewhere.
    void cleanup() { SpellLanguages::setSearchFoldersForTesting({}); }

    void scannerWords_data()
    {
        QTest::addColumn<QString>("text");
        // Each entry is "position:length:word". The length is the selected span, which can be
        // longer than the word that is checked.
        QTest::addColumn<QStringList>("words"); // position:length:word
        QTest::newRow("full stop ends a word") << "Hello wrold." << QStringList{"0:5:Hello", "6:5:wrold"};
        // The span of "dogs'" has length 5, but only "dogs" is checked. "bones" starts at 6.
        QTest::newRow("trailing apostrophe selected, not checked") << "dogs' bones" << QStringList{"0:5:dogs", "6:5:bones"};
        // The leading apostrophe is skipped, so "tis" starts at 1. The lone apostrophe is not a
        // word, so "so" is at 7.
        QTest::newRow("leading apostrophe skipped") << "'tis ' so" << QStringList{"1:3:tis", "7:2:so"};
        QTest::newRow("inner apostrophe kept") << "don't" << QStringList{"0:5:don't"};
        // CR and LF together take one position, so "Two" is found at 4 and not 5.
        QTest::newRow("paragraph break is one position") << "One\r\nTwo" << QStringList{"0:3:One", "4:3:Two"};
        QTest::newRow("multiplication and division signs separate")
            << QString::fromUtf8("a\u00D7b\u00F7c") << QStringList{"0:1:a", "2:1:b", "4:1:c"};
        QTest::newRow("accented letters belong to words") << QString::fromUtf8("\u00C6r\u00F8 na\u00EFve")
                                                          << QStringList{QString::fromUtf8("0:3:\u00C6r\u00F8"), QString::fromUtf8("4:5:na\u00EFve")};
        // Digits are not part of words: "abc" is at 0 and "def" at 6.
        QTest::newRow("digits separate") << "abc123def" << QStringList{"0:3:abc", "6:3:def"};
        QTest::newRow("single-letter last word") << "so do I" << QStringList{"0:2:so", "3:2:do", "6:1:I"};
        // Spaces, digits and punctuation alone give no words.
        QTest::newRow("no words") << " 12, 3!" << QStringList{};
    }
    void scannerWords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        SpellScanner scanner(text);
        QStringList got;
        // next yields a word until the text is used up, then an empty result that ends the loop.
        while (const auto w = scanner.next())
            got << QStringLiteral("%1:%2:%3").arg(w->position).arg(w->length).arg(w->text);
        QCOMPARE(got, words);
    }

    void dictionariesByLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("correct");
        QTest::newRow("British colour") << "British" << "colour" << true;
        QTest::newRow("British organise") << "British" << "organise" << true;
        QTest::newRow("American color") << "American" << "color" << true;
        QTest::newRow("American colour") << "American" << "colour" << false;
        // Language names are matched without regard to case, and an empty name selects the British
        // dictionary.
        QTest::newRow("American in lower case") << "american" << "color" << true;
        QTest::newRow("empty name is British") << "" << "colour" << true;
        QTest::newRow("misspelling in both") << "British" << "wrold" << false;
    }
    void dictionariesByLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, word);
        QFETCH(bool, correct);
        TSpellCheck control;
        QVERIFY2(control.setLanguage(language), qPrintable(control.lastError()));
        QCOMPARE(control.isCorrect(word), correct);
    }

    // Suggestions come from the loaded dictionary. CheckText asks about "colour" in American, and
    // the popup is offered "color".
    void suggestionsComeFromTheDictionary()
    {
        TSpellCheck control;
        QVERIFY(control.setLanguage(QStringLiteral("American")));
        QVERIFY(control.suggestions(QStringLiteral("wrold")).contains(QStringLiteral("world")));
        ScriptedPopup popup;
        control.setPopup(&popup);
        control.CheckText(QStringLiteral("colour"));
        QCOMPARE(popup.asked, QStringList{"colour"});
        QVERIFY(popup.offered.value(0).contains(QStringLiteral("color")));
    }

    // In all three rows, setLanguage fails with the same message naming the language.
    void missingDictionary_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("folders");
        QTest::newRow("dictionary not installed") << "Afrikaans" << QStringList{};
        QTest::newRow("language not in the table") << "Klingon" << QStringList{};
        QTest::newRow("search folder without it") << "Swedish" << QStringList{"/nonexistent-folder"};
    }
    void missingDictionary()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, folders);
        SpellLanguages::setSearchFoldersForTesting(folders);
        TSpellCheck control;
        QVERIFY(!control.setLanguage(language));
        QCOMPARE(control.lastError(),
                 QStringLiteral("No spelling dictionary is installed for the language \"%1\".").arg(language));
        // A check written anyway reports the error and counts nothing.
        QStringList errors;
        control.setErrorReporter([&](const QString &e) { errors << e; });
        RecordingTarget target(QStringLiteral("some words"));
        SpellRun run(control, target);
        // A run started after a failed setLanguage ends as cancelled. It reports the error once
        // through the reporter and counts no words.
        QCOMPARE(run.run(target.text()), SpellRun::End::Cancelled);
        QCOMPARE(errors, QStringList{control.lastError()});
        QCOMPARE(control.WordCount(), 0);
    }

    void dictionaryInEightBitCodePage()
    {
        // A dictionary in its own code page still answers for Unicode words.
        QTemporaryDir dir;
        // The affix file declares ISO8859-1, and the word file's first line gives the entry count,
        // 2. The words are written in that code page.
        writeFile(dir.filePath("da_DK.aff"), "SET ISO8859-1\n");
        writeFile(dir.filePath("da_DK.dic"), "2\ncaf\xE9\nsm\xF8r\n");
        SpellLanguages::setSearchFoldersForTesting({dir.path()});
        TSpellCheck control;
        QVERIFY2(control.setLanguage(QStringLiteral("Danish")), qPrintable(control.lastError()));
        QVERIFY(control.isCorrect(QString::fromUtf8("caf\u00E9")));
        QVERIFY(control.isCorrect(QString::fromUtf8("sm\u00F8r")));
        QVERIFY(!control.isCorrect(QStringLiteral("cafe")));
        // A word whose letters cannot be written in the dictionary's code page is reported as
        // incorrect.
        QVERIFY(!control.isCorrect(QString::fromUtf8("\u0436\u0443\u043A"))); // not in the code page
    }

    void runChoices_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<SpellChoice>>("choices");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<int>("replaced");
        QTest::newRow("change, run continues at the full stop")
            << "Hello wrold. Bye" << QList<SpellChoice>{change("world")} << "Hello world. Bye" << QStringList{"wrold"} << 1;
        // "Helo" to "Hello" adds one character and moves both later words. "wrold" and "tset" are
        // replaced at their moved positions.
        QTest::newRow("changes of other lengths move later words")
            << "Helo wrold tset" << QList<SpellChoice>{change("Hello"), change("world"), change("test")}
            << "Hello world test" << QStringList{"Helo", "wrold", "tset"} << 3;
        // The question shows "dgos" without the apostrophe, but the replacement covers the whole
        // "dgos'" span.
        QTest::newRow("change replaces the trailing apostrophe too")
            << "dgos' bones" << QList<SpellChoice>{change("dogs'")} << "dogs' bones" << QStringList{"dgos"} << 1;
        // One question, three replacements: ReplaceCount and the target's own count must both be
        // 3.
        QTest::newRow("change all asks once")
            << "teh cat, teh dog and teh end" << QList<SpellChoice>{changeAll("the")} << "the cat, the dog and the end"
            << QStringList{"teh"} << 3;
        QTest::newRow("ignore asks again")
            << "zqxv and zqxv" << QList<SpellChoice>{act(SpellChoice::Ignore), act(SpellChoice::Ignore)}
            << "zqxv and zqxv" << QStringList{"zqxv", "zqxv"} << 0;
        QTest::newRow("ignore all asks once")
            << "zqxv and zqxv" << QList<SpellChoice>{act(SpellChoice::IgnoreAll)} << "zqxv and zqxv" << QStringList{"zqxv"} << 0;
        // A change to the same word, and a change to an empty string, count as no replacement and
        // leave the text alone. Both occurrences are still asked.
        QTest::newRow("change into the same word changes nothing")
            << "zqxv zqxv" << QList<SpellChoice>{change("zqxv"), change("")} << "zqxv zqxv" << QStringList{"zqxv", "zqxv"} << 0;
        QTest::newRow("colour in American")
            << "The colour red" << QList<SpellChoice>{change("color")} << "The color red" << QStringList{"colour"} << 1;
    }
    void runChoices()
    {
        QFETCH(QString, text);
        QFETCH(QList<SpellChoice>, choices);
        QFETCH(QString, result);
        QFETCH(QStringList, asked);
        QFETCH(int, replaced);
        TSpellCheck control;
        QVERIFY(control.setLanguage(QStringLiteral("American")));
        ScriptedPopup popup;
        for (const SpellChoice &c : choices)
            popup.choices.enqueue(c);
        control.setPopup(&popup);
        RecordingTarget target(text);
        SpellRun run(control, target);
        // Every row ends as completed, because once the queue is empty the remaining questions get
        // Ignore.
        QCOMPARE(run.run(target.text()), SpellRun::End::Completed);
        QCOMPARE(target.text(), result);
        QCOMPARE(popup.asked, asked);
        QCOMPARE(control.ReplaceCount(), replaced);
        QCOMPARE(target.replacements, replaced); // each replacement applied exactly once
        // A first argument of 0 gives the completed summary, with the scanner's own word count and
        // the replacements.
        QCOMPARE(run.summary(), SpellRun::summaryText(0, SpellScannerCount(text), replaced));
    }

    // Adding a word through one control makes it correct for any control using the same
    // dictionary. The second "Orvanequill" is not asked, while the plural is still unknown.
    void addedWordHoldsForEveryControl()
    {
        TSpellCheck first, second;
        QVERIFY(first.setLanguage(QStringLiteral("British")));
        QVERIFY(second.setLanguage(QStringLiteral("English"))); // the same dictionary
        ScriptedPopup popup;
        popup.choices.enqueue(act(SpellChoice::Add));
        first.setPopup(&popup);
        RecordingTarget target(QStringLiteral("Orvanequill writes; Orvanequill reads"));
        SpellRun run(first, target);
        run.run(target.text());
        QCOMPARE(popup.asked, QStringList{"Orvanequill"});
        QVERIFY(second.isCorrect(QStringLiteral("Orvanequill")));
        QVERIFY(!second.isCorrect(QStringLiteral("Orvanequills")));
    }

    void cancelStopsOnTheWord()
    {
        TSpellCheck control;
        QVERIFY(control.setLanguage(QStringLiteral("British")));
        ScriptedPopup popup;
        popup.choices << act(SpellChoice::Ignore) << act(SpellChoice::Cancel);
        control.setPopup(&popup);
        RecordingTarget target(QStringLiteral("Frist and secnod and thrid"));
        SpellRun run(control, target);
        // Cancel on the second question ends the run as cancelled and sets ResultCode to
        // kCancelled. The last selection is the word that was being asked.
        QCOMPARE(run.run(target.text()), SpellRun::End::Cancelled);
        QCOMPARE(control.ResultCode(), TSpellCheck::kCancelled);
        QCOMPARE(popup.asked, (QStringList{"Frist", "secnod"}));
        QCOMPARE(target.selections.last(), QStringLiteral("secnod"));
        QCOMPARE(run.summary(), QStringLiteral("Spelling check Canceled"));
    }

    void summaryTextAndReset()
    {
        QCOMPARE(SpellRun::summaryText(0, 12, 3),
                 QStringLiteral("*** Document Spell-Check Completed ***\r\n\r\n              12 words checked.\r\n\r\n"
                                "              3 words replaced."));
        // With a first argument of -3, the summary is the cancel message, whatever the counts.
        QCOMPARE(SpellRun::summaryText(-3, 12, 3), QStringLiteral("Spelling check Canceled"));
        // A cancelled run leaves nothing behind for the next one.
        TSpellCheck control;
        QVERIFY(control.setLanguage(QStringLiteral("British")));
        ScriptedPopup popup;
        popup.choices << act(SpellChoice::Cancel);
        control.setPopup(&popup);
        RecordingTarget first(QStringLiteral("Zzyqx here"));
        SpellRun run(control, first);
        run.run(first.text());
        QCOMPARE(run.summary(), QStringLiteral("Spelling check Canceled"));
        // This text has no words. A summary of zero checked and zero replaced shows that the
        // cancelled run left neither its counts nor its cancel state on the control.
        RecordingTarget second(QStringLiteral("123 456"));
        SpellRun again(control, second);
        again.run(second.text());
        QCOMPARE(again.summary(), SpellRun::summaryText(0, 0, 0));
    }

    // With no popup set, the run only counts. Nine words are scanned and "bronw", "jumsp" and
    // "dgo" are counted as misspelled, with nothing selected or changed.
    void countingWithoutPopup()
    {
        TSpellCheck control;
        QVERIFY(control.setLanguage(QStringLiteral("British")));
        RecordingTarget target(QStringLiteral("The quick bronw fox jumsp over the lazy dgo"));
        SpellRun run(control, target);
        QCOMPARE(run.run(target.text()), SpellRun::End::Completed);
        QCOMPARE(control.WordCount(), 9);
        QCOMPARE(control.MisspelledCount(), 3);
        QVERIFY(target.selections.isEmpty());
        QVERIFY(!target.changed());
    }

private:
    // Counts words the same way the run scans them, so the expected summary does not repeat the
    // scanner's rules.
    static int SpellScannerCount(const QString &text)
    {
        SpellScanner s(text);
        int n = 0;
        while (s.next())
            ++n;
        return n;
    }
};


// These tests use no widgets, so they run without a GUI application.
QTEST_GUILESS_MAIN(tst_SpellCheck)
#include "tst_spellcheck.moc"
