// Formula results built from dates show as dates when their cell has no
// format of its own; the values themselves do not change.
#include "GridBook.h"
#include "ResultFormat.h"
#include "Workbook.h"

#include <QTest>

using namespace orvane::engine;

// Each row of inferred_data gives a formula for C1 and the format expected to be shown for its
// result, where an empty string stands for General.
class ResultFormatTest : public QObject {
    Q_OBJECT
private slots:
    void inferred_data();
    void inferred();
    void shownText();
};

void ResultFormatTest::inferred_data()
{
    // The sheet: A1 a date (yyyy-mm-dd), A2 a date (m/d/yyyy), A3 a number,
    // A4 a time (h:mm), A5 a date and time, A6 a date formula in General.
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("format");
    // These are the formats the entries in A1 and A2 take from how they are typed, as the expected
    // results of later rows show.
    const QString iso = QStringLiteral("yyyy-mm-dd"), us = QStringLiteral("m/d/yyyy");
    QTest::newRow("date plus days") << "=A1+30" << iso;
    QTest::newRow("days plus date") << "=30+A2" << us;
    QTest::newRow("date minus days") << "=A2-7" << us;
    // Multiplying by 1 drops the date format even though the operand inside the parentheses is a
    // date.
    QTest::newRow("date in parentheses") << "=(A1+1)*1" << QString();
    // Parentheses around date plus days keep the date format.
    QTest::newRow("parenthesised sum") << "=(A1+1)" << iso;
    QTest::newRow("reference alone") << "=A2" << us;
    // Date minus date is a count of days, so the result is General.
    QTest::newRow("difference of dates is days") << "=A2-A1" << QString();
    QTest::newRow("number minus date") << "=100-A1" << QString();
    QTest::newRow("date times two") << "=A1*2" << QString();
    QTest::newRow("negated date") << "=-A1" << QString();
    QTest::newRow("plain numbers") << "=A3+1" << QString();
    QTest::newRow("time plus time") << "=A4+A4" << "h:mm";
    QTest::newRow("time minus time") << "=A4-A4" << "h:mm";
    // Date plus time takes the format of the date operand in either order, and that format has no
    // time part.
    QTest::newRow("date plus time") << "=A1+A4" << iso;
    QTest::newRow("time plus date") << "=A4+A1" << iso;
    QTest::newRow("date and time minus days") << "=A5-1" << "m/d/yyyy h:mm";
    // A6 holds =A1+1 with no format of its own, so its inferred date format carries through to
    // this formula.
    QTest::newRow("through a General formula") << "=A6+1" << iso;
    QTest::newRow("DATE") << "=DATE(2024,3,15)" << iso;
    QTest::newRow("DATE plus days") << "=DATE(2024,3,15)+10" << iso;
    QTest::newRow("TODAY") << "=TODAY()" << iso;
    QTest::newRow("NOW") << "=NOW()" << "yyyy-mm-dd hh:mm";
    // A3 is a plain number, yet EDATE's result still shows as a date.
    QTest::newRow("EDATE") << "=EDATE(A3,1)" << iso;
    QTest::newRow("EOMONTH") << "=EOMONTH(A1,0)" << iso;
    QTest::newRow("WORKDAY") << "=WORKDAY(A1,5)" << iso;
    QTest::newRow("WORKDAY.INTL") << "=WORKDAY.INTL(A1,5,1)" << iso;
    QTest::newRow("DATEVALUE") << "=DATEVALUE(\"2024-03-15\")" << iso;
    QTest::newRow("TIME") << "=TIME(9,30,0)" << "h:mm";
    QTest::newRow("MAX of dates") << "=MAX(A1:A2)" << iso;
    // IF takes the format of the branch it returns, A2, and not the format of its condition.
    QTest::newRow("IF picks a date branch") << "=IF(A3>0,A2,0)" << us;
    QTest::newRow("IF condition is not the result") << "=IF(A1>0,1,2)" << QString();
    QTest::newRow("date parts are numbers") << "=YEAR(A1)+DAY(A1)" << QString();
    QTest::newRow("days between") << "=DAYS(A2,A1)" << QString();
    QTest::newRow("SUM is not a date") << "=SUM(A1,1)" << QString();
    QTest::newRow("text of a date") << "=A1&\"\"" << QString();
}

namespace {
// Entries go in as typed text, so A1, A2, A4 and A5 get their date and time formats from parsing,
// and A6 holds a General formula.
void fillSheet(GridBook &grid)
{
    grid.setCellEntryAt(1, 1, QStringLiteral("2024-03-15"));
    grid.setCellEntryAt(2, 1, QStringLiteral("3/20/2024"));
    grid.setCellEntryAt(3, 1, QStringLiteral("45000"));
    grid.setCellEntryAt(4, 1, QStringLiteral("9:30"));
    grid.setCellEntryAt(5, 1, QStringLiteral("3/20/2024 10:15"));
    grid.setCellEntryAt(6, 1, QStringLiteral("=A1+1"));
}
}

void ResultFormatTest::inferred()
{
    QFETCH(QString, formula);
    QFETCH(QString, format);
    GridBook grid;
    fillSheet(grid);
    grid.setCellEntryAt(1, 3, formula);
    // The indexes are zero-based sheet, row and column, so (0, 0, 2) is C1, the cell just set.
    QCOMPARE(ResultFormat::shownFormat(grid.book(), 0, 0, 2), format.isEmpty() ? QStringLiteral("General") : format);
}

void ResultFormatTest::shownText()
{
    GridBook grid;
    fillSheet(grid);
    grid.setCellEntryAt(1, 2, QStringLiteral("=A1+30"));
    QCOMPARE(grid.CellTextAt(1, 2), QStringLiteral("2024-04-14"));
    // A1 holds serial 45366, and 30 days on gives 45396, shown as 2024-04-14.
    QCOMPARE(grid.CellNumberAt(1, 2), 45366.0 + 30); // the value is the serial as before
    // The cell's own format wins over the inferred one.
    grid.SelectRange(1, 2, 1, 2);
    grid.setNumberFormat(QStringLiteral("0.00"));
    // With the cell's own 0.00 format, the same serial 45396 shows as a plain number.
    QCOMPARE(grid.CellTextAt(1, 2), QStringLiteral("45396.00"));
    // A cycle of General formulas ends.
    grid.setCellEntryAt(8, 1, QStringLiteral("=A9+1"));
    grid.setCellEntryAt(9, 1, QStringLiteral("=A8+1"));
    // A8 and A9 refer to each other, and looking up the format of A8 (zero-based 0, 7, 0) must
    // return General instead of following the loop forever.
    QCOMPARE(ResultFormat::shownFormat(grid.book(), 0, 7, 0), QStringLiteral("General"));
}

QTEST_GUILESS_MAIN(ResultFormatTest)
#include "ResultFormatTest.moc"
