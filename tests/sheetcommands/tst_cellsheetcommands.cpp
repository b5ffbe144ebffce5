// The cell and sheet commands of the Edit, Insert and Format menus: undo
// and redo of every command class restoring entries, formulas, formats and
// layout exactly; the border presets; the flip and pivot index rules; the
// Auto Sum and Auto Sub texts; the picture size rule; freezing; worksheet
// commands; selections of whole columns; formats surviving a .vts file.
#include "CellInserts.h"
#include "CommandHistory.h"
#include "CopyImage.h"
#include "FormatCommands.h"
#include "FreezePanes.h"
#include "GridBook.h"
#include "LayoutCommands.h"
#include "MoveDataCommands.h"
#include "SheetCommands.h"
#include "ShiftCommands.h"
#include "VtsFile.h"

#include <QTest>
#include <functional>

using namespace orvane::spreadsheet;
using orvane::engine::GridBook;
using orvane::engine::kMaxCols;
using orvane::engine::kMaxRows;

using MakeCommand = std::function<std::unique_ptr<RegionCommand>(GridBook &)>;
// Registers the factory type with Qt's meta-type system so that QTest::addColumn<MakeCommand> and
// QFETCH can carry a command factory through a data row; each factory gets the prepared grid and
// builds its command against it.
Q_DECLARE_METATYPE(MakeCommand)

namespace {
// Builds a range from (row, column) corners as the tests write them, storing the column in x and
// the row in y, so top() and bottom() are rows and left() and right() are columns; for example
// cells(2, 3, 5, 4) is C2:D5. Rows and columns here are 1-based, as in GridBook's *At calls.
QRect cells(int r1, int c1, int r2, int c2) { return QRect(QPoint(c1, r1), QPoint(c2, r2)); }
QRect cell(int r, int c) { return cells(r, c, r, c); }
// Commands take a list of ranges so that several can be selected at once; this wraps one range as
// such a list.
std::vector<QRect> sel(const QRect &r) { return {r}; }

// Sheet "Sales": a header row, three rows of figures with a formula total,
// an array formula, formats; Sheet "Notes" reading Sales.
void fixture(GridBook &g)
{
    // The engine's book calls below (setArrayFormula, setFormula, and later cellStyle and
    // entryText) take 0-based sheet, row and column indices, while the GridBook *At calls take
    // 1-based rows and columns.
    auto &b = g.book();
    b.renameSheet(0, QStringLiteral("Sales"));
    g.setCellEntryAt(1, 1, QStringLiteral("Item"));
    g.setCellEntryAt(1, 2, QStringLiteral("Qty"));
    g.setCellEntryAt(1, 3, QStringLiteral("Total"));
    const char *items[] = {"pear", "fig", "plum"};
    for (int r = 2; r <= 4; ++r) {
        g.setCellEntryAt(r, 1, QString::fromLatin1(items[r - 2]));
        g.setCellNumberAt(r, 2, r * 10);
        // Column C holds formulas rather than numbers, so the dump's display text shows whether
        // undo and redo leave recalculation right; C2 reads =B2*2, which is 40.
        g.setCellEntryAt(r, 3, QStringLiteral("=B%1*2").arg(r));
    }
    b.setArrayFormula(orvane::engine::RangeRef{0, 0, 5, 1, 5}, u"B2:B3+1"); // F1:F2
    // WriteCellFont applies to the current selection, so A1:C1 is selected first; the bold it
    // gives A1 is what the sheet-copy test later finds on the copy.
    g.SelectRange(1, 1, 1, 3);
    g.WriteCellFont(QStringLiteral("Arial"), 12, true, false, false, false, qRgb(0, 0, 0), false, false);
    // Selects B2:B4, the three Qty figures, so that the number format below lands only on them.
    g.SelectRange(2, 2, 4, 2);
    g.setNumberFormat(QStringLiteral("0.00"));
    b.insertSheet(1, QStringLiteral("Notes"));
    // Notes A1 reads a cell of another sheet, which is what the sheet move, copy and delete rows
    // must keep or restore; with B4 = 40 it shows 80.
    b.setFormula(1, 0, 0, u"Sales!B4*2");
    // GridBook's sheet number is 1-based, so this shows Sales, the sheet every region command acts
    // on.
    g.setSheet(1);
    g.PlaceActiveCell(2, 2);
}

// Flattens every style field a command may touch into one string, so that a QCOMPARE of two dumps
// catches a change in any of them. The four border and border-colour slots follow the order left,
// right, top, bottom, and a locked cell ends with " L".
QString styleText(const orvane::engine::CellStyle &s)
{
    return QStringLiteral("%1/%2%3%4%5 c%6 h%7 f%8:%9 b%10%11%12%13:%14%15%16%17 %18%19")
        .arg(s.fontName).arg(s.fontTwips)
        .arg(s.bold ? "B" : "").arg(s.italic ? "I" : "").arg(s.underline ? "U" : "")
        .arg(s.fontColour).arg(s.hAlign).arg(s.fillPattern).arg(s.fillFg)
        .arg(s.border[0]).arg(s.border[1]).arg(s.border[2]).arg(s.border[3])
        .arg(s.borderColour[0]).arg(s.borderColour[1]).arg(s.borderColour[2]).arg(s.borderColour[3])
        .arg(s.numberFormat).arg(s.locked ? " L" : "");
}

// Everything a command may change: sheets in order, entries (formulas as
// typed, arrays in braces), formats, sizes, hidden lines, breaks, colours.
QString dump(const GridBook &g)
{
    QStringList out;
    const orvane::engine::Workbook &b = g.book();
    // The default style comes first so that the default font command, which changes no single
    // cell, still shows up in the dump.
    out << QStringLiteral("default %1").arg(styleText(b.styles().style(0)));
    for (int s = 0; s < b.sheetCount(); ++s) {
        const auto &sh = b.sheet(s);
        out << QStringLiteral("[%1] bg%2").arg(b.sheetName(s)).arg(sh.backColour, 0, 16);
        // Each layout map and set is listed entry by entry, so an added, removed or changed row
        // height, column width, hidden line or break alters the text.
        for (auto [r, t] : sh.rowTwips) out << QStringLiteral("row%1=%2").arg(r).arg(t);
        for (auto [c, t] : sh.colTwips) out << QStringLiteral("col%1=%2").arg(c).arg(t);
        for (int r : sh.hiddenRows) out << QStringLiteral("hiddenrow%1").arg(r);
        for (int c : sh.hiddenCols) out << QStringLiteral("hiddencol%1").arg(c);
        for (int r : sh.rowBreaks) out << QStringLiteral("rowbreak%1").arg(r);
        for (int c : sh.colBreaks) out << QStringLiteral("colbreak%1").arg(c);
        // Only A1:H10 of each sheet is scanned; every fixture cell and every command target in
        // these tests lies inside it, and a change beyond it would go unseen.
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 8; ++c) {
                const QString entry = b.entryText(s, r, c);
                const auto &style = b.cellStyle(s, r, c);
                // A cell with no entry and the default style is skipped, so the dump lists only
                // cells that differ from a blank one; clearing a format therefore removes its line
                // altogether.
                if (entry.isEmpty() && style == b.styles().style(0))
                    continue;
                // Rows and columns are printed 1-based, and each line carries the entry as typed,
                // the style and the displayed text, so a moved formula that recalculates to a
                // different value is caught even when its text is unchanged.
                out << QStringLiteral("R%1C%2=%3 [%4] %5").arg(r + 1).arg(c + 1).arg(entry, styleText(style), b.displayText(s, r, c));
            }
    }
    return out.join(u'\n');
}
} // namespace

