// The workbook window's rules: file types, status texts, zoom, undo steps,
// the quick preview's page walk, print placement and the circular
// reference warning.
#include "CircularWarning.h"
#include "PrintLayout.h"
#include "QuickPreviewWalk.h"
#include "UndoSnapshots.h"
#include "WorkbookFiles.h"
#include "WorkbookStatus.h"

#include <QTest>

// Checks the workbook window's rule helpers one by one, with fixed inputs and exact outputs. File
// types, status strings and zoom steps are plain lookups. The undo stacks report each freed
// snapshot handle through a callback. The preview walk pages an A4 sheet through rows and columns
// sized in twips. Print placement turns inch margins into a pixel rectangle at a given resolution
// and positions a block inside it. The circular warning remembers which cycles it has already
// reported.
class TestSheetRules : public QObject {
    Q_OBJECT
private slots:
    void fileTypes()
    {
        // Open filters 6 and 7, like entry 1, map to type 5; on the save side so do entries 6 to
        // 8.
        const int open[] = {5, 2, 4, 3, 6, 5, 5};
        for (int entry = 1; entry <= 7; ++entry)
            QCOMPARE(WorkbookFiles::typeForOpenFilter(entry), open[entry - 1]);
        const int save[] = {5, 2, 4, 3, 6, 5, 5, 5};
        for (int entry = 1; entry <= 8; ++entry)
            QCOMPARE(WorkbookFiles::typeForSaveFilter(entry), save[entry - 1]);
        QCOMPARE(WorkbookFiles::typeForExtension("a.xls"), 4);
        QCOMPARE(WorkbookFiles::typeForExtension("a.XLS"), 5); // start-up compares exactly
        // writerFor ignores case, so .XLS and .Spd still match, and an unknown suffix gets
        // Writer::None.
        QCOMPARE(WorkbookFiles::writerFor("a.XLS"), WorkbookFiles::Writer::Engine);
        QCOMPARE(WorkbookFiles::writerFor("a.csv"), WorkbookFiles::Writer::Csv);
        QCOMPARE(WorkbookFiles::writerFor("a.Spd"), WorkbookFiles::Writer::Sumpad);
        QCOMPARE(WorkbookFiles::writerFor("a.numbers"), WorkbookFiles::Writer::None);
        // Only the file's last suffix counts; the dot in the directory name is ignored.
        QVERIFY(WorkbookFiles::isTemplate("dir.x/Budget.TBT"));
    }

