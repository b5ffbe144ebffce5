// Tabulon's text tools: series fills by command (numbers, dates, months,
// weekdays, custom lists), text to columns (quotes, empty fields, long
// delimiters, spilling past the sheet), the autofill list file's rules,
// the statistics of Instant Numbers, and Find and Replace over a workbook;
// undo of each restoring the sheet exactly.
#include "AutoFillLists.h"
#include "CommandHistory.h"
#include "GridBook.h"
#include "InstantNumbers.h"
#include "SeriesFill.h"
#include "TextToColumns.h"
#include "WorkbookSearch.h"

#include <QTest>

using namespace orvane::spreadsheet;
using orvane::engine::GridBook;

namespace {
// Corners are given as row then column, but QPoint takes x then y, so the column goes to x and the
// row to y; cells(1, 1, 4, 1) is rows 1 to 4 of column 1, height 4 and width 1.
QRect cells(int r1, int c1, int r2, int c2) { return QRect(QPoint(c1, r1), QPoint(c2, r2)); }

// The shown texts of a block ("." for empty), rows joined by "|".
QString shown(GridBook &g, int r1, int c1, int r2, int c2)
{
    // Reads CellTextAt, the text a cell shows, so a formula shows its result and not its entry.
    QStringList out;
    for (int r = r1; r <= r2; ++r) {
        QStringList line;
        for (int c = c1; c <= c2; ++c) {
            const QString t = g.CellTextAt(r, c);
            line << (t.isEmpty() ? QStringLiteral(".") : t);
        }
        out << line.join(u' ');
    }
    return out.join(u'|');
}

// Reads CellEntryAt, the text as typed (for example "=1+1" and not 2), always starting at A1. The
// tests take it as a snapshot before a command and compare it again after undo.
QString entries(GridBook &g, int rows, int cols)
{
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
} // namespace

// Each slot named with _data fills a table of rows, and the slot with the same name without the
// suffix runs once per row, reading the columns with QFETCH.
class TestSheetTextTools : public QObject {
    Q_OBJECT
private slots:
    // Worked cases: "1","1.5" give a step of 0.5, so 1, 1.5, 2, 2.5, 3; "10","7" give a step of
    // -3, so 10, 7, 4, 1; 2024 is a leap year, so February 29 comes before March 1; the custom
    // list set in seriesFill wraps from gamma back to alpha; "Beta" does not match "beta" in the
    // list, so it repeats.
    void seriesFill_data()
    {
        QTest::addColumn<QStringList>("seeds");
        QTest::addColumn<QRect>("selection");
        QTest::addColumn<QString>("after");
        QTest::newRow("one number counts by one") << QStringList{"7"} << cells(1, 1, 4, 1) << "7|8|9|10";
        QTest::newRow("two numbers give the step") << QStringList{"1", "1.5"} << cells(1, 1, 5, 1) << "1|1.5|2|2.5|3";
        QTest::newRow("falling numbers") << QStringList{"10", "7"} << cells(1, 1, 4, 1) << "10|7|4|1";
        QTest::newRow("dates go on by day") << QStringList{"2024-02-27"} << cells(1, 1, 4, 1)
                                            << "2024-02-27|2024-02-28|2024-02-29|2024-03-01";
        QTest::newRow("dates keep their step") << QStringList{"2024-01-01", "2024-01-08"} << cells(1, 1, 4, 1)
                                               << "2024-01-01|2024-01-08|2024-01-15|2024-01-22";
        QTest::newRow("months wrap") << QStringList{"Nov"} << cells(1, 1, 4, 1) << "Nov|Dec|Jan|Feb";
        QTest::newRow("full months") << QStringList{"December"} << cells(1, 1, 2, 1) << "December|January";
        QTest::newRow("weekdays along a row") << QStringList{"Fri"} << cells(1, 1, 1, 4) << "Fri Sat Sun Mon";
        QTest::newRow("custom list") << QStringList{"beta"} << cells(1, 1, 4, 1) << "beta|gamma|alpha|beta";
        QTest::newRow("lists are case sensitive") << QStringList{"Beta"} << cells(1, 1, 3, 1) << "Beta|Beta|Beta";
        QTest::newRow("other text repeats") << QStringList{"x", "y"} << cells(1, 1, 5, 1) << "x|y|x|y|x";
    }
    void seriesFill()
    {
        QFETCH(QStringList, seeds);
        QFETCH(QRect, selection);
        QFETCH(QString, after);
        GridBook g;
        // The custom list "alpha;beta;gamma" goes into fill list 5, which the custom list and case
        // rows of the data rely on.
        g.setFillListText(5, QStringLiteral("alpha;beta;gamma"));
        // A selection taller than one row puts the seeds down column A; otherwise they go along
        // row 1, as in the weekday row cells(1, 1, 1, 4).
        const bool down = selection.height() > 1;
        for (int i = 0; i < seeds.size(); ++i)
            g.setCellEntryAt(down ? 1 + i : 1, down ? 1 : 1 + i, seeds[i]);
        // A 6 by 5 block covers every selection in the data, the largest of which reaches row 5
        // and column 4.
        const QString before = entries(g, 6, 5);
        CommandHistory history;
        // fillSeries builds a command, and running it through the history is what lets undo take
        // it back.
        auto command = fillSeries(g, selection);
        QVERIFY(history.run(g, *command).ok());
        QCOMPARE(shown(g, selection.top(), selection.left(), selection.bottom(), selection.right()), after);
        QVERIFY(history.undo(g));
        // Undo has to restore every entry, seeds included, to what was typed before the fill.
        QCOMPARE(entries(g, 6, 5), before);
    }

