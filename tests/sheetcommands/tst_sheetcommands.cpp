// The cell commands: the base's rules (protection, arrays, the 256 ranges,
// the snapshot's extent, refusal texts), undo and redo of every command
// restoring entries, formulas, array formulas and formats exactly, the fill
// handle's series in four directions, and pasting.
#include "AutoFillCommand.h"
#include "CellClip.h"
#include "CellCommands.h"
#include "CommandHistory.h"
#include "FormulaParser.h"
#include "GridBook.h"
#include "LineCommands.h"
#include "PasteCommand.h"

#include <QTest>
#include <functional>

using namespace orvane::spreadsheet;
using orvane::engine::GridBook;

using MakeCommand = std::function<std::unique_ptr<RegionCommand>(GridBook &)>;
// Registering the factory type lets each test's data rows carry a command builder that runs
// against the GridBook that test creates.
Q_DECLARE_METATYPE(MakeCommand)

namespace {
// Rows are the QRect's y and columns its x, so top() and bottom() give rows and left() and right()
// give columns; cells(1, 2, 3, 4) spans rows 1 to 3 and columns 2 to 4, that is B1:D3.
QRect cells(int r1, int c1, int r2, int c2) { return QRect(QPoint(c1, r1), QPoint(c2, r2)); }
QRect cell(int r, int c) { return cells(r, c, r, c); }

// A1:A3 numbers, B1 a formula, C1:C2 an array formula, A1 bold with a
// number format, Sheet2!A1 a formula reading Sheet1.
void fixture(GridBook &g)
{
    // A1, A2 and A3 get 10, 20 and 30, the values the formulas, copies and sorts below are checked
    // against.
    for (int r = 1; r <= 3; ++r)
        g.setCellNumberAt(r, 1, r * 10);
    g.setCellEntryAt(1, 2, QStringLiteral("=A1+A2"));
    // The engine's book takes zero-based sheet, row and column numbers, unlike the one-based
    // GridBook calls around it; the fixture's own comment places this block at C1:C2.
    g.book().setArrayFormula(orvane::engine::RangeRef{0, 0, 2, 1, 2}, u"A1:A2*2");
    // The font and number format calls act on the selection, so A1 must be selected before them or
    // they would land on whatever was selected before.
    g.SelectRange(1, 1, 1, 1);
    g.WriteCellFont(QStringLiteral("Arial"), 10, true, false, false, false, qRgb(0, 0, 0), false, false);
    g.setNumberFormat(QStringLiteral("0.00"));
    // D5 holds the text the fill handle tests extend and the clear tests erase; it also makes row
    // 5 the lowest used row of Sheet1.
    g.setCellTextAt(5, 4, QStringLiteral("Mon"));
    // Sheet2 goes in at index 1, which is also the sheet number the next line writes its formula
    // into.
    g.book().insertSheet(1, QStringLiteral("Sheet2"));
    g.book().setFormula(1, 0, 0, u"Sheet1!A3*2");
    // Each test then starts with A1 as the active cell, whatever the selection calls above left
    // behind.
    g.PlaceActiveCell(1, 1);
}

// Every entry (as typed, formulas with "=", array formulas in braces) and
// format of the first rows and columns of both sheets.
QString dump(GridBook &g)
{
    // The dump is the test's fingerprint of the workbook: two workbooks that dump alike count as
    // equal, so any change outside 12 rows by 8 columns of each sheet goes unseen.
    QStringList out;
    const orvane::engine::Workbook &b = g.book();
    for (int s = 0; s < b.sheetCount(); ++s)
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 8; ++c) {
                const QString entry = b.entryText(s, r, c);
                const auto &style = b.cellStyle(s, r, c);
                // A cell with no entry and the style at index 0 is left out, so a cell cleared to
                // that state reads the same as one never touched.
                if (entry.isEmpty() && style == b.styles().style(0))
                    continue;
                // Each line reads like "Sheet1!R1C1=10 [0.00 bold] 10.00": the entry as stored,
                // the number format, an optional bold flag, then the shown text.
                out << QStringLiteral("%1!R%2C%3=%4 [%5%6] %7")
                           .arg(b.sheetName(s)).arg(r + 1).arg(c + 1).arg(entry, style.numberFormat,
                                                                       style.bold ? QStringLiteral(" bold") : QString(),
                                                                       b.displayText(s, r, c));
            }
    return out.join(u'\n');
}

