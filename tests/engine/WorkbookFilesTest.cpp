// Native ".vts" and tab-delimited text files: round trips, recognition by
// content, and refusal of damaged input.
#include "GridBook.h"
#include "TabTextFile.h"
#include "VtsFile.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace orvane::engine;

// One object runs every slot, so all of them write into the same temporary folder held in dir.
class WorkbookFilesTest : public QObject {
    Q_OBJECT
private slots:
    void nativeRoundTripKeepsEverything();
    void nativeIsRecognisedByContent();
    void damagedNative_data();
    void damagedNative();
    void tabTextRoundTrip();
    void tabValuesWritesShownText();
    void olderExcelFormatsAreNotSupportedYet();
    void missingFileIsReported();

private:
    static void fill(GridBook &g);
    QTemporaryDir dir;
};

// This builds a two-sheet book that touches cell kinds, formulas, a defined name, styles, row and
// column sizes, flags and view and print settings, so each read-back check has something to
// compare.
void WorkbookFilesTest::fill(GridBook &g)
{
    g.InsertSheetsAt(2, 1);
    QVERIFY(g.setSheetName(2, QStringLiteral("Data")).ok());
    g.setSheet(2);
    g.setCellNumberAt(2, 2, 10);
    g.setSheet(1);
    g.setCellNumberAt(1, 1, 3.25);
    // The text holds a tab, double quotes and a non-ASCII letter, all of which the tab-text round
    // trip must carry through intact.
    g.setCellTextAt(1, 2, QStringLiteral("tab\there \"quoted\" ü"));
    g.setCellEntryAt(1, 3, QStringLiteral("TRUE"));
    g.setCellEntryAt(1, 4, QStringLiteral("#N/A"));
    // The leading apostrophe keeps 007 as text and not the number 7.
    g.setCellEntryAt(1, 5, QStringLiteral("'007"));
    // This gives A2 = 3.25 * 2 + 10 = 16.5.
    QVERIFY(g.setCellFormulaAt(2, 1, QStringLiteral("=A1*2+Data!B2")).ok());
    // Total is defined only at the end of fill as A1:A2, and the read-back expects this cell to
    // hold 3.25 + 16.5.
    QVERIFY(g.setCellFormulaAt(2, 2, QStringLiteral("=SUM(Total)")).ok());
    g.setCellEntryAt(3, 1, QStringLiteral("2024-01-15"));
    g.SelectRange(1, 1, 1, 2);
    // A size of 14 is read back later as 280 twips, which is 14 * 20.
    g.WriteCellFont(QStringLiteral("Liberation Serif"), 14, true, true, false, true, qRgb(255, 0, 0), false, false);
    g.WriteFill(1, qRgb(255, 255, 0), qRgb(0, 0, 0));
    g.WriteBorders(5, -1, -1, -1, -1, 0, qRgb(0, 0, 255), 0, 0, 0, 0);
    g.WriteAlignment(3, true, 2, 0);
    g.SelectRange(4, 1, 4, 1);
    g.setCellNumberAt(4, 1, 0.5);
    // With this format, 0.5 shows as 50.0%.
    g.setNumberFormat(QStringLiteral("0.0%"));
    g.setColumnSize(2, 4000);
    g.setRowSizeTwips(5, 600);
    g.setRowHiddenFlag(7, true);
    g.setColumnHiddenFlag(9, true);
    // The break set after row 20 is read back below from rowBreaks as the zero-based index 19.
    g.AddRowBreak(20);
    g.setPaletteColour(40, qRgb(1, 2, 3));
    g.FixedRows = 2;
    g.ViewScale = 135;
    g.ShowFormulas = true;
    g.PrintLandscape = true;
    g.PrintTopMargin = 0.5;
    g.PrintArea = QStringLiteral("A1:C9");
    g.setFillListText(5, QStringLiteral("Low;High"));
    QVERIFY(g.book().defineName(QStringLiteral("Total"), QStringLiteral("Sheet1!$A$1:$A$2")).ok());
}

