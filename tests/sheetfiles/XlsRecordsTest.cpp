// The Excel binary formats at record level: the compound file around them,
// cells and formulas as Excel and other programs write their records, and
// files that are damaged or hostile, which are refused with a message.
#include "BiffFormula.h"
#include "BiffReader.h"
#include "BiffRecords.h"
#include "CompoundFile.h"
#include "FormulaParser.h"
#include "Workbook.h"

#include <QTest>
#include <QtEndian>

using namespace orvane::engine;
using namespace orvane::sheetfiles::biff;

using Entries = QList<QStringList>;

namespace {
// Builds Excel record streams and compound files byte by byte and feeds them to the readers and
// the formula codecs. The helpers in the unnamed namespace pack little-endian fields into records,
// wrap them in a one-sheet workbook whose BOUNDSHEET offset points at the sheet's BOF, and flatten
// the first sheet back into rows of entry text. Each data function lists inputs with the expected
// text, or with part of the expected error or notice. Its paired test runs the reader or codec
// once per row. Formula rows must also survive an encode followed by a decode.
QByteArray record(quint16 id, const QByteArray &body)
{
    QByteArray out;
    appendRecord(out, id, body);
    return out;
}
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }
// Every field here is written little-endian, the byte order BIFF and the compound file use for
// their integers.
QByteArray le16(quint16 v) { QByteArray b(2, '\0'); qToLittleEndian(v, b.data()); return b; }
QByteArray le32(quint32 v) { QByteArray b(4, '\0'); qToLittleEndian(v, b.data()); return b; }
// The double's bits are copied into an integer first, so the byte swap moves the IEEE pattern
// rather than a converted value.
QByteArray f64(double d) { QByteArray b(8, '\0'); quint64 bits; std::memcpy(&bits, &d, 8); qToLittleEndian(bits, b.data()); return b; }
// Row, column and format index: the six-byte header that the cell records in these tests begin
// with.
QByteArray cell(int row, int col, int xf = 0) { return le16(quint16(row)) + le16(quint16(col)) + le16(quint16(xf)); }

// A one-sheet workbook stream of Excel 97-2003 (or 5.0) around the given records.
QByteArray book(const QByteArray &globals, const QByteArray &sheet, bool biff8 = true)
{
    // In BIFF, the version word read little-endian is 0x0600 for BIFF8 or 0x0500 for BIFF5. It is
    // followed by the substream type (0x0005 for globals, 0x0010 for a worksheet) and zero
    // padding, giving a 16-byte or 8-byte body.
    const QByteArray bofGlobals = record(rec::Bof, (biff8 ? hex("0006") : hex("0005")) + hex("0500") + QByteArray(biff8 ? 12 : 4, '\0'));
    const QByteArray bofSheet = record(rec::Bof, (biff8 ? hex("0006") : hex("0005")) + hex("1000") + QByteArray(biff8 ? 12 : 4, '\0'));
    // A BIFF8 sheet name starts with a character count and a one-byte-per-character flag, which
    // are the two bytes kept by left(2). A BIFF5 name has only the count.
    const QByteArray name = biff8 ? hex("060053686565743100") .left(2) + QByteArray("Sheet1") : hex("06") + QByteArray("Sheet1");
    QByteArray head = bofGlobals + globals;
    // The BOUNDSHEET record's own size is a 4-byte record header, a 4-byte offset, 2 bytes of
    // flags, then the name. For BIFF8 that is 4+6+8 = 18.
    const int boundSize = 4 + 6 + name.size();
    // The offset also skips the empty EOF record, which is only its 4-byte header, so it lands on
    // the sheet's BOF. With no globals in BIFF8 it is 20+18+4 = 42.
    const quint32 offset = quint32(head.size() + boundSize + 4);
    head += record(rec::BoundSheet, le32(offset) + hex("0000") + name) + record(rec::Eof, {});
    return head + bofSheet + sheet + record(rec::Eof, {});
}

