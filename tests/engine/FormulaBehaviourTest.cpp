// Formula behaviour beyond single values: parsing and printing, refusal of
// bad formulas, deep nesting, dependencies, incremental recalculation and
// circular references, and how typed entries are read.
#include "FormulaParser.h"
#include "GridBook.h"
#include "Workbook.h"

#include <QTest>

using namespace orvane::engine;

class FormulaBehaviourTest : public QObject {
    Q_OBJECT
private slots:
    void printsBack_data();
    void printsBack();
    void refusesInvalid_data();
    void refusesInvalid();
    void deepNestingComputes();
    void lastRowAndColumn();
    void recalculatesDependents();
    void watchersHearOfChangesInTheirRange();
    void longChainDoesNotRecurse();
    void circularReferenceIsReported();
    void volatileFunctionsRecalculate();
    void definedNames();
    void textsStayWithinCellSize();
    void entries_data();
    void entries();
    void kindsOfCells();
};

void FormulaBehaviourTest::printsBack_data()
{
    QTest::addColumn<QString>("formula");
    QTest::newRow("precedence kept") << "A1+B2*C3";
    QTest::newRow("parentheses kept") << "(A1+B2)*C3";
    QTest::newRow("absolute parts") << "$A$1+A$2+$B3";
    QTest::newRow("ranges") << "SUM(A1:B10,$C$1:$C$5)";
    QTest::newRow("whole columns and rows") << "SUM(A:C)+SUM(2:3)";
    QTest::newRow("other sheet") << "Sheet2!A1+'My Sheet'!B2";
    QTest::newRow("text with quotes") << "\"say \"\"hi\"\"\"&A1";
    QTest::newRow("unary and percent") << "-A1%+-(-2)";
    QTest::newRow("comparison") << "IF(A1<>\"\",A1>=2,FALSE)";
    QTest::newRow("array") << "SUM({1,2;3,4})";
    QTest::newRow("error literal") << "IFERROR(#N/A,0)";
    QTest::newRow("missing argument") << "IF(A1,,2)";
    QTest::newRow("unknown function") << "NOSUCH(1)";
    QTest::newRow("decimal") << "0.5*1E-20";
}

// Sheet2 and My Sheet are created so the other-sheet row resolves. setFormula takes the formula
// without '=', while formulaText returns it with '=' in front.
void FormulaBehaviourTest::printsBack()
{
    QFETCH(QString, formula);
    Workbook book;
    book.insertSheet(1, QStringLiteral("Sheet2"));
    book.insertSheet(2, QStringLiteral("My Sheet"));
    QVERIFY(book.setFormula(0, 5, 5, formula).ok());
    QCOMPARE(book.formulaText(0, 5, 5), u'=' + formula);
}

void FormulaBehaviourTest::refusesInvalid_data()
{
    QTest::addColumn<QString>("formula");
    QTest::newRow("dangling operator") << "1+";
    QTest::newRow("unclosed parenthesis") << "SUM(1,2";
    QTest::newRow("extra parenthesis") << "1)";
    QTest::newRow("unclosed text") << "\"abc";
    QTest::newRow("two operands") << "1 2";
    QTest::newRow("bad character") << "1?2";
    QTest::newRow("too few arguments") << "ROUND(1)";
    QTest::newRow("too many arguments") << "ABS(1,2)";
    QTest::newRow("ragged array") << "{1,2;3}";
    QTest::newRow("empty parentheses") << "()";
    // Row 1048577 is one past the last row and XFE is one past column XFD (16384), so both are
    // refused when parsed.
    QTest::newRow("row past the sheet") << "A1048577";
    QTest::newRow("column past the sheet") << "XFE1+1";
}

void FormulaBehaviourTest::refusesInvalid()
{
    QFETCH(QString, formula);
    GridBook grid;
    grid.setCellNumberAt(1, 1, 5);
    // Unlike Workbook::setFormula, GridBook::setCellFormulaAt expects the leading '='. A refusal
    // must carry a non-empty error text.
    const EngineStatus st = grid.setCellFormulaAt(1, 1, u'=' + formula);
    QVERIFY(!st.ok());
    QVERIFY(!st.error().isEmpty());
    QCOMPARE(grid.CellNumberAt(1, 1), 5.0); // the cell keeps what it held
}

