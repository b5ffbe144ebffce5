// Snapshots, the engine's undo, the clipboard within the engine and with
// other programs, autofill lists and painting of cell blocks.
#include "GridBook.h"

#include <QImage>
#include <QTest>

using namespace orvane::engine;

class GridEditingTest : public QObject {
    Q_OBJECT
private slots:
    void snapshotRestoresFormulasAndFormatsOnItsSheet();
    void undoLastEditTogglesTheEdit();
    void workbookSnapshotUndoesStructure();
    void fillLists();
    void measureAndDraw();
    void fitSizesToContent();
    void viewsShareOneWorkbook();
    void formattingWholeColumnsStaysSmall();
    void paletteEntriesRecolourCells();
};

void GridEditingTest::paletteEntriesRecolourCells()
{
    GridBook g;
    g.SelectRange(1, 1, 1, 1);
    // The fill is stored as a palette entry, so it reads back as entry 3's colour, not as the
    // colour that was passed.
    g.WriteFill(FillPattern::Solid, qRgb(250, 1, 1), qRgb(0, 0, 0)); // nearest entry: red (3)
    QCOMPARE(g.ReadFill().foreground, g.PaletteColour(3));
    // Entry 40 now holds the same colour as two other entries.
    g.setPaletteColour(40, qRgb(0, 0, 128)); // same colour as entries 11 and 25
    g.SelectRange(2, 1, 2, 1);
    g.WriteFill(FillPattern::Solid, qRgb(0, 0, 128), qRgb(0, 0, 0));
    g.setPaletteColour(40, qRgb(10, 200, 10));
    // Reading back the new colour after entry 40 changes shows that the cell's fill was tied to
    // entry 40, not to entry 11 or 25, even though all three held equal colours.
    QCOMPARE(g.ReadFill().foreground, qRgb(10, 200, 10)); // the cell follows its entry
}

void GridEditingTest::formattingWholeColumnsStaysSmall()
{
    GridBook g;
    g.setCellNumberAt(3, 2, 1);
    // Selects every row and column of the sheet, 1048576 by 16384 cells.
    g.SelectRange(1, 1, 1048576, 16384);
    g.WriteCellFont(QStringLiteral("Arial"), 12, true, false, false, false, qRgb(0, 0, 0), false, false);
    g.WriteBorders({.outline = BorderStyle::Thin, .inner = BorderStyle::None, .outlineColour = qRgb(0, 0, 0)});
    // Formatting the whole sheet must create at most six stored cells, not one per cell of the
    // selection.
    QVERIFY(g.book().cellCount() <= 6);
    // The cell that already held a value before the formatting must still pick up the bold font.
    g.PlaceActiveCell(3, 2);
    QVERIFY(g.ReadCellFont().bold);
}

void GridEditingTest::viewsShareOneWorkbook()
{
    GridBook main, split;
    // After ShareBook both views show one workbook, so a value written through main is read back
    // through split.
    split.ShareBook(main);
    QCOMPARE(split.BookIdentity(), main.BookIdentity());
    main.setCellNumberAt(3, 3, 12);
    QCOMPARE(split.CellNumberAt(3, 3), 12.0);
    split.PlaceActiveCell(9, 9);
    QCOMPARE(main.Row(), 1); // each view keeps its own active cell
    // The workbook lives as long as any view shows it.
    GridBook last;
    {
        // first is destroyed at the end of this block, while last still shows the workbook they
        // share.
        GridBook first;
        first.setCellNumberAt(1, 1, 7);
        last.ShareBook(first);
    }
    // The value written through first outlives first itself.
    QCOMPARE(last.CellNumberAt(1, 1), 7.0);
}

