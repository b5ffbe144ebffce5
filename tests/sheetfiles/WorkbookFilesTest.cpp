// Workbook files as the window opens and saves them: native ".vts" and
// tab-delimited text round trips, recognition by content, refusal of
// damaged input, and the format table's dispatch.
#include "DrawingObjects.h"
#include "GridBook.h"
#include "TabTextFile.h"
#include "VtsFile.h"
#include "WorkbookFiles.h"
#include "WorkbookIO.h"

#include "../support/FileSizeLimit.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <new>
#include <sys/resource.h>
#include <unistd.h>

using namespace orvane::engine;

namespace {
// Passes the chosen type in and hands the detected file type back through the same reference. The
// outcome is turned into an EngineStatus that carries its error text.
EngineStatus readFile(GridBook &g, const QString &path, int &type)
{
    const WorkbookIO::Outcome out = WorkbookIO::read(g, path, type);
    type = out.fileType;
    return out.ok ? EngineStatus::success() : EngineStatus::failure(out.error);
}
// Any notice the write returns is dropped here, so tests that check notices call WorkbookIO::write
// directly.
EngineStatus writeFile(GridBook &g, const QString &path, int type)
{
    const WorkbookIO::Outcome out = WorkbookIO::write(g, path, type);
    return out.ok ? EngineStatus::success() : EngineStatus::failure(out.error);
}
// Short names for the three types the tests pass most often.
constexpr int FileNative = WorkbookFiles::Native, FileTabText = WorkbookFiles::TabText,
              FileExcel4 = WorkbookFiles::Excel40;
}

class WorkbookFilesTest : public QObject {
    Q_OBJECT
private slots:
    // Only the native workbook keeps drawing objects; every other format says it left them out.
    void drawingObjectsLeftOutAreSaid_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("kept");
        QTest::newRow("native") << "shapes.vts" << int(WorkbookFiles::Native) << true;
        QTest::newRow("csv") << "shapes.csv" << int(WorkbookFiles::Native) << false;
        QTest::newRow("xlsx") << "shapes.xlsx" << int(WorkbookFiles::Native) << false;
        QTest::newRow("ods") << "shapes.ods" << int(WorkbookFiles::Native) << false;
        QTest::newRow("excel 97-2003") << "shapes.xls" << int(WorkbookFiles::Excel97) << false;
        QTest::newRow("tab text") << "shapes.txt" << int(WorkbookFiles::TabText) << false;
    }
    void drawingObjectsLeftOutAreSaid()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(bool, kept);
        QTemporaryDir dir;
        GridBook g;
        g.setCellNumberAt(1, 1, 42);
        SheetObject box;
        box.kind = ObjectKind::Rectangle;
        box.box = QRectF(0, 0, 1440, 720);
        // A 1440 × 720 rectangle; a return of 0 means it was not added.
        QVERIFY(addDrawingObject(g, box) != 0);
        const WorkbookIO::Outcome written = WorkbookIO::write(g, dir.filePath(name), type);
        QVERIFY2(written.ok, qPrintable(written.error));
        // The notice names the left-out objects exactly when the format is not the native one.
        QCOMPARE(written.notice.contains(WorkbookIO::kObjectsNotSaved), !kept);
        if (kept) {
            GridBook again;
            int type = WorkbookFiles::Native;
            QVERIFY(readFile(again, dir.filePath(name), type).ok());
            QCOMPARE(sheetObjects(again).size(), 1);
        }
    }

    void nativeRoundTripKeepsEverything();
    void nativeIsRecognisedByContent();
    void damagedNative_data();
    void damagedNative();
    void tabTextRoundTrip();
    void tabValuesWritesShownText();
    void damagedExcelFileIsRefused();
    void missingFileIsReported();
    void dispatch_data();
    void dispatch();
    void dialogEntries();
    void failedReadChangesNothing_data();
    void failedReadChangesNothing();
    void numbersKeepTheirDigits_data();
    void numbersKeepTheirDigits();
    void textEncodingIsKept();
    void characterOutsideTheEncoding();
    void formulasSavedAsValuesIsToldOnce();
    void largeNativeStreamsRoundTrip();
    void inflationBombRefused();
    void emptyTextFilesReadUnderAMemoryLimit_data();
    void emptyTextFilesReadUnderAMemoryLimit();
    void fullDiskReportsTheCause_data();
    void fullDiskReportsTheCause();

private:
    static void fill(GridBook &g);
    QTemporaryDir dir;
};