void WorkbookFilesTest::nativeRoundTripKeepsEverything()
{
    GridBook a;
    fill(a);
    QCOMPARE(a.CellNumberAt(2, 1), 16.5);
    QCOMPARE(a.CellNumberAt(2, 2), 3.25 + 16.5);
    const QString path = dir.filePath(QStringLiteral("book.vts"));
    QVERIFY(a.WriteWorkbookFile(path, FileNative).ok());
    // A successful write leaves the workbook marked as unmodified.
    QVERIFY(!a.Modified());

    GridBook b;
    int type = 0;
    const EngineStatus st = b.ReadWorkbookFile(path, type);
    QVERIFY2(st.ok(), qPrintable(st.error()));
    QCOMPARE(type, int(FileNative));
    QCOMPARE(b.SheetCount(), 2);
    QCOMPARE(b.SheetName(2), QStringLiteral("Data"));
    // The entry, the kind and the shown text must match cell by cell over A1:E4 of the first
    // sheet.
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 5; ++c) {
            QCOMPARE(b.CellEntryAt(r, c), a.CellEntryAt(r, c));
            QCOMPARE(b.CellKindAt(r, c), a.CellKindAt(r, c));
            QCOMPARE(b.CellTextAt(r, c), a.CellTextAt(r, c));
        }
    QCOMPARE(b.CellFormulaAt(2, 1), QStringLiteral("=A1*2+Data!B2"));
    QCOMPARE(b.CellNumberAt(2, 2), 3.25 + 16.5);
    QCOMPARE(b.CellTextAt(4, 1), QStringLiteral("50.0%"));
    b.PlaceActiveCell(1, 2);
    const CellFont f = b.ReadCellFont();
    QCOMPARE(f.name, QStringLiteral("Liberation Serif"));
    QCOMPARE(f.sizeTwips, 280);
    QVERIFY(f.bold && f.italic && !f.underline && f.strikeout);
    QCOMPARE(f.colour, qRgb(255, 0, 0));
    QCOMPARE(b.ReadFill().pattern, 1);
    QCOMPARE(b.ReadFill().foreground, qRgb(255, 255, 0));
    QCOMPARE(b.ReadBorders().right, 5);
    QCOMPARE(b.ReadBorders().left, 0);
    QCOMPARE(b.ReadAlignment().horizontal, 3);
    QVERIFY(b.ReadAlignment().wrap);
    // Both books are switched to the same width unit before their column widths are compared.
    b.setColWidthUnits(1);
    a.setColWidthUnits(1);
    QCOMPARE(b.ColumnSize(2), a.ColumnSize(2));
    QCOMPARE(b.RowSizeTwips(5), 600);
    QVERIFY(b.RowHiddenFlag(7));
    QVERIFY(b.ColumnHiddenFlag(9));
    QVERIFY(b.book().sheet(0).rowBreaks.count(19));
    QCOMPARE(b.PaletteColour(40), qRgb(1, 2, 3));
    QVERIFY(b.book().findName(QStringLiteral("total")));
    QCOMPARE(b.FixedRows, 2);
    QCOMPARE(b.ViewScale, 135);
    QVERIFY(b.ShowFormulas && b.PrintLandscape);
    QCOMPARE(b.PrintTopMargin, 0.5);
    QCOMPARE(b.PrintArea, QStringLiteral("A1:C9"));
    QCOMPARE(b.FillListText(5), QStringLiteral("Low;High"));
    // Styles stay shared records, not a copy per cell.
    QVERIFY(b.book().styles().size() <= a.book().styles().size());
    // Interning A1's style from the first book into the second book's table must return the id the
    // second book already uses for A1, so the loaded style is a shared record.
    QCOMPARE(b.book().styleId(0, 0, 0), b.book().styles().intern(a.book().cellStyle(0, 0, 0)));
}

void WorkbookFilesTest::nativeIsRecognisedByContent()
{
    GridBook a;
    a.setCellNumberAt(1, 1, 7);
    const QString path = dir.filePath(QStringLiteral("really-native.txt"));
    QVERIFY(a.WriteWorkbookFile(path, FileNative).ok());
    GridBook b;
    // The type starts as tab text, and the content of the file must override both that and the
    // .txt name.
    int type = FileTabText;
    QVERIFY(b.ReadWorkbookFile(path, type).ok());
    QCOMPARE(type, int(FileNative));
    QCOMPARE(b.CellNumberAt(1, 1), 7.0);
}

void WorkbookFilesTest::damagedNative_data()
{
    QTest::addColumn<int>("damage");
    QTest::newRow("truncated") << 0;
    QTest::newRow("flipped byte in stream") << 1;
    QTest::newRow("huge declared length") << 2;
    QTest::newRow("newer version") << 3;
    QTest::newRow("not CBOR inside") << 4;
}