// Written as sheet:top,left:bottom,right, with the sheet counted from 0 and rows and columns from
// 1; sheet 0 over B1:C3 gives "0:1,2:3,3".
QString areaText(const SheetArea &a)
{
    return QStringLiteral("%1:%2,%3:%4,%5").arg(a.sheet).arg(a.cells.top()).arg(a.cells.left()).arg(a.cells.bottom()).arg(a.cells.right());
}
} // namespace

class TestSheetCommands : public QObject {
    Q_OBJECT
private slots:
    // Each row builds a command, says whether the sheet is protected while it runs, and gives the
    // refusal text expected, or nothing when the command must succeed.
    void baseRules_data()
    {
        QTest::addColumn<MakeCommand>("make");
        QTest::addColumn<bool>("protect");
        QTest::addColumn<QString>("refusal"); // empty: done

        // The expected refusal is whatever text the engine's own parser reports for the unfinished
        // formula, so this test does not repeat that wording.
        const auto parseError = orvane::engine::parseFormula(u"SUM(", {}).error;
        QTest::newRow("plain sheet") << MakeCommand([](GridBook &) {
            return std::make_unique<ClearCommand>(std::vector<QRect>{cells(1, 1, 3, 1)}, ClearCommand::What::Contents);
        }) << false << QString();
        // Cells are locked unless unlocked, so typing into A1 on a protected sheet is refused.
        QTest::newRow("locked cell of a protected sheet") << MakeCommand([](GridBook &) {
            return std::make_unique<EntryCommand>(1, 1, QStringLiteral("5"));
        }) << true << QStringLiteral("The cell is protected. Unprotect the worksheet to change it.");
        // The factory runs before protection is switched on, so unlocking A7:B8 here is not itself
        // blocked; clearing the unlocked block then goes through.
        QTest::newRow("unlocked cells of a protected sheet") << MakeCommand([](GridBook &g) {
            g.SelectRange(7, 1, 8, 2);
            g.WriteCellProtection(false, false);
            return std::make_unique<ClearCommand>(std::vector<QRect>{cells(7, 1, 8, 2)}, ClearCommand::What::All);
        }) << true << QString();
        // Only A7 is unlocked, and A8 stays locked though empty, so clearing A7:A8 is refused as a
        // whole.
        QTest::newRow("an empty locked cell counts") << MakeCommand([](GridBook &g) {
            g.SelectRange(7, 1, 7, 1);
            g.WriteCellProtection(false, false);
            return std::make_unique<ClearCommand>(std::vector<QRect>{cells(7, 1, 8, 1)}, ClearCommand::What::All);
        }) << true << QStringLiteral("The cell is protected. Unprotect the worksheet to change it.");
        // C2 is half of the C1:C2 array, so clearing it alone is refused.
        QTest::newRow("part of an array formula") << MakeCommand([](GridBook &) {
            return std::make_unique<ClearCommand>(std::vector<QRect>{cell(2, 3)}, ClearCommand::What::Contents);
        }) << false << QStringLiteral("You cannot change part of an array.");
        // The source is D1 and the target runs left to B1, which takes in C1 without C2.
        QTest::newRow("fill handle into an array formula") << MakeCommand([](GridBook &) {
            return std::make_unique<AutoFillCommand>(cell(1, 4), cells(1, 2, 1, 4));
        }) << false << QStringLiteral("You cannot change part of an array."); // C1 alone of C1:C2
        QTest::newRow("the whole array formula") << MakeCommand([](GridBook &) {
            return std::make_unique<ClearCommand>(std::vector<QRect>{cells(1, 3, 2, 3)}, ClearCommand::What::Contents);
        }) << false << QString();
        // A20 down to A275 makes exactly 256 single-cell ranges, the largest count allowed; the
        // next row adds one more and is refused.
        QTest::newRow("256 ranges") << MakeCommand([](GridBook &) {
            std::vector<QRect> region;
            for (int i = 0; i < 256; ++i) region.push_back(cell(20 + i, 1));
            return std::make_unique<ClearCommand>(region, ClearCommand::What::Contents);
        }) << false << QString();
        QTest::newRow("257 ranges") << MakeCommand([](GridBook &) {
            std::vector<QRect> region;
            for (int i = 0; i < 257; ++i) region.push_back(cell(20 + i, 1));
            return std::make_unique<ClearCommand>(region, ClearCommand::What::Contents);
        }) << false << QStringLiteral("A command can act on at most 256 selected ranges.");
        QTest::newRow("a formula the engine cannot read") << MakeCommand([](GridBook &) {
            return std::make_unique<EntryCommand>(9, 1, QStringLiteral("=SUM("));
        }) << false << parseError;
        // Row 1048576 is the sheet's last row, so the second pasted line would need row 1048577.
        QTest::newRow("paste past the sheet's edge") << MakeCommand([](GridBook &) {
            return std::make_unique<PasteCommand>(std::vector<QRect>{cell(1048576, 1)}, QStringLiteral("1\r\n2\r\n"), false);
        }) << false << QStringLiteral("The cells do not fit on the sheet.");
        QTest::newRow("nothing to paste") << MakeCommand([](GridBook &) {
            return std::make_unique<PasteCommand>(std::vector<QRect>{cell(1, 1)}, QString(), false);
        }) << false << QStringLiteral("There is nothing to paste.");
        // With B1048576 filled, inserting a row at row 3 would push that cell past the last row,
        // so the insert is refused.
        QTest::newRow("rows pushed off the sheet") << MakeCommand([](GridBook &g) {
            g.setCellNumberAt(1048576, 2, 1);
            return std::make_unique<InsertLinesCommand>(std::vector<QRect>{cell(3, 1)}, Lines::Rows);
        }) << false << QStringLiteral("The cells do not fit on the sheet.");
    }

