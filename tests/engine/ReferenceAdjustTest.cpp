// Inserting and deleting rows, columns, cells and sheets moves references
// with the cells they point at; references to deleted cells become #REF!.
#include "GridBook.h"

#include <QTest>

using namespace orvane::engine;

// Each private slot is one test, and every slot named with a _data suffix supplies the table rows
// that QFETCH reads in the slot of the same name without the suffix.
class ReferenceAdjustTest : public QObject {
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void columns_data();
    void columns();
    void cellsShiftDown();
    void cellsShiftRight();
    void sheetsInsertedAndDeleted();
    void fillDownShiftsRelativeReferences();
    void sortMovesRowsByKeys();
    void sizesAndFlagsFollowRows();
};

// A fixture of numbers 1..10 in A1:A10 and formulas in C1.
static void numbers(GridBook &g)
{
    // Afterwards each cell A(r) holds the number r, so a reference that moves from A5 to A8 still
    // evaluates to 5 because the value moved with it.
    for (int r = 1; r <= 10; ++r)
        g.setCellNumberAt(r, 1, r);
}

void ReferenceAdjustTest::rows_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("insert");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("after");
    QTest::addColumn<double>("value");
    // Inserting three rows at row 2 pushes old row 5 down to row 8, so =A5 becomes =A8 and still
    // shows 5.
    QTest::newRow("insert above shifts") << "=A5" << true << 2 << 3 << "=A8" << 5.0;
    QTest::newRow("insert below keeps") << "=A5" << true << 6 << 1 << "=A5" << 5.0;
    // Two rows inserted at row 3 land inside A2:A4, so the range grows to A2:A6; the new rows are
    // empty, and the sum stays 2+3+4 = 9.
    QTest::newRow("insert inside range widens") << "=SUM(A2:A4)" << true << 3 << 2 << "=SUM(A2:A6)" << 9.0;
    // Inserting at row 1 also pushes the formula itself from C1 to C2, and the $A$5 to $A$6; the
    // result is 5*2 = 10.
    QTest::newRow("absolute moves too") << "=$A$5*2" << true << 1 << 1 << "=$A$6*2" << 10.0;
    QTest::newRow("delete above shifts") << "=A5" << false << 1 << 2 << "=A3" << 5.0;
    // A negative expected value marks the rows whose result must be an error rather than a number.
    QTest::newRow("delete the cell") << "=A5+1" << false << 5 << 1 << "=#REF!+1" << -1.0;
    // Deleting rows 3 and 4 from A2:A6 leaves A2:A4, which now holds 2, 5 and 6, so the sum is 13.
    QTest::newRow("delete inside range shrinks") << "=SUM(A2:A6)" << false << 3 << 2 << "=SUM(A2:A4)" << 13.0;
    // Rows 1 to 3 go, taking A2 and A3 from the range; the old A4:A6 slides up to A1:A3 and sums
    // 4+5+6 = 15.
    QTest::newRow("delete range start") << "=SUM(A2:A6)" << false << 1 << 3 << "=SUM(A1:A3)" << 15.0;
    QTest::newRow("delete whole range") << "=SUM(A2:A3)" << false << 2 << 2 << "=SUM(#REF!)" << -1.0;
    // A whole-column reference keeps its form; after row 1 goes, column A holds 2..10, so the sum
    // is 54.
    QTest::newRow("whole column untouched") << "=SUM(A:A)" << false << 1 << 1 << "=SUM(A:A)" << 54.0;
}

void ReferenceAdjustTest::rows()
{
    QFETCH(QString, formula);
    QFETCH(bool, insert);
    QFETCH(int, at);
    QFETCH(int, count);
    QFETCH(QString, after);
    QFETCH(double, value);
    GridBook g;
    numbers(g);
    QVERIFY(g.setCellFormulaAt(1, 3, formula).ok());
    // An insert at or above row 1 pushes the formula in C1 down by count rows; every other case
    // leaves it in row 1, and a delete that starts at row 1 is handled on its own below.
    const int formulaRow = (at <= 1) ? (insert ? 1 + count : 1) : 1;
    if (!insert && at == 1) {
        // Deleting row 1 would delete the formula itself: keep it in column C of row 12 instead.
        g.setCellEntryAt(1, 3, QString());
        // Row 12 is below all the numbers and every deleted block, so a delete of count rows from
        // row 1 leaves the formula in row 12 - count.
        QVERIFY(g.setCellFormulaAt(12, 3, formula).ok());
    }
    // The selection covers only column A, but ShiftKind::Rows moves whole rows, which is why the
    // formula in column C moves with them.
    g.SelectRange(at, 1, at + count - 1, 1);
    if (insert) g.InsertAtSelection(ShiftKind::Rows);
    else g.DeleteAtSelection(ShiftKind::Rows);
    // For example, deleting three rows from row 1 leaves the formula in C9.
    const int row = (!insert && at == 1) ? 12 - count : formulaRow;
    QCOMPARE(g.CellFormulaAt(row, 3), after);
    // -4 is the kind these tests expect CellKindAt to report for a cell whose formula result is an
    // error.
    if (value < 0) QCOMPARE(g.CellKindAt(row, 3), -4);
    else QCOMPARE(g.CellNumberAt(row, 3), value);
}