QByteArray biff4(const QByteArray &records)
{
    // An Excel 4.0 worksheet has no globals substream, so its BOF, the records and the EOF make up
    // the whole stream.
    return record(rec::Bof4, hex("000010000000")) + records + record(rec::Eof, {});
}

Entries entries(const Workbook &b)
{
    Entries rows;
    const SheetCells &cells = b.sheet(0).cells;
    // Rows run up to the sheet's last row, and each row up to its own last used column. An empty
    // row therefore comes out as an empty list, like row 0 in the MULRK case.
    for (int r = 0; r <= cells.lastRow(); ++r) {
        QStringList row;
        // entryText gives the text the user would edit, so formula cells appear with their leading
        // '='.
        for (int c = 0; c <= cells.lastUsedColumnOfRow(r); ++c) row << b.entryText(0, r, c);
        rows << row;
    }
    return rows;
}
}

class XlsRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void compoundRoundTrip_data();
    void compoundRoundTrip();
    void damagedCompoundFile_data();
    void damagedCompoundFile();
    void records_data();
    void records();
    void formulaTokens_data();
    void formulaTokens();
    void formulasThroughTokens_data();
    void formulasThroughTokens();
};

void XlsRecordsTest::compoundRoundTrip_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("one mini sector") << 64;
    // Rows fall on both sides of 4096 bytes. Below that size a stream lives in the mini stream's
    // 64-byte sectors; from it upward it uses whole 512-byte sectors.
    QTest::newRow("largest mini stream") << 4095;
    QTest::newRow("smallest sector stream") << 4096;
    // 8 MiB is 16384 sectors. At 128 entries per 512-byte table sector that needs 128 table
    // sectors, which is more than the header's 109 slots.
    QTest::newRow("many sectors") << 70001;
    // Past 109 allocation sectors the table's own list continues in DIFAT sectors.
    QTest::newRow("DIFAT sectors") << 8 * 1024 * 1024;
}

void XlsRecordsTest::compoundRoundTrip()
{
    QFETCH(int, size);
    QByteArray data(size, '\0');
    // The pattern shifts by one every 511 bytes, so sectors differ from one another, and a sector
    // read from the wrong place shows up in the comparison.
    for (int i = 0; i < size; ++i) data[i] = char((i * 7 + i / 511) & 0xFF);
    const QByteArray small("summary", 7);
    // A 7-byte stream sits beside the workbook, so both the mini-stream path and the sector path
    // end up in one file.
    const QByteArray file = writeCompoundFile({{QStringLiteral("\x05SummaryInformation"), small}, {QStringLiteral("Workbook"), data}});
    // The 512-byte header plus whole 512-byte sectors keeps the file size a multiple of 512, even
    // for an empty stream.
    QCOMPARE(file.size() % 512, 0);
    // The stream is asked for as "WORKBOOK" but comes back under its stored spelling, so name
    // lookup ignores case.
    const CompoundRead r = readCompoundStream(file, {QStringLiteral("WORKBOOK")});
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.name, QStringLiteral("Workbook"));
    QCOMPARE(r.data.size(), data.size());
    QVERIFY(r.data == data);
    const CompoundRead other = readCompoundStream(file, {QStringLiteral("\x05SummaryInformation")});
    QCOMPARE(other.data, small);
}