    // A refused command writes nothing and leaves no step.
    void baseRules()
    {
        // Protection is switched on only after the factory has run, which lets factories unlock
        // cells first.
        QFETCH(MakeCommand, make);
        QFETCH(bool, protect);
        QFETCH(QString, refusal);
        GridBook g;
        fixture(g);
        auto command = make(g);
        g.view().EnableProtection = protect;
        // The dump is taken after setup, so a refused command is compared against the workbook
        // exactly as it stood when run.
        const QString before = dump(g);
        CommandHistory history;
        const CommandResult result = history.run(g, *command);
        QCOMPARE(result.message, refusal);
        QCOMPARE(result.ok(), refusal.isEmpty());
        // Only a command that succeeded leaves a step to undo.
        QCOMPARE(history.undoCount(), result.ok() ? 1 : 0);
        // The unchanged dump is checked only on refusal; a successful command is expected to
        // change things.
        if (!result.ok())
            QCOMPARE(dump(g), before);
    }

    // Each row lists the areas a command reports as its extent, in the order reported.
    void snapshotExtent_data()
    {
        QTest::addColumn<MakeCommand>("make");
        QTest::addColumn<QStringList>("extent"); // sheet:top,left:bottom,right

        // Two ranges give two areas, each kept as given rather than merged into one block.
        QTest::newRow("each range") << MakeCommand([](GridBook &) {
            return std::make_unique<ClearCommand>(std::vector<QRect>{cells(1, 1, 2, 2), cell(9, 9)}, ClearCommand::What::All);
        }) << QStringList{"0:1,1:2,2", "0:9,9:9,9"};
        QTest::newRow("typing: one cell") << MakeCommand([](GridBook &) {
            return std::make_unique<EntryCommand>(4, 2, QStringLiteral("x"));
        }) << QStringList{"0:4,2:4,2"};
        // A1:A2 is the source and A1:A5 the target, so only A3:A5 is new and reported.
        QTest::newRow("fill handle down: the new cells only") << MakeCommand([](GridBook &) {
            return std::make_unique<AutoFillCommand>(cells(1, 1, 2, 1), cells(1, 1, 5, 1));
        }) << QStringList{"0:3,1:5,1"};
        // D5 filled left to A5 leaves D5 as the source, so the extent is A5:C5.
        QTest::newRow("fill handle left") << MakeCommand([](GridBook &) {
            return std::make_unique<AutoFillCommand>(cell(5, 4), cells(5, 1, 5, 4));
        }) << QStringList{"0:5,1:5,3"};
        // The first row is what gets copied down, so A1:B4 reports rows 2 to 4 only.
        QTest::newRow("fill down: below the first row") << MakeCommand([](GridBook &) {
            return std::make_unique<FillCommand>(std::vector<QRect>{cells(1, 1, 4, 2)}, FillCommand::Direction::Down);
        }) << QStringList{"0:2,1:4,2"};
        // Rows 6 to 8 are empty, yet the extent still runs to row 8, the bottom of the range
        // given.
        QTest::newRow("fill down past the used rows") << MakeCommand([](GridBook &) {
            return std::make_unique<FillCommand>(std::vector<QRect>{cells(1, 1, 8, 1)}, FillCommand::Direction::Down);
        }) << QStringList{"0:2,1:8,1"};
        // A whole column stops at row 5, the fixture's lowest used row (D5), not at A3, column A's
        // last entry, nor at the sheet's last row.
        QTest::newRow("fill down a whole column: as far as it is used") << MakeCommand([](GridBook &) {
            return std::make_unique<FillCommand>(std::vector<QRect>{cells(1, 1, 1048576, 1)}, FillCommand::Direction::Down);
        }) << QStringList{"0:2,1:5,1"};
        // Two lines of at most two fields make a 2 by 2 block at B7, so B7:C8 is reported rather
        // than the whole B7:I9 selection.
        QTest::newRow("paste: the pasted block") << MakeCommand([](GridBook &) {
            return std::make_unique<PasteCommand>(std::vector<QRect>{cells(7, 2, 9, 9)}, QStringLiteral("1\t2\r\n3\r\n"), false);
        }) << QStringList{"0:7,2:8,3"};
        // Pasting a cut also empties A1:A2, so that source follows the target F1:F2 in the extent.
        QTest::newRow("pasting a cut: the source too") << MakeCommand([](GridBook &g) {
            auto clip = copyCells(g, cells(1, 1, 2, 1), true);
            return std::make_unique<PasteCommand>(std::vector<QRect>{cell(1, 6)}, clip, false);
        }) << QStringList{"0:1,6:2,6", "0:1,1:2,1"};
        // The extent is taken from the first range of the command.
        QTest::newRow("first range only") << MakeCommand([](GridBook &) {
            return std::make_unique<SortCommand>(cells(1, 1, 3, 1), true, std::vector<int>{-1});
        }) << QStringList{"0:1,1:3,1"};
    }