void ReferenceAdjustTest::columns_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("after");
    // A column inserted at B shifts B:D to C:E, so both the range and the absolute $D$1 move one
    // column right.
    QTest::newRow("insert before") << true << 2 << "=SUM(C1:E1)+$E$1";
    QTest::newRow("delete inside") << false << 3 << "=SUM(B1:C1)+$C$1";
    // Deleting column D cuts the end of the range, which shrinks to B1:C1, while the lone
    // reference to D1 becomes #REF!.
    QTest::newRow("delete referenced") << false << 4 << "=SUM(B1:C1)+#REF!";
}

void ReferenceAdjustTest::columns()
{
    QFETCH(bool, insert);
    QFETCH(int, at);
    QFETCH(QString, after);
    GridBook g;
    // This sets B1 = 2, C1 = 3 and D1 = 4, so the formula below gives (2+3+4) + 4 = 13.
    for (int c = 2; c <= 4; ++c) g.setCellNumberAt(1, c, c);
    QVERIFY(g.setCellFormulaAt(5, 1, QStringLiteral("=SUM(B1:D1)+$D$1")).ok());
    QCOMPARE(g.CellNumberAt(5, 1), 13.0);
    g.SelectRange(1, at, 1, at);
    if (insert) g.InsertAtSelection(ShiftKind::Columns);
    else g.DeleteAtSelection(ShiftKind::Columns);
    QCOMPARE(g.CellFormulaAt(5, 1), after);
}

void ReferenceAdjustTest::cellsShiftDown()
{
    GridBook g;
    numbers(g);
    g.setCellNumberAt(5, 2, 100);
    QVERIFY(g.setCellFormulaAt(1, 4, QStringLiteral("=A5+B5")).ok());
    // Only column A shifts, by two cells from row 3: A5 moves to A7 while B5 stays, so D1 reads
    // =A7+B5 = 5 + 100 = 105.
    g.InsertCellRange(3, 1, 4, 1, ShiftKind::Vertical); // two cells into column A only
    QCOMPARE(g.CellNumberAt(7, 1), 5.0);
    QCOMPARE(g.CellNumberAt(5, 2), 100.0);
    QCOMPARE(g.CellFormulaAt(1, 4), QStringLiteral("=A7+B5"));
    QCOMPARE(g.CellNumberAt(1, 4), 105.0);
    // Deleting the same two cells slides column A back up, and the reference returns to A5.
    g.DeleteCellRange(3, 1, 4, 1, ShiftKind::Vertical);
    QCOMPARE(g.CellFormulaAt(1, 4), QStringLiteral("=A5+B5"));
}

void ReferenceAdjustTest::cellsShiftRight()
{
    GridBook g;
    g.setCellNumberAt(2, 1, 5);   // A2
    g.setCellNumberAt(3, 1, 100); // A3, a row that does not move
    QVERIFY(g.setCellFormulaAt(5, 1, QStringLiteral("=A2+A3")).ok());
    // Two cells are inserted at A2:B2 and only row 2 shifts right, so A2 moves to C2 while A3 in
    // the next row stays in column A.
    g.InsertCellRange(2, 1, 2, 2, ShiftKind::Horizontal); // two cells into row 2 only
    QCOMPARE(g.CellNumberAt(2, 3), 5.0);
    QCOMPARE(g.CellNumberAt(3, 1), 100.0);
    QCOMPARE(g.CellFormulaAt(5, 1), QStringLiteral("=C2+A3"));
    QCOMPARE(g.CellNumberAt(5, 1), 105.0);
    g.DeleteCellRange(2, 1, 2, 2, ShiftKind::Horizontal);
    QCOMPARE(g.CellNumberAt(2, 1), 5.0);
    QCOMPARE(g.CellFormulaAt(5, 1), QStringLiteral("=A2+A3"));
}

