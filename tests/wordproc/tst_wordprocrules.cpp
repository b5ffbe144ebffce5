/*
 * Pins down the word processor's display and counting rules through table-driven Qt tests: zoom
 * steps and side panel widths, status bar texts, word and separator counts, undo and redo
 * captions, ruler tick lengths, and time and statistics texts. Each private slot is a test, and
 * each slot ending in _data feeds rows to the slot of the same stem through QFETCH.
 */
#include "DocumentTexts.h"
#include "EditHistory.h"
#include "RulerPainter.h"
#include "StatusTexts.h"
#include "WordCount.h"
#include "ZoomTable.h"

#include <QTest>

// Q_OBJECT in a .cpp file is why the generated moc file is included at the end.
class TestWordprocRules : public QObject {
    Q_OBJECT
private slots:
    void zoomSteps_data()
    {
        QTest::addColumn<bool>("wide");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("panel"); // each side panel, from a side width of 1000
        // The ratios in these rows grow by 0.1 per step from 1.0 at step 1, and the end of the
        // range is labelled in the panel text.
        QTest::newRow("wide 1") << true << 1 << "Zoom Factor: 100% - Minimum" << 1.0 << 500;
        QTest::newRow("wide 2") << true << 2 << "Zoom Factor: 110%" << 1.1 << 450;
        QTest::newRow("wide 6") << true << 6 << "Zoom Factor: 150%" << 1.5 << 350;
        QTest::newRow("wide 7") << true << 7 << "Zoom Factor: 160%" << 1.6 << 322;
        QTest::newRow("wide 11") << true << 11 << "Zoom Factor: 200% - Maximum" << 2.0 << 175;
        // Narrow rows stop at step 6, so "Maximum" is attached to 150% here, while wide rows reach
        // 200% at step 11.
        QTest::newRow("narrow 2") << false << 2 << "Zoom Factor: 110%" << 1.1 << 400;
        QTest::newRow("narrow 4") << false << 4 << "Zoom Factor: 130%" << 1.3 << 290;
        QTest::newRow("narrow 6") << false << 6 << "Zoom Factor: 150% - Maximum" << 1.5 << 160;
    }
    void zoomSteps()
    {
        QFETCH(bool, wide);
        QFETCH(int, step);
        QFETCH(QString, text);
        QFETCH(double, ratio);
        QFETCH(int, panel);
        QCOMPARE(ZoomTable::panelText(step, wide), text);
        QCOMPARE(ZoomTable::ratio(step), ratio);
        QCOMPARE(ZoomTable::sidePanelWidth(1000, step, wide), panel);
    }

    void zoomLimitsFollowTheScreen()
    {
        // 1920/1080 is about 1.78 and 1280/1024 is 1.25, so these cases put the cut between 11 and
        // 6 steps at an aspect ratio of 1.5.
        QCOMPARE(ZoomTable::maximumStep(1920, 1080), 11); // 16:9
        QCOMPARE(ZoomTable::maximumStep(1500, 1000), 11); // exactly 1.5
        QCOMPARE(ZoomTable::maximumStep(1280, 1024), 6);  // 5:4
        QCOMPARE(ZoomTable::sidePanelWidth(1001, 1, true), 500); // rounds toward zero
    }

    void statusTexts()
    {
        // Inputs are zero-based and shown one-based, right-aligned in three places.
        QCOMPARE(StatusTexts::lineColumn(0, 0), QStringLiteral("Line:   1  Col:   1"));
        // 1234 is wider than the three-place field and is printed in full rather than cut.
        QCOMPARE(StatusTexts::lineColumn(1233, 4), QStringLiteral("Line: 1234  Col:   5"));
        QCOMPARE(StatusTexts::documentsOpen(3), QStringLiteral("3 Document(s) Open"));
        QCOMPARE(StatusTexts::insertMode(false), QStringLiteral("INSERT"));
        QCOMPARE(StatusTexts::insertMode(true), QStringLiteral("OVERWRITE"));
        // Caps lock off yields an empty string, not a label.
        QCOMPARE(StatusTexts::capsLock(false), QString());
    }

