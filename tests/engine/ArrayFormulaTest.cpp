// Array formulas over a block, implicit intersection outside array
// contexts, names computed once, and formulas that must not run away.
#include "FormulaParser.h"
#include "GridBook.h"
#include "TabTextFile.h"
#include "VtsFile.h"
#include "Workbook.h"

#include <QFile>
#include <QTest>

using namespace orvane::engine;

class ArrayFormulaTest : public QObject {
    Q_OBJECT
private slots:
    void rangesMeetTheFormulasRowOrColumn_data();
    void rangesMeetTheFormulasRowOrColumn();
    void blockShowsTheResultElementByElement();
    void blockFollowsItsInputs();
    void blockGoesAsAWhole();
    void blockIsKeptInNativeFiles();
    void undoSnapshotBringsTheBlockBack();
    void oversizedBlockIsRefused();
    void namesAreComputedOncePerRecalculation();
    void hostileWorkbooksLoadQuickly_data();
    void hostileWorkbooksLoadQuickly();
    void hostileFormulaIsBounded();

private:
    static Workbook *column123(Workbook &book);
};

Workbook *ArrayFormulaTest::column123(Workbook &book)
{
    book.setNumber(0, 0, 0, 1);
    book.setNumber(0, 1, 0, 2);
    book.setNumber(0, 2, 0, 3);
    return &book;
}

void ArrayFormulaTest::rangesMeetTheFormulasRowOrColumn_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");
    QTest::newRow("operator, same row") << "A1:A3*10" << 1 << "20";
    QTest::newRow("operator, other row") << "A1:A3*10" << 5 << "#VALUE!";
    QTest::newRow("function, same row") << "ABS(-A1:A3)" << 2 << "3";
    QTest::newRow("sum of a product, same row") << "SUM(A1:A3*2)" << 0 << "2";
    QTest::newRow("inside SUMPRODUCT") << "SUMPRODUCT(A1:A3*10)" << 5 << "60";
    QTest::newRow("whole column against whole row") << "A:A+1:1" << 1 << "2";
}

void ArrayFormulaTest::rangesMeetTheFormulasRowOrColumn()
{
    QFETCH(QString, formula);
    QFETCH(int, row);
    QFETCH(QString, expected);
    Workbook book;
    column123(book);
    QVERIFY(book.setFormula(0, row, 2, formula).ok());
    QCOMPARE(book.displayText(0, row, 2), expected);
}

void ArrayFormulaTest::blockShowsTheResultElementByElement()
{
    Workbook book;
    column123(book);
    // A column result in a taller block: #N/A past its end.
    QVERIFY(book.setArrayFormula(RangeRef{0, 0, 1, 3, 1}, u"A1:A3*2").ok());
    QCOMPARE(book.cellValue(0, 0, 1).number, 2.0);
    QCOMPARE(book.cellValue(0, 2, 1).number, 6.0);
    QCOMPARE(book.displayText(0, 3, 1), QStringLiteral("#N/A"));
    QCOMPARE(book.formulaText(0, 2, 1), QStringLiteral("{=A1:A3*2}"));
    QVERIFY(book.isFormula(0, 1, 1));
    // Functions that return arrays fill their block; one value fills all of it.
    QVERIFY(book.setArrayFormula(RangeRef{0, 5, 0, 5, 2}, u"TRANSPOSE(A1:A3)").ok());
    QCOMPARE(book.cellValue(0, 5, 2).number, 3.0);
    QVERIFY(book.setArrayFormula(RangeRef{0, 6, 0, 7, 1}, u"SUM(A1:A3*A1:A3)").ok());
    QCOMPARE(book.cellValue(0, 7, 1).number, 14.0);
    // Every function in an array formula runs element by element.
    QVERIFY(book.setArrayFormula(RangeRef{0, 8, 0, 8, 0}, u"SUM(IF(A1:A3>1,A1:A3))").ok());
    QCOMPARE(book.cellValue(0, 8, 0).number, 5.0);
}