    // The command runs directly here, not through a history, because only its extent and snapshot
    // are checked.
    void snapshotExtent()
    {
        QFETCH(MakeCommand, make);
        QFETCH(QStringList, extent);
        GridBook g;
        fixture(g);
        auto command = make(g);
        QVERIFY(command->execute(g).ok());
        QStringList got;
        for (const SheetArea &a : command->extent())
            got << areaText(a);
        QCOMPARE(got, extent);
        auto snap = command->takeUndoSnapshot();
        // Every command in these rows hands back a cell snapshot for undo.
        QVERIFY(dynamic_cast<CellSnapshot *>(snap.get()));
    }

    // A snapshot cutting through an array formula takes all of it, and puts it back as an array.
    void snapshotKeepsArrayFormulasWhole()
    {
        GridBook g;
        fixture(g);
        // Asking for C2 alone widens the area to C1:C2, the whole array, as "0:1,3:2,3" shows.
        auto snap = CellSnapshot::take(g.book(), {SheetArea{0, cell(2, 3)}});
        QCOMPARE(areaText(snap->areas().front()), QStringLiteral("0:1,3:2,3"));
        const QString before = dump(g);
        // The array's block is wiped through the engine itself, with no command, so only the
        // snapshot can bring it back.
        g.book().clearRange(0, 0, 2, 1, 2, true, true);
        snap->restore(g);
        QCOMPARE(dump(g), before);
        // The braces show the block came back as one array formula, not as two separate formulas.
        QCOMPARE(g.CellFormulaAt(2, 3), QStringLiteral("{=A1:A2*2}"));
    }

