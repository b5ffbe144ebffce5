// Sumpad files: the line written for a cell's look, how each field is read
// back, splitting a line whose content holds "|", lines that name no cell,
// row heights, the notice for cells beyond column Z, and round trips.
#include "SheetDump.h"
#include "SumpadFields.h"
#include "SumpadReader.h"
#include "SumpadWriter.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane::engine;
using namespace orvane::sheetfiles;

namespace {

// Writes the whole book through writeSumpad into an in-memory buffer and returns the bytes. On
// failure it returns the text "write failed", so a QCOMPARE against expected lines shows that text
// instead of empty output. The beyond-column-Z flag is passed back only when the caller asks for
// it.
QByteArray written(GridBook &g, bool *beyondZ = nullptr)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    bool z = false;
    if (!writeSumpad(g.book(), 0, out, z)) return "write failed";
    if (beyondZ) *beyondZ = z;
    return out.data();
}

// Marks "no fill" in the data tables. qRgb always sets alpha to 255, so qRgb(0, 0, 0) is
// 0xFF000000 and never equals this 0, and black stays usable as a real fill colour.
constexpr QRgb kNoFill = 0;

} // namespace

class SumpadFileTest : public QObject {
    Q_OBJECT
private slots:
    void writesTheLookOfACell_data();
    void writesTheLookOfACell();
    void writesEveryCellUpToTheLastUsedColumn();
    void cellsBeyondColumnZAreToldOnce();
    void writingLeavesTheSelectionAlone();
    void readsTheLookOfACell_data();
    void readsTheLookOfACell();
    void fontSizeMappings_data();
    void fontSizeMappings();
    void unknownAlignmentKeepsThePreviousCells();
    void colourDoesNotCarryOverFromThePreviousCell();
    void fitsRowsToTheLargestFontSoFar();
    void lineEndsAndByteOrderMark();
    void skipsLinesThatNameNoCell();
    void dropsCellsBelowTheLastRow();
    void contentWithLineBreaksSurvives();
    void roundTripKeepsLinesAndLooks();
    void saveToFileReportsNotice();

private:
    // Holds the file written by saveToFileReportsNotice. It lives as long as the test object, so
    // the directory is removed once all slots have run.
    QTemporaryDir dir;
};

// Each row gives one cell's font, styles, colour, alignment, fill and column width, and the exact
// line the writer must produce. Widths go at twelve twips per pixel (1440 → 120px, 961 → 80px, 600
// → 50px). Sizes go through the writer's point table (10 → 14px, 13 → 19px, 23 up to 100 → 32px),
// and sizes under 5 or over 100 points leave the field empty. Alignments 1 and 4 both come out as
// "right", and 6 comes out as an empty field.
void SumpadFileTest::writesTheLookOfACell_data()
{
    QTest::addColumn<QString>("font");
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("styles"); // 1 bold, 2 italic, 4 underline
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QRgb>("fill");
    QTest::addColumn<int>("widthTwips");
    QTest::addColumn<QByteArray>("line");

    // Black font colour, no fill and no style words leave their fields empty, so only size,
    // alignment and width are filled.
    QTest::newRow("default cell") << "Arial" << 10.0 << 0 << qRgb(0, 0, 0) << 1 << kNoFill << 961
                                  << QByteArray("A1|x|||||14px|right|||80px\r\n");
    QTest::newRow("everything set") << "Times New Roman" << 13.0 << 7 << qRgb(255, 0, 0) << 3 << qRgb(255, 255, 0) << 1440
                                    << QByteArray("A1|x|Times New Roman|bold|italic|underline|19px|center|rgb(255, 0, 0)|"
                                                  "rgb(255, 255, 0)|120px\r\n");
    QTest::newRow("left, 9 points") << "Arial" << 9.0 << 2 << qRgb(0, 0, 0) << 2 << kNoFill << 961
                                    << QByteArray("A1|x|||italic||12px|left|||80px\r\n");
    QTest::newRow("right") << "Arial" << 22.0 << 0 << qRgb(0, 0, 0) << 4 << kNoFill << 600
                           << QByteArray("A1|x|||||29px|right|||50px\r\n");
    QTest::newRow("justify has no name") << "Arial" << 23.0 << 0 << qRgb(0, 0, 0) << 6 << kNoFill << 961
                                         << QByteArray("A1|x|||||32px||||80px\r\n");
    QTest::newRow("under 5 points: no size") << "Arial" << 4.0 << 0 << qRgb(0, 0, 0) << 1 << kNoFill << 961
                                             << QByteArray("A1|x||||||right|||80px\r\n");
    QTest::newRow("over 100 points: no size") << "Arial" << 101.0 << 0 << qRgb(0, 0, 0) << 1 << kNoFill << 961
                                              << QByteArray("A1|x||||||right|||80px\r\n");
    // A white fill is written out as rgb(255, 255, 255) here, although the reader turns that same
    // value into no fill (see readsTheLookOfACell).
    QTest::newRow("white fill is still a fill") << "Arial" << 100.0 << 0 << qRgb(0, 0, 255) << 1 << qRgb(255, 255, 255) << 961
                                                << QByteArray("A1|x|||||32px|right|rgb(0, 0, 255)|rgb(255, 255, 255)|80px\r\n");
}