    // Worked cases: "a::b::::c" with "::" gives a, b, an empty field and c, because each "::" is
    // removed whole. A quote opens quoting only at the start of a field, so 5" pipe stays plain.
    // An unclosed quote is kept as a character and the comma after it still splits. An empty
    // delimiter gives no rows at all, so the expected text is empty.
    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QString>("rows"); // fields joined by "/", rows by "|"
        QTest::newRow("empty field between") << "a;b;;c" << ";" << "a/b//c";
        QTest::newRow("delimiter at the end") << "a,b," << "," << "a/b/";
        QTest::newRow("lines: LF, CR LF, CR") << "a,b\nc\r\nd,e\rf" << "," << "a/b|c|d/e|f";
        QTest::newRow("last line break adds no row") << "a\n" << "," << "a";
        QTest::newRow("empty line gives an empty row") << "a\n\nb" << "," << "a||b";
        QTest::newRow("quoted field keeps the delimiter") << "\"a,b\",c" << "," << "a,b/c";
        QTest::newRow("doubled quote inside quotes") << "\"say \"\"hi\"\"\",x" << "," << "say \"hi\"/x";
        QTest::newRow("quoted line break") << "\"1\n2\",3" << "," << "1\n2/3";
        QTest::newRow("quote inside a field is plain") << "5\" pipe,x" << "," << "5\" pipe/x";
        QTest::newRow("unclosed quote is plain") << "\"a,b" << "," << "\"a/b";
        QTest::newRow("two-character delimiter removed whole") << "a::b::::c" << "::" << "a/b//c";
        QTest::newRow("tab") << "1\t2\t3" << "\t" << "1/2/3";
        QTest::newRow("several spaces give empty fields") << "a  b" << " " << "a//b";
        QTest::newRow("empty delimiter splits nothing") << "a,b" << "" << "";
    }
    void split()
    {
        QFETCH(QString, text);
        QFETCH(QString, delimiter);
        QFETCH(QString, rows);
        QStringList out;
        // split returns one QStringList per row; joining with "/" and "|" makes an empty row show
        // as nothing between two bars, as in "a||b".
        for (const QStringList &fields : textcolumns::split(text, delimiter))
            out << fields.join(u'/');
        QCOMPARE(out.join(u'|'), rows);
    }

