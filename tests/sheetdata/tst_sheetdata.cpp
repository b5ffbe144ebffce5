// The data tools: each filter rule at its boundaries (and the cells it
// leaves alone), duplicates in both modes, removing rows over a whole
// column, sorting by one to three keys, base conversions and the quick
// functions; undo and redo of each restoring the sheet exactly.
#include "BaseConversion.h"
#include "CommandHistory.h"
#include "DuplicateCommands.h"
#include "GridBook.h"
#include "QuickFunctions.h"
#include "SortRowsCommand.h"
#include "ValueFilters.h"

#include <QTest>
#include <functional>

using namespace orvane::spreadsheet;
using orvane::engine::GridBook;

using MakeCommand = std::function<std::unique_ptr<RegionCommand>(GridBook &)>;
// Q_DECLARE_METATYPE makes a type storable in a QVariant, which QTest::addColumn and QFETCH need;
// FilterRule travels through the filter tables this way.
Q_DECLARE_METATYPE(MakeCommand)
Q_DECLARE_METATYPE(FilterRule)

namespace {
// Arguments come as (row, column), but QRect wants x as the column and y as the row, so they are
// swapped; cells(1, 1, 3, 2) is rows 1–3 by columns 1–2 with inclusive corners (right 2, bottom
// 3).
QRect cells(int r1, int c1, int r2, int c2) { return QRect(QPoint(c1, r1), QPoint(c2, r2)); }
QRect cell(int r, int c) { return cells(r, c, r, c); }

// Column `col` from row 1 holds these entries, as typed.
void column(GridBook &g, const QStringList &entries, int col = 1)
{
    // Entry i goes to row i + 1. An empty string writes nothing, so a "" in a table leaves a truly
    // blank cell rather than an empty text.
    for (int i = 0; i < entries.size(); ++i)
        if (!entries[i].isEmpty())
            g.setCellEntryAt(i + 1, col, entries[i]);
}

// Gives the 1-based numbers of hidden rows among 1..rows, comma-joined, e.g. "3,4,5,6", or an
// empty string when none is hidden; this is the form of the tables' "hidden" column.
QString hiddenRows(GridBook &g, int rows)
{
    QStringList out;
    for (int r = 1; r <= rows; ++r)
        if (g.RowHiddenFlag(r))
            out << QString::number(r);
    return out.join(u',');
}

// The entries of the first rows and columns, as typed ("." for empty), one row per line.
QString entries(GridBook &g, int rows, int cols)
{
    // Rows are joined with '|' and cells with a space, so a 2×2 block holding only 1 in A1 reads
    // "1 .|. .".
    QStringList out;
    for (int r = 1; r <= rows; ++r) {
        QStringList line;
        for (int c = 1; c <= cols; ++c) {
            const QString e = g.CellEntryAt(r, c);
            line << (e.isEmpty() ? QStringLiteral(".") : e);
        }
        out << line.join(u' ');
    }
    return out.join(u'|');
}

// Everything a data tool may change on the first sheet: entries, formats, hidden rows.
QString state(GridBook &g)
{
    // Only rows 1–14 and columns A–E are looked at, plus '#' and the hidden rows among 1–14; a
    // change outside that window would pass an undo comparison unseen.
    return entries(g, 14, 5) + u'#' + hiddenRows(g, 14);
}
} // namespace

