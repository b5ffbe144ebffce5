// Colour scales, highlight rules, repeated values and stripes: the
// arithmetic (rounding in hundredths with its boundaries, the grade's byte
// wrap, palette slots, channels with Low Intensity Mapping), the cells and
// palette entries each command writes, undo and redo of formats and
// palette, and a native file keeping them.
#include "ColourArithmetic.h"
#include "ColourCommands.h"
#include "ColourPrompts.h"
#include "CommandHistory.h"
#include "GridBook.h"
#include "WorkbookIO.h"

#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace orvane::spreadsheet;
using namespace orvane::spreadsheet::colour;
using orvane::engine::GridBook;

using MakeCommand = std::function<std::unique_ptr<RegionCommand>(const Palette &)>;
// Registering these types lets the data-driven tests carry them as QTest columns; a MakeCommand
// row builds its command only when the test slot calls it with a palette, after the grid is set
// up.
Q_DECLARE_METATYPE(MakeCommand)
Q_DECLARE_METATYPE(ScaleKind)
Q_DECLARE_METATYPE(HighlightRule)
Q_DECLARE_METATYPE(StripeStyle)

namespace {
// QRect takes x as the column and y as the row, so the arguments swap: cells(1, 1, 5, 1) is A1:A5,
// one column wide and five rows high.
QRect cells(int r1, int c1, int r2, int c2) { return QRect(QPoint(c1, r1), QPoint(c2, r2)); }

Palette defaultPalette()
{
    Palette p;
    // Palette index i holds workbook colour i + 1, so workbook entries 1..56 sit at indices 0..55.
    for (int i = 0; i < 56; ++i)
        p[std::size_t(i)] = orvane::engine::Workbook::defaultPaletteColour(i + 1);
    return p;
}

// Column A from A1 down holds these numbers.
void column(GridBook &g, const std::vector<double> &values, int col = 1)
{
    // values[0] goes to row 1, so rows are 1-based like the tests' cell addresses.
    for (std::size_t i = 0; i < values.size(); ++i)
        g.setCellNumberAt(int(i) + 1, col, values[i]);
}

const orvane::engine::CellStyle &style(GridBook &g, int row, int col)
{
    // Turns the tests' 1-based row and column into the book's 0-based indices on sheet 0 and
    // returns a reference to the stored style.
    return g.book().cellStyle(0, row - 1, col - 1);
}
// The colour a cell's fill shows, or 0 when it has none.
QRgb fillColour(GridBook &g, int row, int col)
{
    const auto &s = style(g, row, col);
    // Only fill pattern 1 counts as a shown fill here; the mask drops the alpha byte so results
    // compare with rgb() strings.
    return s.fillPattern == 1 ? g.PaletteColour(s.fillFg) & 0xFFFFFF : 0;
}
QRgb fontColour(GridBook &g, int row, int col)
{
    const auto &s = style(g, row, col);
    // A font colour entry of 0 means none is set, so 0 is returned without a palette lookup.
    return s.fontColour ? g.PaletteColour(s.fontColour) & 0xFFFFFF : 0;
}
QString rgb(QRgb c) { return QStringLiteral("%1,%2,%3").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)); }

// The rows of column A (1..n) whose cell has a fill, as "1,3,4".
QString filledRows(GridBook &g, int n, int col = 1)
{
    QStringList out;
    // Any non-zero fill pattern counts as filled; the result is an empty string when no row is.
    for (int r = 1; r <= n; ++r)
        if (style(g, r, col).fillPattern != 0)
            out << QString::number(r);
    return out.join(u',');
}

// Everything the colour commands touch: each cell's style and the palette.
QString formats(GridBook &g, int rows, int cols)
{
    // A snapshot of every style field the commands may change for each cell in rows x cols,
    // followed by all 56 palette entries in hex; two equal snapshots mean nothing a command
    // touches differs.
    QStringList out;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            const auto &s = style(g, r, c);
            out << QStringLiteral("%1/%2/%3/%4/%5/%6/%7").arg(s.fillPattern).arg(s.fillFg).arg(s.fillBg).arg(s.fontColour)
                       .arg(s.fontName).arg(s.fontTwips).arg(s.bold);
        }
    for (int i = 1; i <= 56; ++i)
        out << QString::number(g.PaletteColour(i), 16);
    return out.join(u' ');
}
} // namespace

// Pure arithmetic checks come first, then command tests that build a GridBook, run a command
// through CommandHistory and read back cell styles and palette entries.
class TestSheetColour : public QObject {
    Q_OBJECT
private slots:
    // ---- arithmetic ------------------------------------------------------------

