// .xlsx and .ods files: a workbook using every feature survives a round
// trip through each format; formulas are spelled as each format wants;
// hostile files (not zips, truncated, zip bombs, entity declarations,
// indexes past the end, cell floods) are refused with a message.
#include "CellAddress.h"
#include "FeatureWorkbook.h"
#include "FormulaParser.h"
#include "OdsReader.h"
#include "OdsWriter.h"
#include "OfficeFormula.h"
#include "XlsxReader.h"
#include "XlsxWriter.h"
#include "ZipArchive.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane::engine;
using namespace orvane::sheetfiles;

namespace {
using Part = QPair<QString, QByteArray>;
// Builds a zip archive in memory. Every entry is compressed except "mimetype", which the
// OpenDocument package format requires to be stored uncompressed.
QByteArray zipOf(const QList<Part> &parts)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    ZipWriter zip(buf);
    for (const Part &p : parts) zip.add(p.first, p.second, p.first != QLatin1String("mimetype"));
    zip.finish();
    return buf.data();
}

// The smallest package: the root relationships point at the workbook. The workbook lists a single
// sheet "S", and the workbook relationships point at sheet1.xml and sharedStrings.xml.
const QByteArray kRels = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
const QByteArray kWorkbook = R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)";
const QByteArray kWorkbookRels = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";

// The default shared-string table has one entry, "one", at index 0. Index 0 is the only valid
// shared-text reference, and any other index is past the end.
QByteArray xlsxWith(const QByteArray &sheetXml, const QByteArray &sst = "<sst><si><t>one</t></si></sst>",
                    const QByteArray &workbook = kWorkbook)
{
    return zipOf({{"_rels/.rels", kRels}, {"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", kWorkbookRels},
                  {"xl/sharedStrings.xml", sst}, {"xl/worksheets/sheet1.xml", sheetXml}});
}

// Wraps table XML in content.xml. The mimetype argument lets a test label the package as something
// other than a spreadsheet.
QByteArray odsWith(const QByteArray &body, const QByteArray &mimetype = "application/vnd.oasis.opendocument.spreadsheet")
{
    const QByteArray content = R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet>)"
                               + body + "</office:spreadsheet></office:body></office:document-content>";
    return zipOf({{"mimetype", mimetype}, {"content.xml", content}});
}

// Returns the entry text, what a user would see in the edit line, with a leading "=" for formulas.
QString written(const Workbook &b, int s, int r, int c) { return b.entryText(s, r, c); }
} // namespace

class OfficeFilesTest : public QObject {
    Q_OBJECT
private slots:
    void roundTripKeepsEveryFeature_data();
    void roundTripKeepsEveryFeature();
    void formulaSpelling_data();
    void formulaSpelling();
    void hostileFilesAreRefused_data();
    void hostileFilesAreRefused();
    void sharedFormulasAndCachedValues();
    void odsRepeatsAndSpans();

private:
    QTemporaryDir dir;
};

void OfficeFilesTest::roundTripKeepsEveryFeature_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("xlsx") << "book.xlsx";
    QTest::newRow("ods") << "book.ods";
}