// Each slot with a matching _data slot runs once for every newRow of that table, reading the
// columns with QFETCH.
class TestSheetData : public QObject {
    Q_OBJECT
private slots:
    void filterRules_data()
    {
        QTest::addColumn<FilterRule>("rule");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("hidden");
        // Turns a list of UTF-8 literals into a QStringList, so a row's values can be written
        // inline.
        const auto R = [](std::initializer_list<const char *> l) {
            QStringList out;
            for (const char *s : l) out << QString::fromUtf8(s);
            return out;
        };
        // The threshold is the maximum times (100 − percent)/100: max 100 at top 50 gives 50, so
        // 10 and 40 (rows 1,2) are hidden; at top 99 it is 1, so 0.5 goes but 1 stays.
        QTest::newRow("top 50: threshold 50 of max 100") << FilterRule::TopPercent << R({"10", "40", "100"}) << "50" << "1,2";
        QTest::newRow("top: the threshold itself stays") << FilterRule::TopPercent << R({"10", "50", "100"}) << "50" << "1";
        QTest::newRow("top 99 keeps values from 1% of max") << FilterRule::TopPercent << R({"0.5", "1", "100"}) << "99" << "1";
        // Bottom 50 uses the same threshold of 50 but hides what lies above it, so only 100 in row
        // 3 goes.
        QTest::newRow("bottom 50: above half of max hidden") << FilterRule::BottomPercent << R({"10", "50", "100"}) << "50" << "3";
        // Between keeps only values strictly inside: 46 and 77.9 stay, while 45 and 78 (the
        // bounds) and 100 are hidden, whichever bound is written first.
        QTest::newRow("between excludes both bounds") << FilterRule::Between << R({"45", "46", "77.9", "78", "100"}) << "45 < 78" << "1,4,5";
        QTest::newRow("between with reversed bounds") << FilterRule::Between << R({"45", "46", "77.9", "78", "100"}) << "78<45" << "1,4,5";
        // Equal number compares exactly, so 5.0001 in row 4 is hidden along with 6.
        QTest::newRow("equal number") << FilterRule::EqualNumber << R({"5", "6", "5", "5.0001"}) << "5" << "2,4";
        QTest::newRow("less than: equal is hidden") << FilterRule::LessThan << R({"4", "5", "6"}) << "5" << "2,3";
        QTest::newRow("greater than: equal is hidden") << FilterRule::GreaterThan << R({"4", "5", "6"}) << "5" << "1,2";
        // Only numeric cells are tested against "greater than 5": row 5 (1) is hidden and row 6
        // (10) stays, while text, an error, a blank and TRUE are all left visible.
        QTest::newRow("text, error, blank and logical stay visible")
            << FilterRule::GreaterThan << R({"abc", "=1/0", "", "TRUE", "1", "10"}) << "5" << "5";
        QTest::newRow("a column of text hides nothing") << FilterRule::LessThan << R({"a", "b", "c"}) << "5" << "";
        // Formula results are tested by value: =2*3 gives 6, which is not below 5, so row 1 is
        // hidden and =1+1 stays.
        QTest::newRow("formulas giving numbers are tested") << FilterRule::LessThan << R({"=2*3", "=1+1"}) << "5" << "1";
        // Case is ignored, so "abc" and "ABC" match "aBc" and only "Abd" is hidden; the number 5
        // is not a text and stays.
        QTest::newRow("equal text ignores case, numbers stay") << FilterRule::EqualText << R({"abc", "Abd", "5", "ABC"}) << "aBc" << "2";
    }
    // The first column from the selected row down to the sheet's last used
    // row (not the selection's last row) is tested.
    void filterRules()
    {
        QFETCH(FilterRule, rule);
        QFETCH(QStringList, values);
        QFETCH(QString, answer);
        QFETCH(QString, hidden);
        GridBook g;
        column(g, values);
        // The mark goes in column C on the table's last row, making that row the sheet's last used
        // row.
        g.setCellNumberAt(values.size(), 3, 1); // another column, to show the scan's end is the sheet's
        // The answer must parse for its rule before a command can be built; the result converts to
        // false when it does not.
        const auto test = FilterTest::read(rule, answer);
        QVERIFY(test);
        // Only A1 is selected, yet every row down to the last used row is tested.
        ValueFilterCommand filter(cell(1, 1), *test);
        QVERIFY(filter.execute(g).ok());
        // Two extra rows are read so that rows past the data are also shown to stay visible.
        QCOMPARE(hiddenRows(g, values.size() + 2), hidden);
    }