    void round2_data()
    {
        // round2Hundredths returns a whole count of hundredths; these rows fix halves rounding
        // toward +infinity (0.125 to 13, -0.125 to -12), the decimal text deciding where the
        // double falls just short (8.995 to 900), NaN giving 0 and 1e300 giving 9000000000000000.
        QTest::addColumn<double>("x");
        QTest::addColumn<qlonglong>("hundredths");
        // -126.72 and -1.28 are the products 128 x -0.99 and 128 x -0.01 that the channel rows
        // below start from.
        QTest::newRow("-126.72 becomes -126.71") << -126.72 << -12671LL;
        QTest::newRow("-1.28 becomes -1.27") << -1.28 << -127LL;
        QTest::newRow("positive half goes up") << 0.125 << 13LL;
        QTest::newRow("below a half") << 1.2349 << 123LL;
        QTest::newRow("negative half goes up") << -0.125 << -12LL;
        QTest::newRow("-0.005 is 0") << -0.005 << 0LL;
        // Decimal halves doubles hold a hair below: the decimal value decides.
        QTest::newRow("8.995 (double 8.99499...)") << 8.995 << 900LL;
        QTest::newRow("0.285 (double 0.28499...)") << 0.285 << 29LL;
        // 25.99 / 200 x 100 is 12.995, which must become 1300; it is the place of 25.99 in 0..200,
        // the grade row that expects 13.
        QTest::newRow("25.99 of 200 in per cent") << 25.99 / 200 * 100 << 1300LL;
        QTest::newRow("-200.005") << -200.005 << -20000LL;
        QTest::newRow("NaN") << std::nan("") << 0LL;
        QTest::newRow("huge stays finite") << 1e300 << 9000000000000000LL;
    }
    void round2()
    {
        QFETCH(double, x);
        QFETCH(qlonglong, hundredths);
        QCOMPARE(round2Hundredths(x), hundredths);
    }

    void grade_data()
    {
        QTest::addColumn<double>("v");
        QTest::addColumn<std::vector<double>>("range");
        QTest::addColumn<int>("grade");
        // Per the row names, a place is rounded to hundredths, truncated and kept as a byte: 0 in
        // 10..15 has place -200, giving -199 and then byte 57 (-199 + 256); a byte of 157, like
        // the maximum 100, shows as 99.
        QTest::newRow("minimum is 0, shown as 1") << 10.0 << std::vector<double>{10, 20} << 1;
        QTest::newRow("maximum is 100, shown as 99") << 20.0 << std::vector<double>{10, 20} << 99;
        QTest::newRow("middle") << 15.0 << std::vector<double>{10, 20} << 50;
        QTest::newRow("0 in 10..20: -99.99, -99, byte 157") << 0.0 << std::vector<double>{10, 20} << 99;
        QTest::newRow("0 in 10..15: -199, byte 57") << 0.0 << std::vector<double>{10, 15} << 57;
        QTest::newRow("0 in 10..12: -500, -499.99, -499, byte 13") << 0.0 << std::vector<double>{10, 12} << 13;
        QTest::newRow("25.99 in 0..200 rounds up to 13") << 25.99 << std::vector<double>{0, 200} << 13;
        QTest::newRow("17.99 in 0..200 rounds up to 9") << 17.99 << std::vector<double>{0, 200} << 9;
        QTest::newRow("25.98 in 0..200 stays 12") << 25.98 << std::vector<double>{0, 200} << 12;
        // With every value equal there is no spread: the value itself grades 50, anything below 1
        // and anything above 99.
        QTest::newRow("no spread: the value") << 5.0 << std::vector<double>{5, 5} << 50;
        QTest::newRow("no spread: below") << 0.0 << std::vector<double>{5, 5} << 1;
        QTest::newRow("no spread: above") << 9.0 << std::vector<double>{5, 5} << 99;
    }
    void grade()
    {
        QFETCH(double, v);
        QFETCH(std::vector<double>, range);
        QFETCH(int, grade);
        RangeStats stats;
        for (double x : range)
            stats.add(x);
        // stats collects the range, place() locates v within it, and gradeOf() turns that place
        // into the grade.
        QCOMPARE(gradeOf(stats.place(v)), grade);
    }

    void slotsAndHalves()
    {
        // slotOf maps grades to palette slots 28..56, several grades to one slot: grades 1 and 3
        // share 28, 98 takes 55, 99 takes 56.
        const std::pair<int, int> slotTable[] = {{1, 28}, {3, 28}, {4, 29}, {50, 42}, {98, 55}, {99, 56}};
        for (const auto &[g, s] : slotTable)
            QCOMPARE(slotOf(g), s);
        // roundHalfEven sends exact halves to the even neighbour (12.5 to 12, 13.5 to 14, -2.5 to
        // -2); 2.675 x 10 is near 26.75, no half, so it goes to 27.
        const std::pair<double, long long> halves[] = {{12.5, 12}, {13.5, 14}, {-2.5, -2}, {12.6, 13}, {2.675 * 10, 27}};
        for (const auto &[x, n] : halves)
            QCOMPARE(roundHalfEven(x), n);
    }

    void channel_data()
    {
        QTest::addColumn<int>("component");
        // -99 stands for a multiplier of -0.99.
        QTest::addColumn<int>("multiplier"); // hundredths
        QTest::addColumn<bool>("low");
        QTest::addColumn<int>("result");
        // Trace from the label: 128 x -0.99 = -126.72, rounded to -126.71, truncated to -126, kept
        // as a byte 256 - 126 = 130.
        QTest::newRow("128 x -0.99: -126.71, -126, 130") << 128 << -99 << false << 130;
        QTest::newRow("128 x -0.01: -1.27, -1, 255") << 128 << -1 << false << 255;
        QTest::newRow("a zero stays 0") << 0 << -57 << false << 0;
        QTest::newRow("white at m = 1") << 255 << 100 << false << 255;
        // 200 x -0.50 is exactly -100; the row's own comment shows 0.01 added before truncation,
        // giving -99 and byte 157.
        QTest::newRow("product on a whole number") << 200 << -50 << false << 157; // -100 + 0.01 -> -99
        // With low intensity mapping on, the same inputs give other results: 0 at -0.01 gives 254
        // and 128 at -0.99 gives 131, against 130 without it.
        QTest::newRow("low intensity: 0 becomes 255") << 0 << -1 << true << 254;
        QTest::newRow("low intensity: 128 becomes 127") << 128 << -99 << true << 131;
        // A multiplier beyond -1 still wraps into one byte: -256 becomes -255.99, then -255, then
        // 1.
        QTest::newRow("split far beyond 100") << 128 << -200 << false << 1; // -256 rounds to -255.99, -255, 1
        QTest::newRow("split beyond 100, not whole") << 128 << -199 << false << 2;
    }
    void channel()
    {
        QFETCH(int, component);
        QFETCH(int, multiplier);
        QFETCH(bool, low);
        QFETCH(int, result);
        QCOMPARE(scaledComponent(component, multiplier, low), result);
    }

