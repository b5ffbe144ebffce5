// Excel workbook files end to end: a workbook using every feature the
// formats hold goes through each version and comes back the same; what a
// version cannot hold is saved as well as it can and reported once; the
// window's reading reports the version it found.
#include "GridBook.h"
#include "WorkbookFiles.h"
#include "WorkbookIO.h"
#include "XlsFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane::engine;
using namespace orvane::sheetfiles;
using orvane::sheetfiles::biff::Version;

namespace {
// Everything the formats keep, on two sheets. Colours stay within the first
// 16 palette entries, the ones Excel 4.0 has.
void fill(Workbook &b)
{
    b.renameSheet(0, QStringLiteral("Data"));
    b.insertSheet(1, QStringLiteral("Second"));
    b.setPaletteColour(9, qRgb(10, 20, 30));
    b.setNumber(0, 0, 0, 2.5);
    b.setNumber(0, 1, 0, -7);
    b.setNumber(0, 2, 0, 123456789.125);
    b.setText(0, 0, 1, QString::fromUtf8("Grüße, \"quoted\" €"));
    b.setLogical(0, 1, 1, true);
    b.setError(0, 2, 1, ErrorCode::Div0);
    b.setText(0, 3, 1, QString(300, u'x'));
    QVERIFY(b.setFormula(0, 0, 2, u"A1*2+SUM(A1:A3)").ok());
    QVERIFY(b.setFormula(0, 1, 2, u"IF(A1>1,\"big\",\"small\")").ok());
    QVERIFY(b.setFormula(0, 2, 2, u"ROUND(-A2^2/3,2)&\"!\"").ok());
    QVERIFY(b.setFormula(0, 3, 2, u"A2>0").ok());
    QVERIFY(b.setFormula(0, 4, 2, u"Second!A1+Rate").ok());
    QVERIFY(b.setArrayFormula(RangeRef{0, 5, 2, 6, 2}, u"A1:A2*10").ok());
    QVERIFY(b.defineName(QStringLiteral("Rate"), u"Data!$A$1").ok());
    b.setNumber(1, 0, 0, 40);
    b.setText(1, 1, 1, QStringLiteral("second sheet"));

    CellStyle bold;
    bold.fontName = QStringLiteral("Times New Roman");
    bold.fontTwips = 240;
    bold.bold = true;
    bold.fontColour = 3;
    bold.hAlign = 3;
    bold.vAlign = 1;
    bold.wrap = true;
    b.setCellStyle(0, 0, 0, bold);
    CellStyle money;
    money.numberFormat = QStringLiteral("#,##0.00");
    money.italic = true;
    money.underline = true;
    money.strikeout = true;
    money.fillPattern = 1;
    money.fillFg = 6;
    money.fillBg = 9;
    money.border[0] = 1; money.border[1] = 2; money.border[2] = 6; money.border[3] = 5;
    money.borderColour[0] = 4; money.borderColour[3] = 10;
    money.orientation = 2;
    money.locked = false;
    b.setCellStyle(0, 2, 0, money);
    CellStyle percent;
    percent.numberFormat = QStringLiteral("0.00%");
    percent.hAlign = 4;
    percent.hidden = true;
    b.setCellStyle(0, 0, 2, percent);
    CellStyle date;
    date.numberFormat = QStringLiteral("yyyy-mm-dd");
    b.setCellStyle(0, 9, 3, date); // a formatted empty cell
    b.setColTwips(0, 1, 2000);
    b.setColTwips(0, 2, 1500);
    b.setRowTwips(0, 2, 600);
    b.sheet(0).hiddenRows.insert(7);
    b.sheet(0).hiddenCols.insert(5);
    b.recalcAll();
}

QString cellName(int r, int c) { return QChar(u'A' + c) + QString::number(r + 1); }
}

class XlsFileTest : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void whatAVersionCannotHoldIsReported_data();
    void whatAVersionCannotHoldIsReported();
    void windowReadsTheVersionItFinds_data();
    void windowReadsTheVersionItFinds();
    void failedReadLeavesTheBook();

private:
    QTemporaryDir dir;
};

void XlsFileTest::roundTrip_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QStringList>("asValues"); // cells whose formulas the version cannot hold
    QTest::addColumn<QStringList>("notices");
    QTest::newRow("Excel 97-2003") << 8 << QStringList() << QStringList();
    QTest::newRow("Excel 5.0") << 5 << QStringList()
                               << QStringList{QStringLiteral("Texts longer than 255 characters or with characters outside Windows-1252 were shortened or changed.")};
    QTest::newRow("Excel 4.0") << 4 << QStringList{QStringLiteral("C5")}
                               << QStringList{QStringLiteral("An Excel 4.0 worksheet holds one sheet: only \"Data\" was saved."),
                                              QStringLiteral("1 formulas cannot be held by this file type and were saved as their values."),
                                              QStringLiteral("Texts longer than 255 characters or with characters outside Windows-1252 were shortened or changed.")};
}