void FormulaBehaviourTest::deepNestingComputes()
{
    Workbook book;
    const int depth = 10000;
    // The formula has 10,000 nested parentheses around 1, so it evaluates to 2. A parser or
    // evaluator that recursed once per level could exhaust the stack here.
    QString f = QString(depth, u'(') + u'1' + QString(depth, u')') + QStringLiteral("+1");
    QVERIFY(book.setFormula(0, 0, 0, f).ok());
    QCOMPARE(book.cellValue(0, 0, 0).number, 2.0);
    QString g;
    // The second formula nests ABS 10,000 deep around -3, giving 3. Its printed form must keep the
    // nesting.
    for (int i = 0; i < depth; ++i) g += QStringLiteral("ABS(");
    g += u'-' + QString::number(3) + QString(depth, u')');
    QVERIFY(book.setFormula(0, 1, 0, g).ok());
    QCOMPARE(book.cellValue(0, 1, 0).number, 3.0);
    QVERIFY(book.formulaText(0, 1, 0).startsWith(QLatin1String("=ABS(ABS(")));
}

void FormulaBehaviourTest::lastRowAndColumn()
{
    GridBook grid;
    // GridBook is 1-based, so (1048576, 16384) is XFD1048576, the sheet's last cell.
    grid.setCellNumberAt(1048576, 16384, 42);
    QVERIFY(grid.setCellFormulaAt(1, 1, QStringLiteral("=XFD1048576*2")).ok());
    QCOMPARE(grid.CellNumberAt(1, 1), 84.0);
    // Both SUM(B:XFD) and SUM(1048576:1048576) see only the 42, which gives 84. The formula cell
    // A2 is in column A and row 2, so it is in neither range.
    QVERIFY(grid.setCellFormulaAt(2, 1, QStringLiteral("=SUM(B:XFD)+SUM(1048576:1048576)")).ok());
    QCOMPARE(grid.CellNumberAt(2, 1), 84.0);
    QCOMPARE(grid.LastRow(), 1048576);
    QCOMPARE(grid.LastCol(), 16384);
}

void FormulaBehaviourTest::recalculatesDependents()
{
    GridBook grid;
    grid.setCellNumberAt(1, 1, 2);
    QVERIFY(grid.setCellFormulaAt(1, 2, QStringLiteral("=A1*10")).ok());
    QVERIFY(grid.setCellFormulaAt(1, 3, QStringLiteral("=B1+1")).ok());
    QVERIFY(grid.setCellFormulaAt(2, 1, QStringLiteral("=SUM(A1:C1)")).ok());
    // A1 = 2, B1 = 20 and C1 = 21, so A2 = 43. After A1 becomes 3, the sum is 3 + 30 + 31.
    QCOMPARE(grid.CellNumberAt(2, 1), 2.0 + 20 + 21);
    grid.setCellNumberAt(1, 1, 3);
    QCOMPARE(grid.CellNumberAt(1, 3), 31.0);
    QCOMPARE(grid.CellNumberAt(2, 1), 3.0 + 30 + 31);
    grid.setCellEntryAt(1, 1, QString()); // cleared cells count as 0
    QCOMPARE(grid.CellNumberAt(2, 1), 0.0 + 0 + 1);
}

void FormulaBehaviourTest::watchersHearOfChangesInTheirRange()
{
    // A chart of B1:B3 is told when its cells change, directly or through
    // the formulas they hold, and not otherwise.
    Workbook book;
    QVERIFY(book.setFormula(0, 0, 1, u"A1*2").ok());
    int told = 0;
    // The range {0, 0, 1, 2, 1} is B1:B3. The callback runs once for each edit that changes a
    // value inside the range.
    const int id = book.watchRange(RangeRef{0, 0, 1, 2, 1}, [&] { ++told; });
    book.setNumber(0, 0, 0, 5); // B1 follows A1
    QCOMPARE(told, 1);
    book.setNumber(0, 2, 1, 7);
    QCOMPARE(told, 2);
    // A cell outside the range, with nothing in the range reading it, does not call the watcher.
    book.setNumber(0, 5, 5, 1);
    QCOMPARE(told, 2);
    book.unwatchRange(id);
    book.setNumber(0, 0, 0, 6);
    QCOMPARE(told, 2);
    QCOMPARE(book.cellValue(0, 0, 1).number, 12.0);
}

void FormulaBehaviourTest::longChainDoesNotRecurse()
{
    Workbook book;
    const int n = 100000;
    // Automatic calculation is off while the chain is written, so no formula is computed until
    // recalcAll.
    book.setAutoCalc(false);
    book.setNumber(0, 0, 0, 1);
    // Written bottom-up, so computing the last cell first walks the whole chain.
    for (int r = n - 1; r >= 1; --r)
        book.setFormula(0, r, 0, QStringLiteral("A%1+1").arg(r));
    book.setAutoCalc(true);
    book.recalcAll();
    QCOMPARE(book.cellValue(0, n - 1, 0).number, double(n));
    book.setNumber(0, 0, 0, 10);
    QCOMPARE(book.cellValue(0, n - 1, 0).number, double(n + 9));
}