void ArrayFormulaTest::blockFollowsItsInputs()
{
    Workbook book;
    column123(book);
    QVERIFY(book.setArrayFormula(RangeRef{0, 0, 1, 2, 1}, u"A1:A3*2").ok());
    QVERIFY(book.setFormula(0, 0, 2, u"B3+1").ok());
    book.setNumber(0, 2, 0, 10);
    QCOMPARE(book.cellValue(0, 2, 1).number, 20.0);
    QCOMPARE(book.cellValue(0, 0, 2).number, 21.0);
}

void ArrayFormulaTest::blockGoesAsAWhole()
{
    Workbook book;
    column123(book);
    QVERIFY(book.setArrayFormula(RangeRef{0, 0, 1, 2, 1}, u"A1:A3*2").ok());
    RangeRef block;
    QVERIFY(book.arrayFormulaBlock(0, 2, 1, block));
    QCOMPARE(block.r1, 0);
    QCOMPARE(block.r2, 2);
    book.setNumber(0, 1, 1, 7); // one cell written: the rest of the block is emptied
    QCOMPARE(book.cellValue(0, 1, 1).number, 7.0);
    QVERIFY(!book.isFormula(0, 0, 1));
    QVERIFY(!book.isFormula(0, 2, 1));
    QVERIFY(!book.arrayFormulaBlock(0, 0, 1, block));
    // A new array formula over part of an old block replaces all of it.
    QVERIFY(book.setArrayFormula(RangeRef{0, 0, 3, 2, 3}, u"A1:A3").ok());
    QVERIFY(book.setArrayFormula(RangeRef{0, 2, 3, 3, 3}, u"A1:A2+100").ok());
    QVERIFY(!book.isFormula(0, 0, 3));
    QCOMPARE(book.cellValue(0, 3, 3).number, 102.0);
}

void ArrayFormulaTest::blockIsKeptInNativeFiles()
{
    Workbook book;
    column123(book);
    QVERIFY(book.setArrayFormula(RangeRef{0, 0, 1, 2, 1}, u"A1:A3*2").ok());
    Workbook back;
    QVERIFY(readVts(writeVts(book, 0), back).ok());
    RangeRef block;
    QVERIFY(back.arrayFormulaBlock(0, 1, 1, block));
    QCOMPARE(block.r2, 2);
    QCOMPARE(back.cellValue(0, 2, 1).number, 6.0);
    QCOMPARE(back.formulaText(0, 0, 1), QStringLiteral("{=A1:A3*2}"));
    // Tab text writes the formula in braces in every cell of its block and
    // reads the block back from them.
    QVERIFY(book.setArrayFormula(RangeRef{0, 0, 2, 1, 3}, u"A1:A2*{1,10}").ok());
    const QByteArray text = writeTabText(book, 0, false);
    QVERIFY(text.contains("{=A1:A3*2}\t{=A1:A2*{1,10}}\t{=A1:A2*{1,10}}"));
    Workbook fromText;
    QVERIFY(readTabText(text, fromText, 0).ok());
    QVERIFY(fromText.arrayFormulaBlock(0, 1, 3, block));
    QCOMPARE(block.r1, 0);
    QCOMPARE(block.c1, 2);
    QCOMPARE(fromText.cellValue(0, 1, 3).number, 20.0);
    QVERIFY(fromText.arrayFormulaBlock(0, 2, 1, block));
    QCOMPARE(block.rows(), 3);
}

void ArrayFormulaTest::undoSnapshotBringsTheBlockBack()
{
    GridBook grid;
    column123(grid.book());
    QVERIFY(grid.book().setArrayFormula(RangeRef{0, 0, 1, 2, 1}, u"A1:A3*2").ok());
    grid.SelectRange(1, 2, 3, 2);
    const int handle = grid.SnapshotSelection();
    grid.ClearSelectedCells(ClearKind::Contents);
    QVERIFY(!grid.book().isFormula(0, 1, 1));
    QVERIFY(grid.RestoreSnapshot(handle));
    RangeRef block;
    QVERIFY(grid.book().arrayFormulaBlock(0, 2, 1, block));
    QCOMPARE(block.r1, 0);
    QCOMPARE(grid.book().cellValue(0, 2, 1).number, 6.0);
}

void ArrayFormulaTest::oversizedBlockIsRefused()
{
    Workbook book;
    const EngineStatus st = book.setArrayFormula(RangeRef{0, 0, 0, 1048575, 1}, u"1");
    QVERIFY(!st.ok());
    QCOMPARE(st.error(), QStringLiteral("An array formula may cover at most 1048576 cells."));
    QVERIFY(!book.isFormula(0, 0, 0));
}