void SumpadFileTest::writesTheLookOfACell()
{
    QFETCH(QString, font);
    QFETCH(double, points);
    QFETCH(int, styles);
    QFETCH(QRgb, colour);
    QFETCH(int, alignment);
    QFETCH(QRgb, fill);
    QFETCH(int, widthTwips);
    QFETCH(QByteArray, line);
    GridBook g;
    g.setCellEntryAt(1, 1, QStringLiteral("x"));
    g.SelectRange(1, 1, 1, 1);
    // The styles bits feed bold, italic and underline in that order: 7 sets all three, 2 only
    // italic.
    g.WriteCellFont(font, points, styles & 1, styles & 2, styles & 4, false, colour, false, false);
    g.WriteAlignment(HorizontalAlignment(alignment), false, VerticalAlignment::Bottom, 0);
    // Only rows with a real fill apply one, so the default rows keep the pattern the cell started
    // with.
    if (fill != kNoFill) g.WriteFill(FillPattern::Solid, fill, qRgb(0, 0, 0));
    // The table's width is in twips, so unit mode 1 is set only for setColumnSize and mode 0 is
    // put back before writing.
    g.setColWidthUnits(1);
    g.setColumnSize(1, widthTwips);
    g.setColWidthUnits(0);
    QCOMPARE(written(g), line);
}

// Rows 1 and 3 hold nothing and give no lines. Row 2 gets a line for every column up to its last
// used one: A2 and B2 empty, and C2 with the formula as entered. Row 4's bar in "a|b" is written
// without escaping.
void SumpadFileTest::writesEveryCellUpToTheLastUsedColumn()
{
    GridBook g;
    g.setCellEntryAt(2, 3, QStringLiteral("=1+2"));
    g.setCellEntryAt(4, 1, QStringLiteral("a|b"));
    QCOMPARE(written(g), QByteArray("A2||||||14px|right|||80px\r\n"
                                    "B2||||||14px|right|||80px\r\n"
                                    "C2|=1+2|||||14px|right|||80px\r\n"
                                    "A4|a|b|||||14px|right|||80px\r\n"));
}

// Row 1 uses column 27 and row 2 uses column 30, so each writes A to Z and stops. That gives 26 +
// 26 lines, plus one for A3, for 53 line ends. Clearing both far cells makes the next write report
// nothing.
void SumpadFileTest::cellsBeyondColumnZAreToldOnce()
{
    GridBook g;
    g.setCellEntryAt(1, 27, QStringLiteral("AA"));
    g.setCellEntryAt(2, 30, QStringLiteral("AD"));
    g.setCellEntryAt(3, 1, QStringLiteral("a"));
    bool beyondZ = false;
    const QByteArray text = written(g, &beyondZ);
    QVERIFY(beyondZ);
    QCOMPARE(text.count("\r\n"), 26 + 26 + 1);
    QVERIFY(text.contains("\r\nZ2||"));
    QVERIFY(!text.contains("AA"));
    QVERIFY(!text.contains("AD"));

    g.setCellEntryAt(1, 27, QString());
    g.setCellEntryAt(2, 30, QString());
    written(g, &beyondZ);
    QVERIFY(!beyondZ);
}

