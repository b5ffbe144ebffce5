// Sums over tall ranges of constants come from running column totals: they
// must agree with adding the cells one by one, errors included, and fall
// back to the cells where a range holds formulas.
#include "Workbook.h"

#include <QTest>

using namespace orvane::engine;

class RunningTotalsTest : public QObject {
    Q_OBJECT
private slots:
    void sumsAgreeWithTheCells_data();
    void sumsAgreeWithTheCells();
    void runningTotalsFollowEdits();
};

void RunningTotalsTest::sumsAgreeWithTheCells_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");
    // A1:A200 hold 0.1, 0.2, ... 20.0; A50 is text, A150 is #N/A; B holds 1e16 then ones.
    QTest::newRow("tall range, text left out") << "SUM(A1:A100)" << "500";
    QTest::newRow("error inside") << "SUM(A100:A200)" << "#N/A";
    QTest::newRow("error below the range") << "SUM(A1:A149)" << "1112.5";
    QTest::newRow("two columns") << "SUM(A51:B140)" << "949.5";
    QTest::newRow("ones after a big number") << "SUM(B2:B100)-99" << "0";
    QTest::newRow("past the last number") << "SUM(A160:A5000)" << "738";
    QTest::newRow("a formula in the column") << "SUM(C1:C100)" << "5050";
}

void RunningTotalsTest::sumsAgreeWithTheCells()
{
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    Workbook book;
    book.setAutoCalc(false);
    for (int r = 0; r < 200; ++r) {
        book.setNumber(0, r, 0, (r + 1) / 10.0);
        book.setNumber(0, r, 1, r == 0 ? 1e16 : 1);
        book.setNumber(0, r, 2, r + 1);
    }
    book.setText(0, 49, 0, QStringLiteral("text"));
    book.setError(0, 149, 0, ErrorCode::NA);
    QVERIFY(book.setFormula(0, 70, 2, u"71").ok());
    QVERIFY(book.setFormula(0, 0, 5, formula).ok());
    book.setAutoCalc(true);
    book.recalcAll();
    QCOMPARE(book.displayText(0, 0, 5), expected);
}

void RunningTotalsTest::runningTotalsFollowEdits()
{
    Workbook book;
    book.setAutoCalc(false);
    for (int r = 0; r < 500; ++r) {
        book.setNumber(0, r, 0, 2);
        QVERIFY(book.setFormula(0, r, 1, QStringLiteral("SUM($A$1:A%1)").arg(r + 1)).ok());
    }
    book.setAutoCalc(true);
    book.recalcAll();
    QCOMPARE(book.cellValue(0, 499, 1).number, 1000.0);
    book.setNumber(0, 0, 0, 102);
    QCOMPARE(book.cellValue(0, 499, 1).number, 1100.0);
    book.setError(0, 300, 0, ErrorCode::Div0);
    QCOMPARE(book.displayText(0, 499, 1), QStringLiteral("#DIV/0!"));
    QCOMPARE(book.cellValue(0, 299, 1).number, 700.0);
}

QTEST_GUILESS_MAIN(RunningTotalsTest)
#include "RunningTotalsTest.moc"