void ArrayFormulaTest::namesAreComputedOncePerRecalculation()
{
    // Each name adds up the next one ten times: computed anew at every use
    // this would take 10^9 steps.
    Workbook book;
    const char *names = "ABCDEFGHIJ";
    for (int i = 0; i < 9; ++i) {
        QString text;
        for (int k = 0; k < 10; ++k)
            text += (k ? QStringLiteral("+") : QString()) + QStringLiteral("nm_") + QChar::fromLatin1(names[i + 1]);
        QVERIFY(book.defineName(QStringLiteral("nm_") + QChar::fromLatin1(names[i]), text).ok());
    }
    QVERIFY(book.defineName(QStringLiteral("nm_J"), u"A1").ok());
    book.setNumber(0, 0, 0, 2);
    QVERIFY(book.setFormula(0, 0, 1, u"nm_A").ok());
    QCOMPARE(book.cellValue(0, 0, 1).number, 2e9);
    book.setNumber(0, 0, 0, 3); // the next recalculation sees the new value
    QCOMPARE(book.cellValue(0, 0, 1).number, 3e9);
}

void ArrayFormulaTest::hostileWorkbooksLoadQuickly_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("cell");
    QTest::newRow("names of names") << "nested-names.vts" << "1000000000";
    QTest::newRow("a million parentheses") << "million-parens.vts" << "=((((((((((";
}

void ArrayFormulaTest::hostileWorkbooksLoadQuickly()
{
    QFETCH(QString, file);
    QFETCH(QString, cell);
    QFile f(QStringLiteral(ORVANE_FIXTURES "/hostile/") + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    Workbook book;
    QVERIFY(readVts(f.readAll(), book).ok());
    QVERIFY2(book.displayText(0, 0, 0).startsWith(cell), qPrintable(book.displayText(0, 0, 0).left(40)));
    // The formula that was too deep is kept, and writes back in linear time.
    Workbook back;
    QVERIFY(readVts(writeVts(book, 0), back).ok());
    QCOMPARE(back.entryText(0, 0, 0).size(), book.entryText(0, 0, 0).size());
}

void ArrayFormulaTest::hostileFormulaIsBounded()
{
    QFile f(QStringLiteral(ORVANE_FIXTURES "/hostile/unary-whole-column.formula"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll()).trimmed();
    Workbook book;
    book.setNumber(0, 0, 25, 50);
    QVERIFY(book.setFormula(0, 0, 0, text).ok());
    QCOMPARE(book.displayText(0, 0, 0), QStringLiteral("#NAME?")); // "A" is no name
    // The same whole-column arithmetic in array contexts costs only the cells that exist.
    QVERIFY(book.setFormula(0, 1, 0, u"SUMPRODUCT(----Z:Z%)").ok());
    QCOMPARE(book.cellValue(0, 1, 0).number, 0.5);
    QString sum = QStringLiteral("SUM(");
    for (int i = 0; i < 20; ++i)
        sum += (i ? QStringLiteral(",") : QString()) + QStringLiteral("-Z:Z");
    QVERIFY(book.setArrayFormula(RangeRef{0, 2, 0, 2, 0}, sum + u')').ok());
    QCOMPARE(book.cellValue(0, 2, 0).number, -1000.0);
    // A whole column against a whole row, element by element, is past the cap.
    QVERIFY(book.setArrayFormula(RangeRef{0, 3, 0, 3, 0}, u"SUM(Z:Z+3:3)").ok());
    QCOMPARE(book.displayText(0, 3, 0), QStringLiteral("#NUM!"));
    // Nesting past the limit is refused with a reason.
    const ParsedFormula deep = parseFormula(QString(10001, u'(') + u'1' + QString(10001, u')'), book.syntaxFor(0));
    QVERIFY(!deep.ok);
    QCOMPARE(deep.error, QStringLiteral("The formula is nested more than 10000 levels deep."));
}

QTEST_GUILESS_MAIN(ArrayFormulaTest)
#include "ArrayFormulaTest.moc"