void XlsRecordsTest::damagedCompoundFile_data()
{
    // One 5000-byte stream: sectors 0-9, the directory in 10, the allocation table in 11.
    const QByteArray good = writeCompoundFile({{QStringLiteral("Workbook"), QByteArray(5000, 'x')}});
    // Sector n sits at file offset (n+1)*512, behind the header. That puts the table in sector 11
    // at 12*512 and the directory in sector 10 at 11*512.
    const qsizetype fat = 12 * 512, dir = 11 * 512;
    // Each row overwrites one 32-bit little-endian field in a copy of the good file.
    auto patched = [&](qsizetype at, quint32 v) {
        QByteArray f = good;
        qToLittleEndian<quint32>(v, f.data() + at);
        return f;
    };
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");
    // fat + 4*3 is the table entry for sector 3. Writing 0 sends the chain back to its start;
    // writing 5000 names a sector the 13-sector file lacks.
    QTest::newRow("chain loops back") << patched(fat + 4 * 3, 0) << "loops";
    QTest::newRow("chain leaves the file") << patched(fat + 4 * 3, 5000) << "outside";
    // In the compound file format's 128-byte directory entries, offset 68 is the left sibling and
    // offset 120 the stream size. These rows patch entry 1, the workbook stream, pointing its
    // sibling at itself.
    QTest::newRow("directory names itself") << patched(dir + 128 + 68, 1) << "directory";
    // Header offsets 48, 44 and 76 hold the first directory sector, the count of table sectors,
    // and the first of the 109 table-sector slots.
    QTest::newRow("directory outside the file") << patched(48, 900) << "outside";
    QTest::newRow("stream larger than the file") << patched(dir + 128 + 120, 0x7FFFFFF0) << "larger than the file";
    QTest::newRow("allocation table larger than the file") << patched(44, 0x10000) << "larger than the file";
    QTest::newRow("allocation sector outside") << patched(76, 4000) << "outside";
    // 3000 bytes keep the header but cut the chain short. 512 bytes keep only the header, whose
    // table-sector count then cannot fit.
    QTest::newRow("cut short") << good.left(3000) << "outside";
    QTest::newRow("not a compound file") << QByteArray(600, 'a') << "not an OLE2";
    QTest::newRow("header only") << good.left(512) << "larger than the file";
}

void XlsRecordsTest::damagedCompoundFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    const CompoundRead r = readCompoundStream(file, {QStringLiteral("Workbook")});
    QVERIFY(!r.ok());
    QVERIFY2(r.error.contains(error), qPrintable(r.error));
    // The same damaged bytes must also be refused by the workbook reader, here given a book that
    // already holds a value.
    Workbook b;
    b.setNumber(0, 0, 0, 1);
    QVERIFY(!readBiffWorkbook(file, b).ok());
}