    void undoAndRedoAreExact_data()
    {
        QTest::addColumn<MakeCommand>("make");
        // Each row has only a factory; the single check in the test applies to every one.
        auto row = [](const char *name, MakeCommand make) { QTest::newRow(name) << make; };
        row("typing over a formatted formula", [](GridBook &) { return std::make_unique<EntryCommand>(1, 2, QStringLiteral("7")); });
        row("typing a formula", [](GridBook &) { return std::make_unique<EntryCommand>(4, 1, QStringLiteral("=A1*3")); });
        // The array formula is laid over A1:B2, which already holds numbers, the bold A1 and B1's
        // formula, and it reads C1:C2.
        row("array formula over cells", [](GridBook &) { return std::make_unique<ArrayFormulaCommand>(cells(1, 1, 2, 2), QStringLiteral("C1:C2+1")); });
        row("delete contents", [](GridBook &) {
            return std::make_unique<ClearCommand>(std::vector<QRect>{cells(1, 1, 3, 3)}, ClearCommand::What::Contents);
        });
        row("clear everything of two ranges", [](GridBook &) {
            return std::make_unique<ClearCommand>(std::vector<QRect>{cell(1, 1), cell(5, 4)}, ClearCommand::What::All);
        });
        row("fill down", [](GridBook &) {
            return std::make_unique<FillCommand>(std::vector<QRect>{cells(1, 1, 4, 2)}, FillCommand::Direction::Down);
        });
        row("fill right", [](GridBook &) {
            return std::make_unique<FillCommand>(std::vector<QRect>{cells(1, 1, 2, 2)}, FillCommand::Direction::Right);
        });
        row("fill handle down", [](GridBook &) { return std::make_unique<AutoFillCommand>(cells(1, 1, 3, 2), cells(1, 1, 8, 2)); });
        // Filling A2:A3 up onto A1 overwrites the bold, formatted A1, which undo must bring back
        // with its format.
        row("fill handle up", [](GridBook &) { return std::make_unique<AutoFillCommand>(cells(2, 1, 3, 1), cells(1, 1, 3, 1)); });
        row("fill handle right over a format", [](GridBook &) { return std::make_unique<AutoFillCommand>(cell(5, 4), cells(5, 4, 5, 7)); });
        row("fill handle left", [](GridBook &) { return std::make_unique<AutoFillCommand>(cell(5, 4), cells(5, 1, 5, 4)); });
        // Pasting A1:C2 at B1 lands on B1:D2, which overlaps its own source, B1's formula and the
        // C1:C2 array.
        row("paste cells over a formula", [](GridBook &g) {
            return std::make_unique<PasteCommand>(std::vector<QRect>{cell(1, 2)}, copyCells(g, cells(1, 1, 2, 3), false), false);
        });
        // A cut of A1:C3 moved to A6 both fills A6:C8 and empties the source, and undo has to
        // restore both.
        row("paste a cut", [](GridBook &g) {
            return std::make_unique<PasteCommand>(std::vector<QRect>{cell(6, 1)}, copyCells(g, cells(1, 1, 3, 3), true), false);
        });
        row("paste text", [](GridBook &) {
            return std::make_unique<PasteCommand>(std::vector<QRect>{cell(1, 1)}, QStringLiteral("a\t=1+1\r\n3\r\n"), false);
        });
        row("sort descending", [](GridBook &) { return std::make_unique<SortCommand>(cells(1, 1, 3, 1), true, std::vector<int>{-1}); });
        row("insert rows", [](GridBook &) { return std::make_unique<InsertLinesCommand>(std::vector<QRect>{cells(3, 1, 4, 1)}, Lines::Rows); });
        // The dump covers Sheet2, so Sheet2!A1's formula, which reads Sheet1!A3, is part of what
        // undo must restore after row 3 goes.
        row("delete rows", [](GridBook &) { return std::make_unique<DeleteLinesCommand>(std::vector<QRect>{cell(3, 1)}, Lines::Rows); });
        row("insert columns", [](GridBook &) { return std::make_unique<InsertLinesCommand>(std::vector<QRect>{cell(1, 1)}, Lines::Columns); });
        row("delete columns", [](GridBook &) { return std::make_unique<DeleteLinesCommand>(std::vector<QRect>{cells(1, 1, 1, 2)}, Lines::Columns); });
    }

    // Undo gives back formulas, array formulas and formats as they were;
    // redo gives back exactly what undo took away; and again.
    void undoAndRedoAreExact()
    {
        QFETCH(MakeCommand, make);
        GridBook g;
        fixture(g);
        CommandHistory history;
        auto command = make(g);
        // The before dump is taken after the factory runs, because some factories copy cells
        // first.
        const QString before = dump(g);
        QVERIFY(history.run(g, *command).ok());
        const QString after = dump(g);
        // Every row must change something inside the dump's window, or the undo checks would prove
        // nothing.
        QVERIFY(after != before);
        QVERIFY(history.undo(g));
        QCOMPARE(dump(g), before);
        QVERIFY(history.redo(g));
        QCOMPARE(dump(g), after);
        // Undoing a second time shows a redo puts the step back on the undo side, and the final
        // counts confirm it moved back to redo.
        QVERIFY(history.undo(g));
        QCOMPARE(dump(g), before);
        QCOMPARE(history.undoCount(), 0);
        QCOMPARE(history.redoCount(), 1);
    }