void GridEditingTest::fitSizesToContent()
{
    GridBook g;
    g.setCellTextAt(1, 1, QStringLiteral("a rather long text for one column"));
    g.setCellTextAt(1, 2, QStringLiteral("x"));
    // After fitting, the long text's column must be wider than twice 961 twips, and the
    // single-character column narrower than 961 twips.
    g.FitColumnWidths(1, 1, 1, 2, true);
    QVERIFY(g.ColumnSizeTwips(1) > 2 * 961);
    QVERIFY(g.ColumnSizeTwips(2) < 961);
    g.SelectRange(2, 1, 2, 1);
    g.WriteCellFont(QStringLiteral("Arial"), 36, false, false, false, false, qRgb(0, 0, 0), false, false);
    g.setCellTextAt(2, 1, QStringLiteral("Big"));
    g.FitRowHeights(2, 1, 2, 3, false);
    // A 36-point font at 20 twips per point needs at least 720 twips of row height.
    QVERIFY(g.RowSizeTwips(2) >= 36 * 20);
    // In the units chosen by setColWidthUnits(0), a size of 1280 reads back as 960 twips, a factor
    // of 3/4.
    g.setColWidthUnits(0);
    g.setColumnSize(3, 1280);
    QCOMPARE(g.ColumnSizeTwips(3), 960);
}

void GridEditingTest::snapshotRestoresFormulasAndFormatsOnItsSheet()
{
    GridBook g;
    g.setCellNumberAt(1, 1, 2);
    QVERIFY(g.setCellFormulaAt(1, 2, QStringLiteral("=A1*3")).ok());
    g.SelectRange(1, 1, 1, 2);
    g.WriteFill(FillPattern::Solid, qRgb(255, 0, 0), qRgb(0, 0, 0));
    // SnapshotSelection returns a positive handle for the current selection.
    const int h = g.SnapshotSelection(SnapshotMode::Range);
    QVERIFY(h > 0);
    g.ClearCellRange(1, 1, 1, 2, ClearKind::All);
    // Inserting a sheet and switching to it makes sheet 2 the current sheet, so this tests where
    // the restore writes.
    g.InsertSheetsAt(2, 1);
    g.setSheet(2);
    QVERIFY(g.RestoreSnapshot(h, SnapshotMode::Range));
    QCOMPARE(g.CellKindAt(1, 2), 0); // nothing written to the other sheet
    g.setSheet(1);
    QCOMPARE(g.CellFormulaAt(1, 2), QStringLiteral("=A1*3"));
    QCOMPARE(g.CellNumberAt(1, 2), 6.0);
    g.PlaceActiveCell(1, 1);
    QCOMPARE(g.ReadFill().pattern, FillPattern::Solid);
    QVERIFY(!g.RestoreSnapshot(h, SnapshotMode::Range)); // a handle is used once
}

void GridEditingTest::workbookSnapshotUndoesStructure()
{
    GridBook g;
    g.setCellNumberAt(2, 1, 5);
    QVERIFY(g.setCellFormulaAt(1, 2, QStringLiteral("=A2*2")).ok());
    const int h = g.SnapshotSelection(SnapshotMode::WholeWorkbook);
    g.SelectRange(1, 1, 1, 1);
    // Inserting a row above row 1 moves A2 down to A3, and the formula is rewritten to follow it.
    g.InsertAtSelection(ShiftKind::Rows);
    g.InsertSheetsAt(2, 2);
    QCOMPARE(g.CellFormulaAt(2, 2), QStringLiteral("=A3*2"));
    // A WholeWorkbook snapshot also undoes the inserted row and the two inserted sheets.
    QVERIFY(g.RestoreSnapshot(h));
    QCOMPARE(g.SheetCount(), 1);
    QCOMPARE(g.CellFormulaAt(1, 2), QStringLiteral("=A2*2"));
    QCOMPARE(g.CellNumberAt(1, 2), 10.0);
}