void XlsRecordsTest::records_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<Entries>("expected");
    QTest::addColumn<QString>("problem"); // part of the error, or of the notice when the file opens

    const QByteArray rkFloat = le32(0x3FF80000);              // 1.5 in the high half of a double
    const QByteArray rkHundredths = le32((123u << 2) | 3);      // 1.23
    // The low two bits of an RK value are flags: 2 marks a 30-bit integer and 1 divides by 100. So
    // (5<<2)|2 reads 5, and (123<<2)|3 reads 123/100 = 1.23.
    QTest::newRow("numbers: RK forms and NUMBER")
        << book({}, record(rec::Rk, cell(0, 0) + le32((5u << 2) | 2)) + record(rec::Rk, cell(0, 1) + rkHundredths)
                        + record(rec::Rk, cell(0, 2) + rkFloat) + record(rec::Number, cell(0, 3) + f64(-2.5e-7)))
        << Entries{{"5", "1.23", "1.5", "-2.5E-07"}} << QString();
    // MULRK gives the row, the first column, a format-and-RK pair per cell, then the last column.
    // Row 1 from column B to C therefore reads as {"", "7", "8"}, and row 0 stays empty.
    QTest::newRow("MULRK across a row")
        << book({}, record(rec::MulRk, hex("01000100") + hex("0000") + le32((7u << 2) | 2) + hex("0000") + le32((8u << 2) | 2) + hex("0200")))
        << Entries{{}, {"", "7", "8"}} << QString();
    // "abc" in one byte a character, then after the seam "déf" in two.
    const QByteArray sst = record(rec::Sst, le32(1) + le32(1) + le16(6) + hex("00") + "abc")
                           + record(rec::Continue, hex("01") + QByteArray("d\0\xE9\0f\0", 6));
    // The SST's count of six characters covers both records, so the reader has to carry the string
    // across the CONTINUE and obey its new flag byte.
    QTest::newRow("shared text changes width at a CONTINUE")
        << book(sst, record(rec::LabelSst, cell(0, 0) + le32(0))) << Entries{{QString::fromUtf8("abcdéf")}} << QString();
    // Excel 5.0 labels are single-byte text in the CODEPAGE record's encoding; in Windows-1252,
    // byte 0x80 is the euro sign.
    QTest::newRow("byte string in Windows-1252 (Excel 5.0)")
        << book(record(rec::CodePage, le16(1252)), record(rec::Label, cell(0, 0) + le16(4) + "\x80uro"), false)
        << Entries{{QString::fromUtf8("€uro")}} << QString();
    // The value byte comes first and the error flag second. So 01,00 is TRUE, and 07,01 is error
    // code 7, #DIV/0!.
    QTest::newRow("logical and error")
        << book({}, record(rec::BoolErr, cell(0, 0) + hex("0100")) + record(rec::BoolErr, cell(0, 1) + hex("0701")))
        << Entries{{"TRUE", "#DIV/0!"}} << QString();
    // =A1&"x" with its text result in the STRING record after it.
    const QByteArray concat = hex("44000000c0") + hex("170100") + "x" + hex("08");
    // A result field ending in 0xFFFF marks a non-numeric result, whose cached text "ax" arrives
    // in the STRING record. The cell itself still shows its formula.
    QTest::newRow("formula with a text result")
        << book({}, record(rec::Label, cell(0, 0) + le16(1) + hex("00") + "a")
                        + record(rec::Formula, cell(1, 0) + hex("000000000000ffff") + hex("0000") + le32(0) + le16(quint16(concat.size())) + concat)
                        + record(rec::String, le16(2) + hex("00") + "ax"))
        << Entries{{"a"}, {"=A1&\"x\""}} << QString();
    // B2 and B3 share =B(row-1)*2 through one SHRFMLA.
    const QByteArray shared = hex("4cffff00c0") + hex("1e0200") + hex("05");
    const QByteArray exp = le16(5) + hex("01") + le16(1) + le16(1);
    // Both FORMULA records set flag 0x0008 and hold only an EXP token pointing at B2. The SHRFMLA
    // covering B2:B3 supplies the tokens, read relative to each cell, which yields =B1*2 and
    // =B2*2.
    QTest::newRow("shared formula")
        << book({}, record(rec::Number, cell(0, 1) + f64(4))
                        + record(rec::Formula, cell(1, 1) + f64(8) + hex("0800") + le32(0) + exp)
                        + record(rec::ShrFmla, hex("0100020001010002") + le16(quint16(shared.size())) + shared)
                        + record(rec::Formula, cell(2, 1) + f64(16) + hex("0800") + le32(0) + exp))
        << Entries{{"", "4"}, {"", "=B1*2"}, {"", "=B2*2"}} << QString();
    // The engine has no merged cells: their values stay, and the user is told.
    QTest::newRow("merged cells")
        << book({}, record(rec::Number, cell(0, 0) + f64(1)) + record(rec::MergedCells, le16(1) + hex("0000010000000100")))
        << Entries{{"1"}} << "Merged cells were opened as separate cells.";
    // Token 0xFF cannot be read. The cell keeps its cached 42 and the file still opens, with a
    // counted notice.
    QTest::newRow("unknown token keeps the last value")
        << book({}, record(rec::Formula, cell(0, 0) + f64(42) + hex("0000") + le32(0) + le16(1) + hex("ff")))
        << Entries{{"42"}} << "1 formulas could not be read";
    // The SST holds one string, so only index 0 exists and index 1 fails the whole read.
    QTest::newRow("shared text index past the end")
        << book(record(rec::Sst, le32(1) + le32(1) + le16(1) + hex("00") + "a"), record(rec::LabelSst, cell(0, 0) + le32(1)))
        << Entries{} << "shared text that does not exist";
    // The final EOF is 4 bytes, and the NUMBER record before it is 4+14 = 18, so size-4-18+2 is
    // the NUMBER's length field. 0x4000 claims more bytes than remain.
    QByteArray lying = book({}, record(rec::Number, cell(0, 0) + f64(1)));
    qToLittleEndian<quint16>(0x4000, lying.data() + lying.size() - 4 - 18 + 2);
    QTest::newRow("record length past the end") << lying << Entries{} << "truncated";
    // The body holds only the 6-byte cell header and lacks the 8-byte value.
    QTest::newRow("record shorter than its fields") << book({}, record(rec::Number, cell(0, 0))) << Entries{} << "shorter";
    // These streams are globals with no sheet substream. The BOUNDSHEET offset either passes the
    // end or points back to 0, into the globals.
    QTest::newRow("sheet offset past the end")
        << record(rec::Bof, hex("000605000000")) + record(rec::BoundSheet, le32(99999) + hex("0000") + hex("010041")) + record(rec::Eof, {})
        << Entries{} << "damaged";
    QTest::newRow("sheet offset back into the globals")
        << record(rec::Bof, hex("000605000000")) + record(rec::BoundSheet, le32(0) + hex("0000") + hex("010041")) + record(rec::Eof, {})
        << Entries{} << "damaged";
    // The tokens are 9001 bytes: a number followed by 8998 one-byte tokens. Their text would pass
    // Excel's limit, so the cell keeps its cached 1.
    QTest::newRow("formula text past Excel's limit")
        << book({}, record(rec::Formula, cell(0, 0) + f64(1) + hex("0000") + le32(0) + le16(9001) + hex("1e0100") + QByteArray(8998, '\x15')))
        << Entries{{"1"}} << "1 formulas could not be read";
    // FORMULA4 has no 4-byte field before the token length, unlike the BIFF8 FORMULA records
    // above.
    QTest::newRow("Excel 4.0 worksheet with a formula")
        << biff4(record(rec::Number, cell(0, 0) + f64(2))
                 + record(rec::Formula4, cell(1, 0) + f64(6) + hex("0000") + le16(8) + hex("4400c000") + hex("1e0300") + hex("05")))
        << Entries{{"2"}, {"=A1*3"}} << QString();
    QTest::newRow("Excel 2.1 is refused") << record(rec::Bof2, hex("00001000")) << Entries{} << "Excel 2.x";
    QTest::newRow("password-protected") << book(record(rec::FilePass, hex("0000")), {}) << Entries{} << "password";
    QTest::newRow("no BOF") << record(rec::Number, cell(0, 0) + f64(1)) << Entries{} << "not an Excel workbook";
}