    void scaleColours_data()
    {
        QTest::addColumn<ScaleKind>("kind");
        QTest::addColumn<int>("grade");
        QTest::addColumn<qlonglong>("split");
        QTest::addColumn<bool>("low");
        QTest::addColumn<QString>("colour");
        QTest::newRow("green, grade 1") << ScaleKind::Green << 1 << 0LL << false << "0,255,0";
        QTest::newRow("green, grade 99") << ScaleKind::Green << 99 << 0LL << false << "0,130,0";
        QTest::newRow("green, low intensity: pale") << ScaleKind::Green << 1 << 0LL << true << "254,255,254";
        QTest::newRow("full gray, grade 1: near white") << ScaleKind::FullGray << 1 << 0LL << false << "254,254,254";
        QTest::newRow("full gray, grade 99: near black") << ScaleKind::FullGray << 99 << 0LL << false << "4,8,19";
        // A grade equal to the split point gives white; grades below and above take different
        // hues, and a split point over 100 is still accepted.
        QTest::newRow("split at the point: white") << ScaleKind::AverageSplitRedBlue << 50 << 50LL << false << "255,255,255";
        QTest::newRow("split below: blue side") << ScaleKind::AverageSplitRedBlue << 1 << 50LL << false << "0,194,194";
        QTest::newRow("split below: green side") << ScaleKind::AverageSplitRedGreen << 49 << 50LL << false << "0,255,0";
        QTest::newRow("split above: red") << ScaleKind::AverageSplitRedGreen << 99 << 50LL << false << "194,0,0";
        QTest::newRow("zero split point above 100") << ScaleKind::ZeroSplitRedBlue << 99 << 299LL << false << "0,1,1";
    }
    void scaleColours()
    {
        QFETCH(ScaleKind, kind);
        QFETCH(int, grade);
        QFETCH(qlonglong, split);
        QFETCH(bool, low);
        QFETCH(QString, colour);
        QCOMPARE(rgb(ColourScaleCommand::colourFor(kind, grade, split, low)), colour);
    }

    void prompts()
    {
        RangeStats s;
        for (double v : {10.0, 20.0, 40.0})
            s.add(v);
        // cells is set to four although only three values were added, so the equal-to suggestion
        // divides the sum 70 by four cells, giving 17.5.
        s.cells = 4;
        const PromptText between = betweenPrompt(s);
        QCOMPARE(between.caption, QStringLiteral("Find A Value Between"));
        QCOMPARE(between.initial, QStringLiteral("20 < 30")); // 10 + 40 x 0.25, 40 x 0.75
        QCOMPARE(between.prompt, QStringLiteral("Find values between: e.g. 20 < 30"));
        QCOMPARE(equalToPrompt(s).initial, QStringLiteral("17.5")); // divided by all four cells
        QCOMPARE(lessThanPrompt(s).prompt, QStringLiteral("Find values less than:"));
        QCOMPARE(greaterThanPrompt(s).caption, QStringLiteral("Find A Value Greater Than"));
        QCOMPARE(customSplitPrompt().caption, QStringLiteral("Custom Percentage Split"));
        QCOMPARE(customValuePrompt().prompt, QStringLiteral("Enter your custom value: 1% - 99%"));
        // numberText prints the shortest text that reads back as the same double, so 0.1 + 0.2
        // shows all 17 significant digits.
        QCOMPARE(numberText(0.1 + 0.2), QStringLiteral("0.30000000000000004"));

        // Percent answers are trimmed; 0 and 100 are outside 1..99 and ask again, while a
        // non-integer gives an error naming the text.
        QCOMPARE(readPercent(" 37 ").percent, 37);
        QCOMPARE(readPercent("100").outcome, PercentAnswer::Outcome::AskAgain);
        QCOMPARE(readPercent("0").outcome, PercentAnswer::Outcome::AskAgain);
        QCOMPARE(readPercent("12.5").error, QStringLiteral("'12.5' is not a valid integer value"));
        const NumberAnswer b = readBetween("10 < 20");
        QVERIFY(b.ok);
        QCOMPARE(b.low, 10.0);
        QCOMPARE(b.high, 20.0);
        // Without '<' the part after it is empty, so the error quotes an empty string; a
        // non-number before it is quoted the same way.
        QCOMPARE(readBetween("10").error, QStringLiteral("'' is not a valid floating point value"));
        QCOMPARE(readBetween("x<2").error, QStringLiteral("'x' is not a valid floating point value"));
        // Infinity is refused as a number.
        QCOMPARE(readNumber("inf").ok, false);
    }

    // ---- commands --------------------------------------------------------------