void WorkbookFilesTest::damagedNative()
{
    QFETCH(int, damage);
    GridBook a;
    fill(a);
    // The damaged copies below are made from the bytes that writeVts returns, with no file
    // involved.
    QByteArray data = writeVts(a.book(), 0);
    switch (damage) {
    case 0: data.truncate(data.size() / 2); break;
    case 1: data[data.size() / 2] = char(data[data.size() / 2] ^ 0x5A); break;
    // A huge value goes into the big-endian length field at byte 8; case 4 writes the real
    // uncompressed size into the same field.
    case 2: qToBigEndian<quint32>(0x7FFFFFFF, data.data() + 8); break;
    case 3: qToBigEndian<quint16>(99, data.data() + 4); break;
    case 4: {
        // A valid zlib stream holding bytes that are no workbook.
        QByteArray junk = qCompress(QByteArray(64, '\xFF')).mid(4);
        data = data.left(12) + junk;
        qToBigEndian<quint32>(64, data.data() + 8);
        break;
    }
    }
    Workbook book;
    const EngineStatus st = readVts(data, book);
    QVERIFY(!st.ok());
    QVERIFY(!st.error().isEmpty());
    // A failed read must leave the workbook with one sheet and none of the partly read data.
    QCOMPARE(book.sheetCount(), 1); // left as an empty workbook
}

void WorkbookFilesTest::tabTextRoundTrip()
{
    GridBook a;
    fill(a);
    const QString path = dir.filePath(QStringLiteral("book.txt"));
    QVERIFY(a.WriteWorkbookFile(path, FileTabText).ok());
    GridBook b;
    int type = FileTabText;
    QVERIFY(b.ReadWorkbookFile(path, type).ok());
    QCOMPARE(type, int(FileTabText));
    // A tab-text file holds one sheet, so the Data sheet is lost.
    QCOMPARE(b.SheetCount(), 1);
    QCOMPARE(b.CellTextAt(1, 2), QStringLiteral("tab\there \"quoted\" ü"));
    QCOMPARE(b.CellEntryAt(1, 5), QStringLiteral("'007"));
    QCOMPARE(b.CellKindAt(1, 3), 3);
    QCOMPARE(b.CellKindAt(1, 4), 4);
    // The date entry comes back from text as serial 45306.
    QCOMPARE(b.CellNumberAt(3, 1), 45306.0);
    // The formula refers to a sheet the text cannot carry: it becomes #REF!.
    QCOMPARE(b.CellKindAt(2, 1), -4);
}

void WorkbookFilesTest::tabValuesWritesShownText()
{
    GridBook a;
    a.setCellNumberAt(1, 1, 0.5);
    a.SelectRange(1, 1, 1, 1);
    a.ApplyNumberPreset(3);
    QVERIFY(a.setCellFormulaAt(1, 2, QStringLiteral("=A1*4")).ok());
    a.setCellTextAt(3, 1, QStringLiteral("x"));
    const QByteArray text = writeTabText(a.book(), 0, true);
    // With shown text, the percent preset writes 0.5 as 50% and the formula writes its result 2;
    // rows end in CRLF, and the empty row 2 is an empty line.
    QCOMPARE(text, QByteArray("50%\t2\r\n\r\nx\r\n"));
    QCOMPARE(writeTabText(a.book(), 0, false), QByteArray("50%\t=A1*4\r\n\r\nx\r\n"));
}

void WorkbookFilesTest::olderExcelFormatsAreNotSupportedYet()
{
    const QString path = dir.filePath(QStringLiteral("old.xls"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // This writes an 8-byte header followed by zeros, 512 bytes in all, under an .xls name.
    f.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
    f.close();
    GridBook b;
    int type = FileNative;
    const EngineStatus st = b.ReadWorkbookFile(path, type);
    QVERIFY(!st.ok());
    QVERIFY(st.error().contains(QLatin1String("not supported yet")));
    // Writing in the FileExcel4 format must fail too.
    QVERIFY(!b.WriteWorkbookFile(dir.filePath(QStringLiteral("x.xls")), FileExcel4).ok());
}

void WorkbookFilesTest::missingFileIsReported()
{
    GridBook b;
    int type = FileNative;
    QVERIFY(!b.ReadWorkbookFile(dir.filePath(QStringLiteral("nope.vts")), type).ok());
}

QTEST_GUILESS_MAIN(WorkbookFilesTest)
#include "WorkbookFilesTest.moc"