void FormulaBehaviourTest::circularReferenceIsReported()
{
    Workbook book;
    QVERIFY(book.setFormula(0, 0, 0, QStringLiteral("B1+1")).ok());
    QVERIFY(book.setFormula(0, 0, 1, QStringLiteral("A1+1")).ok());
    // Only one member of the loop is required to show an error.
    QVERIFY(book.cellValue(0, 0, 0).isError() || book.cellValue(0, 0, 1).isError());
    QVERIFY(!book.circularCells().empty());
    // A2 sums A1:A3, which includes A2 itself, and that gives #REF.
    QVERIFY(book.setFormula(0, 1, 0, QStringLiteral("SUM(A1:A3)")).ok()); // includes itself
    QCOMPARE(book.cellValue(0, 1, 0).error, ErrorCode::Ref);
    // Breaking the loop brings values back.
    book.setNumber(0, 0, 1, 5);
    QCOMPARE(book.cellValue(0, 0, 0).number, 6.0);
}

void FormulaBehaviourTest::volatileFunctionsRecalculate()
{
    Workbook book;
    QVERIFY(book.setFormula(0, 0, 0, QStringLiteral("RAND()")).ok());
    const double first = book.cellValue(0, 0, 0).number;
    QVERIFY(first >= 0 && first < 1);
    bool changed = false;
    // RAND is recomputed on an unrelated edit. Up to five tries are allowed, since a recomputed
    // value could repeat.
    for (int i = 0; i < 5 && !changed; ++i) {
        book.setNumber(0, 5, 5, i);
        changed = book.cellValue(0, 0, 0).number != first;
    }
    QVERIFY(changed);
}

void FormulaBehaviourTest::definedNames()
{
    Workbook book;
    book.setNumber(0, 0, 0, 4);
    book.setNumber(0, 1, 0, 6);
    // Prices is A1:A2 and Rate is 0.5, so C1 = (4 + 6) * 0.5 = 5. After A2 becomes 16, it is (4 +
    // 16) * 0.5 = 10.
    QVERIFY(book.defineName(QStringLiteral("Prices"), QStringLiteral("Sheet1!$A$1:$A$2")).ok());
    QVERIFY(book.defineName(QStringLiteral("Rate"), QStringLiteral("0.5")).ok());
    QVERIFY(book.setFormula(0, 0, 2, QStringLiteral("SUM(Prices)*Rate")).ok());
    QCOMPARE(book.cellValue(0, 0, 2).number, 5.0);
    book.setNumber(0, 1, 0, 16);
    QCOMPARE(book.cellValue(0, 0, 2).number, 10.0);
    // A name that reads as a cell reference is refused.
    QVERIFY(!book.defineName(QStringLiteral("A1"), QStringLiteral("1")).ok());
    // An unknown name does not make the formula fail to parse. The formula is accepted and
    // evaluates to #NAME.
    QVERIFY(book.setFormula(0, 0, 3, QStringLiteral("Unknown*2")).ok());
    QCOMPARE(book.cellValue(0, 0, 3).error, ErrorCode::Name);
}

void FormulaBehaviourTest::textsStayWithinCellSize()
{
    Workbook book;
    book.setText(0, 0, 0, QString(20000, u'x'));
    QVERIFY(book.setFormula(0, 1, 0, QStringLiteral("A1&A1")).ok());
    // Joining A1 to itself would give 40,000 characters and makes #VALUE, as does doubling every x
    // with SUBSTITUTE. A result of 20,001 is still allowed, so the limit lies between 20,001 and
    // 40,000.
    QCOMPARE(book.cellValue(0, 1, 0).error, ErrorCode::Value);
    QVERIFY(book.setFormula(0, 2, 0, QStringLiteral("LEN(SUBSTITUTE(A1,\"x\",\"yy\"))")).ok());
    QCOMPARE(book.cellValue(0, 2, 0).error, ErrorCode::Value);
    QVERIFY(book.setFormula(0, 3, 0, QStringLiteral("LEN(A1&\"y\")")).ok());
    QCOMPARE(book.cellValue(0, 3, 0).number, 20001.0);
}