void XlsRecordsTest::records()
{
    QFETCH(QByteArray, stream);
    QFETCH(Entries, expected);
    QFETCH(QString, problem);
    Workbook b;
    const BiffRead r = readBiffWorkbook(stream, b);
    // An empty expected list marks a stream that must be refused. Nothing partial may remain, so
    // the book still has its one sheet and no cells.
    if (expected.isEmpty()) {
        QVERIFY(!r.ok());
        QVERIFY2(r.error.contains(problem), qPrintable(r.error));
        QCOMPARE(b.sheetCount(), 1);
        QCOMPARE(b.cellCount(), std::size_t(0));
        return;
    }
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(entries(b), expected);
    // When the file opens, an empty problem requires no notices at all; otherwise the joined
    // notices must contain the text.
    if (problem.isEmpty()) QCOMPARE(r.notices, QStringList());
    else QVERIFY2(r.notices.join(u' ').contains(problem), qPrintable(r.notices.join(u' ')));
}

void XlsRecordsTest::formulaTokens_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QByteArray>("tokens");
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QString>("text");
    // Token streams of other writers often leave out the parenthesis token.
    QTest::newRow("(1+2)*3 without a parenthesis token") << 8 << hex("1e01001e0200031e030005") << QByteArray() << "(1+2)*3";
    // Parentheses are written only where precedence needs them: none for 1+2*3, but they are kept
    // on the right-hand side of a minus.
    QTest::newRow("1+2*3") << 8 << hex("1e01001e02001e03000503") << QByteArray() << "1+2*3";
    QTest::newRow("2-(3-4)") << 8 << hex("1e02001e03001e04000404") << QByteArray() << "2-(3-4)";
    // Unary minus binds tighter than ^ in Excel, so -2^2 means (-2)^2, and -(2^2) has to keep its
    // parentheses.
    QTest::newRow("-(2^2) and -2^2") << 8 << hex("1e02001e020007131e0200131e02000703") << QByteArray() << "-(2^2)+-2^2";
    QTest::newRow("parenthesis token kept") << 8 << hex("1e01001e02000315") << QByteArray() << "(1+2)";
    QTest::newRow("SUM by the attribute token") << 8 << hex("250000010000c001c0") + hex("19100000") << QByteArray() << "SUM(A1:B2)";
    QTest::newRow("absolute parts") << 8 << hex("250000020000000040") << QByteArray() << "$A$1:A$3";
    QTest::newRow("whole column") << 8 << hex("250000ffff01c001c0") << QByteArray() << "B:B";
    QTest::newRow("fixed-argument function") << 8 << hex("1f0000000000000440" "1e0000" "411b00") << QByteArray() << "ROUND(2.5,0)";
    // A missing argument comes out as nothing between its commas.
    QTest::newRow("IF with a missing argument") << 8 << hex("1d01" "16" "1e0100" "42030100") << QByteArray() << "IF(TRUE,,1)";
    // A quote inside text is doubled in the formula.
    QTest::newRow("text with a quote") << 8 << hex("170300") + QByteArray("a\"b") << QByteArray() << "\"a\"\"b\"";
    QTest::newRow("error constant") << 8 << hex("1c07") << QByteArray() << "#DIV/0!";
    // The array constant's values live in extra, after the tokens, not in the token bytes
    // themselves.
    QTest::newRow("array constant") << 8 << hex("2000000000000000" "412000")
                                     << hex("010100") + hex("01") + QByteArray(8, '\0') + hex("02010000") + "a" + hex("0401") + QByteArray(7, '\0') + hex("102a") + QByteArray(7, '\0')
                                     << "LEN({0,\"a\";TRUE,#N/A})";
    // The identity externSheet maps index 1 to sheet 1, and a sheet name containing a space is
    // quoted.
    QTest::newRow("other sheet through EXTERNSHEET") << 8 << hex("3a0100010001c0") << QByteArray() << "'My Sheet'!B2";
    // The _xlfn. prefix of the add-in name is dropped from the text.
    QTest::newRow("add-in function by name") << 8 << hex("39000001000000" "1e0200" "4202ff00") << QByteArray() << "IFERROR(2)";
    // The version picks the older reference layout, so the same kind of token decodes differently
    // here.
    QTest::newRow("Excel 5.0 reference") << 5 << hex("440100" "02") << QByteArray() << "$C$2";
    QTest::newRow("Excel 5.0 area, relative") << 5 << hex("250000" "02c0" "0001") << QByteArray() << "$A$1:B3";
    QTest::newRow("Excel 5.0 text") << 5 << hex("1702") + QByteArray("hi") << QByteArray() << "\"hi\"";
}