// Builds the book that every round trip compares against. Sheet 2, "Data", holds B2 = 10. On sheet
// 1, A2 = A1 * 2 + Data!B2 = 3.25 * 2 + 10 = 16.5. B2 = SUM(Total) is entered before Total exists
// and gets its value 19.75 once the name is defined as A1:A2 at the end. Row 1 has text with a
// tab, quotes and a non-ASCII letter, plus the entries TRUE, #N/A and '007. View, print, palette
// and fill-list settings are set so the native round trip can check each one survives.
void WorkbookFilesTest::fill(GridBook &g)
{
    g.InsertSheetsAt(2, 1);
    QVERIFY(g.setSheetName(2, QStringLiteral("Data")).ok());
    g.setSheet(2);
    g.setCellNumberAt(2, 2, 10);
    g.setSheet(1);
    g.setCellNumberAt(1, 1, 3.25);
    g.setCellTextAt(1, 2, QStringLiteral("tab\there \"quoted\" ü"));
    g.setCellEntryAt(1, 3, QStringLiteral("TRUE"));
    g.setCellEntryAt(1, 4, QStringLiteral("#N/A"));
    g.setCellEntryAt(1, 5, QStringLiteral("'007"));
    QVERIFY(g.setCellFormulaAt(2, 1, QStringLiteral("=A1*2+Data!B2")).ok());
    QVERIFY(g.setCellFormulaAt(2, 2, QStringLiteral("=SUM(Total)")).ok());
    g.setCellEntryAt(3, 1, QStringLiteral("2024-01-15"));
    g.SelectRange(1, 1, 1, 2);
    g.WriteCellFont(QStringLiteral("Liberation Serif"), 14, true, true, false, true, qRgb(255, 0, 0), false, false);
    g.WriteFill(FillPattern::Solid, qRgb(255, 255, 0), qRgb(0, 0, 0));
    g.WriteBorders({.outline = BorderStyle::Thick, .inner = BorderStyle::None, .outlineColour = qRgb(0, 0, 255)});
    g.WriteAlignment(HorizontalAlignment::Centre, true, VerticalAlignment::Centre, 0);
    g.SelectRange(4, 1, 4, 1);
    g.setCellNumberAt(4, 1, 0.5);
    // The format applies to the selection, so only A4 (0.5) shows as 50.0%.
    g.setNumberFormat(QStringLiteral("0.0%"));
    g.setColumnSize(2, 4000);
    g.setRowSizeTwips(5, 600);
    g.setRowHiddenFlag(7, true);
    g.setColumnHiddenFlag(9, true);
    g.AddRowBreak(20);
    g.setPaletteColour(40, qRgb(1, 2, 3));
    g.view().FixedRows = 2;
    g.view().ViewScale = 135;
    g.view().ShowFormulas = true;
    g.print().PrintLandscape = true;
    g.print().PrintTopMargin = 0.5;
    g.print().PrintArea = QStringLiteral("A1:C9");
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
    QVERIFY(writeFile(a, path, FileNative).ok());
    // A successful native save marks the book unmodified.
    QVERIFY(!a.Modified());

    GridBook b;
    // Type 0 goes in, and Native must come back, detected from the file.
    int type = 0;
    const EngineStatus st = readFile(b, path, type);
    QVERIFY2(st.ok(), qPrintable(st.error()));
    QCOMPARE(type, int(FileNative));
    QCOMPARE(b.SheetCount(), 2);
    QCOMPARE(b.SheetName(2), QStringLiteral("Data"));
    // Compares entry, kind and shown text over A1:E4, which covers every cell fill() set on sheet
    // 1.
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
    // 14 points at 20 twips per point is 280.
    QCOMPARE(f.sizeTwips, 280);
    QVERIFY(f.bold && f.italic && !f.underline && f.strikeout);
    QCOMPARE(f.colour, qRgb(255, 0, 0));
    QCOMPARE(b.ReadFill().pattern, FillPattern::Solid);
    QCOMPARE(b.ReadFill().foreground, qRgb(255, 255, 0));
    // The thick outline surrounds A1:B1, so B1's right edge is thick, while its left edge lies
    // inside the range and has no border.
    QCOMPARE(b.ReadBorders().right, BorderStyle::Thick);
    QCOMPARE(b.ReadBorders().left, BorderStyle::None);
    QCOMPARE(b.ReadAlignment().horizontal, HorizontalAlignment::Centre);
    QVERIFY(b.ReadAlignment().wrap);
    // Both books are put in the same width unit mode before column B's widths are compared.
    b.setColWidthUnits(1);
    a.setColWidthUnits(1);
    QCOMPARE(b.ColumnSize(2), a.ColumnSize(2));
    QCOMPARE(b.RowSizeTwips(5), 600);
    QVERIFY(b.RowHiddenFlag(7));
    QVERIFY(b.ColumnHiddenFlag(9));
    // The break added at row 20 is stored zero-based, as 19, in the first sheet.
    QVERIFY(b.book().sheet(0).rowBreaks.count(19));
    QCOMPARE(b.PaletteColour(40), qRgb(1, 2, 3));
    // The name was defined as "Total"; finding it as "total" expects a lookup that ignores case.
    QVERIFY(b.book().findName(QStringLiteral("total")));
    QCOMPARE(b.view().FixedRows, 2);
    QCOMPARE(b.view().ViewScale, 135);
    QVERIFY(b.view().ShowFormulas && b.print().PrintLandscape);
    QCOMPARE(b.print().PrintTopMargin, 0.5);
    QCOMPARE(b.print().PrintArea, QStringLiteral("A1:C9"));
    QCOMPARE(b.FillListText(5), QStringLiteral("Low;High"));
    // Styles stay shared records, not a copy per cell.
    QVERIFY(b.book().styles().size() <= a.book().styles().size());
    QCOMPARE(b.book().styleId(0, 0, 0), b.book().styles().intern(a.book().cellStyle(0, 0, 0)));
}