    void singleColourScaleWritesSlots()
    {
        GridBook g;
        // Over 0..100 these grade 1, 1, 2, 99 and 99 (the maximum shows as 99), so they fall into
        // slots 28, 28, 28, 56 and 56.
        column(g, {0, 1, 2, 100, 99});
        CommandHistory history;
        ColourScaleCommand scale({cells(1, 1, 5, 1)}, defaultPalette(), ScaleKind::Green, false);
        QVERIFY(history.run(g, scale).ok());
        // Grades 1, 1, 2 share slot 28: 0 and 1 show the colour of 2, written last.
        QCOMPARE(style(g, 1, 1).fillFg, 28);
        QCOMPARE(style(g, 3, 1).fillFg, 28);
        // The colour of grade 2, written to slot 28 last, is what cells of grades 1 and 2 all
        // show.
        QCOMPARE(rgb(fillColour(g, 1, 1)), QStringLiteral("0,254,0"));
        QCOMPARE(style(g, 4, 1).fillFg, 56);
        // 100 and 99 share slot 56: the later cell's colour (grade 99) is what both show.
        QCOMPARE(style(g, 5, 1).fillFg, 56);
        QCOMPARE(rgb(g.PaletteColour(56)), QStringLiteral("0,130,0"));
        QCOMPARE(style(g, 1, 1).fillBg, 1); // black behind
        // Undo removes the fill and puts back the default colour the command wrote over in slot
        // 56.
        history.undo(g);
        QCOMPARE(style(g, 1, 1).fillPattern, 0);
        QCOMPARE(g.PaletteColour(56), orvane::engine::Workbook::defaultPaletteColour(56));
    }

    void multiColourScaleTakesNearestEntries()
    {
        GridBook g;
        column(g, {0, 50, 100});
        g.setPaletteColour(20, qRgb(1, 2, 3)); // restored first
        // This multi-colour kind reuses the nearest existing palette entries instead of writing
        // slots, after putting the whole palette back to the given default.
        ColourScaleCommand scale({cells(1, 1, 3, 1)}, defaultPalette(), ScaleKind::LimitedGray, false);
        CommandHistory history;
        QVERIFY(history.run(g, scale).ok());
        QCOMPARE(g.PaletteColour(20), orvane::engine::Workbook::defaultPaletteColour(20));
        // Grade 1: 128 x -0.01 gives 255, white: entry 2; grade 50: 192 -> entry 15 (192,192,192).
        QCOMPARE(style(g, 1, 1).fillFg, 2);
        QCOMPARE(style(g, 2, 1).fillFg, 15);
        // Undo restores the palette as it stood before the run, including the custom entry 20.
        history.undo(g);
        QCOMPARE(g.PaletteColour(20), qRgb(1, 2, 3));
    }

    void splitScales()
    {
        GridBook g;
        column(g, {-30, -20, -10}); // only negatives: zero's place is 300, every cell on the low side
        // Two ranges are passed; the later filledRows check shows only the first one is coloured.
        ColourScaleCommand zero({cells(1, 1, 3, 1), cells(1, 2, 3, 2)}, defaultPalette(), ScaleKind::ZeroSplitRedGreen, false);
        CommandHistory history;
        QVERIFY(history.run(g, zero).ok());
        // A red channel of 0 in every cell shows all three values on the low side of the zero
        // split.
        for (int r = 1; r <= 3; ++r)
            QCOMPARE(qRed(fillColour(g, r, 1)), 0);
        QCOMPARE(filledRows(g, 3, 2), QString()); // the first range only

        // Equal values: the split point is where they sit, so they are white.
        GridBook same;
        column(same, {7, 7, 7});
        ColourScaleCommand average({cells(1, 1, 3, 1)}, defaultPalette(), ScaleKind::AverageSplitRedBlue, false);
        QVERIFY(history.run(same, average).ok());
        QCOMPARE(rgb(fillColour(same, 2, 1)), QStringLiteral("255,255,255"));

        // Custom split at 25 over 0..100: 25 is white, 0 blue-green side, 100 red.
        GridBook custom;
        column(custom, {0, 25, 100});
        // The last argument, 25, is the custom split point.
        ColourScaleCommand split({cells(1, 1, 3, 1)}, defaultPalette(), ScaleKind::CustomSplitRedBlue, false, 25);
        QVERIFY(history.run(custom, split).ok());
        QCOMPARE(rgb(fillColour(custom, 2, 1)), QStringLiteral("255,255,255"));
        // 100 is the maximum of 0..100 and grades 99, so its colour must equal colourFor at grade
        // 99 with split 25.
        QCOMPARE(rgb(fillColour(custom, 3, 1)), rgb(ColourScaleCommand::colourFor(ScaleKind::CustomSplitRedBlue, 99, 25, false)));
    }

    void emptyAndTextCellsReadAsZero()
    {
        // 10..20 with an empty cell and a text between: both read 0, grade 99 (the byte wrap).
        GridBook g;
        column(g, {10, 0, 0, 20});
        // The entry is cleared and then clearContents(0, 1, 0) empties A2 in the book's 0-based
        // sheet, row and column.
        g.setCellEntryAt(2, 1, QString());
        g.book().clearContents(0, 1, 0);
        g.setCellTextAt(3, 1, QStringLiteral("n/a"));
        ColourScaleCommand scale({cells(1, 1, 4, 1)}, defaultPalette(), ScaleKind::Green, false);
        CommandHistory history;
        QVERIFY(history.run(g, scale).ok());
        // Both A2 (empty) and A3 (text) read 0, whose place in 10..20 wraps to grade 99 and slot
        // 56, like the 0 in 10..20 grade row.
        QCOMPARE(style(g, 2, 1).fillFg, 56);
        QCOMPARE(style(g, 3, 1).fillFg, 56);
    }