void XlsFileTest::roundTrip()
{
    QFETCH(int, version);
    QFETCH(QStringList, asValues);
    QFETCH(QStringList, notices);
    Workbook a;
    fill(a);
    const QString path = dir.filePath(QStringLiteral("round%1.xls").arg(version));
    const WriteOutcome w = writeXlsFile(a, 0, path, Version(version));
    QVERIFY2(w.ok(), qPrintable(w.error));
    // The notice holds one sentence per line, each kind reported once; SkipEmptyParts turns an
    // empty notice into an empty list, which is what the Excel 97-2003 row expects.
    QCOMPARE(w.notice.split(u'\n', Qt::SkipEmptyParts), notices);

    Workbook b;
    int active = -1;
    Version found;
    // `found` is filled from the file itself and must match the version written, which shows the
    // reader tells the three versions apart.
    const ReadOutcome r = readXlsFile(b, path, active, found);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(int(found), version);
    QCOMPARE(active, 0);
    QCOMPARE(r.dropped, QStringList());
    // Excel 4.0 keeps only the first sheet, so "Second" is expected on every other version alone.
    const int sheets = version == 4 ? 1 : 2;
    QCOMPARE(b.sheetCount(), sheets);
    for (int s = 0; s < sheets; ++s) {
        // An Excel 4.0 worksheet takes its name from its file.
        QCOMPARE(b.sheetName(s), version == 4 ? QStringLiteral("round4") : a.sheetName(s));
        // Rows 0 to 10 and columns 0 to 6 cover every filled cell, including the formatted empty
        // D10 and the array C6:C7.
        for (int r = 0; r <= 10; ++r)
            for (int c = 0; c <= 6; ++c) {
                // Used to name the failing cell in QVERIFY2 messages.
                const QString where = b.sheetName(s) + u'!' + cellName(r, c);
                // Only sheet 0 has such a cell: in Excel 4.0 C5 refers to "Second", which was not
                // saved, so only its shown value can survive and its entry text is not compared.
                if (asValues.contains(cellName(r, c)) && s == 0) {
                    QVERIFY2(!b.isFormula(s, r, c), qPrintable(where));
                    QCOMPARE(b.displayText(s, r, c), a.displayText(s, r, c));
                    continue;
                }
                QString expected = a.entryText(s, r, c);
                // Below version 8, texts are cut to 255 characters, so the 300-character B4 reads
                // back as its first 255 x's; shorter entries must come back unchanged.
                if (version < 8 && expected.size() > 255) expected.truncate(255);
                QCOMPARE(b.entryText(s, r, c), expected);
                // The shown text of B4 is cut the same way; every other cell must show what the
                // original shows.
                QCOMPARE(b.displayText(s, r, c), version < 8 && a.displayText(s, r, c).size() > 255 ? expected : a.displayText(s, r, c));
                // Every style field set in fill must survive, including on cells with no value
                // such as D10.
                QVERIFY2(b.cellStyle(s, r, c) == a.cellStyle(s, r, c), qPrintable(where));
            }
    }
    // The array formula keeps its braces and its shared entry across both cells it covers.
    QCOMPARE(b.formulaText(0, 5, 2), QStringLiteral("{=A1:A2*10}"));
    // C7 is the array's second cell: A2 times 10, -7 × 10 = -70, so the array's value per cell
    // survives, not only its text.
    QCOMPARE(b.cellValue(0, 6, 2).number, -70.0);
    QCOMPARE(b.sheet(0).colTwips, a.sheet(0).colTwips);
    QCOMPARE(b.sheet(0).rowTwips, a.sheet(0).rowTwips);
    QCOMPARE(b.sheet(0).hiddenRows, a.sheet(0).hiddenRows);
    QCOMPARE(b.sheet(0).hiddenCols, a.sheet(0).hiddenCols);
    QCOMPARE(b.paletteColour(9), qRgb(10, 20, 30));
    QVERIFY(b.findName(u"Rate"));
    // Second!A1 is 40 and Rate names Data!$A$1, 2.5, so C5 is 42.5, whether kept as a formula or,
    // in Excel 4.0, as its value.
    QCOMPARE(b.cellValue(0, 4, 2).number, 42.5);
}