// The writer must leave the user's state as it found it: the two-range selection, the active cell
// B2 and width unit mode 0 are all checked after writing.
void SumpadFileTest::writingLeavesTheSelectionAlone()
{
    GridBook g;
    g.setCellEntryAt(5, 5, QStringLiteral("x"));
    g.setColWidthUnits(0);
    g.SelectRange(2, 2, 3, 4);
    g.AddSelectedRange(7, 1, 8, 1);
    written(g);
    QCOMPARE(g.Selection(), QStringLiteral("B2:D3,A7:A8"));
    QCOMPARE(g.ColWidthUnits(), 0);
    int r = 0, c = 0;
    g.ReadActiveCell(r, c);
    QCOMPARE(r, 2);
    QCOMPARE(c, 2);
}

// Each line must land in the named cell with the given entry, font, point size, styles, alignment,
// colours and width in column units. Widths read at 16 units per pixel (80px → 1280, 120px →
// 1920), capped at 64000. A width without "px", or an empty one, leaves 1280. The content is
// whatever lies between the cell name and the last nine fields, so bars inside it survive. Style
// words count only in exact lower case. Colour parts clamp to 0..255, with empty or non-numeric
// parts taken as 0.
void SumpadFileTest::readsTheLookOfACell_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("font");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("styles");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QRgb>("fill");
    QTest::addColumn<int>("widthUnits");

    QTest::newRow("default cell") << QByteArray("A1|x|||||14px|right|||80px") << 1 << 1 << "x" << "Arial" << 10 << 0 << 4
                                  << qRgb(0, 0, 0) << kNoFill << 1280;
    QTest::newRow("everything set")
        << QByteArray("C7|12|Times New Roman|bold|italic|underline|19px|center|rgb(255, 0, 0)|rgb(255, 255, 0)|120px")
        << 7 << 3 << "12" << "Times New Roman" << 14 << 7 << 3 << qRgb(255, 0, 0) << qRgb(255, 255, 0) << 1920;
    QTest::newRow("bars in the content") << QByteArray("B2|a|b||c|||||14px|left|||80px") << 2 << 2 << "a|b||c" << "Arial"
                                         << 10 << 0 << 2 << qRgb(0, 0, 0) << kNoFill << 1280;
    // Font names lose their enclosing single or double quotes. Cell names are read in either case
    // ("a3" is row 3, column 1), and Z is column 26.
    QTest::newRow("quoted font names") << QByteArray("Z9|x|'Courier New'|||||right|||80px") << 9 << 26 << "x"
                                       << "Courier New" << 10 << 0 << 4 << qRgb(0, 0, 0) << kNoFill << 1280;
    QTest::newRow("double-quoted font names") << QByteArray("a3|x|\"Courier New\"||||12px||||80px") << 3 << 1 << "x"
                                              << "Courier New" << 9 << 0 << 4 << qRgb(0, 0, 0) << kNoFill << 1280;
    QTest::newRow("style words only as written") << QByteArray("A1|x||Bold|italics|yes|14px|right|||80px") << 1 << 1 << "x"
                                                 << "Arial" << 10 << 0 << 4 << qRgb(0, 0, 0) << kNoFill << 1280;
    QTest::newRow("width without px") << QByteArray("A1|x|||||14px|right|||50") << 1 << 1 << "x" << "Arial" << 10 << 0 << 4
                                      << qRgb(0, 0, 0) << kNoFill << 1280;
    QTest::newRow("empty width") << QByteArray("A1|x|||||14px|right|||") << 1 << 1 << "x" << "Arial" << 10 << 0 << 4
                                 << qRgb(0, 0, 0) << kNoFill << 1280;
    QTest::newRow("huge width is capped") << QByteArray("A1|x|||||14px|right|||99999999px") << 1 << 1 << "x" << "Arial"
                                          << 10 << 0 << 4 << qRgb(0, 0, 0) << kNoFill << 64000;
    QTest::newRow("white fill is no fill") << QByteArray("A1|x|||||14px|right||rgb(255, 255, 255)|80px") << 1 << 1 << "x"
                                           << "Arial" << 10 << 0 << 4 << qRgb(0, 0, 0) << kNoFill << 1280;
    QTest::newRow("empty colour components are 0") << QByteArray("A1|x|||||14px|right|rgb(, 255,)|rgb(0,0,255)|80px")
                                                   << 1 << 1 << "x" << "Arial" << 10 << 0 << 4 << qRgb(0, 255, 0)
                                                   << qRgb(0, 0, 255) << 1280;
    // 300 is clamped to 255, while -5 and "x" both become 0, giving rgb(255, 0, 0).
    QTest::newRow("colour components out of range") << QByteArray("A1|x|||||14px|right|rgb(300, -5, x)||80px") << 1 << 1
                                                     << "x" << "Arial" << 10 << 0 << 4 << qRgb(255, 0, 0) << kNoFill
                                                     << 1280;
    QTest::newRow("no colour text") << QByteArray("A1|x|||||14px|right|red|blue|80px") << 1 << 1 << "x" << "Arial" << 10
                                    << 0 << 4 << qRgb(0, 0, 0) << kNoFill << 1280;
}