void WorkbookFilesTest::nativeIsRecognisedByContent()
{
    GridBook a;
    a.setCellNumberAt(1, 1, 7);
    const QString path = dir.filePath(QStringLiteral("really-native.txt"));
    QVERIFY(writeFile(a, path, FileNative).ok());
    GridBook b;
    // The file is named .txt and tab text is chosen, yet the native content must be detected and
    // reported as Native.
    int type = FileTabText;
    QVERIFY(readFile(b, path, type).ok());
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
    QTest::newRow("declared length shorter than the stream") << 5;
    QTest::newRow("declared length longer than the stream") << 6;
    QTest::newRow("settings of two megabytes") << 7;
}

void WorkbookFilesTest::damagedNative()
{
    QFETCH(int, damage);
    GridBook a;
    fill(a);
    // Starts from a real encoding of fill()'s book. Its first 12 bytes are kept as the header: the
    // rows change a 16-bit field at offset 4 and a 32-bit big-endian declared length at offset 8.
    // The compressed stream follows.
    QByteArray data = writeVts(a.book(), 0);
    switch (damage) {
    case 0: data.truncate(data.size() / 2); break;
    // XOR with 0x5A changes four bits of the middle byte, inside the compressed stream.
    case 1: data[data.size() / 2] = char(data[data.size() / 2] ^ 0x5A); break;
    case 2: qToBigEndian<quint32>(0x7FFFFFFF, data.data() + 8); break;
    case 3: qToBigEndian<quint16>(99, data.data() + 4); break;
    case 4: {
        // A valid zlib stream holding bytes that are no workbook.
        QByteArray junk = qCompress(QByteArray(64, '\xFF')).mid(4);
        data = data.left(12) + junk;
        qToBigEndian<quint32>(64, data.data() + 8);
        break;
    }
    // Declared one byte short of, or 1000 bytes past, the real inflated size; both are expected to
    // be refused.
    case 5: qToBigEndian<quint32>(qFromBigEndian<quint32>(data.constData() + 8) - 1, data.data() + 8); break;
    case 6: qToBigEndian<quint32>(qFromBigEndian<quint32>(data.constData() + 8) + 1000, data.data() + 8); break;
    case 7: {
        // A well-formed workbook whose settings hold two 1 MiB strings.
        QByteArray cbor("\xA1\x68settings\xA2");
        for (char key : {'a', 'b'}) {
            cbor += "\x61";
            cbor += key;
            cbor += "\x7A";
            char n[4];
            qToBigEndian<quint32>(1u << 20, n);
            cbor += QByteArray(n, 4) + QByteArray(1 << 20, 'x');
        }
        data = data.left(12) + qCompress(cbor, 9).mid(4);
        // The declared length is the true size, so the refusal must come from the settings' size
        // and not from a length mismatch.
        qToBigEndian<quint32>(quint32(cbor.size()), data.data() + 8);
        break;
    }
    }
    Workbook book;
    const EngineStatus st = readVts(data, book);
    QVERIFY(!st.ok());
    QVERIFY(!st.error().isEmpty());
    QCOMPARE(book.sheetCount(), 1); // left as an empty workbook
}