    void refusals_data()
    {
        // Each row builds a command that must be refused: the test compares the message, checks
        // that formats and palette are unchanged and that nothing entered the undo history.
        QTest::addColumn<MakeCommand>("make");
        QTest::addColumn<QString>("message");
        // B1:B3 holds two texts and an empty cell, and C1:C2 holds only errors, so neither scale
        // finds a number.
        QTest::newRow("scale over texts") << MakeCommand([](const Palette &p) {
            return std::make_unique<ColourScaleCommand>(std::vector<QRect>{cells(1, 2, 3, 2)}, p, ScaleKind::Green, false);
        }) << "The selected cells hold no numbers.";
        QTest::newRow("scale over errors") << MakeCommand([](const Palette &p) {
            return std::make_unique<ColourScaleCommand>(std::vector<QRect>{cells(1, 3, 2, 3)}, p, ScaleKind::FullGray, false);
        }) << "The selected cells hold no numbers.";
        QTest::newRow("high, low, average over nothing") << MakeCommand([](const Palette &p) {
            return std::make_unique<HighlightCommand>(std::vector<QRect>{cells(1, 9, 5, 9)}, p, HighlightRule::HighLowAverage);
        }) << "The selected cells hold no numbers.";
        QTest::newRow("duplicates from an empty cell") << MakeCommand([](const Palette &p) {
            return std::make_unique<RepeatedValuesCommand>(std::vector<QRect>{cells(1, 9, 5, 9)}, p, RepeatedValuesCommand::Mark::Duplicate);
        }) << "The first selected cell holds neither a number nor text.";
        QTest::newRow("no selection") << MakeCommand([](const Palette &p) {
            // An empty vector of ranges is refused with RegionCommand::kNoSelection.
            return std::make_unique<StripeCommand>(std::vector<QRect>{}, p, StripeStyle::Rows, 0);
        }) << RegionCommand::kNoSelection;
        QTest::newRow("locked cells of a protected sheet") << MakeCommand([](const Palette &p) {
            return std::make_unique<ClearColoursCommand>(std::vector<QRect>{cells(1, 1, 2, 1)}, p);
        }) << "The cell is protected. Unprotect the worksheet to change it.";
    }
    void refusals()
    {
        QFETCH(MakeCommand, make);
        QFETCH(QString, message);
        GridBook g;
        column(g, {1, 2});
        g.setCellTextAt(1, 2, QStringLiteral("a"));
        g.setCellTextAt(2, 2, QStringLiteral("b"));
        g.setCellEntryAt(1, 3, QStringLiteral("=1/0"));
        g.setCellEntryAt(2, 3, QStringLiteral("#N/A"));
        // Protection is turned on only for the row with that data tag, so every other row meets an
        // unprotected sheet.
        g.view().EnableProtection = QTest::currentDataTag() == QLatin1String("locked cells of a protected sheet");
        // A changed palette entry makes the snapshot catch a refused command that still put the
        // palette back to its default.
        g.setPaletteColour(30, qRgb(9, 9, 9));
        const QString before = formats(g, 5, 9);
        CommandHistory history;
        auto command = make(defaultPalette());
        const CommandResult result = history.run(g, *command);
        QCOMPARE(result.message, message);
        QCOMPARE(formats(g, 5, 9), before);
        // A refused command leaves no undo step.
        QCOMPARE(history.undoCount(), 0);
    }

    void highlightRules_data()
    {
        QTest::addColumn<HighlightRule>("rule");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<QString>("marked");    // rows of A1:A8 with a fill
        QTest::addColumn<QString>("fill");      // of the first marked row
        QTest::addColumn<QString>("font");
        // A1:A8: 10, 20, 15, 0 (typed), empty, 20, 12, text. Sum 77, average 77 / 8 = 9.625.
        QTest::newRow("high, low and average") << HighlightRule::HighLowAverage << 0.0 << 0.0 << "2,4,5,6,8"
                                               << "255,128,128" << "0,0,0";
        // Between includes both ends: 10, 15 and 12 are marked.
        QTest::newRow("between 10 < 15 marks both ends") << HighlightRule::Between << 10.0 << 15.0 << "1,3,7"
                                                         << "255,128,128" << "128,0,0";
        QTest::newRow("equal to 20") << HighlightRule::EqualTo << 20.0 << 0.0 << "2,6" << "0,255,0" << "0,128,0";
        // Less than 12 marks 10 and the typed 0 but neither the empty A5 nor the text in A8,
        // though both read as 0 elsewhere.
        QTest::newRow("less than 12: numbers only") << HighlightRule::LessThan << 12.0 << 0.0 << "1,4" << "153,204,255"
                                                    << "0,102,204";
        QTest::newRow("greater than 14") << HighlightRule::GreaterThan << 14.0 << 0.0 << "2,3,6" << "255,128,128" << "128,0,0";
        // Custom percentages take that share of 0..20: 75% is 15, only A3, and 60% is 12, only A7.
        QTest::newRow("custom 75%: 15 of 0..20") << HighlightRule::CustomPercent << 75.0 << 0.0 << "3" << "0,255,0" << "0,0,0";
        QTest::newRow("custom 60%: 12 of 0..20") << HighlightRule::CustomPercent << 60.0 << 0.0 << "7" << "0,255,0" << "0,0,0";
    }
    void highlightRules()
    {
        QFETCH(HighlightRule, rule);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(QString, marked);
        QFETCH(QString, fill);
        QFETCH(QString, font);
        GridBook g;
        column(g, {10, 20, 15, 0});
        g.setCellNumberAt(6, 1, 20);
        g.setCellNumberAt(7, 1, 12);
        g.setCellTextAt(8, 1, QStringLiteral("x"));
        // Entry 22 is changed first, so the later check that the maximum uses entry 22 only passes
        // once the command has put the palette back.
        g.setPaletteColour(22, qRgb(1, 1, 1)); // the palette is restored first
        HighlightCommand command({cells(1, 1, 8, 1)}, defaultPalette(), rule, a, b);
        CommandHistory history;
        QVERIFY(history.run(g, command).ok());
        QCOMPARE(filledRows(g, 8), marked);
        // The colour checks use the first row listed in the expected rows.
        const int first = marked.section(u',', 0, 0).toInt();
        QCOMPARE(rgb(fillColour(g, first, 1)), fill);
        QCOMPARE(rgb(fontColour(g, first, 1)), font);
        if (rule == HighlightRule::HighLowAverage) {
            // Maximum 20: entry 22; the average's whole part 9 matches nothing, empty and text are the minimum 0.
            QCOMPARE(style(g, 2, 1).fillFg, 22);
            // The empty A5 counts as the minimum 0 and takes that fill, (0,255,255).
            QCOMPARE(rgb(fillColour(g, 5, 1)), QStringLiteral("0,255,255"));
        }
    }