void SumpadFileTest::readsTheLookOfACell()
{
    QFETCH(QByteArray, line);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, entry);
    QFETCH(QString, font);
    QFETCH(int, points);
    QFETCH(int, styles);
    QFETCH(int, alignment);
    QFETCH(QRgb, colour);
    QFETCH(QRgb, fill);
    QFETCH(int, widthUnits);
    GridBook g;
    // The line is given a CRLF ending, as the writer produces.
    const ReadOutcome r = readSumpadBytes(g.book(), line + "\r\n");
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.dropped, QStringList());
    QCOMPARE(g.CellEntryAt(row, col), entry);
    // Font, alignment and fill are read from the active cell, so it is first moved onto the cell
    // the line named.
    g.PlaceActiveCell(row, col);
    const CellFont f = g.ReadCellFont();
    QCOMPARE(f.name, font);
    QCOMPARE(f.sizeTwips, points * 20);
    QCOMPARE(f.bold, bool(styles & 1));
    QCOMPARE(f.italic, bool(styles & 2));
    QCOMPARE(f.underline, bool(styles & 4));
    // Only red, green and blue are compared, so any alpha the stored colour carries does not
    // matter.
    QCOMPARE(qRgb(qRed(f.colour), qGreen(f.colour), qBlue(f.colour)), colour);
    QCOMPARE(int(g.ReadAlignment().horizontal), alignment);
    const CellFill fl = g.ReadFill();
    // A read fill is expected to have a black background, matching what the writer's test sets.
    QCOMPARE(fl.pattern, fill == kNoFill ? FillPattern::None : FillPattern::Solid);
    if (fill != kNoFill) {
        QCOMPARE(qRgb(qRed(fl.foreground), qGreen(fl.foreground), qBlue(fl.foreground)), fill);
        QCOMPARE(qRgb(qRed(fl.background), qGreen(fl.background), qBlue(fl.background)), qRgb(0, 0, 0));
    }
    QCOMPARE(g.ColumnSize(col), widthUnits);
}

// Only the listed pixel sizes map to points, for example 12px → 9, 19px → 14 and 32px → 24. Any
// other number (11, 15, 17, 33, 0), a size without "px" or one that is not a number gives 14
// points. An empty field counts as 14px and gives 10 points.
void SumpadFileTest::fontSizeMappings_data()
{
    QTest::addColumn<QString>("sizeField");
    QTest::addColumn<int>("points");
    const QList<std::pair<int, int>> table = {{12, 9},  {13, 10}, {14, 10}, {16, 12}, {18, 14}, {19, 14}, {20, 15},
                                              {21, 15}, {22, 16}, {24, 18}, {26, 20}, {29, 22}, {32, 24}, {11, 14},
                                              {15, 14}, {17, 14}, {33, 14}, {0, 14}};
    for (auto [px, pt] : table) QTest::addRow("%dpx", px) << QStringLiteral("%1px").arg(px) << pt;
    QTest::newRow("empty is 14px") << QString() << 10;
    QTest::newRow("no px") << QStringLiteral("12") << 14;
    QTest::newRow("not a number") << QStringLiteral("bigpx") << 14;
}