// Tab text keeps only the current sheet. The text with a tab and quotes comes back intact, and
// '007 keeps its apostrophe.
void WorkbookFilesTest::tabTextRoundTrip()
{
    GridBook a;
    fill(a);
    const QString path = dir.filePath(QStringLiteral("book.txt"));
    QVERIFY(writeFile(a, path, FileTabText).ok());
    GridBook b;
    int type = FileTabText;
    QVERIFY(readFile(b, path, type).ok());
    QCOMPARE(type, int(FileTabText));
    QCOMPARE(b.SheetCount(), 1);
    QCOMPARE(b.CellTextAt(1, 2), QStringLiteral("tab\there \"quoted\" ü"));
    QCOMPARE(b.CellEntryAt(1, 5), QStringLiteral("'007"));
    QCOMPARE(b.CellKindAt(1, 3), 3);
    QCOMPARE(b.CellKindAt(1, 4), 4);
    // Row 3's entry comes back as a plain serial number.
    QCOMPARE(b.CellNumberAt(3, 1), 45306.0);
    // The formula refers to a sheet the text cannot carry: it becomes #REF!.
    QCOMPARE(b.CellKindAt(2, 1), -4);
}

// With the values flag on, A1 is written as preset 3 shows it ("50%") and B1 as its result, 0.5 *
// 4 = 2. With the flag off, B1 keeps its formula. The empty row 2 still gives a bare CRLF, so row
// positions survive.
void WorkbookFilesTest::tabValuesWritesShownText()
{
    GridBook a;
    a.setCellNumberAt(1, 1, 0.5);
    a.SelectRange(1, 1, 1, 1);
    a.ApplyNumberPreset(3);
    QVERIFY(a.setCellFormulaAt(1, 2, QStringLiteral("=A1*4")).ok());
    a.setCellTextAt(3, 1, QStringLiteral("x"));
    const QByteArray text = writeTabText(a.book(), 0, true);
    QCOMPARE(text, QByteArray("50%\t2\r\n\r\nx\r\n"));
    QCOMPARE(writeTabText(a.book(), 0, false), QByteArray("50%\t=A1*4\r\n\r\nx\r\n"));
}

void WorkbookFilesTest::damagedExcelFileIsRefused()
{
    const QString path = dir.filePath(QStringLiteral("old.xls"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The compound-file header followed by 504 zero bytes, 512 bytes in all.
    f.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
    f.close();
    GridBook b;
    int type = FileNative;
    const EngineStatus st = readFile(b, path, type);
    QVERIFY(!st.ok());
    // The error names the compound file, and the same book can still be written afterwards as
    // Excel 4.0.
    QVERIFY(st.error().contains(QLatin1String("compound file")));
    QVERIFY(writeFile(b, dir.filePath(QStringLiteral("x.xls")), FileExcel4).ok());
}

void WorkbookFilesTest::missingFileIsReported()
{
    GridBook b;
    int type = FileNative;
    QVERIFY(!readFile(b, dir.filePath(QStringLiteral("nope.vts")), type).ok());
}

// Each row gives a file name, its first bytes and the dialog entry chosen, plus the types reading
// and writing must use. Content wins for reading among the engine's own formats: native bytes
// under .txt read as native, and text under .vts reads as tab text. Names ending in csv, xlsx, ods
// or spd, in any letter case, decide both ways whatever the content. An unknown extension is
// refused for reading but written native, as is the unknown entry 99.
void WorkbookFilesTest::dispatch_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("read");
    QTest::addColumn<int>("write");
    const QByteArray vts("OVTS\x00\x01\x00\x00\x00\x00\x00\x10", 12);
    const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00", 10);
    const QByteArray biff4("\x09\x04\x06\x00\x00\x00", 6);
    using namespace WorkbookFiles;
    QTest::newRow("native by content") << "a.vts" << vts << 5 << int(Native) << int(Native);
    QTest::newRow("template is native") << "a.TBT" << vts << 5 << int(Native) << int(Native);
    QTest::newRow("native under .txt") << "a.txt" << vts << 3 << int(Native) << int(TabText);
    QTest::newRow("text under .vts") << "a.vts" << QByteArray("1\t2\r\n") << 5 << int(TabText) << int(Native);
    QTest::newRow("tab values chosen") << "a.txt" << QByteArray("x\r\n") << 6 << int(TabValues) << int(TabValues);
    QTest::newRow("UTF-16 text") << "a.txt" << QByteArray("\xFF\xFE" "a\0", 4) << 3 << int(TabText) << int(TabText);
    QTest::newRow("Excel 5.0 compound file") << "a.xls" << ole << 2 << int(Excel50) << int(Excel40);
    QTest::newRow("Excel 4.0 worksheet") << "a.xls" << biff4 << 4 << int(Excel40) << int(Excel50);
    QTest::newRow("binary") << "a.vts" << QByteArray("\x01\x02\x03\x00", 4) << 5 << int(Unknown) << int(Native);
    QTest::newRow("csv by name") << "a.CSV" << vts << 5 << int(Csv) << int(Csv);
    QTest::newRow("xlsx by name") << "a.XLSX" << vts << 5 << int(Xlsx) << int(Xlsx);
    QTest::newRow("ods by name") << "a.ods" << vts << 4 << int(Ods) << int(Ods);
    QTest::newRow("sumpad by name") << "a.spd" << QByteArray("A1|x") << 3 << int(Sumpad) << int(Sumpad);
    QTest::newRow("unknown name refused, written native") << "a.numbers" << vts << 5 << int(Unknown) << int(Native);
    QTest::newRow("unknown type number writes native") << "a" << QByteArray() << 99 << int(Unknown) << int(Native);
}

void WorkbookFilesTest::dispatch()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, head);
    QFETCH(int, chosen);
    QTEST(int(WorkbookFiles::readTypeFor(name, head, chosen)), "read");
    QTEST(int(WorkbookFiles::writeTypeFor(name, chosen)), "write");
}