class TestCellSheetCommands : public QObject {
    Q_OBJECT
private slots:
    void undoAndRedoAreExact_data()
    {
        QTest::addColumn<MakeCommand>("make");
        // Each row holds a factory rather than a command, because the command has to be built
        // after the fixture exists: several factories read the grid, for example to place the
        // active cell or to work out an Auto Sum.
        auto row = [](const char *name, MakeCommand make) { QTest::newRow(name) << make; };
        using formats::FontFlag;
        row("bold over mixed cells", [](GridBook &g) { return formats::toggle(g, sel(cells(1, 1, 3, 3)), FontFlag::Bold); });
        row("italic", [](GridBook &g) { return formats::toggle(g, sel(cells(2, 1, 2, 2)), FontFlag::Italic); });
        row("font from the dialog", [](GridBook &) {
            orvane::engine::CellFont f;
            f.name = QStringLiteral("Courier New");
            f.sizeTwips = 280;
            f.underline = true;
            return formats::font(sel(cells(1, 1, 4, 3)), f);
        });
        row("font size", [](GridBook &) { return formats::fontSize(sel(cells(1, 1, 1, 3)), 14); });
        row("font colour", [](GridBook &g) { return formats::fontColour(g, sel(cell(2, 1)), qRgb(255, 0, 0)); });
        row("centre across", [](GridBook &) { return formats::align(sel(cells(1, 1, 1, 3)), orvane::engine::HorizontalAlignment::CentreAcross); });
        row("fill colour of two ranges", [](GridBook &g) { return formats::fill(g, {cells(1, 1, 1, 3), cell(4, 3)}, qRgb(255, 255, 0)); });
        row("thick outline", [](GridBook &g) { return formats::borders(g, sel(cells(1, 1, 4, 3)), borderEdit(orvane::spreadsheet::borderPresets().back()), "Borders"); });
        row("percentage", [](GridBook &) { return formats::numberPreset(sel(cells(2, 2, 4, 3)), orvane::engine::NumberPreset::Percentage); });
        row("unlock cells", [](GridBook &) { return formats::protection(sel(cells(2, 2, 4, 2)), false, false); });
        row("format painter", [](GridBook &g) {
            // The painter is static, so it outlives this lambda and the command that paint
            // returns; it is armed while A1 is the active cell, then painted over A3:C4.
            static FormatPainter painter;
            g.PlaceActiveCell(1, 1);
            painter.arm(g);
            return painter.paint(sel(cells(3, 1, 4, 3)));
        });
        row("default font", [](GridBook &) { return std::make_unique<DefaultFontCommand>(QStringLiteral("Times New Roman"), 11); });
        row("flip vertically", [](GridBook &) { return std::make_unique<FlipCommand>(sel(cells(1, 1, 4, 3)), FlipCommand::Axis::Vertically); });
        row("flip horizontally", [](GridBook &) { return std::make_unique<FlipCommand>(sel(cells(2, 1, 4, 3)), FlipCommand::Axis::Horizontally); });
        row("pivot horizontally", [](GridBook &) { return std::make_unique<PivotCommand>(sel(cells(1, 1, 4, 2)), PivotCommand::Direction::Horizontally); });
        row("pivot vertically", [](GridBook &) { return std::make_unique<PivotCommand>(sel(cells(2, 1, 3, 3)), PivotCommand::Direction::Vertically); });
        row("cells shift down", [](GridBook &) { return std::make_unique<ShiftCellsCommand>(sel(cells(2, 2, 3, 3)), Shift::Down); });
        row("cells shift right", [](GridBook &) { return std::make_unique<ShiftCellsCommand>(sel(cells(4, 1, 4, 2)), Shift::Right); });
        row("delete cells, left", [](GridBook &) { return std::make_unique<ShiftCellsCommand>(sel(cell(3, 2)), Shift::Left); });
        row("delete cells, up", [](GridBook &) { return std::make_unique<ShiftCellsCommand>(sel(cell(2, 2)), Shift::Up); });
        // SheetCommand sheet numbers are 1-based like GridBook's, so sheet 1 is Sales, the sheet
        // that Notes reads.
        row("insert sheet in front", [](GridBook &) { return std::make_unique<SheetCommand>(SheetCommand::Kind::InsertInFront, 1); });
        row("insert sheet behind", [](GridBook &) { return std::make_unique<SheetCommand>(SheetCommand::Kind::InsertBehind, 1); });
        row("delete a sheet others read", [](GridBook &) { return std::make_unique<SheetCommand>(SheetCommand::Kind::Delete, 1); });
        row("rename", [](GridBook &) { return std::make_unique<SheetCommand>(SheetCommand::Kind::Rename, 1, 0, QStringLiteral("Totals")); });
        // Moves Sales to position 2, behind Notes; the copy row below puts a copy of Sales at
        // position 3.
        row("move", [](GridBook &) { return std::make_unique<SheetCommand>(SheetCommand::Kind::Move, 1, 2); });
        row("copy", [](GridBook &) { return std::make_unique<SheetCommand>(SheetCommand::Kind::Copy, 1, 3); });
        row("row heights", [](GridBook &) { return layout::size(sel(cells(2, 1, 3, 1)), layout::Lines::Rows, 600); });
        row("column widths", [](GridBook &) { return layout::size(sel(cells(1, 2, 1, 3)), layout::Lines::Columns, 2000); });
        row("fit widths", [](GridBook &) { return layout::fit(sel(cells(1, 1, 4, 3)), layout::Lines::Columns); });
        row("hide rows", [](GridBook &) { return layout::hide(sel(cells(2, 1, 3, 1)), layout::Lines::Rows, true); });
        row("page break", [](GridBook &g) { g.PlaceActiveCell(3, 2); return layout::pageBreak(g, layout::Break::Page, true); });
        row("sheet colour", [](GridBook &) { return layout::sheetColour(qRgb(200, 220, 255)); });
        // autoSum returns an optional, and -> takes its entry text; for B2:B4 that is the sum
        // formula, placed here at B5.
        row("auto sum", [](GridBook &g) { return std::make_unique<CellInsertCommand>("Auto Sum", 5, 2, inserts::autoSum(g, cells(2, 2, 4, 2))->entry); });
        row("static date", [](GridBook &) { return std::make_unique<StampCommand>("Static Date", 2, 2, 46000, QStringLiteral("dd/mm/yyyy")); });
    }