void SumpadFileTest::fontSizeMappings()
{
    QFETCH(QString, sizeField);
    QFETCH(int, points);
    GridBook g;
    // Each case reads a single line in which only the size field varies.
    QVERIFY(readSumpadBytes(g.book(), "B2|x|||||" + sizeField.toLatin1() + "|right|||80px\r\n").ok());
    g.PlaceActiveCell(2, 2);
    QCOMPARE(g.ReadCellFont().sizeTwips, points * 20);

    // The writer's table, and that the two are not inverses: 13 points go out as 19px and come back as 14.
    QCOMPARE(sumpadPixelsForPoints(13), QStringLiteral("19"));
    QCOMPARE(sumpadPointsForPixels(19), 14);
    // Expected pixels for 5 to 22 points, indexed by pt - 5. Points 5 to 9 all give 12px, 10 gives
    // 14, 13 gives 19 and 22 gives 29.
    const int px[] = {12, 12, 12, 12, 12, 14, 16, 16, 19, 19, 21, 22, 24, 24, 26, 26, 29, 29};
    for (int pt = 5; pt <= 22; ++pt) QCOMPARE(sumpadPixelsForPoints(pt), QString::number(px[pt - 5]));
    QCOMPARE(sumpadPixelsForPoints(23), QStringLiteral("32"));
    QCOMPARE(sumpadPixelsForPoints(100), QStringLiteral("32"));
}

// "justify" is not an alignment word the reader knows, so A2 takes over A1's centre. The next
// known word, "right" on A3, applies again.
void SumpadFileTest::unknownAlignmentKeepsThePreviousCells()
{
    GridBook g;
    QVERIFY(readSumpadBytes(g.book(), "A1|x|||||14px|center|||80px\r\n"
                               "A2|y|||||14px|justify|||80px\r\n"
                               "A3|z|||||14px|right|||80px\r\n")
                .ok());
    g.PlaceActiveCell(2, 1);
    QCOMPARE(g.ReadAlignment().horizontal, HorizontalAlignment::Centre);
    g.PlaceActiveCell(3, 1);
    QCOMPARE(g.ReadAlignment().horizontal, HorizontalAlignment::Right);
}

void SumpadFileTest::colourDoesNotCarryOverFromThePreviousCell()
{
    // Black is written as an empty field; the cell after a red one stays black.
    GridBook g;
    QVERIFY(readSumpadBytes(g.book(), "A1|red|||||14px|right|rgb(255, 0, 0)|rgb(0, 255, 0)|80px\r\n"
                               "B1|black|||||14px|right|||80px\r\n")
                .ok());
    g.PlaceActiveCell(1, 2);
    QCOMPARE(g.ReadCellFont().colour & 0xFFFFFF, 0u);
    QCOMPARE(g.ReadFill().pattern, FillPattern::None);
}

// A row's height follows the largest font read so far in it. The reference book sets A1 alone to
// 24 points (32px) and fits row 1, and the read book must match it even though B1 (24px, 18
// points) comes later. Row 2 at 14px keeps 255 twips, and row 3 at 16px (12 points) lands in
// between.
void SumpadFileTest::fitsRowsToTheLargestFontSoFar()
{
    GridBook g;
    QVERIFY(readSumpadBytes(g.book(), "A1|big|||||32px|right|||80px\r\n"
                               "B1|smaller|||||24px|right|||80px\r\n"
                               "A2|default|||||14px|right|||80px\r\n"
                               "A3|a bit larger|||||16px|right|||80px\r\n")
                .ok());
    GridBook ref; // the same cells, fitted one by one
    ref.setCellEntryAt(1, 1, QStringLiteral("big"));
    ref.SelectRange(1, 1, 1, 1);
    ref.WriteCellFont(QStringLiteral("Arial"), 24, false, false, false, false, 0, false, false);
    ref.FitRowHeights(1, 1, 1, 1, false);
    QVERIFY(g.RowSizeTwips(1) > 255);
    QCOMPARE(g.RowSizeTwips(1), ref.RowSizeTwips(1)); // B1's smaller font does not shrink the row
    QCOMPARE(g.RowSizeTwips(2), 255);
    QVERIFY(g.RowSizeTwips(3) > 255);
    QVERIFY(g.RowSizeTwips(3) < g.RowSizeTwips(1));
}