void ReferenceAdjustTest::sheetsInsertedAndDeleted()
{
    GridBook g;
    g.InsertSheetsAt(2, 2); // Sheet1, Sheet2, Sheet3
    QCOMPARE(g.SheetCount(), 3);
    g.setSheet(3);
    g.setCellNumberAt(1, 1, 9);
    g.setSheet(1);
    QVERIFY(g.setCellFormulaAt(1, 1, QStringLiteral("=Sheet3!A1*2")).ok());
    // The new name holds a space, so references to it are written back with single quotes.
    QVERIFY(g.setSheetName(3, QStringLiteral("Totals 2024")).ok());
    QCOMPARE(g.CellFormulaAt(1, 1), QStringLiteral("='Totals 2024'!A1*2"));
    g.InsertSheetBefore(); // in front of Sheet1: the formula moves to sheet 2
    g.setSheet(2);
    // Sheet3 is now the fourth sheet, and the reference still follows it: 9 * 2 = 18.
    QCOMPARE(g.CellNumberAt(1, 1), 18.0);
    g.setSheet(4);
    // Sheet 4 is the sheet the formula refers to, so deleting it turns that reference into an
    // error.
    QVERIFY(g.DeleteCurrentSheet());
    g.setSheet(2);
    QCOMPARE(g.CellKindAt(1, 1), -4);
    while (g.SheetCount() > 1) QVERIFY(g.DeleteCurrentSheet());
    QVERIFY(!g.DeleteCurrentSheet()); // never the last sheet
}

void ReferenceAdjustTest::fillDownShiftsRelativeReferences()
{
    GridBook g;
    numbers(g);
    // A1 is relative and $A$2 is absolute, so each filled row reads its own A cell times A2, which
    // holds 2.
    QVERIFY(g.setCellFormulaAt(1, 2, QStringLiteral("=A1*$A$2")).ok());
    g.SelectRange(1, 2, 4, 2);
    g.FillDownSelection();
    // Row 4 reads =A4*$A$2, giving 4 * 2 = 8.
    QCOMPARE(g.CellFormulaAt(4, 2), QStringLiteral("=A4*$A$2"));
    QCOMPARE(g.CellNumberAt(4, 2), 8.0);
    QVERIFY(g.setCellFormulaAt(2, 5, QStringLiteral("=A1")).ok());
    g.book().copyCell(0, 1, 4, 0, 0, 4); // one row up: A0 does not exist
    // E1 is one row above the E2 that holds =A1, so the copy's relative reference would fall above
    // row 1 and the cell must hold an error.
    QCOMPARE(g.CellKindAt(1, 5), -4);
}

void ReferenceAdjustTest::sortMovesRowsByKeys()
{
    GridBook g;
    // The keys pear, apple, fig, apple sorted ascending give apple, apple, fig, pear; the two
    // apple rows keep qty 5 ahead of 2.
    const char *names[] = {"pear", "apple", "fig", "apple"};
    const double qty[] = {3, 5, 1, 2};
    for (int i = 0; i < 4; ++i) {
        g.setCellTextAt(i + 1, 1, QString::fromLatin1(names[i]));
        g.setCellNumberAt(i + 1, 2, qty[i]);
        QVERIFY(g.setCellFormulaAt(i + 1, 3, QStringLiteral("=B%1*10").arg(i + 1)).ok());
    }
    g.SortRange(1, 1, 4, 3, true, 1, -2, 0);
    QCOMPARE(g.CellTextAt(1, 1), QStringLiteral("apple"));
    QCOMPARE(g.CellNumberAt(1, 2), 5.0);
    QCOMPARE(g.CellNumberAt(2, 2), 2.0);
    QCOMPARE(g.CellTextAt(4, 1), QStringLiteral("pear"));
    // The pear row started in row 1 with =B1*10; after it moves to row 4 the reference reads B4,
    // giving 3 * 10 = 30.
    QCOMPARE(g.CellFormulaAt(4, 3), QStringLiteral("=B4*10"));
    QCOMPARE(g.CellNumberAt(4, 3), 30.0);
}

void ReferenceAdjustTest::sizesAndFlagsFollowRows()
{
    GridBook g;
    // Two rows inserted at rows 2 and 3 push row 5 to row 7 and row 6 to row 8, so the height and
    // the hidden flag must follow them.
    g.setRowSizeTwips(5, 500);
    g.setRowHiddenFlag(6, true);
    g.SelectRange(2, 1, 3, 1);
    g.InsertAtSelection(ShiftKind::Rows);
    QCOMPARE(g.RowSizeTwips(7), 500);
    QVERIFY(g.RowHiddenFlag(8));
    // The row now in position 6 is the former row 4, which was never hidden.
    QVERIFY(!g.RowHiddenFlag(6));
}

QTEST_GUILESS_MAIN(ReferenceAdjustTest)
#include "ReferenceAdjustTest.moc"