void XlsRecordsTest::formulaTokens()
{
    QFETCH(int, version);
    QFETCH(QByteArray, tokens);
    QFETCH(QByteArray, extra);
    QFETCH(QString, text);
    FormulaNames names;
    names.version = Version(version);
    // Only index 1 has a sheet name or an add-in name; every other index gives empty text.
    names.sheetName = [](int i) { return i == 1 ? QStringLiteral("My Sheet") : QString(); };
    names.externSheet = [](int ixti, int &first, int &last) { first = last = ixti; return true; };
    names.externName = [](int, int index) { return index == 1 ? QStringLiteral("_xlfn.IFERROR") : QString(); };
    QString out;
    // The formula is decoded at A1, row 0 column 0, which is the base for relative references.
    QVERIFY(decodeFormula(tokens, extra, names, 0, 0, out));
    QCOMPARE(out, text);
}

void XlsRecordsTest::formulasThroughTokens_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("holds");
    // Each formula is tried in Excel 4.0, 5.0 and 97-2003 token forms.
    for (int v : {4, 5, 8}) {
        const QByteArray tag = QByteArray::number(v) + ": ";
        QTest::newRow(tag + "references") << v << "A1+B$2*$C3-$D$4" << true;
        QTest::newRow(tag + "functions") << v << "SUM(A1:B10)/COUNT(A1:A5)+ROUND(PI(),3)" << true;
        QTest::newRow(tag + "text and comparison") << v << "IF(A1>=0,\"pos\",\"neg\")&\"!\"" << true;
        QTest::newRow(tag + "unary and percent") << v << "-A1^2+(A1+1)%" << true;
        QTest::newRow(tag + "array constant") << v << "SUM({1,2;3,4})" << true;
        QTest::newRow(tag + "whole columns") << v << "SUM(B:C)" << true;
        // Excel 4.0 tokens cannot name another sheet or a defined name, so for version 4 these
        // rows must fail to encode.
        QTest::newRow(tag + "other sheet") << v << "Second!A1+1" << (v != 4);
        QTest::newRow(tag + "defined name") << v << "Rate*2" << (v != 4);
        // IFERROR is absent from all three formats, and row 70000 lies past 65536, beyond the rows
        // any of them can address.
        QTest::newRow(tag + "a function the format lacks") << v << "IFERROR(1/0,0)" << false;
        QTest::newRow(tag + "row past the format's last") << v << "A70000" << false;
    }
}