    // Pieces are written as typed from the active cell; the block is one
    // undo step; text that would pass the last column is refused whole.
    void textToColumns()
    {
        GridBook g;
        g.setCellEntryAt(2, 3, QStringLiteral("old"));
        g.setCellEntryAt(3, 4, QStringLiteral("keep"));
        const QString before = entries(g, 4, 6);
        CommandHistory history;
        // The start point is QPoint(column, row), so pieces begin at B2. The first line fills B2
        // to E2 and leaves D2 empty, overwriting "old" in C2. The second line fills B3 to D3, so
        // "4" replaces "keep" in D3. "=SUM(" is written as typed even though it is an unfinished
        // formula.
        TextToColumnsCommand command(QStringLiteral("1;x;;=1+1\n'7;=SUM(;4"), QStringLiteral(";"), QPoint(2, 2));
        QVERIFY(history.run(g, command).ok());
        QCOMPARE(entries(g, 4, 6), QStringLiteral(". . . . . .|. 1 x . =1+1 .|. '7 =SUM( 4 . .|. . . . . ."));
        // Kind 1 is the kind the CSV reader gives "1.5", so "1" is taken as a number and not kept
        // as text.
        QCOMPARE(g.CellKindAt(2, 2), 1);
        QVERIFY(history.undo(g));
        QCOMPARE(entries(g, 4, 6), before);

        // Starting at column kMaxCols - 1 leaves room for two fields, but "a,b,c" has three, so
        // the command is refused and not even the first field is written.
        TextToColumnsCommand spill(QStringLiteral("a,b,c"), QStringLiteral(","), QPoint(orvane::engine::kMaxCols - 1, 1));
        const CommandResult refused = history.run(g, spill);
        QCOMPARE(refused.refusal, Refusal::OffTheSheet);
        QCOMPARE(g.CellEntryAt(1, orvane::engine::kMaxCols - 1), QString());

        // An empty delimiter is refused with this message, and the sheet stays as the earlier undo
        // left it.
        TextToColumnsCommand noDelimiter(QStringLiteral("a,b"), QString(), QPoint(1, 1));
        QCOMPARE(history.run(g, noDelimiter).message, QStringLiteral("Text string to long, or delimiter not correct."));
        QCOMPARE(entries(g, 4, 6), before);
    }

    void delimiterChoices()
    {
        // The last of the five choices carries an empty delimiter, which split treats as splitting
        // nothing.
        const auto &c = textcolumns::choices();
        QCOMPARE(c.size(), std::size_t(5));
        QCOMPARE(c[0].delimiter, QStringLiteral("\t"));
        QCOMPARE(c[1].label, QStringLiteral("Delimiter is a COMMA character"));
        QCOMPARE(c[4].label, QStringLiteral("Insert your CUSTOM delimiter character in the Delimiter Edit box."));
        QVERIFY(c[4].delimiter.isEmpty());
    }

    // A list file that cannot be used is never saved over; a missing one is an empty list.
    void autoFillLists()
    {
        AutoFillLists lists;
        // Two lists are read from a usable file, so the result can be saved back.
        lists.load(AutoFillLists::Source::Read, {QStringLiteral("Sun;Mon"), QStringLiteral("a;b;c")});
        QVERIFY(lists.canSave());
        QCOMPARE(lists.add(QString()).error(), QStringLiteral("Please enter a valid List."));
        QVERIFY(lists.add(QStringLiteral("X;y")).ok());
        QVERIFY(lists.modified());
        // Index 0 appears twice but removes only "Sun;Mon"; had it been applied twice, "a;b;c"
        // would be gone too. Index 7 lies past the end and removes nothing.
        lists.remove({0, 0, 7});
        QCOMPARE(lists.lists(), (QStringList{QStringLiteral("a;b;c"), QStringLiteral("X;y")}));
        GridBook g;
        // The lists read from the file go into fill lists 5 and 6 in order, while fill list 1
        // keeps the built-in weekdays.
        lists.applyTo(g);
        QCOMPARE(g.FillListText(5), QStringLiteral("a;b;c"));
        QCOMPARE(g.FillListText(6), QStringLiteral("X;y"));
        QCOMPARE(g.FillListText(1), QStringLiteral("Sun;Mon;Tue;Wed;Thu;Fri;Sat"));

        AutoFillLists huge;
        // A single 10 MiB list makes the whole file unusable: even "a;b" is dropped, saving is
        // blocked, and the error names AutoFill.dat.
        huge.load(AutoFillLists::Source::Read, {QStringLiteral("a;b"), QString(10 * 1024 * 1024, u'x')});
        QVERIFY(!huge.canSave());
        QVERIFY(huge.lists().isEmpty());
        QVERIFY(huge.loadError().contains(QStringLiteral("AutoFill.dat")));

        AutoFillLists unreadable;
        // A file that exists but cannot be read must not be saved over, while a missing file
        // counts as an empty list that may be saved.
        unreadable.load(AutoFillLists::Source::Unreadable, {}, QStringLiteral("Cannot read"));
        QVERIFY(!unreadable.canSave());
        AutoFillLists missing;
        missing.load(AutoFillLists::Source::Missing, {});
        QVERIFY(missing.canSave() && missing.lists().isEmpty());
    }