    void averageWinsOverMinimumAndMaximum()
    {
        GridBook g;
        column(g, {1, 2, 3}); // average 2: 2 is grey; 1 and 3 are minimum and maximum
        g.setCellNumberAt(1, 2, 1.5); // average 1.5 over 1.5 and 1.9: both whole parts 1, all grey
        g.setCellNumberAt(2, 2, 1.9);
        // The two ranges get separate statistics: averages 2 over A1:A3 and one over B1:B2.
        HighlightCommand command({cells(1, 1, 3, 1), cells(1, 2, 2, 2)}, defaultPalette(), HighlightRule::HighLowAverage);
        CommandHistory history;
        QVERIFY(history.run(g, command).ok());
        QCOMPARE(rgb(fillColour(g, 2, 1)), QStringLiteral("192,192,192"));
        QCOMPARE(style(g, 3, 1).fillFg, 22);
        // B1 and B2 are the minimum and maximum of their range yet stay grey, the average's colour
        // winning over both.
        QCOMPARE(rgb(fillColour(g, 1, 2)), QStringLiteral("192,192,192"));
        QCOMPARE(rgb(fillColour(g, 2, 2)), QStringLiteral("192,192,192"));
    }

    void repeatedValues_data()
    {
        QTest::addColumn<QStringList>("entries"); // A1:A6, "" empty
        QTest::addColumn<bool>("unique");
        QTest::addColumn<QString>("marked");
        // Only 7 is unique: the 0 in A1 matches the empty A3 and the text A6, which all read as 0.
        QTest::newRow("unique numbers, never a 0 beside empties") << QStringList{"0", "5", "", "5", "7", "x"} << true << "5";
        QTest::newRow("duplicate numbers, 0 among empties") << QStringList{"0", "5", "", "5", "7", "x"} << false << "1,2,4";
        QTest::newRow("a text reads as 0 too") << QStringList{"0", "5", "x", "6", "7", "8"} << false << "1";
        QTest::newRow("texts: case matters") << QStringList{"a", "A", "a", "b", "5", ""} << false << "1,3";
        QTest::newRow("unique texts") << QStringList{"a", "A", "a", "b", "5", ""} << true << "2,4";
        // The text "'5" matches the number 5 through its text, so A2 and A3 are marked beside the
        // two "a" cells.
        QTest::newRow("text compares with a number's text") << QStringList{"a", "'5", "5", "b", "c", "a"} << false << "1,2,6";
    }
    void repeatedValues()
    {
        QFETCH(QStringList, entries);
        QFETCH(bool, unique);
        QFETCH(QString, marked);
        GridBook g;
        // Empty strings are skipped, so those cells stay empty instead of holding an empty entry.
        for (int i = 0; i < entries.size(); ++i)
            if (!entries[i].isEmpty())
                g.setCellEntryAt(i + 1, 1, entries[i]);
        RepeatedValuesCommand command({cells(1, 1, 6, 1)}, defaultPalette(),
                                      unique ? RepeatedValuesCommand::Mark::Unique : RepeatedValuesCommand::Mark::Duplicate);
        CommandHistory history;
        QVERIFY(history.run(g, command).ok());
        QCOMPARE(filledRows(g, 6), marked);
        const int first = marked.section(u',', 0, 0).toInt();
        // The marking colours depend on whether the first selected cell is numeric, and the fill
        // is compared through nearestPaletteEntry because a palette may hold one colour twice.
        const bool numeric = std::abs(g.CellKindAt(1, 1)) == 1;
        QCOMPARE(style(g, first, 1).fillFg, g.book().nearestPaletteEntry(g.PaletteColour(numeric ? 37 : 38)));
        QCOMPARE(fontColour(g, first, 1), g.PaletteColour(numeric ? 50 : 18) & 0xFFFFFF);
    }