// Mixes a UTF-8 byte-order mark with LF, CR and CRLF endings, an empty line, and a last line with
// no ending. The empty line adds no row and no drop notice, so the four cells land in rows 1 to 4.
void SumpadFileTest::lineEndsAndByteOrderMark()
{
    GridBook g;
    const ReadOutcome r = readSumpadBytes(g.book(), "\xEF\xBB\xBF" "A1|\xC3\xBC|||||14px|right|||80px\n"
                                             "A2|b|||||14px|right|||80px\r"
                                             "A3|c|||||14px|right|||80px\r\n\r\n"
                                             "A4|caf\xE9|||||14px|right|||80px");
    QVERIFY(r.ok());
    QCOMPARE(r.dropped, QStringList());
    QCOMPARE(sheetEntries(g), (Rows{{QString::fromUtf8(u8"\u00fc")}, {"b"}, {"c"}, {"caf\ufffd"}})); // the mark says UTF-8, a stray byte does not change that
}

void SumpadFileTest::skipsLinesThatNameNoCell()
{
    GridBook g;
    const ReadOutcome r = readSumpadBytes(g.book(), "A1|x|||||14px|right|||80px\r\n"
                                             "\r\n"
                                             "garbage\r\n"
                                             "AA1|x|||||14px|right|||80px\r\n"
                                             "A0|x|||||14px|right|||80px\r\n"
                                             "1A|x|||||14px|right|||80px\r\n"
                                             "|x|||||14px|right|||80px\r\n"
                                             "A2|too|few|fields\r\n"
                                             "A3|y|||||14px|right|||80px");
    QVERIFY(r.ok());
    QCOMPARE(sheetEntries(g), (Rows{{"x"}, {}, {"y"}}));
    QCOMPARE(r.losses.linesNotUnderstood, 6);
    QCOMPARE(r.dropped, QStringList{QStringLiteral("6 lines name no cell and were skipped (the first is line 3).")});
}

void SumpadFileTest::dropsCellsBelowTheLastRow()
{
    // With maxRows 2, A3 lies past the last row, and so does the row number too large for any
    // integer. Both count in rowsPastLastRow, and neither counts as a line not understood.
    TextFileLimits small;
    small.maxRows = 2;
    GridBook g;
    const ReadOutcome r = readSumpadBytes(g.book(), "A1|x|||||14px|right|||80px\nA3|y|||||14px|right|||80px\n"
                                             "A99999999999999999999|z|||||14px|right|||80px\n", small);
    QVERIFY(r.ok());
    QCOMPARE(sheetEntries(g), Rows{{"x"}});
    QCOMPARE(r.losses.rowsPastLastRow, 2);
}

// Text with LF and a bar is written raw, so the first 22 bytes are "A1|" plus the text itself.
// Reading must join the following physical lines back into one cell for the entries to match. A2
// holds only CRLF.
void SumpadFileTest::contentWithLineBreaksSurvives()
{
    GridBook g;
    g.setCellTextAt(1, 1, QStringLiteral("first\nsecond|third\n"));
    g.setCellTextAt(1, 2, QStringLiteral("after"));
    g.setCellTextAt(2, 1, QStringLiteral("\r\n"));
    const QByteArray text = written(g);
    QCOMPARE(text.left(22), QByteArray("A1|first\nsecond|third\n"));
    GridBook back;
    const ReadOutcome r = readSumpadBytes(back.book(), text);
    QVERIFY(r.ok());
    QCOMPARE(r.dropped, QStringList());
    QCOMPARE(sheetEntries(back), sheetEntries(g));

    // A broken line before a whole one does not swallow it.
    GridBook broken;
    // "A1|cut off" has too few fields and counts as one line not understood. A2 is still read
    // normally, leaving row 1 empty.
    const ReadOutcome b = readSumpadBytes(broken.book(), "A1|cut off\r\nA2|whole|||||14px|right|||80px\r\n");
    QCOMPARE(sheetEntries(broken), (Rows{{}, {"whole"}}));
    QCOMPARE(b.losses.linesNotUnderstood, 1);
}