void GridEditingTest::undoLastEditTogglesTheEdit()
{
    GridBook g;
    g.PlaceActiveCell(2, 2);
    g.setText(QStringLiteral("first"));
    g.setText(QStringLiteral("=1+1"));
    QCOMPARE(g.Text(), QStringLiteral("2"));
    // UndoLastEdit swaps the cell's current content with its previous one, so a second call brings
    // the formula back.
    QVERIFY(g.UndoLastEdit());
    QCOMPARE(g.Text(), QStringLiteral("first"));
    QVERIFY(g.UndoLastEdit()); // and back again
    QCOMPARE(g.Formula(), QStringLiteral("=1+1"));
}

void GridEditingTest::fillLists()
{
    GridBook g;
    // Built-in list 3 has 12 semicolon-separated items.
    QCOMPARE(g.FillListText(3).split(u';').size(), 12);
    g.setFillListText(5, QStringLiteral("Low;Mid;High"));
    QCOMPARE(g.FillListText(5), QStringLiteral("Low;Mid;High"));
    g.setCellTextAt(1, 1, QStringLiteral("Mid"));
    g.setCellTextAt(1, 2, QStringLiteral("Tue"));
    g.setCellNumberAt(1, 3, 10);
    g.setCellNumberAt(2, 3, 15);
    // Seeds sit in rows 1 and 2; rows 3 and 4 are filled down, each column independently.
    g.SelectRange(1, 1, 4, 3);
    g.AutoFillSelection();
    // Column A holds one item, "Mid", from custom list 5, so filling continues with High and then
    // wraps around to Low.
    QCOMPARE(g.CellTextAt(2, 1), QStringLiteral("High"));
    QCOMPARE(g.CellTextAt(3, 1), QStringLiteral("Low"));
    // "Tue" is found in a built-in list, so rows 2 to 4 become Wed, Thu and Fri.
    QCOMPARE(g.CellTextAt(4, 2), QStringLiteral("Fri"));
    // 10 and 15 give a step of 5, so rows 3 and 4 become 20 and 25.
    QCOMPARE(g.CellNumberAt(4, 3), 25.0);
}

void GridEditingTest::measureAndDraw()
{
    GridBook g;
    int w = 0, h = 0;
    // The range is 2 rows by 3 columns, all of default size, so w is 3 column widths and h is 2
    // row heights.
    g.MeasureRange(1, 1, 2, 3, w, h);
    QCOMPARE(w, 3 * g.ColumnSizeTwips(1));
    QCOMPARE(h, 2 * g.RowSizeTwips(1));
    g.setColumnHiddenFlag(2, true);
    g.MeasureRange(1, 1, 2, 3, w, h);
    // The hidden column adds no width.
    QCOMPARE(w, 2 * g.ColumnSizeTwips(1));

    g.setCellTextAt(1, 1, QStringLiteral("Hello"));
    g.SelectRange(2, 1, 2, 1);
    g.WriteFill(FillPattern::Solid, qRgb(255, 0, 0), qRgb(0, 0, 0));
    QImage img(400, 200, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        g.DrawCellBlock(p, img.rect(), 1, 1, 2, 3, true, true, false, false);
    }
    // Row 2 of column A is red; row 1 holds dark text pixels.
    const double sx = 400.0 / w, sy = 200.0 / h;
    const double scale = std::min(sx, sy);
    // Half a column width across and one and a half row heights down: the middle of A2.
    const QPoint inRed(int(g.ColumnSizeTwips(1) * scale / 2), int((g.RowSizeTwips(1) * 1.5) * scale));
    QCOMPARE(QColor(img.pixel(inRed)), QColor(255, 0, 0));
    bool dark = false;
    // Scans A1's area for any pixel with gray below 100 as evidence that text was drawn there.
    for (int x = 0; x < int(g.ColumnSizeTwips(1) * scale) && !dark; ++x)
        for (int y = 0; y < int(g.RowSizeTwips(1) * scale) && !dark; ++y)
            dark = qGray(img.pixel(x, y)) < 100;
    QVERIFY(dark);
}

QTEST_MAIN(GridEditingTest)
#include "GridEditingTest.moc"