    void historySteps()
    {
        GridBook g;
        CommandHistory history;
        // Twenty-two typings run into A1 to A22, more steps than the history keeps.
        for (int i = 1; i <= 22; ++i) {
            g.PlaceActiveCell(i, 1);
            EntryCommand typing(i, 1, QString::number(i));
            QVERIFY(history.run(g, typing).ok());
        }
        // The oldest steps are dropped so the count stays at the limit; with the counts below,
        // that limit is 20.
        QCOMPARE(history.undoCount(), CommandHistory::kLimit);
        QVERIFY(history.undo(g) && history.undo(g));
        // The two newest typings, into A22 and A21, are undone, while A20 keeps its 20.
        QCOMPARE(g.CellKindAt(22, 1), 0);
        QCOMPARE(g.CellKindAt(21, 1), 0);
        QCOMPARE(g.CellNumberAt(20, 1), 20.0);
        // The redo side names its next step after the command, here a typing.
        QCOMPARE(history.redoName(), QStringLiteral("Typing"));
        // Undo shows the cells it changed.
        QCOMPARE(g.Row(), 21);
        // A new command ends the redo side.
        EntryCommand typing(1, 2, QStringLiteral("x"));
        // Counting it out: 20 kept steps, less 2 undone, is 18, and this new typing makes 19.
        QVERIFY(history.run(g, typing).ok());
        QVERIFY(!history.canRedo());
        QVERIFY(!history.redo(g));
        // The redo side is dropped, so it adds nothing to the count.
        QCOMPARE(history.undoCount(), 19);
        // Undoing all 19 steps empties B1, then A20 back to A3.
        while (history.canUndo())
            QVERIFY(history.undo(g));
        // A3 and A2 were typed by the two steps dropped at the limit, so undoing every kept step
        // reaches A3 but never A2, which still holds 2.
        QCOMPARE(g.CellKindAt(3, 1), 0);
        QCOMPARE(g.CellNumberAt(2, 1), 2.0); // the two oldest steps were let go
    }

    void fillHandleSeries_data()
    {
        // Seeds go down a column or across a row from the source's first cell.
        QTest::addColumn<QStringList>("seeds");  // entries from the source's first cell on, along the line
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QStringList>("filled"); // shown texts of the new cells, nearest the source first

        QTest::newRow("numbers down") << QStringList{"1", "3"} << "down" << QStringList{"5", "7", "9"};
        // Seeds 1 and 3 sit at E10 and E11 with a step of 2, so going up from E10 gives E9 = -1,
        // E8 = -3, E7 = -5.
        QTest::newRow("numbers up") << QStringList{"1", "3"} << "up" << QStringList{"-1", "-3", "-5"};
        QTest::newRow("one number right") << QStringList{"5"} << "right" << QStringList{"6", "7", "8"};
        // A single number counts by one, up to the right and down to the left.
        QTest::newRow("one number left") << QStringList{"5"} << "left" << QStringList{"4", "3", "2"};
        QTest::newRow("weekdays up") << QStringList{"Mon"} << "up" << QStringList{"Sun", "Sat", "Fri"};
        QTest::newRow("months right") << QStringList{"Nov"} << "right" << QStringList{"Dec", "Jan", "Feb"};
        // With a at J5 and b at K5, the pattern keeps each cell's place in the cycle, so I5 gets
        // b, H5 a, G5 b.
        QTest::newRow("text repeats left") << QStringList{"a", "b"} << "left" << QStringList{"b", "a", "b"};
        // Seeds mixing a number and text are repeated as they are rather than extended as a
        // series.
        QTest::newRow("mixed repeats down") << QStringList{"1", "x"} << "down" << QStringList{"1", "x", "1"};
    }

