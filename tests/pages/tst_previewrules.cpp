// The preview windows' rules: zoom steps, page ranges, header and footer
// tokens, the margins label and the job title.
#include "HeaderFooter.h"
#include "PreviewRules.h"

#include <QTest>

class tst_PreviewRules : public QObject {
    Q_OBJECT
private slots:
    void zoomSteps_data();
    void zoomSteps();
    void pageRange_data();
    void pageRange();
    void tokens_data();
    void tokens();
    void texts();
};

void tst_PreviewRules::zoomSteps_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    // From a step, each direction moves to the neighbouring step. From 100, which lies between
    // steps, it moves to 120 or 80. The value stays at 10 and at 800.
    QTest::newRow("35") << 35 << 45 << 30;
    QTest::newRow("60 is a step") << 60 << 80 << 45;
    QTest::newRow("10 is the floor") << 10 << 14 << 10;
    QTest::newRow("800 is the ceiling") << 800 << 800 << 650;
    QTest::newRow("between steps") << 100 << 120 << 80;
}

void tst_PreviewRules::zoomSteps()
{
    QFETCH(int, from);
    QFETCH(int, in);
    QFETCH(int, out);
    QCOMPARE(PreviewRules::zoomIn(from), in);
    QCOMPARE(PreviewRules::zoomOut(from), out);
}

void tst_PreviewRules::pageRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last"); // 0: refused
    QTest::newRow("all") << "1-5" << 1 << 5;
    QTest::newRow("one page") << "2-2" << 2 << 2;
    // Spaces around the numbers and the dash are allowed.
    QTest::newRow("spaces") << " 2 - 4 " << 2 << 4;
    QTest::newRow("backwards") << "3-2" << 0 << 0;
    QTest::newRow("not a number") << "a-3" << 0 << 0;
    QTest::newRow("no last page") << "2-" << 0 << 0;
    QTest::newRow("no dash") << "2" << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
    QTest::newRow("page 0") << "0-2" << 0 << 0;
    // The last page may not pass the page count given to parseRange, 5 here.
    QTest::newRow("past the end") << "1-9" << 0 << 0;
    QTest::newRow("negative") << "-1-2" << 0 << 0;
}

void tst_PreviewRules::pageRange()
{
    QFETCH(QString, text);
    QFETCH(int, first);
    QFETCH(int, last);
    // Every refusal gives the same message, whatever its reason.
    const auto range = PreviewRules::parseRange(text, 5);
    if (last == 0) {
        QVERIFY(!range.ok());
        QCOMPARE(range.error(), QStringLiteral("Invalid Range"));
    } else {
        QVERIFY(range.ok());
        QCOMPARE(range->first, first);
        QCOMPARE(range->last, last);
    }
}

void tst_PreviewRules::tokens_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expected");
    QTest::newRow("page of pages") << "Page: {PAGE} of {NUMPAGES}" << "Page: 3 of 12";
    QTest::newRow("date") << "Printed on: {DATE}" << "Printed on: 2026/03/09";
    QTest::newRow("time") << "Time: {TIME}" << "Time: 07:05";
    // Tokens are matched in any letter case.
    QTest::newRow("lower case") << "{page}/{numpages}" << "3/12";
    QTest::newRow("twice") << "{PAGE}{PAGE}" << "33";
    // Unknown braced names and other text pass through unchanged.
    QTest::newRow("no tokens, braces kept") << "{x} (a)" << "{x} (a)";
}

void tst_PreviewRules::tokens()
{
    QFETCH(QString, caption);
    QFETCH(QString, expected);
    // A fixed moment makes DATE and TIME predictable. The expected time shows the seconds are
    // dropped.
    const QDateTime when(QDate(2026, 3, 9), QTime(7, 5, 30));
    QCOMPARE(HeaderFooter::expand(caption, 3, 12, when), expected);
}

void tst_PreviewRules::texts()
{
    using namespace PreviewRules;
    // The label has two spaces before the total.
    QCOMPARE(pageLabel(1, 1), QStringLiteral("Page: 1 of  1"));
    // Values are converted at 25.4 per inch with two decimals: 25 / 25.4 = 0.98. With the header's
    // 10 added, 35 / 25.4 = 1.38. Likewise 19 gives 0.75 and 29 gives 1.14.
    QCOMPARE(inchesLabel(MarginField::Top, 25, 10), QStringLiteral("Value in Inches: 0.98 >> Including Header: 1.38"));
    QCOMPARE(inchesLabel(MarginField::Bottom, 19, 10), QStringLiteral("Value in Inches: 0.75 >> Including Footer: 1.14"));
    // Left has no header or footer part, and 254 / 25.4 is shown with one decimal.
    QCOMPARE(inchesLabel(MarginField::Left, 254, 0), QStringLiteral("Value in Inches: 10.0"));
    // The job title drops the folder and everything from the first dot on. Untitled falls back to
    // the given default.
    QCOMPARE(jobTitle(QStringLiteral("/home/a/Letter.v2.rtf"), QStringLiteral("New Document")), QStringLiteral("Letter"));
    QCOMPARE(jobTitle(QStringLiteral("Untitled"), QStringLiteral("New Document")), QStringLiteral("New Document"));
    QCOMPARE(previewTitle(QStringLiteral("New Document")), QStringLiteral("New Document Preview"));
    QCOMPARE(rangePrompt(7), QStringLiteral("Print From Page 1 to Page 7"));
    QCOMPARE(rangePreset(7), QStringLiteral("1-7"));
    QCOMPARE(rangeConfirmation({2, 3}), QStringLiteral("Continue with Printing From Page 2 to Page 3"));
    QCOMPARE(rangePrinted({2, 3}), QStringLiteral("Printing from Page 2 to Page 3"));
    QCOMPARE(lineStyleNamed(QStringLiteral("DashDotDot")), Qt::DashDotDotLine);
}

QTEST_MAIN(tst_PreviewRules)
#include "tst_previewrules.moc"