    void filterAnswers_data()
    {
        QTest::addColumn<FilterRule>("rule");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<bool>("outOfRange");
        QTest::newRow("percent 1") << FilterRule::TopPercent << "1" << true << false;
        // Surrounding spaces are accepted, as is 99, the top of the 1–99 range.
        QTest::newRow("percent 99") << FilterRule::BottomPercent << " 99 " << true << false;
        // Percent 0 and 100 are refused and also raise the out-of-range flag; a fraction such as
        // 12.5 is refused without it, so the flag tells a bad range from a bad format.
        QTest::newRow("percent 0 does nothing") << FilterRule::TopPercent << "0" << false << true;
        QTest::newRow("percent 100 does nothing") << FilterRule::TopPercent << "100" << false << true;
        QTest::newRow("percent must be whole") << FilterRule::TopPercent << "12.5" << false << false;
        QTest::newRow("number") << FilterRule::LessThan << "-1.5e3" << true << false;
        QTest::newRow("not a number") << FilterRule::LessThan << "abc" << false << false;
        QTest::newRow("empty") << FilterRule::EqualNumber << "" << false << false;
        // Between needs the '<' separator and two numbers; the dialog's own starting text "Val1 <
        // Val2" is refused.
        QTest::newRow("between without <") << FilterRule::Between << "45 78" << false << false;
        QTest::newRow("between starting answer") << FilterRule::Between << "Val1 < Val2" << false << false;
        QTest::newRow("between with spaces") << FilterRule::Between << " 1 <2 " << true << false;
        // Text matching takes any answer, even an empty one.
        QTest::newRow("text takes anything") << FilterRule::EqualText << "" << true << false;
    }
    void filterAnswers()
    {
        QFETCH(FilterRule, rule);
        QFETCH(QString, answer);
        QFETCH(bool, usable);
        QFETCH(bool, outOfRange);
        // Starts false so that a refusal which is not about range leaves it false.
        bool range = false;
        QCOMPARE(bool(FilterTest::read(rule, answer, &range)), usable);
        QCOMPARE(range, outOfRange);
    }

    void filterTexts()
    {
        // The captions and prompts are compared character for character, including the double
        // spaces and the "\r\n" line breaks in the error text.
        const FilterPrompt top = filterPrompt(FilterRule::TopPercent);
        QCOMPARE(top.caption, QStringLiteral("Find Top % Percentage of Items"));
        QCOMPARE(top.prompt, QStringLiteral("Filter for Top % percent of items:  (1 - 99)"));
        QCOMPARE(filterPrompt(FilterRule::Between).initial, QStringLiteral("Val1 < Val2"));
        QCOMPARE(filterPrompt(FilterRule::EqualText).prompt, QStringLiteral("Filter for text that is equal to:  (Not Case Sensitive)"));
        QCOMPARE(invalidNumberText(), QStringLiteral("Invalid Filter Value.\r\n\r\nPlease enter only numerical values for filtering data."));
        // Codes -1 and 2 give a rule; codes 0, 3 and 4 give an empty result, which the ! checks.
        QCOMPARE(equalFilterFor(-1), FilterRule::EqualNumber);
        QCOMPARE(equalFilterFor(2), FilterRule::EqualText);
        QVERIFY(!equalFilterFor(0) && !equalFilterFor(4) && !equalFilterFor(3));
    }

    // Every filter shows all rows first, so rows hidden before (by a filter
    // or by hand) above the new filter's column come back; undo puts the
    // earlier hidden rows back, and SUBTOTAL's 109 follows the rows each time.
    void filterShowsAllFirstAndUndoes()
    {
        GridBook g;
        column(g, {"1", "2", "3", "4", "5", "6"});
        // B8 sums only visible rows (SUBTOTAL 109) and B9 sums all rows (SUBTOTAL 9), so the two
        // show whether hiding is seen by formulas.
        g.setCellEntryAt(8, 2, QStringLiteral("=SUBTOTAL(109,A1:A6)"));
        g.setCellEntryAt(9, 2, QStringLiteral("=SUBTOTAL(9,A1:A6)"));
        CommandHistory history;
        ValueFilterCommand first(cell(1, 1), *FilterTest::read(FilterRule::LessThan, QStringLiteral("3")));
        QVERIFY(history.run(g, first).ok());
        // Less than 3 over 1..6 hides rows 3–6; B8 is then 1+2 = 3 while B9 stays 21.
        QCOMPARE(hiddenRows(g, 10), QStringLiteral("3,4,5,6"));
        QCOMPARE(g.CellNumberAt(8, 2), 3.0);
        QCOMPARE(g.CellNumberAt(9, 2), 21.0);
        // Starting from A4, this filter first shows every row, then tests rows 4–6 for "greater
        // than 4": only row 4 (value 4) is hidden, and B8 becomes 21 − 4 = 17.
        ValueFilterCommand second(cell(4, 1), *FilterTest::read(FilterRule::GreaterThan, QStringLiteral("4")));
        QVERIFY(history.run(g, second).ok());
        QCOMPARE(hiddenRows(g, 10), QStringLiteral("4"));
        QCOMPARE(g.CellNumberAt(8, 2), 17.0);
        ShowAllCommand all;
        QVERIFY(history.run(g, all).ok());
        QCOMPARE(hiddenRows(g, 10), QString());
        QCOMPARE(g.CellNumberAt(8, 2), 21.0);
        // Each undo steps back one command: first to the second filter's hidden row 4, then to the
        // first filter's rows 3–6.
        QVERIFY(history.undo(g));
        QCOMPARE(hiddenRows(g, 10), QStringLiteral("4"));
        QVERIFY(history.undo(g));
        QCOMPARE(hiddenRows(g, 10), QStringLiteral("3,4,5,6"));
        QCOMPARE(g.CellNumberAt(8, 2), 3.0);
        // Redo re-applies the second filter, bringing back row 4 alone and the sum of 17.
        QVERIFY(history.redo(g));
        QCOMPARE(hiddenRows(g, 10), QStringLiteral("4"));
        QCOMPARE(g.CellNumberAt(8, 2), 17.0);
    }