void XlsFileTest::whatAVersionCannotHoldIsReported_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("readBack");
    // 1/0 gives an error, so IFERROR yields 5; the function cannot be written, so the cell comes
    // back as the value 5 and not as a formula.
    QTest::newRow("function newer than the format") << 8 << "=IFERROR(1/0,5)" << 0
                                                   << "1 formulas cannot be held by this file type and were saved as their values." << "5";
    // Row 70000 is past the version's last row, so the cell is dropped and reads back empty.
    QTest::newRow("row past Excel 97-2003") << 8 << "1" << 70000 << "Cells beyond row 65536 or column IV were not saved." << "";
    QTest::newRow("row past Excel 5.0") << 5 << "1" << 20000 << "Cells beyond row 16384 or column IV were not saved." << "";
    // Each of the two characters has no Windows-1252 form and comes back as one question mark.
    QTest::newRow("text outside Windows-1252") << 5 << QString::fromUtf8("中文") << 0
                                              << "Texts longer than 255 characters or with characters outside Windows-1252 were shortened or changed." << "??";
}

void XlsFileTest::whatAVersionCannotHoldIsReported()
{
    QFETCH(int, version);
    QFETCH(QString, entry);
    QFETCH(int, row);
    QFETCH(QString, notice);
    QFETCH(QString, readBack);
    Workbook a;
    // `row` is 0-based here, so 70000 is the 70001st row.
    QVERIFY(a.setEntry(0, row, 0, entry).ok());
    a.recalcAll();
    // All rows share one file, each overwriting the last.
    const QString path = dir.filePath(QStringLiteral("lossy.xls"));
    const WriteOutcome w = writeXlsFile(a, 0, path, Version(version));
    QVERIFY(w.ok());
    QCOMPARE(w.notice, notice);
    Workbook b;
    int active;
    Version found;
    QVERIFY(readXlsFile(b, path, active, found).ok());
    QCOMPARE(b.entryText(0, row, 0), readBack);
}

void XlsFileTest::windowReadsTheVersionItFinds_data()
{
    QTest::addColumn<int>("saved");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("reported");
    // `chosen` is the type the caller asked for; the reader must report the type the file holds
    // instead.
    QTest::newRow("Excel 4.0 opened as Excel 5.0") << int(WorkbookFiles::Excel40) << int(WorkbookFiles::Excel50) << int(WorkbookFiles::Excel40);
    QTest::newRow("Excel 5.0 opened as Excel 4.0") << int(WorkbookFiles::Excel50) << int(WorkbookFiles::Excel40) << int(WorkbookFiles::Excel50);
    // Saving again keeps the version, so a 97-2003 workbook never loses its Unicode texts.
    QTest::newRow("Excel 97-2003") << int(WorkbookFiles::Excel97) << int(WorkbookFiles::Excel50) << int(WorkbookFiles::Excel97);
}

void XlsFileTest::windowReadsTheVersionItFinds()
{
    QFETCH(int, saved);
    QFETCH(int, chosen);
    QFETCH(int, reported);
    GridBook g;
    // GridBook coordinates are 1-based, so this is A1.
    g.setCellEntryAt(1, 1, QStringLiteral("=1+2"));
    const QString path = dir.filePath(QStringLiteral("window.xls"));
    QVERIFY(WorkbookIO::write(g, path, saved).ok);
    // A successful write leaves the book unmodified.
    QVERIFY(!g.Modified());
    GridBook h;
    const WorkbookIO::Outcome r = WorkbookIO::read(h, path, chosen);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.fileType, reported);
    QCOMPARE(h.CellEntryAt(1, 1), QStringLiteral("=1+2"));
    // The formula is computed on reading, giving 1+2 = 3 as its shown text.
    QCOMPARE(h.CellTextAt(1, 1), QStringLiteral("3"));
}

void XlsFileTest::failedReadLeavesTheBook()
{
    const QString path = dir.filePath(QStringLiteral("cut.xls"));
    GridBook g;
    g.setCellEntryAt(1, 1, QStringLiteral("x"));
    QVERIFY(WorkbookIO::write(g, path, WorkbookFiles::Excel97).ok);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Cutting the file to 1536 bytes leaves a start that looks like a workbook but ends too soon,
    // which must give a "damaged" error.
    f.resize(1536);
    f.close();
    GridBook h;
    h.setCellEntryAt(2, 2, QStringLiteral("kept"));
    const WorkbookIO::Outcome r = WorkbookIO::read(h, path, WorkbookFiles::Excel50);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(QLatin1String("damaged")), qPrintable(r.error));
    // A failed read leaves the target book's earlier content in place.
    QCOMPARE(h.CellEntryAt(2, 2), QStringLiteral("kept"));
}

QTEST_GUILESS_MAIN(XlsFileTest)
#include "XlsFileTest.moc"