void WorkbookFilesTest::dialogEntries()
{
    // The dialogs list label and pattern pairs; each entry's type is its position's.
    const QStringList open = WorkbookFiles::openFilters().split(u'|');
    const QStringList save = WorkbookFiles::saveFilters().split(u'|');
    // 18 and 22 items make 9 open and 11 save entries, each a label and pattern pair.
    QCOMPARE(open.size(), 18);
    QCOMPARE(save.size(), 22);
    QCOMPARE(save.at(16), QStringLiteral("MS Excel 97-2003 Workbook (*.xls)"));
    // The exchange formats come after the engine's own entries.
    QCOMPARE(open.mid(14), (QStringList{"Excel Workbook (*.xlsx)", "*.xlsx", "OpenDocument Spreadsheet (*.ods)", "*.ods"}));
    QCOMPARE(save.mid(18), (QStringList{"Excel Workbook (*.xlsx)", "*.xlsx", "OpenDocument Spreadsheet (*.ods)", "*.ods"}));
    QCOMPARE(open.at(12), QStringLiteral("CSV - Comma Separated Values File (*.csv)"));
    QCOMPARE(save.at(10), QStringLiteral("Tabulon Spreadsheet Template (*.tbt)"));
    // Whatever entry was chosen, the name's extension picks the text writers.
    for (int entry = 1; entry <= 11; ++entry) {
        const QString pattern = save.at(2 * entry - 1);
        const QString name = QStringLiteral("book") + pattern.mid(1);
        const int type = WorkbookFiles::writeTypeFor(name, WorkbookFiles::typeForSaveFilter(entry));
        if (pattern == QLatin1String("*.csv")) QCOMPARE(type, int(WorkbookFiles::Csv));
        else if (pattern == QLatin1String("*.spd")) QCOMPARE(type, int(WorkbookFiles::Sumpad));
        else QCOMPARE(type, WorkbookFiles::typeForSaveFilter(entry));
    }
}

void WorkbookFilesTest::failedReadChangesNothing_data()
{
    // Each row is a file that must fail to read; the empty name stands for a path that was never
    // created.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("damaged native") << "bad.vts" << QByteArray("OVTS\x00\x01\x00\x00\x00\x00\x00\x40garbage", 19);
    QTest::newRow("Excel 5.0") << "old.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00", 10);
    QTest::newRow("binary text file") << "b.txt" << QByteArray("\x01\x00\x02", 3);
    QTest::newRow("binary csv") << "b.csv" << QByteArray("a,\x00,b", 5);
    QTest::newRow("unknown extension") << "b.numbers" << QByteArray("1,2");
    QTest::newRow("text under .xlsx") << "b.xlsx" << QByteArray("1,2");
    QTest::newRow("text under .ods") << "b.ods" << QByteArray("1,2");
    QTest::newRow("missing") << "" << QByteArray();
}