    void statusTexts_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("row and column") << WorkbookStatus::rowColumn(5, 12) << "Row:   5   Col:  12";
        // 255 twips are 255/1440 inch, or 4.498 mm, shown with three decimals. 1440 twips are one
        // inch, 25.40 mm, shown with two.
        QTest::newRow("millimetres") << WorkbookStatus::sizeMillimetres(255, 1440) << "R: 4.498 mm   C: 25.40 mm";
        // 720 twips are half of 1440, so 0.50 inch.
        QTest::newRow("inches") << WorkbookStatus::sizeInches(720, 1440) << "R: 0.50\"   C: 1.00\"";
        // The cell count is rows times columns, 3*4 = 12.
        QTest::newRow("range size") << WorkbookStatus::rangeSize(3, 4) << "Rows: 3  Cols: 4  Cells: 12";
        QTest::newRow("selection") << WorkbookStatus::activeSelection("A1:B2") << "Active Selection: A1:B2";
        QTest::newRow("number") << WorkbookStatus::cellKind(1) << "Number";
        // Negative kinds are formula results. Kind 9 is unknown and falls through to the
        // empty-cell text, leading spaces included.
        QTest::newRow("formula text") << WorkbookStatus::cellKind(-2) << "Formula Returning Text";
        QTest::newRow("unknown kind") << WorkbookStatus::cellKind(9) << "  An Empty Cell";
    }
    void statusTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void zoomLimits()
    {
        // Each step is 5 percent.
        QCOMPARE(WorkbookStatus::zoomIn(100).zoom, 105);
        QCOMPARE(WorkbookStatus::zoomIn(387).zoom, 392); // an offset from 5 is kept
        // At the top and bottom limits the result carries a warning text. It is dereferenced, so
        // it must be present.
        QCOMPARE(*WorkbookStatus::zoomIn(390).warning, QStringLiteral("Maximum View Scale!"));
        QCOMPARE(WorkbookStatus::zoomOut(15).zoom, 10);
        QCOMPARE(*WorkbookStatus::zoomOut(10).warning, QStringLiteral("Minimum View Scale!"));
    }

    void undoKeepsTwentySteps()
    {
        // The callback records every handle the stacks free.
        QList<int> freed;
        {
            UndoSnapshots stacks([&](int handle) { freed << handle; });
            // Twenty-one pushes against a cap of 20 push out the oldest snapshot, handle 1.
            for (int i = 1; i <= 21; ++i)
                stacks.pushUndo(TBlobType{i, 0, 0, 1, {}});
            QCOMPARE(stacks.undoCount(), 20);
            QCOMPARE(freed, QList<int>{1}); // the oldest went first
            QCOMPARE(stacks.popUndo().buffer, 21);
            stacks.pushRedo(TBlobType{0, 2, 3, 1, QStringLiteral("typed")});
            QCOMPARE(stacks.popRedo().text, QStringLiteral("typed"));
        }
        // 20 frees in all: handle 1 plus the 19 still on the undo stack. The popped 21 and the
        // popped redo are not freed by the stacks, so whoever pops a snapshot owns its handle.
        QCOMPARE(freed.size(), 20); // the window closing frees the rest
    }

    void previewWalk()
    {
        QuickPreviewWalk::Sheet sheet;
        // 300 twips are 300/1440*25.4 = 5.29 mm.
        sheet.rowTwips = [](int) { return 300; };     // 5.29 mm rows
        sheet.columnTwips = [](int) { return 1440; }; // 25.4 mm columns
        sheet.lastRow = 200;
        sheet.lastColumn = 20;
        QuickPreviewWalk walk(sheet);
        // An empty result means the orientation was accepted. The cramped sheet below gets a value
        // instead.
        QVERIFY(!walk.setLandscape(false));
        walk.reset();
        // pageDown(false) lays out the first page without moving: page up stays off, and two more
        // steps reach page 3.
        walk.pageDown(false);
        // 297 - 1.5 * 25.4 = 258.9 mm: 48 rows are 254 mm, the 49th passes it.
        QCOMPARE(walk.rowsPerPage(), 48);
        // 210 - 1.4 * 25.4 = 174.44 mm: 6 columns (152.4 mm), the 7th passes it.
        QCOMPARE(walk.columnsPerPage(), 6);
        QVERIFY(!walk.pageUpEnabled());
        walk.pageDown();
        walk.pageDown();
        // Pages start at rows 1, 49 and 97, 48 rows apart and counted from 1.
        QCOMPARE(walk.firstRow(), 97);
        QCOMPARE(walk.verticalPage(), 3);
        walk.pageUp();
        QCOMPARE(walk.firstRow(), 49);
        QCOMPARE(walk.verticalPage(), 2);
        walk.pageRight();
        // Columns move 6 at a time, from 1 to 7, and moving across leaves the first row where it
        // was.
        QCOMPARE(walk.firstColumn(), 7);
        walk.pageLeft();
        QCOMPARE(walk.firstColumn(), 1);
        QCOMPARE(walk.firstRow(), 49);
    }

    void previewWalkAlwaysMovesOn()
    {
        QuickPreviewWalk::Sheet sheet;
        // 40000 twips are 705.6 mm, more than the 297 mm page.
        sheet.rowTwips = [](int) { return 40000; }; // a row taller than the page
        sheet.columnTwips = [](int) { return 1440; };
        QuickPreviewWalk walk(sheet);
        walk.reset();
        walk.pageDown(false);
        // A row taller than the page still fills a page on its own, so every page down moves at
        // least one row.
        QCOMPARE(walk.rowsPerPage(), 1);
        walk.pageDown();
        QCOMPARE(walk.firstRow(), 2);
        QuickPreviewWalk::Sheet cramped = sheet;
        // Margins of 6.0 at both top and bottom leave no height, so setLandscape returns a
        // refusal.
        cramped.topMargin = cramped.bottomMargin = 6.0;
        QuickPreviewWalk refused(cramped);
        QVERIFY(refused.setLandscape(false).has_value());
    }

    // A4 at 600 dpi: 4961 x 7016 pixels.
    void printPlacement_data()
    {
        // Margins are in inches and are multiplied by the 600 dpi resolution: 0.5 inch on the left
        // is 300 pixels.
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("right");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<bool>("across");
        QTest::addColumn<bool>("down");
        QTest::addColumn<QRectF>("area");
        QTest::addColumn<QRectF>("block"); // where a 1200 x 600 block goes
        // The area is 4961-300-150 = 4511 wide and 7016-600-1200 = 5216 tall. An uncentred block
        // sits at the area's top-left corner.
        QTest::newRow("margins from the paper's edge") << 0.5 << 1.0 << 0.25 << 2.0 << false << false
                                                       << QRectF(300, 600, 4511, 5216) << QRectF(300, 600, 1200, 600);
        // Centring across puts the block (3761-1200)/2 = 1280.5 in from the area's left edge; the
        // half pixel is kept.
        QTest::newRow("centred across") << 1.0 << 1.0 << 1.0 << 1.0 << true << false
                                        << QRectF(600, 600, 3761, 5816) << QRectF(600 + 1280.5, 600, 1200, 600);
        // Centring down puts it (5816-600)/2 = 2608 below the area's top edge.
        QTest::newRow("centred down") << 1.0 << 1.0 << 1.0 << 1.0 << false << true
                                      << QRectF(600, 600, 3761, 5816) << QRectF(600, 600 + 2608, 1200, 600);
        // With no margins the area is the whole paper, so the block sits at (4961-1200)/2 = 1880.5
        // and (7016-600)/2 = 3208.
        QTest::newRow("no margins") << 0.0 << 0.0 << 0.0 << 0.0 << true << true
                                    << QRectF(0, 0, 4961, 7016) << QRectF(1880.5, 3208, 1200, 600);
        // A negative margin is treated as zero.
        QTest::newRow("negative margins count as none") << -1.0 << 0.0 << 0.0 << 0.0 << false << false
                                                        << QRectF(0, 0, 4961, 7016) << QRectF(0, 0, 1200, 600);
    }
    void printPlacement()
    {
        QFETCH(double, left);
        QFETCH(double, top);
        QFETCH(double, right);
        QFETCH(double, bottom);
        QFETCH(bool, across);
        QFETCH(bool, down);
        QFETCH(QRectF, area);
        QFETCH(QRectF, block);
        const PrintLayout::Setup setup{left, top, right, bottom, across, down};
        const QRectF printable = PrintLayout::printableArea(QSizeF(4961, 7016), 600, setup);
        QCOMPARE(printable, area);
        QCOMPARE(PrintLayout::placeBlock(printable, QSizeF(1200, 600), setup), block);
    }

    // Side margins of 4.5 and 4 inches are 5100 pixels against a paper 4961 pixels wide.
    void printEdgeCases()
    {
        // Margins that leave nothing give no area; a block wider than the area starts at its edge.
        QVERIFY(PrintLayout::printableArea(QSizeF(4961, 7016), 600, {4.5, 1, 4, 1, false, false}).isEmpty());
        const PrintLayout::Setup centred{1, 1, 1, 1, true, true};
        // A 9000 x 9000 block starts at the area's corner rather than at a negative offset.
        QCOMPARE(PrintLayout::placeBlock(QRectF(600, 600, 3761, 5816), QSizeF(9000, 9000), centred).topLeft(), QPointF(600, 600));
        // The job name drops the folder and only the last suffix; an empty path gives "Workbook".
        QCOMPARE(PrintLayout::jobName("/home/ann/budgets/2024.vts"), QStringLiteral("2024"));
        QCOMPARE(PrintLayout::jobName("Book.tar.vts"), QStringLiteral("Book.tar"));
        QCOMPARE(PrintLayout::jobName(""), QStringLiteral("Workbook"));
    }

    void circularWarningOncePerCycle()
    {
        CircularWarning warning;
        // update takes the current cycles, each a list of cells, and returns a message only for a
        // cycle it has not reported yet.
        QCOMPARE(warning.update({}), std::nullopt);
        const auto first = warning.update({{"Sheet1!B1", "Sheet1!A1"}});
        // The message names the first cell listed in the new cycle.
        QCOMPARE(first, CircularWarning::message("Sheet1!B1"));
        QVERIFY(first->contains("Sheet1!B1"));
        // The same cycle, whichever of its cells comes first, and as it grows: quiet.
        QCOMPARE(warning.update({{"Sheet1!A1", "Sheet1!B1"}}), std::nullopt);
        QCOMPARE(warning.update({{"Sheet1!A1", "Sheet1!B1", "Sheet1!C1"}}), std::nullopt);
        // A second cycle beside the first is new; the message names its cell.
        QCOMPARE(warning.update({{"Sheet1!A1", "Sheet1!B1"}, {"'Q 2'!C3"}}), CircularWarning::message("'Q 2'!C3"));
        // Broken, then made again: told again.
        QCOMPARE(warning.update({}), std::nullopt);
        // The empty update cleared the memory, so the cycle counts as new again and is named by
        // its first listed cell, now A1.
        QCOMPARE(warning.update({{"Sheet1!A1", "Sheet1!B1"}}), CircularWarning::message("Sheet1!A1"));
    }
};

QTEST_GUILESS_MAIN(TestSheetRules)
#include "tst_sheetrules.moc"