// Writes the feature workbook in one format, reads it into a fresh workbook, and compares every
// cell inside the original's used range. Each cell is checked for entry text, display text and
// style, followed by the sheet layout and the defined names.
void OfficeFilesTest::roundTripKeepsEveryFeature()
{
    QFETCH(QString, name);
    const bool xlsx = name.endsWith(QLatin1String(".xlsx"));
    Workbook a;
    fillFeatureWorkbook(a);
    const QString path = dir.filePath(name);
    const WriteOutcome w = xlsx ? writeXlsxFile(a, 0, path) : writeOdsFile(a, 0, path);
    QVERIFY2(w.ok(), qPrintable(w.error));
    // An empty notice means the writer reported nothing it had to leave out.
    QCOMPARE(w.notice, QString());
    Workbook b;
    const ReadOutcome r = xlsx ? readXlsxFile(b, path) : readOdsFile(b, path);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.dropped.join(u'\n'), QString());

    QCOMPARE(b.sheetCount(), a.sheetCount());
    for (int s = 0; s < a.sheetCount(); ++s) {
        QCOMPARE(b.sheetName(s), a.sheetName(s));
        const SheetData &x = a.sheet(s), &y = b.sheet(s);
        // The loops run over the original's extent only, so extra cells beyond it in the copy are
        // not looked at.
        for (int row = 0; row <= x.cells.lastRow(); ++row) {
            for (int col = 0; col <= x.cells.lastCol(); ++col) {
                const QString where = QStringLiteral("sheet %1 %2").arg(s).arg(cellName(row, col));
                QVERIFY2(written(b, s, row, col) == written(a, s, row, col),
                         qPrintable(where + ": " + written(b, s, row, col) + " != " + written(a, s, row, col)));
                QVERIFY2(b.displayText(s, row, col) == a.displayText(s, row, col),
                         qPrintable(where + ": " + b.displayText(s, row, col) + " != " + a.displayText(s, row, col)));
                QVERIFY2(b.cellStyle(s, row, col) == a.cellStyle(s, row, col),
                         qPrintable(where + ": style " + b.cellStyle(s, row, col).numberFormat + " / " + a.cellStyle(s, row, col).numberFormat));
            }
        }
        QCOMPARE(y.colTwips.size(), x.colTwips.size());
        // Widths may differ by up to 2 twips after conversion to the format's own width unit. Row
        // heights and the hidden sets, by contrast, must match exactly.
        for (const auto &[c, t] : x.colTwips) QVERIFY2(std::abs(b.colTwips(s, c) - t) <= 2, qPrintable(QString::number(b.colTwips(s, c))));
        QCOMPARE(y.rowTwips, x.rowTwips);
        QCOMPARE(y.hiddenRows, x.hiddenRows);
        QCOMPARE(y.hiddenCols, x.hiddenCols);
        QCOMPARE(y.mergedCells.size(), x.mergedCells.size());
        for (std::size_t m = 0; m < x.mergedCells.size(); ++m) {
            QCOMPARE(y.mergedCells[m].r1, x.mergedCells[m].r1);
            QCOMPARE(y.mergedCells[m].c2, x.mergedCells[m].c2);
            QCOMPARE(y.mergedCells[m].r2, x.mergedCells[m].r2);
        }
    }
    QCOMPARE(b.names().size(), a.names().size());
    // The name's formula is compared as printed, so a difference in spelling inside the file does
    // not matter.
    QCOMPARE(printFormula(b.findName(u"Total")->code, b.syntaxFor(0)), printFormula(a.findName(u"Total")->code, a.syntaxFor(0)));
    QCOMPARE(b.cellValue(0, 5, 3).number, a.cellValue(0, 5, 3).number); // SUM over the name
}

void OfficeFilesTest::formulaSpelling_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("xlsx");
    QTest::addColumn<QString>("ods");
    // Each row has three spellings: the engine's, the one written into .xlsx, and the OpenFormula
    // one written into .ods. The .ods spelling puts references in brackets, uses ";" between
    // arguments and "|" between array rows, and writes TRUE as a function.
    QTest::newRow("range") << "SUM(A1:B2)" << "SUM(A1:B2)" << "of:=SUM([.A1:.B2])";
    QTest::newRow("other sheets") << "'My Sheet'!A1+Data!$B$3" << "'My Sheet'!A1+Data!$B$3" << "of:=[$'My Sheet'.A1]+[$Data.$B$3]";
    QTest::newRow("area on another sheet") << "SUM(Data!A1:B2)" << "SUM(Data!A1:B2)" << "of:=SUM([$Data.A1:.B2])";
    QTest::newRow("separators inside texts stay") << "IF(A1>0,\"a;b,c\",TRUE)" << "IF(A1>0,\"a;b,c\",TRUE)" << "of:=IF([.A1]>0;\"a;b,c\";TRUE())";
    QTest::newRow("newer function") << "STDEV.S(A1:A3)+IFS(A1,1)" << "_xlfn.STDEV.S(A1:A3)+_xlfn.IFS(A1,1)" << "of:=COM.MICROSOFT.STDEV.S([.A1:.A3])+COM.MICROSOFT.IFS([.A1];1)";
    QTest::newRow("older names in OpenFormula") << "NORMSDIST(1)+CEILING(A1,1)" << "NORMSDIST(1)+CEILING(A1,1)" << "of:=LEGACY.NORMSDIST(1)+COM.MICROSOFT.CEILING([.A1];1)";
    QTest::newRow("array constant") << "SUM({1,2;3,4})" << "SUM({1,2;3,4})" << "of:=SUM({1;2|3;4})";
    // In .ods a whole column becomes an explicit span of rows 1 through 1048576.
    QTest::newRow("whole column") << "SUM(B:B)" << "SUM(B:B)" << "of:=SUM([.B$1:.B$1048576])";
    QTest::newRow("operators") << "-A1^2&\"x\"<>\"y\"" << "-A1^2&\"x\"<>\"y\"" << "of:=-[.A1]^2&\"x\"<>\"y\"";
    QTest::newRow("error and percent") << "IFERROR(1/0,#N/A)+5%" << "IFERROR(1/0,#N/A)+5%" << "of:=IFERROR(1/0;#N/A)+5%";
}