void SumpadFileTest::roundTripKeepsLinesAndLooks()
{
    // Write, read, write again: the same bytes, so nothing drifts (column
    // widths, colours) however often a file is saved and opened.
    GridBook g;
    // The cells cover a formula, a bar in the content, a number and non-Latin-1 characters. A1:B1
    // get a red 16-point font (22px), a yellow fill and centre alignment. C2 gets left alignment,
    // and column B a width of 3000.
    g.setCellEntryAt(1, 1, QStringLiteral("Name"));
    g.setCellEntryAt(1, 2, QStringLiteral("=2*21"));
    g.setCellEntryAt(2, 1, QStringLiteral("x|y"));
    g.setCellEntryAt(2, 3, QStringLiteral("12.5"));
    g.setCellEntryAt(3, 2, QString::fromUtf8(u8"\u00fc\u20ac"));
    g.SelectRange(1, 1, 1, 2);
    g.WriteCellFont(QStringLiteral("Liberation Serif"), 16, true, false, true, false, qRgb(255, 0, 0), false, false);
    g.WriteFill(FillPattern::Solid, qRgb(255, 255, 0), qRgb(0, 0, 0));
    g.WriteAlignment(HorizontalAlignment::Centre, false, VerticalAlignment::Bottom, 0);
    g.SelectRange(2, 3, 2, 3);
    g.WriteAlignment(HorizontalAlignment::Left, false, VerticalAlignment::Bottom, 0);
    g.setColumnSize(2, 3000);
    const QByteArray first = written(g);

    GridBook back;
    QVERIFY(readSumpadBytes(back.book(), first).ok());
    QCOMPARE(sheetEntries(back), sheetEntries(g));
    // The formula entry is computed after reading: 2 * 21 = 42.
    QCOMPARE(back.CellNumberAt(1, 2), 42.0);
    // The second write must equal the first byte for byte. That holds only if each mapping (16
    // points → 22px → 16 points, widths, colours) settles after one pass, and the third book
    // checks that it stays settled.
    QCOMPARE(written(back), first);
    GridBook third;
    QVERIFY(readSumpadBytes(third.book(), written(back)).ok());
    QCOMPARE(written(third), first);
}

void SumpadFileTest::saveToFileReportsNotice()
{
    GridBook g;
    g.setCellEntryAt(1, 1, QStringLiteral("a"));
    g.setCellEntryAt(1, 40, QStringLiteral("far"));
    const QString path = dir.filePath(QStringLiteral("book.spd"));
    // Column 40 lies past Z, so the file writer reports the notice but still succeeds. Row 1 gives
    // 26 lines, the last an empty Z1.
    const WriteOutcome w = writeSumpadFile(g.book(), 0, path);
    QVERIFY(w.ok());
    QCOMPARE(w.notice, QStringLiteral("Cells beyond column Z were not saved."));
    GridBook back;
    const ReadOutcome r = readSumpadFile(back.book(), path);
    QVERIFY(r.ok());
    QCOMPARE(back.CellEntryAt(1, 1), QStringLiteral("a"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QCOMPARE(text.count("\r\n"), 26);
    QVERIFY(text.endsWith("\r\nZ1||||||14px|right|||80px\r\n"));

    g.setCellEntryAt(1, 40, QString());
    // With the far cell cleared the notice is empty. Writing into a directory that does not exist
    // fails, and so does reading a file that does not exist.
    QCOMPARE(writeSumpadFile(g.book(), 0, path).notice, QString());
    QVERIFY(!writeSumpadFile(g.book(), 0, dir.filePath(QStringLiteral("missing/book.spd"))).ok());
    QVERIFY(!readSumpadFile(back.book(), dir.filePath(QStringLiteral("missing.spd"))).ok());
}

QTEST_GUILESS_MAIN(SumpadFileTest)
#include "SumpadFileTest.moc"