    void repeatedValuesOverAWholeColumn()
    {
        // A million empty cells count as zeros without being visited one by one.
        GridBook g;
        column(g, {3, 0, 3, 4});
        // Over the whole column 3, 0, 3, 4 and the empties as zeros leave only 4 unique, in row 4.
        RepeatedValuesCommand command({cells(1, 1, orvane::engine::kMaxRows, 1)}, defaultPalette(),
                                      RepeatedValuesCommand::Mark::Unique);
        CommandHistory history;
        QVERIFY(history.run(g, command).ok());
        QCOMPARE(filledRows(g, 5), QStringLiteral("4"));
        // The command's extent shrinks to the used part of the column, A1:A4.
        QCOMPARE(command.extent().front().cells, cells(1, 1, 4, 1));
    }

    void stripes_data()
    {
        QTest::addColumn<StripeStyle>("style");
        QTest::addColumn<int>("scheme");
        QTest::addColumn<bool>("sidebar");
        QTest::addColumn<QList<int>>("expected"); // fill and font entries of B2, C2, B3, C3 (font 0: unchanged)
        QTest::newRow("rows, Fancy Plum") << StripeStyle::Rows << 1 << false << QList<int>{46, 53, 46, 53, 38, 18, 38, 18};
        QTest::newRow("rows, Sea Blue") << StripeStyle::Rows << 7 << false << QList<int>{23, 37, 23, 37, 37, 11, 37, 11};
        QTest::newRow("white, Modern Gray") << StripeStyle::RowsWithWhite << 4 << false << QList<int>{40, 16, 40, 16, 2, 16, 2, 16};
        QTest::newRow("white, Light Green menu: no font") << StripeStyle::RowsWithWhite << 6 << false
                                                          << QList<int>{35, 0, 35, 0, 2, 0, 2, 0};
        QTest::newRow("white, Light Green sidebar") << StripeStyle::RowsWithWhite << 6 << true
                                                    << QList<int>{35, 43, 35, 43, 2, 43, 2, 43};
        QTest::newRow("table, Funky Purple") << StripeStyle::Table << 2 << false << QList<int>{47, 24, 24, 55, 24, 55, 2, 47};
        QTest::newRow("table, Light Sun") << StripeStyle::Table << 8 << false << QList<int>{44, 27, 6, 44, 6, 44, 2, 44};
    }
    void stripes()
    {
        QFETCH(StripeStyle, style);
        QFETCH(int, scheme);
        QFETCH(bool, sidebar);
        QFETCH(QList<int>, expected);
        GridBook g;
        // The active cell's font goes to every cell.
        g.SelectRange(9, 9, 9, 9);
        g.WriteCellFont(QStringLiteral("Courier New"), 14, true, false, false, false, qRgb(0, 0, 0), false, false);
        StripeCommand command({cells(2, 2, 3, 3)}, defaultPalette(), style, scheme, sidebar);
        CommandHistory history;
        QVERIFY(history.run(g, command).ok());
        QList<int> got;
        for (int r : {2, 3})
            for (int c : {2, 3}) {
                const auto &s = ::style(g, r, c);
                got << s.fillFg << s.fontColour;
            }
        // Entries as the engine maps their colours (a palette may hold one colour twice).
        QList<int> mapped;
        for (int e : expected)
            mapped << (e == 0 ? 0 : g.book().nearestPaletteEntry(g.PaletteColour(e)));
        QCOMPARE(got, mapped);
        // expected[1] is B2's font entry; when it is 0 no font was written, so the cells keep
        // Arial and stay not bold.
        const bool fontWritten = expected[1] != 0;
        QCOMPARE(::style(g, 2, 2).fontName, fontWritten ? QStringLiteral("Courier New") : QStringLiteral("Arial"));
        QCOMPARE(::style(g, 3, 3).bold, fontWritten);
    }

    void clearAndRestorePalette()
    {
        GridBook g;
        column(g, {1, 2, 3});
        CommandHistory history;
        ColourScaleCommand scale({cells(1, 1, 3, 1)}, defaultPalette(), ScaleKind::SunFlower, false);
        QVERIFY(history.run(g, scale).ok());
        // A1 gets a red font so the clear below can be seen to remove font colours too.
        g.SelectRange(1, 1, 1, 1);
        g.WriteCellFont(QString(), 10, false, false, false, false, qRgb(255, 0, 0), false, false);
        const QRgb slot56 = g.PaletteColour(56);
        // The scale wrote a colour into slot 56, so the restore has something to undo.
        QVERIFY(slot56 != orvane::engine::Workbook::defaultPaletteColour(56));

        RestorePaletteCommand restore(defaultPalette());
        QVERIFY(history.run(g, restore).ok());
        QCOMPARE(g.PaletteColour(56), orvane::engine::Workbook::defaultPaletteColour(56));
        QCOMPARE(style(g, 3, 1).fillFg, 56); // the cell keeps its entry
        // Undoing the restore brings the scale's colour back into slot 56.
        history.undo(g);
        QCOMPARE(g.PaletteColour(56), slot56);

        // Clearing removes fills and font colours from A1:A3 and also puts the palette back to its
        // default.
        ClearColoursCommand clear({cells(1, 1, 3, 1)}, defaultPalette());
        QVERIFY(history.run(g, clear).ok());
        QCOMPARE(filledRows(g, 3), QString());
        QCOMPARE(style(g, 1, 1).fontColour, 0);
        QCOMPARE(g.PaletteColour(56), orvane::engine::Workbook::defaultPaletteColour(56));
    }