    void wordCounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("words");
        QTest::addColumn<int>("wordChars");
        QTest::addColumn<int>("separators");
        // Ten letters are word characters, and the comma and space are the two separators.
        QTest::newRow("comma and space") << "Hello, world" << 2 << 10 << 2;
        QTest::newRow("hyphen and plus join") << "e-mail 3+4" << 2 << 9 << 1;
        QTest::newRow("empty") << "" << 0 << 0 << 0;
        QTest::newRow("only separators") << " .,;:" << 0 << 0 << 5;
        // CR and LF each count as a separator.
        QTest::newRow("paragraph break") << "One\r\nTwo" << 2 << 6 << 2;
        QTest::newRow("quotes and brackets are word characters") << "\"a\" [b]" << 2 << 6 << 1;
        QTest::newRow("accented and non-Latin letters") << "caf\u00E9 \u043C\u0438\u0440" << 2 << 7 << 1;
        QTest::newRow("Cyrillic sentence") << "\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440!" << 2 << 9 << 3;
        QTest::newRow("Arabic words") << "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645" << 2 << 12 << 1;
        QTest::newRow("ideographic space separates") << "\u03B1\u03B2\u3000\u03B3\u03B4" << 2 << 4 << 1;
        // Each ideograph counts as its own word even without separators between them.
        QTest::newRow("Chinese characters are words") << "\u4F60\u597D\u4E16\u754C" << 4 << 4 << 0;
        QTest::newRow("Japanese with its punctuation") << "\u65E5\u672C\u8A9E\u3001\u30C6\u30B9\u30C8\u3002" << 6 << 6 << 2;
        // The two Latin letters make one word and each following ideograph adds one, giving three.
        QTest::newRow("Latin word then Chinese") << "Qt\u4E2D\u6587" << 3 << 4 << 0;
    }
    void wordCounts()
    {
        QFETCH(QString, text);
        QFETCH(int, words);
        QFETCH(int, wordChars);
        QFETCH(int, separators);
        const WordCounts c = CountWords(text);
        QCOMPARE(int(c.words), words);
        QCOMPARE(int(c.wordCharacters), wordChars);
        QCOMPARE(int(c.separators), separators);
        // Every character must fall into exactly one of the two classes, so the totals add up to
        // the text length.
        QCOMPARE(int(c.total()), text.size());
    }

    void wordsPerLine()
    {
        // 7 words over 2 lines gives 3.5, printed eight wide with two decimals.
        QCOMPARE(wordsPerLineText(7, 2), QStringLiteral("    3.50"));
        // Zero lines gives the word count itself, 5.00, as if there were one line.
        QCOMPARE(wordsPerLineText(5, 0), QStringLiteral("    5.00"));
    }

    void undoCaptions()
    {
        EditHistory h;
        // With no steps, the caption keeps its trailing space and names no kind.
        QCOMPARE(h.undoCaption(), QStringLiteral("&Undo "));
        h.expect(EditHistory::Kind::Typing);
        h.stepAdded();
        h.expect(EditHistory::Kind::Paste);
        h.stepAdded();
        QCOMPARE(h.undoCaption(), QStringLiteral("&Undo paste"));
        h.undone();
        QCOMPARE(h.undoCaption(), QStringLiteral("&Undo typing"));
        QCOMPARE(h.redoCaption(), QStringLiteral("&Redo paste"));
        h.expect(EditHistory::Kind::DragDrop);
        h.stepAdded(); // a new step forgets what could be redone
        QCOMPARE(h.undoCaption(), QStringLiteral("&Undo drag and drop"));
        QCOMPARE(h.redoCaption(), QStringLiteral("&Redo "));
        // Syncing with these counts leaves the undo caption as it was.
        h.sync(1, 0);
        QCOMPARE(h.undoCaption(), QStringLiteral("&Undo drag and drop"));
        h.undone();
        h.undone(); // nothing left: no change
        QCOMPARE(h.undoCaption(), QStringLiteral("&Undo "));
    }

    void rulerTicks()
    {
        // Index 1 gets no tick at all.
        QCOMPARE(RulerPainter::tickLength(1), 0);
        QCOMPARE(RulerPainter::tickLength(2), 5);
        QCOMPARE(RulerPainter::tickLength(30), 8);
        QCOMPARE(RulerPainter::tickLength(150), 12);
        QCOMPARE(RulerPainter::tickLength(200), 15);
    }

    void timeFormats()
    {
        const QTime t(21, 5, 3, 42);
        // Hour 21 maps to 09 PM on the 12-hour clock.
        QCOMPARE(DocumentTexts::formatTime(t, "hh:mm:ss AM/PM"), QStringLiteral("09:05:03 PM"));
        // Midnight is shown as 12 AM, not 00.
        QCOMPARE(DocumentTexts::formatTime(QTime(0, 1, 2), "hh:mm:ss AM/PM"), QStringLiteral("12:01:02 AM"));
        // Milliseconds are padded to three digits, so 42 becomes 042.
        QCOMPARE(DocumentTexts::formatTime(t, "hh:mm:ss.zzz"), QStringLiteral("21:05:03.042"));
        // 10862 seconds is 3 h, 1 min and 2 s, each shown with two digits.
        QCOMPARE(DocumentTexts::elapsed(3 * 3600 + 62), QStringLiteral("03:01:02"));
        const QString stats = DocumentTexts::statistics(QDateTime(QDate(2026, 1, 2), QTime(10, 0, 5)), QTime(9, 59, 0));
        QVERIFY(stats.startsWith("Curent Date: "));
        // The open time is the gap from 09:59:00 to 10:00:05, which is 1 min 5 s.
        QVERIFY(stats.endsWith("\r\n\r\nDocument Open Time: 00:01:05"));
        // The statistics text has three blank-line breaks between its sections.
        QCOMPARE(stats.count("\r\n\r\n"), 3);
    }
};

// Builds a main that runs every private slot of the test class.
QTEST_MAIN(TestWordprocRules)
#include "tst_wordprocrules.moc"