// Formulas are parsed with the syntax of sheet 1, "My Sheet", so references to "Data" and "My
// Sheet" resolve. QTEST compares each produced spelling with the same-named data column.
void OfficeFilesTest::formulaSpelling()
{
    QFETCH(QString, engine);
    Workbook b;
    b.renameSheet(0, QStringLiteral("Data"));
    b.insertSheet(1, QStringLiteral("My Sheet"));
    const FormulaSyntax syntax = b.syntaxFor(1);
    const ParsedFormula parsed = parseFormula(engine, syntax);
    QVERIFY2(parsed.ok, qPrintable(parsed.error));
    QTEST(xlsxFormulaText(parsed.code, syntax), "xlsx");
    QTEST(odsFormulaText(parsed.code, syntax), "ods");
    // And back: each spelling reads as the same formula.
    QFETCH(QString, xlsx);
    QFETCH(QString, ods);
    QString fromOds;
    // formulaFromOds reports success through its return value and puts the engine spelling into
    // its second argument.
    QVERIFY(formulaFromOds(ods, fromOds));
    const QString expected = printFormula(parsed.code, syntax);
    QCOMPARE(printFormula(parseFormula(formulaFromXlsx(xlsx), syntax).code, syntax), expected);
    const ParsedFormula again = parseFormula(fromOds, syntax);
    QVERIFY2(again.ok, qPrintable(fromOds));
    // For the whole-column row, the .ods spelling reads back as an explicit row span rather than
    // "B:B". That row is only required to parse.
    if (!engine.contains(QLatin1String("B:B"))) QCOMPARE(printFormula(again.code, syntax), expected);
}