void WorkbookFilesTest::failedReadChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QString path = dir.filePath(QStringLiteral("never-there.vts"));
    if (!name.isEmpty()) {
        path = dir.filePath(name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    GridBook g;
    fill(g);
    g.setSheet(2);
    g.setModified(true);
    GridBook view; // a second view of the same workbook, as a split window has
    view.ShareBook(g);
    int type = WorkbookFiles::Native;
    // The failed read must leave the shared workbook untouched: sheet 2 still current, both sheets
    // present, B2 still 10 and the modified flag still set. The other view still sees sheet 1 as
    // it was.
    QVERIFY(!readFile(g, path, type).ok());
    QCOMPARE(g.Sheet(), 2);
    QCOMPARE(g.SheetCount(), 2);
    QCOMPARE(g.CellNumberAt(2, 2), 10.0);
    QVERIFY(g.Modified());
    view.setSheet(1);
    QCOMPARE(view.CellNumberAt(1, 1), 3.25);

    // And a file that reads replaces the content in place, for every view.
    const QString good = dir.filePath(QStringLiteral("good.csv"));
    QFile f(good);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("42\r\n");
    f.close();
    // A readable CSV replaces the shared content, so the other view now sees one sheet holding 42.
    QVERIFY(readFile(g, good, type).ok());
    QCOMPARE(view.SheetCount(), 1);
    QCOMPARE(view.CellNumberAt(1, 1), 42.0);
}

void WorkbookFilesTest::numbersKeepTheirDigits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    // csv and sumpad are chosen as Native and take their format from the extension.
    QTest::newRow("csv") << "n.csv" << int(WorkbookFiles::Native);
    QTest::newRow("tab values") << "n.txt" << int(WorkbookFiles::TabValues);
    QTest::newRow("tab text") << "n.txt" << int(WorkbookFiles::TabText);
    QTest::newRow("sumpad") << "n.spd" << int(WorkbookFiles::Native);
}

void WorkbookFilesTest::numbersKeepTheirDigits()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    GridBook g;
    // Values that need many digits: twelve integer digits, fifteen significant decimals, 0.1 + 0.2
    // (not exactly 0.3 in binary) and a tiny negative number, written as -1.5E-20.
    g.setCellNumberAt(1, 1, 123456789012.0);
    g.setCellNumberAt(1, 2, 3.14159265358979);
    g.setCellNumberAt(1, 3, 0.1 + 0.2);
    g.setCellNumberAt(1, 4, -1.5e-20);
    QVERIFY(g.setCellFormulaAt(2, 1, QStringLiteral("=A1/7")).ok());
    g.setCellNumberAt(2, 2, 0.25);
    g.SelectRange(2, 2, 2, 2);
    g.setNumberFormat(QStringLiteral("0.0%")); // formatted cells are written as shown
    const QString path = dir.filePath(name);
    QVERIFY(writeFile(g, path, type).ok());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    for (const char *digits : {"123456789012", "3.14159265358979", "0.3", "-1.5E-20", "25.0%"})
        QVERIFY2(text.contains(digits), text.constData());
    // Only csv and tab values write the formula's result, 123456789012 / 7 shown as
    // 17636684144.5714. Sumpad and tab text keep the formula itself.
    if (!name.endsWith(QLatin1String(".spd")) && type != WorkbookFiles::TabText) QVERIFY2(text.contains("17636684144.5714"), text.constData());
    // Read back, every General number is the one that was saved.
    GridBook back;
    int readType = type;
    QVERIFY(readFile(back, path, readType).ok());
    // C1 is not compared: it was written as 0.3, which reads back as a different double from 0.1 +
    // 0.2.
    QCOMPARE(back.CellNumberAt(1, 1), 123456789012.0);
    QCOMPARE(back.CellNumberAt(1, 2), 3.14159265358979);
    QCOMPARE(back.CellNumberAt(1, 4), -1.5e-20);
}

void WorkbookFilesTest::textEncodingIsKept()
{
    // A Windows-1252 file is written back in Windows-1252, byte for byte.
    const QByteArray cp1252("caf\xE9,\x80 5,\"a, b\"\r\nna\xEFve,2\r\n");
    // The bytes 0xE9, 0x80 and 0xEF are expected to read as Windows-1252 (é, €, ï). Writing back
    // must reproduce the file exactly, quoted comma field included, with no notice.
    const QString in = dir.filePath(QStringLiteral("cp1252.csv"));
    QFile f(in);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(cp1252);
    f.close();
    GridBook g;
    int type = WorkbookFiles::Native;
    QVERIFY(readFile(g, in, type).ok());
    QCOMPARE(g.CellTextAt(1, 1), QStringLiteral("caf\u00E9"));
    QCOMPARE(g.CellTextAt(1, 2), QStringLiteral("\u20AC 5"));
    const QString out = dir.filePath(QStringLiteral("cp1252-again.csv"));
    const WorkbookIO::Outcome written = WorkbookIO::write(g, out, WorkbookFiles::Native);
    QVERIFY(written.ok);
    QCOMPARE(written.notice, QString());
    QFile o(out);
    QVERIFY(o.open(QIODevice::ReadOnly));
    QCOMPARE(o.readAll(), cp1252);
    o.close();
    // A UTF-8 file with a byte-order mark keeps its mark.
    const QString bom = dir.filePath(QStringLiteral("bom.csv"));
    QFile b(bom);
    QVERIFY(b.open(QIODevice::WriteOnly));
    b.write("\xEF\xBB\xBF\xC3\xBC\r\n");
    b.close();
    // The same book reads the marked file and overwrites out, and the mark is expected to be kept.
    QVERIFY(readFile(g, bom, type).ok());
    QVERIFY(WorkbookIO::write(g, out, WorkbookFiles::Native).ok);
    // o was closed above, so it can be reopened to read the new content.
    QVERIFY(o.open(QIODevice::ReadOnly));
    QCOMPARE(o.readAll(), QByteArray("\xEF\xBB\xBF\xC3\xBC\r\n"));
}