    // Undo puts back every format and palette entry a command changed, redo the command's result.
    void undoAndRedo_data()
    {
        QTest::addColumn<MakeCommand>("make");
        // A1:B4 and A6:C7: row 5 and C1:C4 lie outside both ranges, and the snapshot shows them
        // untouched.
        const std::vector<QRect> two{cells(1, 1, 4, 2), cells(6, 1, 7, 3)};
        QTest::newRow("single colour scale") << MakeCommand([two](const Palette &p) {
            return std::make_unique<ColourScaleCommand>(two, p, ScaleKind::Chocolate, true);
        });
        QTest::newRow("multi colour scale") << MakeCommand([two](const Palette &p) {
            return std::make_unique<ColourScaleCommand>(two, p, ScaleKind::Blue, false);
        });
        QTest::newRow("zero split") << MakeCommand([two](const Palette &p) {
            return std::make_unique<ColourScaleCommand>(two, p, ScaleKind::ZeroSplitRedBlue, false);
        });
        QTest::newRow("less than") << MakeCommand([two](const Palette &p) {
            return std::make_unique<HighlightCommand>(two, p, HighlightRule::LessThan, 3);
        });
        QTest::newRow("duplicates") << MakeCommand([two](const Palette &p) {
            return std::make_unique<RepeatedValuesCommand>(two, p, RepeatedValuesCommand::Mark::Duplicate);
        });
        QTest::newRow("table stripes") << MakeCommand([two](const Palette &p) {
            return std::make_unique<StripeCommand>(two, p, StripeStyle::Table, 3);
        });
        QTest::newRow("clear") << MakeCommand([two](const Palette &p) {
            return std::make_unique<ClearColoursCommand>(two, p);
        });
        QTest::newRow("restore palette") << MakeCommand([](const Palette &p) {
            return std::make_unique<RestorePaletteCommand>(p);
        });
    }
    void undoAndRedo()
    {
        QFETCH(MakeCommand, make);
        GridBook g;
        for (int r = 1; r <= 8; ++r)
            for (int c = 1; c <= 3; ++c)
                g.setCellNumberAt(r, c, (r * 7 + c * 3) % 5 - 1);
        // A formula in B2 checks that undo restores formats without touching contents.
        g.setCellEntryAt(2, 2, QStringLiteral("=A1*3"));
        // Formats and palette entries of its own that every command meets.
        g.SelectRange(1, 1, 2, 2);
        // A1:B2 get a yellow fill and a blue bold font of their own, for undo to restore exactly.
        g.WriteFill(orvane::engine::FillPattern::Solid, qRgb(255, 255, 0), qRgb(0, 0, 0));
        g.WriteCellFont(QStringLiteral("Arial"), 12, true, false, false, false, qRgb(0, 0, 255), false, false);
        // Custom palette entries 40 and 56 let the snapshot show a palette restore being undone.
        g.setPaletteColour(40, qRgb(10, 20, 30));
        g.setPaletteColour(56, qRgb(40, 50, 60));
        const QString before = formats(g, 8, 3);
        CommandHistory history;
        auto command = make(defaultPalette());
        QVERIFY(history.run(g, *command).ok());
        const QString after = formats(g, 8, 3);
        // Each command must change something, or the undo and redo checks below would prove
        // nothing.
        QVERIFY(after != before);
        QVERIFY(history.undo(g));
        QCOMPARE(formats(g, 8, 3), before);
        QCOMPARE(g.CellFormulaAt(2, 2), QStringLiteral("=A1*3"));
        QVERIFY(history.redo(g));
        QCOMPARE(formats(g, 8, 3), after);
    }

    void nativeFileKeepsColours()
    {
        GridBook g;
        column(g, {-5, 0, 5, 10});
        CommandHistory history;
        // The last argument, true, turns on low intensity mapping.
        ColourScaleCommand scale({cells(1, 1, 4, 1)}, defaultPalette(), ScaleKind::ZeroSplitRedGreen, true);
        QVERIFY(history.run(g, scale).ok());
        StripeCommand stripes({cells(1, 2, 4, 3)}, defaultPalette(), StripeStyle::Table, 0);
        g.setPaletteColour(30, qRgb(1, 2, 3)); // written after the restore the stripes make
        QVERIFY(history.run(g, stripes).ok());
        HighlightCommand between({cells(1, 1, 4, 1)}, defaultPalette(), HighlightRule::Between, 0, 5);
        g.setPaletteColour(33, qRgb(3, 2, 1));
        ColourScaleCommand green({cells(1, 4, 4, 4)}, defaultPalette(), ScaleKind::Green, false);
        // D1:D4 gets its numbers after the command object is made but before it runs, and the run
        // succeeds, so the command reads the cells when it runs.
        column(g, {1, 2, 3, 4}, 4);
        QVERIFY(history.run(g, between).ok());
        QVERIFY(history.run(g, green).ok());
        const QString before = formats(g, 4, 4);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("colours.vts"));
        // The same third argument, 5, is given to write and to read.
        QVERIFY(WorkbookIO::write(g, path, 5).ok);
        GridBook back;
        QVERIFY(WorkbookIO::read(back, path, 5).ok);
        // A1:D4 and all 56 palette entries must read back exactly as they were written.
        QCOMPARE(formats(back, 4, 4), before);
    }
};

QTEST_GUILESS_MAIN(TestSheetColour)
#include "tst_sheetcolour.moc"