    void fillHandleSeries()
    {
        QFETCH(QStringList, seeds);
        QFETCH(QString, direction);
        QFETCH(QStringList, filled);
        GridBook g;
        // The source sits in the middle of row (column) 10; seeds are listed top to bottom or left to right.
        const int n = int(seeds.size()), at = 10;
        // Vertical cases use column E from row 10, horizontal ones row 5 from column J, so three
        // steps up or left end at row or column 7, still on the sheet.
        const bool vertical = direction == "down" || direction == "up";
        for (int i = 0; i < n; ++i)
            g.setCellEntryAt(vertical ? at + i : 5, vertical ? 5 : at + i, seeds[i]);
        // The source covers only the seeds, and the target stretches it by three cells in the
        // chosen direction.
        const QRect source = vertical ? cells(at, 5, at + n - 1, 5) : cells(5, at, 5, at + n - 1);
        QRect target = source;
        if (direction == "down") target.setBottom(source.bottom() + 3);
        if (direction == "up") target.setTop(source.top() - 3);
        if (direction == "right") target.setRight(source.right() + 3);
        if (direction == "left") target.setLeft(source.left() - 3);
        AutoFillCommand fill(source, target);
        QVERIFY(fill.execute(g).ok());
        QStringList got;
        // Cells are read outward from the source's edge, matching the order of the expected list.
        for (int k = 1; k <= 3; ++k) {
            if (direction == "down") got << g.CellTextAt(source.bottom() + k, 5);
            if (direction == "up") got << g.CellTextAt(source.top() - k, 5);
            if (direction == "right") got << g.CellTextAt(5, source.right() + k);
            if (direction == "left") got << g.CellTextAt(5, source.left() - k);
        }
        QCOMPARE(got, filled);
    }

    // Relative references move by the distance filled, while the absolute $A$1 stays as it is.
    void fillHandleShiftsFormulas()
    {
        GridBook g;
        g.setCellEntryAt(3, 3, QStringLiteral("=C2*2+$A$1"));
        // Going from C3 to B3 moves one column left, so C2 becomes B2.
        AutoFillCommand left(cell(3, 3), cells(3, 1, 3, 3));
        QVERIFY(left.execute(g).ok());
        QCOMPARE(g.CellFormulaAt(3, 2), QStringLiteral("=B2*2+$A$1"));
        g.PlaceActiveCell(3, 3);
        // Going from C3 to C2 moves one row up, so C2 becomes C1.
        AutoFillCommand up(cell(3, 3), cells(2, 3, 3, 3));
        QVERIFY(up.execute(g).ok());
        QCOMPARE(g.CellFormulaAt(2, 3), QStringLiteral("=C1*2+$A$1"));
    }

    void pasteCarriesFormulasFormatsAndCuts()
    {
        GridBook g;
        fixture(g);
        // Within the workbook: formulas shift, formats come along, the array stays one.
        auto clip = copyCells(g, cells(1, 1, 2, 3), false);
        // The text carries what the cells show: A1 as 10.00 through its format, B1's 30, the
        // array's 20 and 40, an empty field for B2, and CRLF after every row.
        QCOMPARE(clip->text, QStringLiteral("10.00\t30\t20\r\n20\t\t40\r\n"));
        PasteCommand paste({cell(11, 2)}, clip, false);
        QVERIFY(paste.execute(g).ok());
        // B1's formula lands at C11, moved one column right and ten rows down, so A1+A2 becomes
        // B11+B12.
        QCOMPARE(g.CellFormulaAt(11, 3), QStringLiteral("=B11+B12"));
        // C1:C2 arrives as a single array formula over D11:D12, reading B11:B12.
        QCOMPARE(g.CellFormulaAt(12, 4), QStringLiteral("{=B11:B12*2}"));
        QCOMPARE(g.CellTextAt(11, 2), QStringLiteral("10.00"));
        // After pasting, the selection is the pasted block, three columns by two rows from B11.
        QCOMPARE(g.Selection(), QStringLiteral("B11:D12"));
        // Values only: what the cells showed, the target's formats kept.
        PasteCommand values({cell(14, 2)}, clip, true);
        QVERIFY(values.execute(g).ok());
        // With values only, C14 holds the number B1 showed, not its formula.
        QCOMPARE(g.CellFormulaAt(14, 3), QStringLiteral("30"));
        // B14 keeps its own format, so the 10 shows without A1's 0.00.
        QCOMPARE(g.CellTextAt(14, 2), QStringLiteral("10"));
        // A cut moves its cells once.
        auto cut = copyCells(g, cell(3, 1), true);
        // A3's 30 moves to H3 and A3 is emptied.
        PasteCommand move({cell(3, 8)}, cut, false);
        QVERIFY(move.execute(g).ok());
        QCOMPARE(g.CellKindAt(3, 1), 0);
        QCOMPARE(g.CellNumberAt(3, 8), 30.0);
        // Pasting the same cut a second time copies the 30 to H4 and leaves the source as it is.
        PasteCommand again({cell(4, 8)}, cut, false);
        QVERIFY(again.execute(g).ok());
        QCOMPARE(g.CellNumberAt(4, 8), 30.0);
        // Into another workbook: sheet references by name; a name it lacks keeps the formula as text.
        GridBook other;
        // Sheet2's A1 holds the formula reading Sheet1!A3.
        g.setSheet(2);
        auto foreign = copyCells(g, cell(1, 1), false);
        PasteCommand across({cell(1, 1)}, foreign, false);
        QVERIFY(across.execute(other).ok());
        // The new workbook has a sheet named Sheet1, so the reference resolves by name and the
        // formula stays a formula.
        QCOMPARE(other.CellFormulaAt(1, 1), QStringLiteral("=Sheet1!A3*2"));
        other.book().renameSheet(0, QStringLiteral("Elsewhere"));
        PasteCommand lost({cell(2, 1)}, foreign, false);
        QVERIFY(lost.execute(other).ok());
        // With Sheet1 renamed, the reference has nothing to resolve to, so the entry, still moved
        // down a row to A4, is kept as text.
        QCOMPARE(other.CellTextAt(2, 1), QStringLiteral("=Sheet1!A4*2"));
    }