void FormulaBehaviourTest::entries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("shown");
    // As the rows pair them, plain kinds are positive and formula kinds are negative. A time is a
    // fraction of a day, so 18:30 is 18.5/24. The currency row's shown text ends in a space.
    QTest::newRow("integer") << "42" << 1 << 42.0 << "42";
    QTest::newRow("negative decimal") << "-3.25" << 1 << -3.25 << "-3.25";
    QTest::newRow("thousands") << "1,234,567" << 1 << 1234567.0 << "1,234,567";
    QTest::newRow("percent") << "12.5%" << 1 << 0.125 << "12.50%";
    QTest::newRow("currency") << "$1,200.50" << 1 << 1200.5 << "$1,200.50 ";
    QTest::newRow("accounting negative") << "(40)" << 1 << -40.0 << "-40";
    QTest::newRow("scientific") << "1.5E3" << 1 << 1500.0 << "1500";
    QTest::newRow("iso date") << "2024-01-15" << 1 << 45306.0 << "2024-01-15";
    QTest::newRow("us date") << "1/15/2024" << 1 << 45306.0 << "1/15/2024";
    QTest::newRow("time") << "18:30" << 1 << 18.5 / 24 << "18:30";
    QTest::newRow("time pm") << "6:30 PM" << 1 << 18.5 / 24 << "6:30 PM";
    QTest::newRow("date and time") << "2024-01-15 12:00" << 1 << 45306.5 << "1/15/2024 12:00";
    QTest::newRow("logical") << "true" << 3 << 1.0 << "TRUE";
    QTest::newRow("error") << "#N/A" << 4 << 0.0 << "#N/A";
    QTest::newRow("apostrophe keeps text") << "'0042" << 2 << 0.0 << "0042";
    QTest::newRow("plain text") << "hello" << 2 << 0.0 << "hello";
    // An entry shaped like a date, but with an impossible month and day, stays text.
    QTest::newRow("not a date") << "13/45/2024" << 2 << 0.0 << "13/45/2024";
    QTest::newRow("formula") << "=1+1" << -1 << 2.0 << "2";
    QTest::newRow("formula giving text") << "=\"a\"&1" << -2 << 0.0 << "a1";
    QTest::newRow("plus formula") << "+2*3" << -1 << 6.0 << "6";
    // A dash followed by words stays text, while "-B1" is read as a formula and shows the empty B1
    // as 0.
    QTest::newRow("dash text") << "- apples" << 2 << 0.0 << "- apples";
    QTest::newRow("minus reference") << "-B1" << -1 << 0.0 << "0";
}

void FormulaBehaviourTest::entries()
{
    QFETCH(QString, entry);
    QFETCH(int, kind);
    QFETCH(double, number);
    QFETCH(QString, shown);
    GridBook grid;
    grid.setCellEntryAt(3, 2, entry);
    QCOMPARE(grid.CellKindAt(3, 2), kind);
    // Numbers are compared within 1e-9 because dates and times are stored as fractions.
    QVERIFY(std::fabs(grid.CellNumberAt(3, 2) - number) < 1e-9);
    QCOMPARE(grid.CellTextAt(3, 2), shown);
    // A text entry starting with an apostrophe reads back with the apostrophe, though the
    // apostrophe is not shown.
    if (kind == 2 && entry.startsWith(u'\''))
        QCOMPARE(grid.CellEntryAt(3, 2), entry);
}

void FormulaBehaviourTest::kindsOfCells()
{
    GridBook grid;
    // An empty cell is kind 0. Text reads as the number 0, an error formula is -4 and a logical
    // formula is -3.
    QCOMPARE(grid.CellKindAt(1, 1), 0);
    grid.setCellTextAt(1, 1, QStringLiteral("x"));
    QCOMPARE(grid.CellKindAt(1, 1), 2);
    QCOMPARE(grid.CellNumberAt(1, 1), 0.0); // text reads as 0
    QVERIFY(grid.setCellFormulaAt(1, 2, QStringLiteral("=1/0")).ok());
    QCOMPARE(grid.CellKindAt(1, 2), -4);
    QCOMPARE(grid.CellTextAt(1, 2), QStringLiteral("#DIV/0!"));
    QVERIFY(grid.setCellFormulaAt(1, 3, QStringLiteral("=1>0")).ok());
    QCOMPARE(grid.CellKindAt(1, 3), -3);
    QCOMPARE(grid.CellFormulaAt(1, 3), QStringLiteral("=1>0"));
    // CellRefText takes the row first and then the column, so row 12, column 28 is AB12.
    QCOMPARE(grid.CellRefText(12, 28), QStringLiteral("AB12"));
    // Row 1 has cells in columns 1 to 3, so its last used column is 3.
    QCOMPARE(grid.LastUsedColumnOfRow(1), 3);
}

QTEST_GUILESS_MAIN(FormulaBehaviourTest)
#include "FormulaBehaviourTest.moc"