    void filterRefusedOnProtectedSheet()
    {
        GridBook g;
        column(g, {"1", "9"});
        // Protection is switched on directly in the sheet's view settings before the command runs.
        g.view().EnableProtection = true;
        ValueFilterCommand filter(cell(1, 1), *FilterTest::read(FilterRule::LessThan, QStringLiteral("3")));
        // A protected sheet gets Refusal::Protected, and no row is hidden.
        QCOMPARE(filter.execute(g).refusal, Refusal::Protected);
        QCOMPARE(hiddenRows(g, 3), QString());
    }

    void clearDuplicates_data()
    {
        QTest::addColumn<QStringList>("columnA");
        QTest::addColumn<QStringList>("columnB");
        QTest::addColumn<QString>("after");
        // Later copies of a value are cleared and the first is kept: 5, 7, 5, 5 leaves 5 and 7 in
        // rows 1 and 2.
        QTest::newRow("numbers: first stays") << QStringList{"5", "7", "5", "5"} << QStringList{} << "5 .|7 .|. .|. .";
        QTest::newRow("across columns, column by column")
            << QStringList{"1", "2"} << QStringList{"2", "1"} << "1 .|2 .";
        QTest::newRow("empty and text cells are not 0")
            << QStringList{"0", "", "x", "0", "'0"} << QStringList{} << "0 .|. .|x .|. .|'0 .";
        QTest::newRow("formula results compared by value")
            << QStringList{"4", "=2*2", "=2+3"} << QStringList{} << "4 .|. .|=2+3 .";
        QTest::newRow("texts: exact, numbers untouched")
            << QStringList{"a", "A", "a", "5", "5"} << QStringList{} << "a .|A .|. .|5 .|5 .";
        // When A1 is blank nothing is cleared, even the repeated 5.
        QTest::newRow("first cell empty: nothing") << QStringList{"", "5", "5"} << QStringList{} << ". .|5 .|5 .";
    }
    void clearDuplicates()
    {
        QFETCH(QStringList, columnA);
        QFETCH(QStringList, columnB);
        QFETCH(QString, after);
        GridBook g;
        column(g, columnA, 1);
        column(g, columnB, 2);
        // The longer column sets how many rows the selection spans.
        const int rows = int(std::max(columnA.size(), columnB.size()));
        const QString before = state(g);
        CommandHistory history;
        // The selection spans columns A and B over all filled rows.
        ClearDuplicatesCommand command(cells(1, 1, rows, 2));
        QVERIFY(history.run(g, command).ok());
        QCOMPARE(entries(g, rows, 2), after);
        QVERIFY(history.undo(g));
        QCOMPARE(state(g), before);
    }