    // Undo gives back entries, formulas, array formulas, formats and layout
    // as they were; redo gives back what undo took away; and again.
    void undoAndRedoAreExact()
    {
        QFETCH(MakeCommand, make);
        GridBook g;
        fixture(g);
        g.setSheet(1);
        CommandHistory history;
        auto command = make(g);
        const QString before = dump(g);
        const CommandResult result = history.run(g, *command);
        QVERIFY2(result.ok(), qPrintable(result.message));
        const QString after = dump(g);
        // Asserts that the command changed something visible in the dump; without this, a command
        // that did nothing would pass both undo checks trivially.
        QVERIFY(after != before);
        // Undo, redo and a second undo are each compared with the full dump, so a step that can be
        // undone once but leaves state behind for redo is caught.
        QVERIFY(history.undo(g));
        QCOMPARE(dump(g), before);
        QVERIFY(history.redo(g));
        QCOMPARE(dump(g), after);
        QVERIFY(history.undo(g));
        QCOMPARE(dump(g), before);
    }

    void borderPresets_data()
    {
        QTest::addColumn<QString>("caption");
        // Each character is one edge code of that cell, in the order left, right top, bottom,
        // taken from its border slots.
        QTest::addColumn<QString>("topLeft");     // left right top bottom of B2
        QTest::addColumn<QString>("bottomRight"); // of C3
        // Says whether the bottom edge colour of C3 must resolve through the palette to red (true)
        // or to black (false) once the preset has been applied.
        QTest::addColumn<bool>("red");
        // B2:C3 starts with every edge single; the presets leave what they name -1.
        QTest::newRow("Clear All") << "Clear All" << "0000" << "0000" << true;
        QTest::newRow("Single Bottom") << "Single Bottom" << "0001" << "0001" << false;
        QTest::newRow("Single Left") << "Single Left" << "1000" << "1000" << false;
        QTest::newRow("Single Right") << "Single Right" << "0100" << "0100" << false;
        QTest::newRow("Single Top and Bottom") << "Single Top and Bottom" << "0011" << "0011" << false;
        QTest::newRow("All Single") << "All Single" << "1111" << "1111" << false;
        // An outline only gives the outer edges to the corner cells: B2 keeps its left and top
        // edges (1010) and C3 its right and bottom (0101), while the inner edges are cleared.
        QTest::newRow("Single Border Outline") << "Single Border Outline" << "1010" << "0101" << false;
        QTest::newRow("Total Value") << "Total Value" << "0016" << "0016" << false;
        QTest::newRow("Thick Total Value") << "Thick Total Value" << "0015" << "0015" << false;
        QTest::newRow("Double Bottom") << "Double Bottom" << "0006" << "0006" << false;
        QTest::newRow("Thick Bottom") << "Thick Bottom" << "0005" << "0005" << false;
        QTest::newRow("Thick Border Outline") << "Thick Border Outline" << "5050" << "0505" << false;
    }