    // Each row gives a cell, the current selection, and the block an array formula entered at that
    // cell should cover.
    void arrayFormulaTarget_data()
    {
        QTest::addColumn<QRect>("cell");
        QTest::addColumn<QRect>("selected");
        QTest::addColumn<QRect>("block");
        // B1:B3 holds an array formula.
        QTest::newRow("in an array block: its block") << cell(2, 2) << cells(1, 1, 5, 5) << cells(1, 2, 3, 2);
        QTest::newRow("in the selection: the selection") << cell(5, 4) << cells(5, 4, 7, 6) << cells(5, 4, 7, 6);
        // A cell outside the selection gets a block of just itself.
        QTest::newRow("outside the selection: the cell") << cell(9, 9) << cells(5, 4, 7, 6) << cell(9, 9);
    }

    void arrayFormulaTarget()
    {
        QFETCH(QRect, cell);
        QFETCH(QRect, selected);
        QFETCH(QRect, block);
        GridBook g;
        // Zero-based coordinates again; the data rows' comment places this block at B1:B3.
        QVERIFY(g.book().setArrayFormula(orvane::engine::RangeRef{0, 0, 1, 2, 1}, u"{1;2;3}").ok());
        QCOMPARE(orvane::spreadsheet::arrayFormulaTarget(g, cell.top(), cell.left(), {selected}), block);
    }

    void clipsTravelAsTextAndHtml()
    {
        // What other programs receive: tab text of what the cells show, and an HTML table.
        GridBook g;
        // The less-than sign is there to show the HTML side escapes it.
        g.setCellTextAt(1, 1, QStringLiteral("a<b"));
        g.setCellNumberAt(1, 2, 0.25);
        g.SelectRange(1, 2, 1, 2);
        g.ApplyNumberPreset(3);
        auto clip = copyCells(g, cells(1, 1, 1, 2), false);
        // The text side carries B1's shown 25%, not the stored 0.25.
        QCOMPARE(clip->text, QStringLiteral("a<b\t25%\r\n"));
        // Each cell becomes a td with markup characters escaped, so a<b arrives as a&lt;b.
        QVERIFY(clip->html.contains(QLatin1String("<td>a&lt;b</td><td>25%</td>")));
        // What they send: lines of tab-separated entries, typed in as entries.
        PasteCommand paste({cell(10, 1)}, QStringLiteral("name\tqty\r\npear\t3\r\n"), false);
        QVERIFY(paste.execute(g).ok());
        QCOMPARE(g.CellTextAt(10, 2), QStringLiteral("qty"));
        // The 3 is entered as typed and so becomes a number, while qty stays text.
        QCOMPARE(g.CellNumberAt(11, 2), 3.0);
        // Two lines of two fields from A10 make the block A10:B11.
        QCOMPARE(paste.pastedBlock(), cells(10, 1, 11, 2));
    }
};

// The tests run without a graphical application, since nothing here opens a window.
QTEST_GUILESS_MAIN(TestSheetCommands)
#include "tst_sheetcommands.moc"