    // Rows go from the selected row to the sheet's last used row; formulas
    // elsewhere follow the rows that stay, and undo gives back the sheet whole.
    void removeDuplicateRows()
    {
        GridBook g;
        // A3 repeats 5 and A5 repeats 7, so rows 3 and 5 are removed; '5 is text and does not
        // match the number 5.
        column(g, {"5", "7", "5", "8", "7", "'5"});
        column(g, {"a", "b", "c", "d", "e", "f"}, 2);
        // These formulas sit in rows 1 and 2, which stay, so they show how references to moved
        // rows are rewritten.
        g.setCellEntryAt(1, 4, QStringLiteral("=B4&B6"));
        g.setCellEntryAt(2, 4, QStringLiteral("=SUM(A2:A5)"));
        g.SelectRange(4, 4, 4, 4);
        // Row 6 is hidden beforehand; once two rows above it are removed it becomes row 4.
        g.setRowHiddenFlag(6, true);
        const QString before = state(g);
        CommandHistory history;
        RemoveDuplicateRowsCommand command(cell(1, 1));
        QVERIFY(history.run(g, command).ok());
        QCOMPARE(command.removedCount(), 2);
        // Rows 1, 2, 4 and 6 close up into rows 1–4, and row 5 is left empty.
        QCOMPARE(entries(g, 5, 2), QStringLiteral("5 a|7 b|8 d|'5 f|. ."));
        // B4 moves to B3 and B6 to B4 as the rows close up.
        QCOMPARE(g.CellFormulaAt(1, 4), QStringLiteral("=B3&B4"));
        // A2:A5 loses rows 3 and 5 from inside it and shrinks to the two rows left, A2:A3.
        QCOMPARE(g.CellFormulaAt(2, 4), QStringLiteral("=SUM(A2:A3)"));
        QCOMPARE(hiddenRows(g, 6), QStringLiteral("4"));
        QVERIFY(history.undo(g));
        QCOMPARE(state(g), before);
        QVERIFY(history.redo(g));
        QCOMPARE(entries(g, 5, 2), QStringLiteral("5 a|7 b|8 d|'5 f|. ."));
    }

    // A whole column of 1,048,576 rows with two values: every row but the
    // first of each goes, in one pass.
    void removeDuplicateRowsOverAWholeColumn()
    {
        GridBook g;
        // The book's setters take zero-based indices here: r = 0 lands in row 1, as the final
        // check shows.
        auto &wb = g.book();
        // Rows alternate 0 and 1 over the whole sheet, so only the first two rows hold values not
        // seen before.
        for (int r = 0; r < orvane::engine::kMaxRows; ++r)
            wb.setNumber(0, r, 0, r % 2);
        // 42 goes in column B of the sheet's last row; that row's value in column A repeats an
        // earlier one, so the whole row goes and B ends up empty.
        wb.setNumber(0, orvane::engine::kMaxRows - 1, 1, 42);
        // Only column A is selected, so duplicates are judged on column A alone.
        RemoveDuplicateRowsCommand command(cells(1, 1, orvane::engine::kMaxRows, 1));
        QVERIFY(command.execute(g).ok());
        QCOMPARE(command.removedCount(), orvane::engine::kMaxRows - 2);
        // After removal the last used row is 2, so no trace of the 42 remains.
        QCOMPARE(g.LastRow(), 2);
        QCOMPARE(entries(g, 3, 2), QStringLiteral("0 .|1 .|. ."));
    }