    void borderPresets()
    {
        QFETCH(QString, caption);
        QFETCH(QString, topLeft);
        QFETCH(QString, bottomRight);
        QFETCH(bool, red);
        const auto &all = orvane::spreadsheet::borderPresets();
        // The preset list must hold exactly 12 entries, one for each row of the data table.
        QCOMPARE(int(all.size()), 12);
        auto preset = std::find_if(all.begin(), all.end(), [&](const BorderPreset &p) { return caption == QLatin1String(p.caption); });
        QVERIFY(preset != all.end());
        GridBook g;
        // Preset 5 is applied first, which by the "All Single" row gives every edge of B2:C3 a
        // single line; the preset under test then runs over a fully bordered block, so the
        // expected strings show which edges it clears.
        auto single = formats::borders(g, sel(cells(2, 2, 3, 3)), borderEdit(all[5]), "Borders");
        QVERIFY(single->execute(g).ok());
        auto command = formats::borders(g, sel(cells(2, 2, 3, 3)), borderEdit(*preset), "Borders");
        QVERIFY(command->execute(g).ok());
        auto edges = [&](int r, int c) {
            // cellStyle takes 0-based indices, so the 1-based row and column are shifted down by
            // one here.
            const auto &s = g.book().cellStyle(0, r - 1, c - 1);
            return QStringLiteral("%1%2%3%4").arg(s.border[0]).arg(s.border[1]).arg(s.border[2]).arg(s.border[3]);
        };
        QCOMPARE(edges(2, 2), topLeft);
        QCOMPARE(edges(3, 3), bottomRight);
        // Zero-based (2, 2) is C3; its bottom border colour is a palette index, which
        // paletteColour resolves to an RGB value for the comparison.
        const auto &s = g.book().cellStyle(0, 2, 2);
        const QRgb colour = g.book().paletteColour(s.borderColour[3]);
        QCOMPARE(colour, red ? qRgb(255, 0, 0) : qRgb(0, 0, 0));
        // A1 lies outside B2:C3 and must keep no border at all, showing that neither preset spills
        // past its range.
        QCOMPARE(edges(1, 1), QStringLiteral("0000")); // outside the range
    }