// The damaged and truncated rows start from a real .xlsx of the feature workbook, written into a
// buffer. The XML rows use small packages built with xlsxWith and odsWith.
void OfficeFilesTest::hostileFilesAreRefused_data()
{
    QTest::addColumn<bool>("xlsx");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    Workbook good;
    fillFeatureWorkbook(good);
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    QString notice;
    writeXlsx(good, 0, buf, notice);
    const QByteArray real = buf.data();
    const QString cell = "<worksheet><sheetData><row r=\"1\">%1</row></sheetData></worksheet>";

    QTest::newRow("not a zip") << true << QByteArray("PK but not really a zip file at all") << "The file is damaged: its zip container cannot be read.";
    QTest::newRow("plain text") << false << QByteArray("1,2,3") << "The file is not a zip archive.";
    QTest::newRow("truncated") << true << real.left(real.size() / 2) << "The file is damaged: its zip container cannot be read.";
    QByteArray flipped = real;
    // Flips the bits of one byte a third of the way into the archive. Only the start of the
    // message is fixed, since where the damage lands decides the rest.
    flipped[flipped.size() / 3] = char(flipped[flipped.size() / 3] ^ 0x55);
    QTest::newRow("damaged part") << true << flipped << "The file is damaged";
    // The sheet carries 4 << 20 = 4,194,304 spaces. That compresses to almost nothing but inflates
    // past the 2 << 20 = 2,097,152-byte budget set below.
    QTest::newRow("zip bomb") << true << xlsxWith(cell.arg(QString(4 << 20, u' ')).toUtf8())
                              << "The file inflates to more than Tabulon opens.";
    // The nested entities would expand to 3 × 8 × 10 characters. The reader refuses as soon as it
    // meets the document type declaration.
    QTest::newRow("entity expansion") << true
        << xlsxWith("<!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&b;&b;&b;</t></is></c></row></sheetData></worksheet>")
        << "The file is damaged: its XML declares a document type, which this format never does.";
    // Puts a document type with a system identifier in front of the root element of content.xml.
    QTest::newRow("external entity") << false
        << odsWith("</office:spreadsheet></office:body></office:document-content>").replace("<office:document-content", "<!DOCTYPE x SYSTEM \"file:///etc/passwd\"><office:document-content")
        << "The file is damaged";
    // Shared-text index 7, while the default table holds only index 0.
    QTest::newRow("shared text past the end") << true << xlsxWith(cell.arg("<c r=\"A1\" t=\"s\"><v>7</v></c>").toUtf8())
                                              << "The file is damaged: a cell refers to a shared text that does not exist.";
    // XFE is one column past XFD, the last of the 16384 columns.
    QTest::newRow("cell outside the sheet") << true << xlsxWith(cell.arg("<c r=\"XFE1\"><v>1</v></c>").toUtf8())
                                            << "The file is damaged: a cell has no valid address.";
    QTest::newRow("number that is none") << true << xlsxWith(cell.arg("<c r=\"A1\"><v>1x</v></c>").toUtf8())
                                         << "The file is damaged: a cell holds a number that cannot be read.";
    // The XML ends inside open elements; only the fixed prefix is checked, because the parser
    // supplies the rest.
    QTest::newRow("not well formed") << true << xlsxWith("<worksheet><sheetData>") << "The file is damaged: ";
    QTest::newRow("no workbook part") << true << zipOf({{"hello.txt", "hi"}}) << "The file is not an Excel workbook.";
    // 1,000,000 repeated rows × 16,384 repeated columns is about 16.4 billion cells, far over the
    // 1,000,000-cell limit set below.
    QTest::newRow("cell flood") << false
        << odsWith("<table:table table:name=\"S\"><table:table-row table:number-rows-repeated=\"1000000\"><table:table-cell table:number-columns-repeated=\"16384\" office:value-type=\"float\" office:value=\"1\"/></table:table-row></table:table>")
        << "The file holds more cells than Tabulon can open.";
    QByteArray deep;
    // 400 nested spans inside one paragraph.
    for (int i = 0; i < 400; ++i) deep += "<text:span>";
    QTest::newRow("deep nesting") << false << odsWith("<table:table><table:table-row><table:table-cell><text:p>" + deep + "</text:p></table:table-cell></table:table-row></table:table>")
                                  << "The file is damaged: its XML nests too deep.";
    QTest::newRow("not a spreadsheet") << false << odsWith("", "application/vnd.oasis.opendocument.text")
                                       << "The file is an OpenDocument file, but not a spreadsheet.";
}

void OfficeFilesTest::hostileFilesAreRefused()
{
    // Tight limits keep the bomb and flood rows cheap. Each row must fail with its message prefix
    // and leave the workbook as new: one sheet, no cells.
    QFETCH(bool, xlsx);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    OfficeReadLimits limits;
    limits.inflateBudget = 2 << 20;
    limits.maxCells = 1'000'000;
    Workbook b;
    const ReadOutcome r = xlsx ? readXlsxBytes(b, bytes, limits) : readOdsBytes(b, bytes, limits);
    QVERIFY(!r.ok());
    QVERIFY2(r.error.startsWith(error), qPrintable(r.error));
    QCOMPARE(b.sheetCount(), 1);
    QCOMPARE(b.cellCount(), std::size_t(0));
}