    void sortKeys_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QString>("keys");
        // Each key is a column within the range, its sign gives the direction and 0 means unused:
        // one column ascending gives 1,0,0, two descending give -1,-2,0, and five columns use only
        // the first three.
        QTest::newRow("one column up") << 1 << true << "1,0,0";
        QTest::newRow("two columns down") << 2 << false << "-1,-2,0";
        QTest::newRow("five columns up") << 5 << true << "1,2,3";
    }
    void sortKeys()
    {
        QFETCH(int, width);
        QFETCH(bool, ascending);
        QFETCH(QString, keys);
        const auto k = SortRowsCommand::buttonKeys(width, ascending);
        QCOMPARE(QStringLiteral("%1,%2,%3").arg(k[0]).arg(k[1]).arg(k[2]), keys);
    }

    void sort_data()
    {
        QTest::addColumn<QVector<int>>("keys");
        QTest::addColumn<bool>("headings");
        QTest::addColumn<QString>("after");
        // Key 1 ascending on column A keeps rows with equal values in their old order (1 b 2, 1 a
        // 2, 1 a 1) and places the text row "k x y" after the numbers.
        QTest::newRow("one key up") << QVector<int>{1, 0, 0} << false << "1 b 2|1 a 2|1 a 1|2 a 1|k x y";
        // Column A ascending, then B ascending, then C descending: among the 1s "a" comes before
        // "b", and among "1 a" rows 2 comes before 1.
        QTest::newRow("three keys mixed") << QVector<int>{1, 2, -3} << false << "1 a 2|1 a 1|1 b 2|2 a 1|k x y";
        // With headings, row 1 stays put; column A descending puts 2 first, then the 1s follow B
        // and C ascending.
        QTest::newRow("headings stay on top") << QVector<int>{-1, 2, 3} << true << "k x y|2 a 1|1 a 1|1 a 2|1 b 2";
        // Key 4 points past the three-column range, so no key is usable and the sheet stays as
        // typed.
        QTest::newRow("key past the range ignored") << QVector<int>{4, 0, 0} << false << "k x y|1 b 2|2 a 1|1 a 2|1 a 1";
    }
    void sort()
    {
        QFETCH(QVector<int>, keys);
        QFETCH(bool, headings);
        QFETCH(QString, after);
        GridBook g;
        column(g, {"k", "1", "2", "1", "1"}, 1);
        column(g, {"x", "b", "a", "a", "a"}, 2);
        column(g, {"y", "2", "1", "2", "1"}, 3);
        const QString before = state(g);
        CommandHistory history;
        SortRowsCommand command(cells(1, 1, 5, 3), {keys[0], keys[1], keys[2]}, headings);
        const CommandResult result = history.run(g, command);
        // Only the row whose first key lies past the range is expected to be refused; it must
        // leave the entries unchanged.
        if (keys[0] > 3) {
            QVERIFY(!result.ok()); // no usable key
            QCOMPARE(entries(g, 5, 3), after);
            return;
        }
        QVERIFY(result.ok());
        QCOMPARE(entries(g, 5, 3), after);
        QVERIFY(history.undo(g));
        QCOMPARE(state(g), before);
    }

    void toDecimal_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("base");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("valid");
        // Worked values: 1010 in base 2 is 8 + 2 = 10; 777 in base 8 is 448 + 56 + 7 = 511; -11 in
        // base 2 is -3.
        QTest::newRow("1010 binary") << "1010" << 2 << qint64(10) << true;
        QTest::newRow("0") << "0" << 16 << qint64(0) << true;
        QTest::newRow("ff either case") << "fF" << 16 << qint64(255) << true;
        QTest::newRow("777 octal") << "777" << 8 << qint64(511) << true;
        QTest::newRow("minus") << "-11" << 2 << qint64(-3) << true;
        QTest::newRow("largest 64-bit") << "7FFFFFFFFFFFFFFF" << 16 << std::numeric_limits<qint64>::max() << true;
        // The magnitude 8000000000000000 fits only with a leading minus, as the 64-bit minimum;
        // without the sign it overflows and is refused.
        QTest::newRow("smallest 64-bit") << "-8000000000000000" << 16 << std::numeric_limits<qint64>::min() << true;
        QTest::newRow("past 64 bits") << "8000000000000000" << 16 << qint64(0) << false;
        // Sixty-three 1s in binary are the 64-bit maximum; sixty-five 0s are refused even though
        // their value is 0, so the digit count is checked as well as the value.
        QTest::newRow("63 binary ones") << QString(63, u'1') << 2 << std::numeric_limits<qint64>::max() << true;
        QTest::newRow("65 digits") << QString(65, u'0') << 2 << qint64(0) << false;
        QTest::newRow("zz in base 16") << "zz" << 16 << qint64(0) << false;
        QTest::newRow("2 is not binary") << "102" << 2 << qint64(0) << false;
        QTest::newRow("8 is not octal") << "18" << 8 << qint64(0) << false;
        QTest::newRow("fraction") << "1.5" << 16 << qint64(0) << false;
        QTest::newRow("empty") << "" << 2 << qint64(0) << false;
        QTest::newRow("minus alone") << "-" << 2 << qint64(0) << false;
    }
    void toDecimal()
    {
        QFETCH(QString, digits);
        QFETCH(int, base);
        QFETCH(qint64, value);
        QFETCH(bool, valid);
        // The result converts to false when the digits are refused; its value is read only for
        // valid rows.
        const auto v = base::toDecimal(digits, base);
        QCOMPARE(bool(v), valid);
        if (valid)
            QCOMPARE(*v, value);
    }

    void fromDecimal_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("digits");
        QTest::newRow("10 binary") << qint64(10) << 2 << "1010";
        QTest::newRow("0 gives 0") << qint64(0) << 16 << "0";
        // Digits above 9 come out in capitals, and a negative value keeps its minus sign before
        // the digits.
        QTest::newRow("255 hex, capitals") << qint64(255) << 16 << "FF";
        QTest::newRow("8 octal") << qint64(8) << 8 << "10";
        QTest::newRow("negative keeps its sign") << qint64(-255) << 16 << "-FF";
        QTest::newRow("smallest 64-bit") << std::numeric_limits<qint64>::min() << 16 << "-8000000000000000";
        QTest::newRow("largest 64-bit binary") << std::numeric_limits<qint64>::max() << 2 << QString(63, u'1');
    }
    void fromDecimal()
    {
        QFETCH(qint64, value);
        QFETCH(int, base);
        QFETCH(QString, digits);
        QCOMPARE(base::fromDecimal(value, base), digits);
        // Converting the digits back must give the starting value, so each row also checks the
        // round trip.
        QCOMPARE(base::toDecimal(digits, base), value);
    }

    // Numeric cells only, row by row over every range; a text that cannot
    // be read stops the walk with its message, keeping what was converted.
    void conversionCommand_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("base");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("error");
        QTest::newRow("DecToBin 10 and 0") << int(BaseDirection::FromDecimal) << 2 << QStringList{"10", "0"}
                                           << "1010 .|0 ." << "";
        // Values are typed as entries, so "1010" becomes a number cell and is read as binary
        // digits.
        QTest::newRow("BinToDec 1010") << int(BaseDirection::ToDecimal) << 2 << QStringList{"1010"} << "10 ." << "";
        // "FF" is typed as text, so it is skipped; the number 10 is read as hex and becomes 16.
        QTest::newRow("HexToDec skips text") << int(BaseDirection::ToDecimal) << 16 << QStringList{"FF", "10"}
                                             << "FF .|16 ." << "";
        // 1.5 stops the walk with the message: 255 has already become FF, and 1.5 and 16 are left
        // as they were.
        QTest::newRow("a fraction stops DecToHex") << int(BaseDirection::FromDecimal) << 16
                                                   << QStringList{"255", "1.5", "16"} << "FF .|1.5 .|16 ."
                                                   << "'1.5' is not a valid integer value";
        // 11 becomes 3, then 12 is refused because 2 is not a binary digit.
        QTest::newRow("binary digits checked") << int(BaseDirection::ToDecimal) << 2 << QStringList{"11", "12"}
                                               << "3 .|12 ." << "'12' is not a valid integer value";
    }
    void conversionCommand()
    {
        QFETCH(int, direction);
        QFETCH(int, base);
        QFETCH(QStringList, values);
        QFETCH(QString, after);
        QFETCH(QString, error);
        GridBook g;
        column(g, values);
        const QString before = state(g);
        CommandHistory history;
        // The command takes a list of ranges; one range spanning columns A:B is passed.
        BaseConversionCommand command({cells(1, 1, values.size(), 2)}, BaseDirection(direction), base);
        // The run succeeds even when the walk stops; the stopping message is read through error()
        // instead.
        QVERIFY(history.run(g, command).ok());
        QCOMPARE(command.error(), error);
        QCOMPARE(entries(g, values.size(), 2), after);
        QVERIFY(history.undo(g));
        QCOMPARE(state(g), before);
    }

    void conversionCaptions()
    {
        // The caption is built from the direction and the base: base 2 reads "Bin", 8 "Oct" and 16
        // "Hex".
        QCOMPARE(BaseConversionCommand::caption(BaseDirection::ToDecimal, 2), QStringLiteral("BinToDec()"));
        QCOMPARE(BaseConversionCommand::caption(BaseDirection::FromDecimal, 16), QStringLiteral("DecToHex()"));
        QCOMPARE(BaseConversionCommand::caption(BaseDirection::ToDecimal, 8), QStringLiteral("OctToDec()"));
    }

    void quickFunctions_data()
    {
        QTest::addColumn<int>("function");
        QTest::addColumn<QRect>("selection");
        QTest::addColumn<QPoint>("active");
        // Points are QPoint(column, row), so QPoint(2, 1) is B1.
        QTest::addColumn<QString>("formula");  // "R,C=formula" or the refusal
        QTest::addColumn<double>("value");
        // MAX over A1:B3 goes one row below the selection in its last column, giving 4,2; the
        // largest value there is 60.
        QTest::newRow("MAX below the last column") << int(QuickFunction::Max) << cells(1, 1, 3, 2) << QPoint(1, 1)
                                                   << "4,2==MAX(A1:B3)" << 60.0;
        QTest::newRow("COUNT") << int(QuickFunction::Count) << cells(1, 1, 3, 1) << QPoint(1, 1) << "4,1==COUNT(A1:A3)" << 3.0;
        QTest::newRow("AVERAGE") << int(QuickFunction::Average) << cells(1, 1, 3, 1) << QPoint(1, 1)
                                 << "4,1==AVERAGE(A1:A3)" << 2.0;
        // SQRT replaces the active cell B1, holding 16, with =SQRT(16) and reads 4.
        QTest::newRow("SQRT of 16") << int(QuickFunction::Sqrt) << cell(1, 2) << QPoint(2, 1) << "1,2==SQRT(16)" << 4.0;
        // An empty active cell gets the refusal message and the sheet is left as it was.
        QTest::newRow("SQRT of an empty cell") << int(QuickFunction::Sqrt) << cell(9, 9) << QPoint(9, 9)
                                               << "Select a single Cell only." << 0.0;
        QTest::newRow("PI") << int(QuickFunction::Pi) << cell(5, 5) << QPoint(5, 5) << "5,5==PI()" << M_PI;
        // A selection reaching the sheet's last row leaves no row below for the result, so MIN is
        // refused.
        QTest::newRow("MIN at the sheet's foot") << int(QuickFunction::Min) << cells(1, 1, orvane::engine::kMaxRows, 1)
                                                 << QPoint(1, 1) << "Select Cells for Summation First." << 0.0;
    }
    void quickFunctions()
    {
        QFETCH(int, function);
        QFETCH(QRect, selection);
        QFETCH(QPoint, active);
        QFETCH(QString, formula);
        QFETCH(double, value);
        GridBook g;
        column(g, {"1", "2", "3"});
        column(g, {"16", "40", "60"}, 2);
        const QString before = state(g);
        CommandHistory history;
        QuickFunctionCommand command(QuickFunction(function), selection, active);
        const CommandResult result = history.run(g, command);
        // Refusal rows carry a message with no '=', which must match the result's message exactly.
        if (!formula.contains(u'=')) {
            QCOMPARE(result.message, formula);
            QCOMPARE(state(g), before);
            return;
        }
        QVERIFY(result.ok());
        // For "4,2==MAX(A1:B3)" the part before the first '=' is "4,2", giving row 4, column 2,
        // and what follows that '=' is the formula "=MAX(A1:B3)".
        const QStringList parts = formula.split(u'=').first().split(u',');
        const int r = parts[0].toInt(), c = parts[1].toInt();
        QCOMPARE(g.CellFormulaAt(r, c), formula.mid(formula.indexOf(u'=') + 1));
        QCOMPARE(g.CellNumberAt(r, c), value);
        // For the range functions the active cell moves onto the new result; SQRT and PI write in
        // place and the cursor is not checked.
        if (QuickFunction(function) != QuickFunction::Sqrt && QuickFunction(function) != QuickFunction::Pi)
            QCOMPARE(QPoint(g.Col(), g.Row()), QPoint(c, r));
        QVERIFY(history.undo(g));
        QCOMPARE(state(g), before);
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication with no GUI; the .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSheetData)
#include "tst_sheetdata.moc"