    void flipAndPivotIndexRules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QRect>("range");
        // Points are (column, row), matching QRect's x and y, so QPoint(3, 2) is C2.
        QTest::addColumn<QPoint>("from"); // (col, row)
        QTest::addColumn<QPoint>("to");
        const QRect r = cells(2, 3, 5, 4); // C2:D5
        // A vertical flip mirrors the row, top + bottom - row, and keeps the column: in C2:D5, row
        // 2 goes to 2 + 5 - 2 = 5.
        QTest::newRow("flip V: first row to last") << "flipV" << r << QPoint(3, 2) << QPoint(3, 5);
        QTest::newRow("flip V: column kept") << "flipV" << r << QPoint(4, 3) << QPoint(4, 4);
        // A horizontal flip mirrors the column, left + right - column: in C2:D5, column 3 goes to
        // 3 + 4 - 3 = 4, and the row is kept.
        QTest::newRow("flip H: first column to last") << "flipH" << r << QPoint(3, 2) << QPoint(4, 2);
        QTest::newRow("flip H: row kept") << "flipH" << r << QPoint(4, 5) << QPoint(3, 5);
        QTest::newRow("flip 1x1 onto itself") << "flipV" << cell(7, 7) << QPoint(7, 7) << QPoint(7, 7);
        // Pivot horizontally: the block starts at the last column; column k -> row k, row n -> column n.
        QTest::newRow("pivot H: first cell") << "pivotH" << r << QPoint(3, 2) << QPoint(4, 2);
        // The horizontal pivot target is (right + row - top, top + column - left): C5 of C2:D5
        // gives column 4 + 3 = 7 and row 2 + 0 = 2, that is G2.
        QTest::newRow("pivot H: first column's last") << "pivotH" << r << QPoint(3, 5) << QPoint(7, 2);
        QTest::newRow("pivot H: last column's first") << "pivotH" << r << QPoint(4, 2) << QPoint(4, 3);
        const QRect wide = cells(2, 2, 3, 5); // B2:E3
        QTest::newRow("pivot V: first cell") << "pivotV" << wide << QPoint(2, 2) << QPoint(2, 3);
        // The vertical pivot target is (left + row - top, bottom + column - left): E2 of B2:E3
        // gives column 2 + 0 = 2 and row 3 + 3 = 6, that is B6.
        QTest::newRow("pivot V: first row's last") << "pivotV" << wide << QPoint(5, 2) << QPoint(2, 6);
        QTest::newRow("pivot V: last row's first") << "pivotV" << wide << QPoint(2, 3) << QPoint(3, 3);
    }

    void flipAndPivotIndexRules()
    {
        QFETCH(QString, rule);
        QFETCH(QRect, range);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QPoint got;
        // target takes the row before the column, hence from.y() then from.x(), and returns a
        // (column, row) point that compares directly with the expected one.
        if (rule == "flipV") got = FlipCommand::target(range, FlipCommand::Axis::Vertically, from.y(), from.x());
        if (rule == "flipH") got = FlipCommand::target(range, FlipCommand::Axis::Horizontally, from.y(), from.x());
        if (rule == "pivotH") got = PivotCommand::target(range, PivotCommand::Direction::Horizontally, from.y(), from.x());
        if (rule == "pivotV") got = PivotCommand::target(range, PivotCommand::Direction::Vertically, from.y(), from.x());
        QCOMPARE(got, to);
    }

    // A1:B3 of a, b / c, d / e, f pivoted horizontally: the first selected
    // column becomes the block's first row, and the rest of the range is cleared.
    void pivotWritesTheFirstColumnFirst()
    {
        GridBook g;
        const char *letters[] = {"a", "b", "c", "d", "e", "f"};
        for (int i = 0; i < 6; ++i)
            g.setCellEntryAt(i / 2 + 1, i % 2 + 1, QString::fromLatin1(letters[i]));
        g.setCellEntryAt(4, 1, QStringLiteral("=A1&B1"));
        CommandHistory history;
        // A1:B4 has four rows and two columns; a horizontal pivot needs more rows than columns, as
        // the refusal rows show, so it is accepted.
        PivotCommand pivot(sel(cells(1, 1, 4, 2)), PivotCommand::Direction::Horizontally);
        QVERIFY(history.run(g, pivot).ok());
        QStringList row1, row2;
        for (int c = 2; c <= 5; ++c) {
            row1 << g.CellEntryAt(1, c);
            row2 << g.CellEntryAt(2, c);
        }
        // By the pivot rule, column A lands in B1:E1 and column B in B2:E2; the formula keeps its
        // typed text =A1&B1 rather than being adjusted to its new place.
        QCOMPARE(row1, (QStringList{"a", "c", "e", "=A1&B1"}));
        QCOMPARE(row2, (QStringList{"b", "d", "f", ""}));
        // Every source cell not overwritten by the result is cleared: all of column A, and B3 and
        // B4.
        for (int r = 1; r <= 4; ++r)
            QCOMPARE(g.CellKindAt(r, 1), 0);
        QCOMPARE(g.CellKindAt(3, 2), 0);
        // After the pivot the selection is the single cell A1.
        QCOMPARE(g.Selection(), QStringLiteral("A1"));
        QVERIFY(history.undo(g));
        // Undo brings back B3 and also clears C1, which the pivot had filled with c.
        QCOMPARE(g.CellEntryAt(3, 2), QStringLiteral("f"));
        QCOMPARE(g.CellKindAt(1, 3), 0);
    }

    void refusals_data()
    {
        QTest::addColumn<MakeCommand>("make");
        QTest::addColumn<QString>("message");
        // The expected messages use \r\n line breaks, so they compare as full strings including
        // those breaks.
        const QString rowCount = QStringLiteral("Invalid Data Selection!\r\n\r\nRow count must be more than Column count.");
        const QString colCount = QStringLiteral("Invalid Data Selection!\r\n\r\nColumn count must be more than Row count.");
        // A 2 by 2 block is refused both ways, because neither count is greater than the other.
        QTest::newRow("pivot 2x2 horizontally") << MakeCommand([](GridBook &) {
            return std::make_unique<PivotCommand>(sel(cells(2, 1, 3, 2)), PivotCommand::Direction::Horizontally);
        }) << rowCount;
        QTest::newRow("pivot 2x2 vertically") << MakeCommand([](GridBook &) {
            return std::make_unique<PivotCommand>(sel(cells(2, 1, 3, 2)), PivotCommand::Direction::Vertically);
        }) << colCount;
        QTest::newRow("pivot empty cells") << MakeCommand([](GridBook &) {
            return std::make_unique<PivotCommand>(sel(cells(20, 1, 22, 1)), PivotCommand::Direction::Horizontally);
        }) << PivotCommand::kInvalidSelection;
        // A whole column pivoted horizontally would need as many columns as the sheet has rows, so
        // it is refused as not fitting.
        QTest::newRow("pivot a whole column off the sheet") << MakeCommand([](GridBook &) {
            return std::make_unique<PivotCommand>(sel(cells(1, 2, kMaxRows, 2)), PivotCommand::Direction::Horizontally);
        }) << QStringLiteral("The cells do not fit on the sheet.");
        // E1:F4 contains the array formula in F1:F2, and a vertical flip would move its two cells
        // apart.
        QTest::newRow("flip through an array formula") << MakeCommand([](GridBook &) {
            return std::make_unique<FlipCommand>(sel(cells(1, 5, 4, 6)), FlipCommand::Axis::Vertically);
        }) << QStringLiteral("You cannot change part of an array.");
        QTest::newRow("delete the last sheet") << MakeCommand([](GridBook &g) {
            // Deletes Notes straight through the book (0-based index 1) before the command is
            // built, leaving Sales as the only sheet.
            g.book().deleteSheet(1);
            return std::make_unique<SheetCommand>(SheetCommand::Kind::Delete, 1);
        }) << QStringLiteral("Cannot delete last worksheet!");
        QTest::newRow("rename to a taken name") << MakeCommand([](GridBook &) {
            // "notes" differs from the existing "Notes" only in case, and is still refused as a
            // taken name.
            return std::make_unique<SheetCommand>(SheetCommand::Kind::Rename, 1, 0, QStringLiteral("notes"));
        }) << QStringLiteral("A sheet with this name already exists.");
        QTest::newRow("copy under a bad name") << MakeCommand([](GridBook &) {
            return std::make_unique<SheetCommand>(SheetCommand::Kind::Copy, 1, 0, QStringLiteral("a/b"));
        }) << QStringLiteral("A sheet may not contain : \\ / ? * [ or ].").replace("A sheet", "A sheet name");
        QTest::newRow("cells pushed off the sheet") << MakeCommand([](GridBook &g) {
            // Puts a number in the last row of column B, so shifting B2 down would push that cell
            // off the sheet.
            g.setCellNumberAt(kMaxRows, 2, 1);
            return std::make_unique<ShiftCellsCommand>(sel(cell(2, 2)), Shift::Down);
        }) << QStringLiteral("The cells do not fit on the sheet.");
        QTest::newRow("flip without a selection") << MakeCommand([](GridBook &) {
            return std::make_unique<FlipCommand>(std::vector<QRect>{}, FlipCommand::Axis::Vertically);
        }) << QStringLiteral("Select the cells for this command first.");
        QTest::newRow("format without a selection") << MakeCommand([](GridBook &g) {
            return formats::fill(g, {}, qRgb(1, 2, 3));
        }) << QStringLiteral("Select the cells for this command first.");
        QTest::newRow("cells shifted through an array formula") << MakeCommand([](GridBook &) {
            // Shifting A2:B2 right moves the rest of row 2, including F2, which is one half of the
            // array formula in F1:F2.
            return std::make_unique<ShiftCellsCommand>(sel(cells(2, 1, 2, 2)), Shift::Right);
        }) << QStringLiteral("You cannot change part of an array.");
        QTest::newRow("bold on a protected sheet") << MakeCommand([](GridBook &g) {
            // Protection is switched on through the view; the fixture's cells keep the default
            // locked state, so the format, the layout change and the sheet delete are all refused.
            g.view().EnableProtection = true;
            return formats::toggle(g, sel(cell(2, 2)), formats::FontFlag::Bold);
        }) << QStringLiteral("The cell is protected. Unprotect the worksheet to change it.");
        QTest::newRow("row height on a protected sheet") << MakeCommand([](GridBook &g) {
            g.view().EnableProtection = true;
            return layout::size(sel(cell(2, 2)), layout::Lines::Rows, 400);
        }) << QStringLiteral("The cell is protected. Unprotect the worksheet to change it.");
        QTest::newRow("delete a protected sheet") << MakeCommand([](GridBook &g) {
            g.view().EnableProtection = true;
            return std::make_unique<SheetCommand>(SheetCommand::Kind::Delete, 1);
        }) << QStringLiteral("The cell is protected. Unprotect the worksheet to change it.");
    }

    // A refused command writes nothing and leaves no step.
    void refusals()
    {
        QFETCH(MakeCommand, make);
        QFETCH(QString, message);
        GridBook g;
        fixture(g);
        g.setSheet(1);
        auto command = make(g);
        const QString before = dump(g);
        CommandHistory history;
        const CommandResult result = history.run(g, *command);
        QCOMPARE(result.message, message);
        // A refused command must not record a step in the history, and the dump must be unchanged,
        // so nothing was half written.
        QCOMPARE(history.undoCount(), 0);
        QCOMPARE(dump(g), before);
    }

    void autoFormulas_data()
    {
        QTest::addColumn<QRect>("range");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("sub");
        // The cell that receives the result, as (column, row): below the last row for a block, and
        // below the last cell for a single row, as in E2 for A1:E1.
        QTest::addColumn<QPoint>("at"); // (col, row)
        QTest::newRow("A1:A5") << cells(1, 1, 5, 1) << "=SUM(A1:A5)" << "=A1-SUM(A2:A5)" << QPoint(1, 6);
        QTest::newRow("A1:E1") << cells(1, 1, 1, 5) << "=SUM(A1:E1)" << "=A1-SUM(B1:E1)" << QPoint(5, 2);
        // For a block, Auto Sub subtracts only the rows under the first row: B2:C4 gives
        // =B2-SUM(B3:C4), so C2 is in neither part.
        QTest::newRow("B2:C4") << cells(2, 2, 4, 3) << "=SUM(B2:C4)" << "=B2-SUM(B3:C4)" << QPoint(3, 5);
        // A range that ends in the last row leaves no cell below for the result, so both autoSum
        // and autoSub return nothing.
        QTest::newRow("no room below") << cells(kMaxRows - 1, 1, kMaxRows, 1) << "" << "" << QPoint();
    }

    void autoFormulas()
    {
        QFETCH(QRect, range);
        QFETCH(QString, sum);
        QFETCH(QString, sub);
        QFETCH(QPoint, at);
        GridBook g;
        const auto s = inserts::autoSum(g, range), d = inserts::autoSub(g, range);
        QCOMPARE(s.has_value(), !sum.isEmpty());
        QCOMPARE(d.has_value(), !sub.isEmpty());
        if (!s)
            return;
        QCOMPARE(s->entry, sum);
        QCOMPARE(d->entry, sub);
        QCOMPARE(QPoint(s->col, s->row), at);
        for (int r = range.top(); r <= range.bottom(); ++r)
            for (int c = range.left(); c <= range.right(); ++c)
                g.setCellNumberAt(r, c, r * 10 + c);
        // Executes the command directly, without a history, since only the written value and the
        // active cell are checked.
        CellInsertCommand insert("Auto Sub", d->row, d->col, d->entry);
        QVERIFY(insert.execute(g).ok());
        QCOMPARE(QPoint(g.Col(), g.Row()), at); // the result is the active cell
        // The rest is the range below its first row, or right of its first cell for one row.
        double rest = 0;
        // The rest starts one row down when the range has several rows, and one column right when
        // it is a single row, matching the SUM part of each expected text.
        const int top = range.height() > 1 ? range.top() + 1 : range.top();
        const int left = range.height() > 1 ? range.left() : range.left() + 1;
        for (int r = top; r <= range.bottom(); ++r)
            for (int c = left; c <= range.right(); ++c)
                rest += r * 10 + c;
        // For B2:C4 the first cell is 22 and the rest is 32 + 33 + 42 + 43 = 150, so the expected
        // value is 22 - 150 = -128; for A1:A5 it is 11 - 144 = -133.
        QCOMPARE(g.CellNumberAt(at.y(), at.x()), range.top() * 10 + range.left() - rest);
    }

    void insertTexts()
    {
        GridBook g;
        CellInsertCommand random("Random Number", 1, 1, inserts::kRandom);
        QVERIFY(random.execute(g).ok());
        // The random insert stores a formula, not a value, so the text is checked and the value is
        // only bounded: RAND() in [0, 1) times 48 plus 1 lies in [1, 49).
        QCOMPARE(g.CellFormulaAt(1, 1), QStringLiteral("=RAND()*48+1"));
        const double v = g.CellNumberAt(1, 1);
        QVERIFY(v >= 1 && v < 49);
        // The dynamic date writes the month first, as its format text says.
        CellInsertCommand date("Dynamic Date", 2, 1, inserts::kDynamicDateDmy);
        QVERIFY(date.execute(g).ok());
        QCOMPARE(g.CellTextAt(2, 1), QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
        CellInsertCommand iso("Dynamic Date", 3, 1, inserts::kDynamicDateIso);
        QVERIFY(iso.execute(g).ok());
        // The other dynamic-date constant gives the ISO form of the current date.
        QCOMPARE(g.CellTextAt(3, 1), QDate::currentDate().toString(Qt::ISODate));
        // A static date is a date value shown in the chosen format.
        StampCommand stamp("Static Date", 4, 1, inserts::dateSerial(QDate(2026, 3, 9)), QStringLiteral("dd/mm/yyyy"));
        QVERIFY(stamp.execute(g).ok());
        QCOMPARE(g.CellTextAt(4, 1), QStringLiteral("09/03/2026"));
        // The stamp stores a date serial number, so the cell holds 46090 and only its display text
        // uses the chosen format.
        QCOMPARE(g.CellNumberAt(4, 1), 46090.0);
        StampCommand time("Static Time", 5, 1, inserts::timeFraction(QTime(15, 4, 5)), inserts::kTimeFormat);
        QVERIFY(time.execute(g).ok());
        // The time format shows a 12-hour clock with AM/PM and no leading zero on the hour, so
        // 15:04:05 shows as 3:04:05 PM.
        QCOMPARE(g.CellTextAt(5, 1), QStringLiteral("3:04:05 PM"));
    }

    void copyImageSizes_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QSize>("drawing");
        QTest::addColumn<QSize>("picture");
        // The rows pin the drawing and picture sizes that copyImageSizes derives from a measured
        // width and height; in each row the picture is larger than the drawing.
        QTest::newRow("one cell") << 961 << 255 << QSize(64, 16) << QSize(66, 18);
        QTest::newRow("two by three") << 1922 << 765 << QSize(128, 50) << QSize(130, 52);
        QTest::newRow("just under a step") << 29 << 59 << QSize(0, 2) << QSize(4, 6);
    }

    void copyImageSizes()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QSize, drawing);
        QFETCH(QSize, picture);
        const ImageSizes sizes = orvane::spreadsheet::copyImageSizes(w, h);
        QCOMPARE(sizes.drawing, drawing);
        QCOMPARE(sizes.picture, picture);
    }

    void copyAsImage()
    {
        GridBook g;
        fixture(g);
        g.setSheet(1);
        int w = 0, h = 0;
        // MeasureRange writes the size of A1:C4 into w and h through its reference arguments, and
        // that size feeds the same rule that copyImageSizes checks.
        g.MeasureRange(1, 1, 4, 3, w, h);
        const QImage picture = orvane::spreadsheet::copyAsImage(g, cells(1, 1, 4, 3));
        QCOMPARE(picture.size(), orvane::spreadsheet::copyImageSizes(w, h).picture);
        // The top-left pixel lies in the margin around the drawing and must be white.
        QCOMPARE(picture.pixel(0, 0), qRgb(255, 255, 255)); // the margin
        // A range reaching the last row of the sheet yields a null image.
        QVERIFY(orvane::spreadsheet::copyAsImage(g, cells(1, 1, kMaxRows, 3)).isNull());
    }

    void freezing_data()
    {
        QTest::addColumn<QStringList>("items");   // toggled in turn
        QTest::addColumn<QString>("refusal");     // of the last one
        QTest::addColumn<QString>("frozen");      // fixedRow,fixedRows,fixedCol,fixedCols
        // Three 0/1 digits giving the state of the Panes, Row and Column items after the last
        // toggle.
        QTest::addColumn<QString>("checks");      // panes, row, column
        // The view shows from row 3 and column 2; the active cell is D6.
        QTest::newRow("row") << QStringList{"row"} << "" << "3,3,1,0" << "010";
        QTest::newRow("column") << QStringList{"column"} << "" << "1,0,2,2" << "001";
        QTest::newRow("panes") << QStringList{"panes"} << "" << "3,3,2,2" << "100";
        // Toggling panes twice unfreezes: both counts go back to 0, and the first shown row and
        // column stay 3 and 2.
        QTest::newRow("panes off") << QStringList{"panes", "panes"} << "" << "3,0,2,0" << "000";
        // While panes are frozen, a row freeze is refused with the unfreeze-panes message, and the
        // panes stay exactly as they were.
        QTest::newRow("row while panes") << QStringList{"panes", "row"} << FreezePanes::kUnfreezePanes << "3,3,2,2" << "100";
        QTest::newRow("panes while row") << QStringList{"row", "panes"} << FreezePanes::kUnfreezeRow << "3,3,1,0" << "010";
        QTest::newRow("panes while column") << QStringList{"column", "panes"} << FreezePanes::kUnfreezeColumn << "1,0,2,2" << "001";
    }

    void freezing()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, refusal);
        QFETCH(QString, frozen);
        QFETCH(QString, checks);
        FreezePanes freeze;
        FrozenLines lines;
        QString last;
        for (const QString &item : items)
            last = freeze.toggle(item == "row" ? FreezePanes::Item::Row : item == "column" ? FreezePanes::Item::Column
                                                                                            : FreezePanes::Item::Panes,
                                 lines, 3, 2, 6, 4);
        QCOMPARE(last, refusal);
        QCOMPARE(QStringLiteral("%1,%2,%3,%4").arg(lines.fixedRow).arg(lines.fixedRows).arg(lines.fixedCol).arg(lines.fixedCols), frozen);
        // The item states are cast to int so that each prints as one digit of the expected string.
        QCOMPARE(QStringLiteral("%1%2%3").arg(int(freeze.panes())).arg(int(freeze.row())).arg(int(freeze.column())), checks);
    }

    void worksheetsKeepTheirReferences()
    {
        GridBook g;
        fixture(g);
        g.setSheet(1);
        CommandHistory history;
        // Moving Sales behind Notes: Notes still reads Sales.
        SheetCommand move(SheetCommand::Kind::Move, 1, 2);
        QVERIFY(history.run(g, move).ok());
        QCOMPARE(g.book().sheetName(0), QStringLiteral("Notes"));
        // After the move the reference text still names Sales; only the sheet's position changed.
        QCOMPARE(g.book().entryText(0, 0, 0), QStringLiteral("=Sales!B4*2"));
        // The shown sheet follows the moved one, so it is now number 2.
        QCOMPARE(g.Sheet(), 2);
        // A copy's own references name the copy; references elsewhere stay.
        SheetCommand copy(SheetCommand::Kind::Copy, 2, 3);
        QVERIFY(history.run(g, copy).ok());
        QCOMPARE(g.book().sheetName(2), QStringLiteral("Sales (2)"));
        // Sets B4 of the copy to 1000; the copy's C4 formula then gives 2000, while the original
        // C4 stays at 40 * 2 = 80, showing that the copy's formulas read the copy.
        g.book().setNumber(2, 3, 1, 1000);
        QCOMPARE(g.book().cellValue(2, 3, 2).number, 2000.0);
        QCOMPARE(g.book().cellValue(1, 3, 2).number, 80.0);
        // The array formula is copied too, and entryText shows it in braces.
        QCOMPARE(g.book().entryText(2, 0, 5), QStringLiteral("{=B2:B3+1}"));
        QCOMPARE(g.book().cellStyle(2, 0, 0).bold, true);
        // Deleting: the sheet shown is the one that took its place.
        g.setSheet(1);
        SheetCommand del(SheetCommand::Kind::Delete, 1);
        QVERIFY(history.run(g, del).ok());
        QCOMPARE(g.book().sheetCount(), 2);
        // g.Sheet() is 1-based, so subtracting 1 gives the book index; after Notes is deleted, the
        // sheet shown is Sales, which now holds position 1.
        QCOMPARE(g.book().sheetName(g.Sheet() - 1), QStringLiteral("Sales"));
        // Three undos revert the delete, the copy and the move in turn, so Sales is first again
        // and there are two sheets.
        QVERIFY(history.undo(g) && history.undo(g) && history.undo(g));
        QCOMPARE(g.book().sheetName(0), QStringLiteral("Sales"));
        QCOMPARE(g.book().sheetCount(), 2);
    }

    // Selections of whole columns and rows: a command reaches the used part
    // of the sheet, not a million cells, and undo puts it back.
    void wholeColumnsAndRows()
    {
        GridBook g;
        fixture(g);
        g.setSheet(1);
        const QString before = dump(g);
        CommandHistory history;
        // A selection from row 1 down to kMaxRows is a whole column; B4, at 0-based (3, 1), ends
        // up bold.
        auto bold = formats::toggle(g, sel(cells(1, 2, kMaxRows, 2)), formats::FontFlag::Bold);
        QVERIFY(history.run(g, *bold).ok());
        QVERIFY(g.book().cellStyle(0, 3, 1).bold);
        FlipCommand flip(sel(cells(1, 1, kMaxRows, 3)), FlipCommand::Axis::Vertically);
        QVERIFY(history.run(g, flip).ok());
        // The flip covers only the used rows 1 to 4, so A1 and A4 swap; if it ran over the whole
        // column, "Item" would land in the sheet's last row instead.
        QCOMPARE(g.CellEntryAt(1, 1), QStringLiteral("plum"));
        QCOMPARE(g.CellEntryAt(4, 1), QStringLiteral("Item"));
        auto hide = layout::hide(sel(cells(1, 1, kMaxRows, 1)), layout::Lines::Columns, true);
        QVERIFY(history.run(g, *hide).ok());
        QVERIFY(g.ColumnHiddenFlag(1));
        auto rows = layout::hide(sel(cells(1, 1, kMaxRows, kMaxCols)), layout::Lines::Rows, true);
        QVERIFY(history.run(g, *rows).ok());
        // Hiding every row of the sheet records only the four used rows.
        QCOMPARE(int(g.book().sheet(0).hiddenRows.size()), 4); // the used rows
        ShiftCellsCommand down(sel(cells(1, 7, kMaxRows, 7)), Shift::Down);
        // Column G is empty, so shifting the whole column down pushes nothing off the sheet and is
        // accepted.
        QVERIFY(history.run(g, down).ok()); // an empty column: nothing falls off
        // Undoes every step recorded above, and the dump must then match the untouched fixture.
        while (history.canUndo())
            QVERIFY(history.undo(g));
        QCOMPARE(dump(g), before);
    }

    // Every format and layout these commands make survives a .vts file.
    void formatsSurviveTheNativeFile()
    {
        GridBook g;
        fixture(g);
        g.setSheet(1);
        // These commands run directly, without a history, because only the saved and read-back
        // state matters here.
        std::vector<std::unique_ptr<RegionCommand>> commands;
        commands.push_back(formats::borders(g, sel(cells(1, 1, 4, 3)), borderEdit(orvane::spreadsheet::borderPresets()[5]), "Borders"));
        commands.push_back(formats::borders(g, sel(cells(4, 1, 4, 3)), borderEdit(orvane::spreadsheet::borderPresets()[7]), "Borders"));
        commands.push_back(formats::fill(g, sel(cells(1, 1, 1, 3)), qRgb(255, 255, 0)));
        commands.push_back(formats::fontColour(g, sel(cell(2, 1)), qRgb(0, 0, 255)));
        commands.push_back(formats::align(sel(cells(1, 1, 1, 3)), orvane::engine::HorizontalAlignment::Centre));
        commands.push_back(formats::toggle(g, sel(cell(3, 1)), formats::FontFlag::Italic));
        commands.push_back(formats::toggle(g, sel(cell(3, 1)), formats::FontFlag::Underline));
        commands.push_back(formats::numberPreset(sel(cells(2, 3, 4, 3)), orvane::engine::NumberPreset::Currency));
        commands.push_back(formats::protection(sel(cell(2, 2)), false, false));
        commands.push_back(layout::size(sel(cell(1, 1)), layout::Lines::Rows, 500));
        commands.push_back(layout::size(sel(cell(1, 1)), layout::Lines::Columns, 1500));
        commands.push_back(layout::hide(sel(cell(1, 5)), layout::Lines::Columns, true));
        g.PlaceActiveCell(3, 3);
        // The page break is placed at the active cell, so the cell is placed first.
        commands.push_back(layout::pageBreak(g, layout::Break::Page, true));
        commands.push_back(layout::sheetColour(qRgb(230, 240, 255)));
        for (auto &c : commands)
            QVERIFY(c->execute(g).ok());
        const QString saved = dump(g);
        GridBook read;
        // Writes the book to the native format, reads it into a fresh GridBook and compares dumps;
        // the check therefore covers what dump shows, A1:H10 of each sheet plus its layout.
        QVERIFY(orvane::engine::readVts(orvane::engine::writeVts(g.book(), 0), read.book()).ok());
        QCOMPARE(dump(read), saved);
    }
};

// Generates main() for the test class; the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestCellSheetCommands)
#include "tst_cellsheetcommands.moc"