void WorkbookFilesTest::characterOutsideTheEncoding()
{
    const QString in = dir.filePath(QStringLiteral("latin.csv"));
    QFile f(in);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("caf\xE9\r\n");
    f.close();
    GridBook g;
    int type = WorkbookFiles::Native;
    QVERIFY(readFile(g, in, type).ok());
    // U+4E2D has no Windows-1252 byte, so the whole file is saved as UTF-8 with a notice. é
    // becomes C3 A9 and the new character takes three bytes, with each line ending in CRLF.
    g.setCellTextAt(2, 1, QStringLiteral("\u4E2D"));
    const WorkbookIO::Outcome written = WorkbookIO::write(g, in, WorkbookFiles::Native);
    QVERIFY(written.ok);
    QCOMPARE(written.notice, QStringLiteral("Some characters have no place in the Windows-1252 encoding the file was "
                                            "read in, so it was saved as UTF-8."));
    QFile o(in);
    QVERIFY(o.open(QIODevice::ReadOnly));
    QCOMPARE(o.readAll(), QByteArray("caf\xC3\xA9\r\n\xE4\xB8\xAD\r\n"));
}

void WorkbookFilesTest::formulasSavedAsValuesIsToldOnce()
{
    // B1 = 2 * 3 = 6 and B2 = 6 + 1 = 7. The file holds values only, and A2 is empty, so row 2
    // starts with a comma. One notice covers both formulas.
    GridBook g;
    g.setCellNumberAt(1, 1, 2);
    QVERIFY(g.setCellFormulaAt(1, 2, QStringLiteral("=A1*3")).ok());
    QVERIFY(g.setCellFormulaAt(2, 2, QStringLiteral("=B1+1")).ok());
    const QString path = dir.filePath(QStringLiteral("formulas.csv"));
    const WorkbookIO::Outcome written = WorkbookIO::write(g, path, WorkbookFiles::Native);
    QVERIFY(written.ok);
    QCOMPARE(written.notice,
             QStringLiteral("The formulas of this sheet were saved as their values: a CSV file holds no formulas."));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("2,6\r\n,7\r\n"));
    // Without formulas there is nothing to tell.
    g.setCellNumberAt(1, 2, 6);
    g.setCellNumberAt(2, 2, 7);
    QCOMPARE(WorkbookIO::write(g, path, WorkbookFiles::Native).notice, QString());
}

void WorkbookFilesTest::largeNativeStreamsRoundTrip()
{
    // Large enough that the document is compressed in many pieces.
    GridBook a;
    Workbook &book = a.book();
    // Sixty thousand rows of three columns, written through the zero-based Workbook calls.
    // GridBook reads rows one-based, so index 59999 is row 60000.
    for (int r = 0; r < 60000; ++r) {
        book.setNumber(0, r, 0, r * 1.25);
        book.setNumber(0, r, 1, -r);
        book.setText(0, r, 2, QStringLiteral("row %1").arg(r % 500));
    }
    // Negative zero in D1 checks that the sign bit survives, which comparing with 0.0 would not
    // show.
    book.setNumber(0, 0, 3, -0.0);
    const QString path = dir.filePath(QStringLiteral("large.vts"));
    QVERIFY(writeFile(a, path, FileNative).ok());
    GridBook b;
    int type = FileNative;
    QVERIFY(readFile(b, path, type).ok());
    QCOMPARE(b.LastRow(), 60000);
    QCOMPARE(b.CellNumberAt(60000, 1), 59999 * 1.25);
    QCOMPARE(b.CellNumberAt(60000, 2), -59999.0);
    QCOMPARE(b.CellTextAt(60000, 3), QStringLiteral("row 499"));
    QVERIFY(std::signbit(b.book().cellValue(0, 0, 3).number));
    // The same bytes as the in-memory encoder.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file must match writeVts for the same book, so saving adds nothing around the encoding,
    // and the encoder gives the same bytes each time.
    QCOMPARE(f.readAll(), writeVts(a.book(), 0));
}