void XlsRecordsTest::formulasThroughTokens()
{
    QFETCH(int, version);
    QFETCH(QString, formula);
    QFETCH(bool, holds);
    Workbook b;
    // The sheet "Second" and the name Rate give the other-sheet and defined-name rows something to
    // refer to.
    b.insertSheet(1, QStringLiteral("Second"));
    QVERIFY(b.defineName(QStringLiteral("Rate"), u"Sheet1!$A$1").ok());
    // The formula sits at E5, row 4 column 4. The decoder is given the same base, so relative
    // references return as written.
    QVERIFY(b.setFormula(0, 4, 4, formula).ok());
    FormulaTarget target;
    target.version = Version(version);
    target.book = &b;
    // Rate gets name index 1 whatever its case, and any other name gets 0. definedName below maps
    // 1 back to "Rate".
    target.nameIndex = [](const QString &n) { return n.toUpper() == QLatin1String("RATE") ? 1 : 0; };
    target.externSheet = [](int sheet) { return sheet; };
    QByteArray tokens, extra;
    // The result must equal holds, so a format that lacks a feature has to refuse rather than
    // write tokens.
    QCOMPARE(encodeFormula(*b.formulaCode(0, 4, 4), target, tokens, extra), holds);
    if (!holds) return;
    FormulaNames names;
    names.version = Version(version);
    names.sheetName = [&](int i) { return i < b.sheetCount() ? b.sheetName(i) : QString(); };
    names.definedName = [](int i) { return i == 1 ? QStringLiteral("Rate") : QString(); };
    names.externSheet = [](int ixti, int &first, int &last) { first = last = ixti; return true; };
    QString text;
    QVERIFY(decodeFormula(tokens, extra, names, 4, 4, text));
    // The decoded text goes into F6 and the two formula texts are compared, so a lost reference
    // kind, name or quote shows up as a difference.
    QVERIFY(b.setFormula(0, 5, 5, text).ok());
    QCOMPARE(b.formulaText(0, 5, 5), b.formulaText(0, 4, 4));
}

QTEST_GUILESS_MAIN(XlsRecordsTest)
#include "XlsRecordsTest.moc"