    // Values go down column A from row 1. Blanks are left unset, "x" is text and is ignored, and
    // "=2*2" counts as 4. For 1, 2, 3, 4 the texts include 10.00 = 1+2+3+4, 24.00 = 1·2·3·4, 30.00
    // = 1+4+9+16 and 5.47723 = √30. A "-" stands where a value cannot be worked out from a single
    // number, and large values use thousands separators.
    void instantNumbers_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("rows"); // the texts of labels() order
        QTest::newRow("1 2 3 4 with text and blank around")
            << QStringList{"1", "2", "x", "", "3", "=2*2"}
            << QStringList{"10.00", "24.00", "30.00", "2.50", "5.47723", "4", "1.00", "4.00", "1.29099", "1.11803",
                           "1.66667", "1.25", "5.00", "2.50", "1.25", "0.00", "2.5625", "0.00", "1.64"};
        QTest::newRow("5 and -5: shown although the sum is 0")
            << QStringList{"5", "-5"}
            << QStringList{"0.00", "-25.00", "50.00", "0.00", "7.07107", "2", "-5.00", "5.00", "7.07107", "5.00",
                           "50.00", "25.00", "50.00", "0.00", "25.00", "0.00", "625.00", "0.00", "1.00"};
        QTest::newRow("one number: no sample statistics")
            << QStringList{"3", "a"}
            << QStringList{"3.00", "3.00", "9.00", "3.00", "3.00", "1", "3.00", "3.00", "-", "0.00", "-", "0.00",
                           "0.00", "3.00", "0.00", "0.00", "0.00", "-", "-"};
        QTest::newRow("large numbers with thousands")
            << QStringList{"1234567.5", "1234567.5"}
            << QStringList{"2,469,135.00", "1,524,156,912,056.25", "3,048,313,824,112.50", "1,234,567.50",
                           "1,745,942.10217", "2", "1,234,567.50", "1,234,567.50", "0.00", "0.00", "0.00", "0.00",
                           "0.00", "1,234,567.50", "0.00", "0.00", "0.00", "-", "-"};
        QTest::newRow("no numbers") << QStringList{"a", ""}
                                    << QStringList{"0.00", "0.00", "0.00", "0.00", "0.00", "0", "0.00", "0.00", "0.00",
                                                   "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00",
                                                   "0.00", "0.00"};
    }
    void instantNumbers()
    {
        QFETCH(QStringList, values);
        QFETCH(QStringList, rows);
        GridBook g;
        for (int i = 0; i < values.size(); ++i)
            if (!values[i].isEmpty())
                g.setCellEntryAt(i + 1, 1, values[i]);
        // The selection also takes in column B, which is empty, so only numbers in column A count.
        const QStringList got = instant::rowTexts(g, cells(1, 1, values.size(), 2));
        QCOMPARE(got.size(), instant::labels().size());
        for (int i = 0; i < got.size(); ++i)
            QVERIFY2(got[i] == rows[i], qPrintable(instant::labels()[i] + u' ' + got[i] + QStringLiteral(" != ") + rows[i]));
    }

    void instantNumbersSingleCellShowsZeros()
    {
        GridBook g;
        // A single-cell selection gives zeros even though A1 holds 9.
        g.setCellNumberAt(1, 1, 9);
        const QStringList got = instant::rowTexts(g, cells(1, 1, 1, 1));
        QCOMPARE(got[0], QStringLiteral("0.00"));
        QCOMPARE(got[5], QStringLiteral("0"));
        QCOMPARE(instant::labels().first(), QStringLiteral("Sum:"));
        QCOMPARE(instant::labels().last(), QStringLiteral("Coefficient of Kurtosis:"));
        QCOMPARE(instant::caption(), QStringLiteral("Instant Answers To Your Seleted Numbers..."));
    }

    // Worked cases: "42" is found at row 2, column 3 because =SUM(A2,2) is 40+2. "SUM" is found
    // there only when looking in formulas. Selection only limits the search to A2:A5, which leaves
    // just "ABC" at row 3. The text written by book().setText(1, 1, 1, ...) is reported as 2!2,2.
    void find_data()
    {
        QTest::addColumn<QString>("find");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("inFormulas");
        QTest::addColumn<bool>("selectionOnly");
        QTest::addColumn<QString>("hits"); // "sheet!row,col" in order
        QTest::newRow("empty find text never matches") << "" << false << false << false << "";
        QTest::newRow("case cleared finds ABC in xabcx") << "ABC" << false << false << false << "1!1,2 1!3,1 2!2,2";
        QTest::newRow("match case") << "abc" << true << false << false << "1!1,2";
        QTest::newRow("values: a formula's result") << "42" << false << false << false << "1!2,3";
        QTest::newRow("formulas: its text") << "SUM" << false << true << false << "1!2,3";
        QTest::newRow("selection only") << "abc" << false << false << true << "1!3,1";
    }
    // Row by row from A1 of the current sheet, then the later sheets; after
    // the last match only "No more" until the search restarts.
    void find()
    {
        QFETCH(QString, find);
        QFETCH(bool, matchCase);
        QFETCH(bool, inFormulas);
        QFETCH(bool, selectionOnly);
        QFETCH(QString, hits);
        GridBook g;
        g.setCellEntryAt(1, 2, QStringLiteral("xabcx"));
        g.setCellEntryAt(2, 1, QStringLiteral("40"));
        g.setCellEntryAt(2, 3, QStringLiteral("=SUM(A2,2)"));
        g.setCellEntryAt(3, 1, QStringLiteral("ABC"));
        g.book().insertSheet(1, QStringLiteral("Sheet2"));
        g.book().setText(1, 1, 1, QStringLiteral("aBc"));
        // The fields are given in order: find text, match case, look in formulas, selection only,
        // and the range that selection only uses.
        SearchOptions options{find, matchCase, inFormulas, selectionOnly, cells(2, 1, 5, 1)};
        WorkbookSearch search;
        search.restart();
        QStringList got;
        // The loop stops at six, more than the three hits any row expects, so a search that never
        // ends fails the test instead of hanging.
        for (int i = 0; i < 6; ++i) {
            const auto hit = search.findNext(g, options);
            if (!hit)
                break;
            got << QStringLiteral("%1!%2,%3").arg(g.Sheet()).arg(hit->y()).arg(hit->x());
            // Each hit also moves the grid's current cell there, and hits are QPoint(column, row).
            QCOMPARE(QPoint(g.Col(), g.Row()), *hit);
        }
        QCOMPARE(got.join(u' '), hits);
        // Once the last match has been passed, findNext returns nothing until restart, and after
        // restart the first hit comes back.
        QVERIFY(!search.findNext(g, options));
        search.restart();
        QCOMPARE(bool(search.findNext(g, options)), !hits.isEmpty());
        // With an empty find text the brackets in the message stay empty.
        QCOMPARE(search::noMoreText(QString()), QStringLiteral("No more [] entries found in current spreadsheet."));
    }

    // Worked cases: only the first match changes, and case is ignored, so "aXbxc" becomes
    // "a--bxc". In "1250", "25" replaced by "99" gives 1990, which is still a number. Replacing it
    // with "z" gives "1z0", and the cell is refused because it held a number. Removing "(" from
    // =SUM(1,2) leaves a formula that is refused.
    void replaceCell_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("inFormulas");
        QTest::addColumn<QString>("after"); // entry after, or the refusal
        QTest::newRow("text: first occurrence, any case") << "aXbxc" << "x" << "--" << false << "a--bxc";
        QTest::newRow("number stays a number") << "1250" << "25" << "99" << false << "1990";
        QTest::newRow("number that stops being one") << "1250" << "25" << "z" << false << "'1z0' is not a valid floating point value";
        QTest::newRow("formula text") << "=SUM(1,2)" << "sum" << "MAX" << true << "=MAX(1,2)";
        QTest::newRow("broken formula refused") << "=SUM(1,2)" << "(" << "" << true
                                                << "Formula change unsuccessful.\r\n\r\nTry changing your value - or\r\n\r\nRecheck your formula - or\r\n\r\nClick the [Find] button to restart search.";
        QTest::newRow("formula left alone without Look in Formula") << "=1+2" << "3" << "4" << false << "=1+2";
        QTest::newRow("cell without the text left alone") << "abc" << "q" << "z" << false << "abc";
    }
    void replaceCell()
    {
        QFETCH(QString, entry);
        QFETCH(QString, find);
        QFETCH(QString, replacement);
        QFETCH(bool, inFormulas);
        QFETCH(QString, after);
        GridBook g;
        g.setCellEntryAt(1, 1, entry);
        CommandHistory history;
        SearchOptions options{find, false, inFormulas, false, {}};
        ReplaceCellCommand command(QPoint(1, 1), options, replacement);
        const CommandResult result = history.run(g, command);
        // A refusal must carry exactly this message and leave the entry untouched. A cell that is
        // left alone still counts as a success and goes through the undo path.
        if (!result.ok()) {
            QCOMPARE(result.message, after);
            QCOMPARE(g.CellEntryAt(1, 1), entry);
            return;
        }
        QCOMPARE(g.CellEntryAt(1, 1), after);
        QVERIFY(history.undo(g));
        QCOMPARE(g.CellEntryAt(1, 1), entry);
    }

    // A replacement holding the find text: each occurrence once, and the walk ends.
    void replaceAll()
    {
        GridBook g;
        g.setCellEntryAt(1, 1, QStringLiteral("a-A-a"));
        g.setCellEntryAt(2, 1, QStringLiteral("=\"a\"&\"b\""));
        g.setCellEntryAt(3, 1, QStringLiteral("11"));
        g.book().insertSheet(1, QStringLiteral("Sheet2"));
        g.book().setText(1, 4, 4, QStringLiteral("banana"));
        const QString before = entries(g, 4, 2);
        SearchOptions options{QStringLiteral("a"), false, false, false, {}};
        // Each of the three a's, matched in any case, is replaced once by "aa", and the scan goes
        // on past the inserted text, so "aAa" becomes six a's and the walk ends.
        QCOMPARE(replaceEach(QStringLiteral("aAa"), options, QStringLiteral("aa")), QStringLiteral("aaaaaa"));
        CommandHistory history;
        ReplaceAllCommand command(options, QStringLiteral("aa"));
        QVERIFY(history.run(g, command).ok());
        QCOMPARE(g.CellEntryAt(1, 1), QStringLiteral("aa-aa-aa"));
        QCOMPARE(g.CellEntryAt(2, 1), QStringLiteral("=\"a\"&\"b\"")); // formulas only with Look in Formula
        // "banana" on the second sheet becomes b-aa-n-aa-n-aa.
        QCOMPARE(g.book().displayText(1, 4, 4), QStringLiteral("baanaanaa"));
        // Two cells change, A1 and the cell on the second sheet; one cell is counted as skipped.
        QCOMPARE(command.replacedCells(), 2);
        QCOMPARE(command.skippedCells(), 1);
        QVERIFY(history.undo(g));
        QCOMPARE(entries(g, 4, 2), before);
        QCOMPARE(g.book().displayText(1, 4, 4), QStringLiteral("banana"));

        // Replace All changes every match, unlike ReplaceCellCommand: "11" becomes "2121" and
        // stays a number.
        SearchOptions numbers{QStringLiteral("1"), false, false, false, {}};
        ReplaceAllCommand digits(numbers, QStringLiteral("21"));
        QVERIFY(history.run(g, digits).ok());
        QCOMPARE(g.CellNumberAt(3, 1), 2121.0);
        // An empty find text replaces nothing, yet the command still succeeds.
        SearchOptions empty{QString(), false, false, false, {}};
        ReplaceAllCommand nothing(empty, QStringLiteral("x"));
        QVERIFY(history.run(g, nothing).ok());
        QCOMPARE(nothing.replacedCells(), 0);
    }
};

// This runs the tests without a GUI application; the .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSheetTextTools)
#include "tst_sheettexttools.moc"