void WorkbookFilesTest::inflationBombRefused()
{
    // 979 KB whose settings inflate to about 1 GiB: refused as damaged
    // before anything is inflated, and the window's workbook left empty.
    GridBook g;
    int type = FileNative;
    QElapsedTimer timer;
    timer.start();
    // ORVANE_FIXTURES is a macro naming the fixture directory. The two-second bound checks that
    // the file is refused without inflating its data.
    const EngineStatus st = readFile(g, QStringLiteral(ORVANE_FIXTURES "/hostile/inflate-settings.vts"), type);
    QVERIFY(!st.ok());
    QCOMPARE(st.error(), QStringLiteral("The workbook file is damaged and cannot be read."));
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(g.book().sheetCount(), 1);
}

void WorkbookFilesTest::emptyTextFilesReadUnderAMemoryLimit_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("csv") << "empty.csv";
    QTest::newRow("sumpad") << "empty.spd";
    QTest::newRow("tab text") << "empty.txt";
}

void WorkbookFilesTest::emptyTextFilesReadUnderAMemoryLimit()
{
    // A file of size 0 is an empty sheet; reading it sets nothing aside,
    // so it opens with only 256 MiB of address space to spare.
    QFETCH(QString, name);
    const QString path = dir.filePath(name);
    // Every name gets a copy of the same empty fixture, so each reader faces size 0.
    QVERIFY(QFile::copy(QStringLiteral(ORVANE_FIXTURES "/hostile/empty.csv"), path));
    GridBook g;
    int type = -1;
    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_AS, &old), 0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    QVERIFY(statm.open(QIODevice::ReadOnly));
    // The first field of /proc/self/statm is the process's total size in pages. The limit is that
    // size in bytes plus 256 MiB, so any large allocation by the reader fails.
    const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
    rlimit tight = old;
    tight.rlim_cur = rlim_t(pages * sysconf(_SC_PAGESIZE) + (qint64(256) << 20));
    QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
    EngineStatus st = EngineStatus::failure(QStringLiteral("not read"));
    // bad_alloc is caught so the old limit is restored before any check. A failing QVERIFY returns
    // from the slot and would otherwise leave the limit on for the tests that follow.
    try {
        st = readFile(g, path, type);
    } catch (const std::bad_alloc &) {
        st = EngineStatus::failure(QStringLiteral("out of memory"));
    }
    QCOMPARE(setrlimit(RLIMIT_AS, &old), 0);
    QVERIFY2(st.ok(), qPrintable(st.error()));
    // An empty file gives an empty sheet, with no last row.
    QCOMPARE(g.LastRow(), 0);
}

void WorkbookFilesTest::fullDiskReportsTheCause_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::newRow("native") << "full.vts" << int(FileNative);
    QTest::newRow("tab text") << "full.txt" << int(FileTabText);
    QTest::newRow("csv") << "full.csv" << int(WorkbookFiles::Csv);
    QTest::newRow("sumpad") << "full.spd" << int(WorkbookFiles::Sumpad);
}

void WorkbookFilesTest::fullDiskReportsTheCause()
{
    // Files may not grow past 512 bytes here, as on a full disk: the save
    // names the system's reason, and the old file is left as it was.
    QFETCH(QString, name);
    QFETCH(int, type);
    GridBook g;
    // 400 numbers make every format's output pass 512 bytes.
    for (int r = 0; r < 400; ++r)
        g.book().setNumber(0, r, 0, r * 1.5 + 0.25);
    const QString path = dir.filePath(name);
    {
        // The old file is written and closed before the limit applies.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    EngineStatus st = EngineStatus::success();
    {
        // The limit is held only around the write; leaving the block lifts it before the file is
        // read back.
        FileSizeLimit limit(512);
        QVERIFY(limit.ok());
        st = writeFile(g, path, type);
    }
    QVERIFY(!st.ok());
    // The error ends with the system's text for the failure, and the old content is expected
    // unchanged, so the failed save neither replaced nor truncated the file.
    QVERIFY2(st.error().endsWith(QStringLiteral("File too large")), qPrintable(st.error()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old content"));
}

QTEST_GUILESS_MAIN(WorkbookFilesTest)
#include "WorkbookFilesTest.moc"