void OfficeFilesTest::sharedFormulasAndCachedValues()
{
    // Excel writes a formula filled down once and refers to it from the
    // other cells; a formula the engine cannot read keeps its last value.
    const QByteArray sheet = R"(<worksheet><sheetData>
<row r="1"><c r="A1"><v>1</v></c><c r="B1"><f t="shared" ref="B1:B3" si="0">A1*2</f><v>2</v></c></row>
<row r="2"><c r="A2"><v>2</v></c><c r="B2"><f t="shared" si="0"/><v>4</v></c></row>
<row r="3"><c r="A3"><v>3</v></c><c r="B3"><f t="shared" si="0"/><v>6</v></c><c r="C3" t="str"><f>[1]Other!A1</f><v>kept</v></c></row>
<row r="4"><c r="A4" t="inlineStr"><is><r><t>rich </t></r><r><t>text</t></r></is></c><c r="B4" t="s"><v>0</v></c><c r="C4" t="b"><v>1</v></c><c r="D4" t="e"><v>#REF!</v></c></row>
</sheetData></worksheet>)";
    Workbook b;
    const ReadOutcome r = readXlsxBytes(b, xlsxWith(sheet));
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.dropped, QStringList{QStringLiteral("1 formula(s) could not be read; their last calculated values were kept.")});
    // B3 refers to the shared formula "A1*2" anchored at B1. Two rows down it is shifted to A3*2,
    // with the value 6.
    QCOMPARE(b.entryText(0, 2, 1), QStringLiteral("=A3*2"));
    QCOMPARE(b.cellValue(0, 2, 1).number, 6.0);
    // C3's external reference cannot be parsed, so the cell keeps its cached text "kept". That is
    // the one formula counted in the dropped message.
    QCOMPARE(b.entryText(0, 2, 2), QStringLiteral("kept"));
    // The runs of the rich inline string are joined without separators.
    QCOMPARE(b.entryText(0, 3, 0), QStringLiteral("rich text"));
    // B4 is shared text index 0 of the default table.
    QCOMPARE(b.entryText(0, 3, 1), QStringLiteral("one"));
    QCOMPARE(b.displayText(0, 3, 2), QStringLiteral("TRUE"));
    QCOMPARE(b.displayText(0, 3, 3), QStringLiteral("#REF!"));
}

void OfficeFilesTest::odsRepeatsAndSpans()
{
    const QByteArray body = R"x(<table:table table:name="S">
<table:table-row table:number-rows-repeated="2"><table:table-cell table:number-columns-repeated="2" office:value-type="float" office:value="3"/><table:table-cell office:value-type="string"><text:p>a<text:s text:c="2"/>b</text:p><text:p>c</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell table:number-columns-spanned="2" table:number-rows-spanned="1" office:value-type="date" office:date-value="2024-02-29"/><table:covered-table-cell/><table:table-cell table:formula="of:=SUM([.A1:.B2])" office:value-type="float" office:value="12"/></table:table-row>
<table:table-row table:number-rows-repeated="1048570"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>
</table:table>)x";
    Workbook b;
    const ReadOutcome r = readOdsBytes(b, odsWith(body));
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(b.sheetName(0), QStringLiteral("S"));
    // The first row is repeated twice, and each copy holds two numbers and a text, giving 6 cells.
    // The next row holds the spanned date cell and the formula, 2 more: 8 cells. The covered cell
    // and the 1048570 repeated empty rows add none.
    QCOMPARE(b.cellCount(), std::size_t(8));
    QCOMPARE(b.cellValue(0, 1, 1).number, 3.0);
    // text:s with c="2" gives two spaces, and the second paragraph follows a line break.
    QCOMPARE(b.entryText(0, 1, 2), QStringLiteral("a  b\nc"));
    // A date value is stored as its serial day number.
    QCOMPARE(b.cellValue(0, 2, 0).number, 45351.0);
    QCOMPARE(b.entryText(0, 2, 2), QStringLiteral("=SUM(A1:B2)"));
    QCOMPARE(b.cellValue(0, 2, 2).number, 12.0);
    QCOMPARE(b.sheet(0).mergedCells.size(), std::size_t(1));
    // A span of two columns starting at column 0 ends at column 1.
    QCOMPARE(b.sheet(0).mergedCells[0].c2, 1);
}

QTEST_GUILESS_MAIN(OfficeFilesTest)
#include "OfficeFilesTest.moc"
