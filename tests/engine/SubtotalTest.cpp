// SUBTOTAL and AGGREGATE on a sheet with hidden rows and totals within
// totals, which the formula tables cannot set up.
#include "Workbook.h"

#include <QTest>

using namespace orvane::engine;

// Each data row gives a formula placed in J1 and the number it must return on the sheet built in
// hiddenRowsAndNestedTotals.
class SubtotalTest : public QObject {
    Q_OBJECT
private slots:
    void hiddenRowsAndNestedTotals_data();
    void hiddenRowsAndNestedTotals();
};

void SubtotalTest::hiddenRowsAndNestedTotals_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("expected");
    // A1:A6 hold 1, 2, 4, 8, a subtotal (3) and 16; row 3 (the 4) is hidden.
    QTest::newRow("sum keeps hidden rows") << "SUBTOTAL(9,A1:A6)" << 31.0;
    // The hidden 4 is left out as well: 1+2+8+16 = 27.
    QTest::newRow("sum leaves out hidden rows") << "SUBTOTAL(109,A1:A6)" << 27.0;
    QTest::newRow("count leaves out hidden rows") << "SUBTOTAL(102,A1:A6)" << 4.0;
    QTest::newRow("max sees through the nested total") << "SUBTOTAL(4,A1:A5)" << 8.0;
    QTest::newRow("aggregate option 0 keeps hidden rows") << "AGGREGATE(9,0,A1:A6)" << 31.0;
    // Option 5 keeps the nested total: 1+2+8+3+16 = 30.
    QTest::newRow("aggregate option 5 leaves out hidden rows only") << "AGGREGATE(9,5,A1:A6)" << 30.0;
    // Nothing is left out, so the nested 3 is counted: 31 + 3 = 34.
    QTest::newRow("aggregate option 4 counts the nested total") << "AGGREGATE(9,4,A1:A6)" << 34.0;
    QTest::newRow("aggregate option 1") << "AGGREGATE(9,1,A1:A6)" << 27.0;
    // Only hidden rows are skipped: B1 = 2 plus the hidden C1 = 3 gives 5.
    QTest::newRow("a hidden column counts") << "SUBTOTAL(109,B1:C1)" << 5.0;
    // A7 starts with a parenthesis but still holds an AGGREGATE, so it is left out of the total
    // and the sum is 0.
    QTest::newRow("a total of a total in parentheses is left out") << "SUBTOTAL(9,A7:A8)" << 0.0;
}

void SubtotalTest::hiddenRowsAndNestedTotals()
{
    QFETCH(QString, formula);
    QFETCH(double, expected);
    Workbook book;
    const double values[] = {1, 2, 4, 8};
    for (int r = 0; r < 4; ++r)
        book.setNumber(0, r, 0, values[r]);
    QVERIFY(book.setFormula(0, 4, 0, u"SUBTOTAL(9,A1:A2)").ok());
    book.setNumber(0, 5, 0, 16);
    QVERIFY(book.setFormula(0, 6, 0, u"(AGGREGATE(9,0,A1:A2))").ok());
    book.setNumber(0, 0, 1, 2);
    book.setNumber(0, 0, 2, 3);
    // The indexes are zero-based, so this hides row 3 (the 4) and column C (the 3 in C1).
    book.sheet(0).hiddenRows.insert(2);
    book.sheet(0).hiddenCols.insert(2);
    QVERIFY(book.setFormula(0, 0, 9, formula).ok());
    book.recalcAll();
    const Value v = book.cellValue(0, 0, 9);
    QVERIFY2(v.isNumber(), qPrintable(formula));
    QCOMPARE(v.number, expected);
}

QTEST_GUILESS_MAIN(SubtotalTest)
#include "SubtotalTest.moc"
