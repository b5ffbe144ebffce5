// The workbook window's rules: file types, status texts, zoom, undo steps
// and the quick preview's page walk.
#include "QuickPreviewWalk.h"
#include "UndoSnapshots.h"
#include "WorkbookFiles.h"
#include "WorkbookStatus.h"

#include <QTest>

class TestSheetRules : public QObject {
    Q_OBJECT
private slots:
    void fileTypes()
    {
        const int open[] = {5, 2, 4, 3, 6, 5, 5};
        for (int entry = 1; entry <= 7; ++entry)
            QCOMPARE(WorkbookFiles::typeForOpenFilter(entry), open[entry - 1]);
        const int save[] = {5, 2, 4, 3, 6, 5, 5, 5};
        for (int entry = 1; entry <= 8; ++entry)
            QCOMPARE(WorkbookFiles::typeForSaveFilter(entry), save[entry - 1]);
        QCOMPARE(WorkbookFiles::typeForExtension("a.xls"), 4);
        QCOMPARE(WorkbookFiles::typeForExtension("a.XLS"), 5); // start-up compares exactly
        QCOMPARE(WorkbookFiles::writerFor("a.XLS"), WorkbookFiles::Writer::Engine);
        QCOMPARE(WorkbookFiles::writerFor("a.csv"), WorkbookFiles::Writer::Csv);
        QCOMPARE(WorkbookFiles::writerFor("a.Spd"), WorkbookFiles::Writer::Sumpad);
        QCOMPARE(WorkbookFiles::writerFor("a.ods"), WorkbookFiles::Writer::None);
        QVERIFY(WorkbookFiles::isTemplate("dir.x/Budget.TBT"));
    }

    void statusTexts_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("row and column") << WorkbookStatus::rowColumn(5, 12) << "Row:   5   Col:  12";
        QTest::newRow("millimetres") << WorkbookStatus::sizeMillimetres(255, 1440) << "R: 4.498 mm   C: 25.40 mm";
        QTest::newRow("inches") << WorkbookStatus::sizeInches(720, 1440) << "R: 0.50\"   C: 1.00\"";
        QTest::newRow("range size") << WorkbookStatus::rangeSize(3, 4) << "Rows: 3  Cols: 4  Cells: 12";
        QTest::newRow("selection") << WorkbookStatus::activeSelection("A1:B2") << "Active Selection: A1:B2";
        QTest::newRow("number") << WorkbookStatus::cellKind(1) << "Number";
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
        QCOMPARE(WorkbookStatus::zoomIn(100).zoom, 105);
        QCOMPARE(WorkbookStatus::zoomIn(387).zoom, 392); // an offset from 5 is kept
        QCOMPARE(*WorkbookStatus::zoomIn(390).warning, QStringLiteral("Maximum View Scale!"));
        QCOMPARE(WorkbookStatus::zoomOut(15).zoom, 10);
        QCOMPARE(*WorkbookStatus::zoomOut(10).warning, QStringLiteral("Minimum View Scale!"));
    }

    void undoKeepsTwentySteps()
    {
        QList<int> freed;
        {
            UndoSnapshots stacks([&](int handle) { freed << handle; });
            for (int i = 1; i <= 21; ++i)
                stacks.pushUndo(TBlobType{i, 0, 0, 1, {}});
            QCOMPARE(stacks.undoCount(), 20);
            QCOMPARE(freed, QList<int>{1}); // the oldest went first
            QCOMPARE(stacks.popUndo().buffer, 21);
            stacks.pushRedo(TBlobType{0, 2, 3, 1, QStringLiteral("typed")});
            QCOMPARE(stacks.popRedo().text, QStringLiteral("typed"));
        }
        QCOMPARE(freed.size(), 20); // the window closing frees the rest
    }

    void previewWalk()
    {
        QuickPreviewWalk::Sheet sheet;
        sheet.rowTwips = [](int) { return 300; };     // 5.29 mm rows
        sheet.columnTwips = [](int) { return 1440; }; // 25.4 mm columns
        sheet.lastRow = 200;
        sheet.lastColumn = 20;
        QuickPreviewWalk walk(sheet);
        QVERIFY(!walk.setLandscape(false));
        walk.reset();
        walk.pageDown(false);
        // 297 - 1.5 * 25.4 = 258.9 mm: 48 rows are 254 mm, the 49th passes it.
        QCOMPARE(walk.rowsPerPage(), 48);
        // 210 - 1.4 * 25.4 = 174.44 mm: 6 columns (152.4 mm), the 7th passes it.
        QCOMPARE(walk.columnsPerPage(), 6);
        QVERIFY(!walk.pageUpEnabled());
        walk.pageDown();
        walk.pageDown();
        QCOMPARE(walk.firstRow(), 97);
        QCOMPARE(walk.verticalPage(), 3);
        walk.pageUp();
        QCOMPARE(walk.firstRow(), 49);
        QCOMPARE(walk.verticalPage(), 2);
        walk.pageRight();
        QCOMPARE(walk.firstColumn(), 7);
        walk.pageLeft();
        QCOMPARE(walk.firstColumn(), 1);
        QCOMPARE(walk.firstRow(), 49);
    }

    void previewWalkAlwaysMovesOn()
    {
        QuickPreviewWalk::Sheet sheet;
        sheet.rowTwips = [](int) { return 40000; }; // a row taller than the page
        sheet.columnTwips = [](int) { return 1440; };
        QuickPreviewWalk walk(sheet);
        walk.reset();
        walk.pageDown(false);
        QCOMPARE(walk.rowsPerPage(), 1);
        walk.pageDown();
        QCOMPARE(walk.firstRow(), 2);
        QuickPreviewWalk::Sheet cramped = sheet;
        cramped.topMargin = cramped.bottomMargin = 6.0;
        QuickPreviewWalk refused(cramped);
        QVERIFY(refused.setLandscape(false).has_value());
    }
};

QTEST_GUILESS_MAIN(TestSheetRules)
#include "tst_sheetrules.moc"
