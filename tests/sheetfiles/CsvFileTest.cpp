// Comma-separated values: how lines and fields become cells, how cells
// become lines, quoting, line ends, encodings, what is dropped from files a
// sheet cannot hold, and saves that fail.
#include "AtomicFileWrite.h"
#include "CsvReader.h"
#include "CsvWriter.h"
#include "SheetDump.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane::engine;
using namespace orvane::sheetfiles;

// The slots are declared here and defined below; each _data slot feeds rows to the slot of the
// same name.
class CsvFileTest : public QObject {
    Q_OBJECT
private slots:
    void readsLines_data();
    void readsLines();
    void entriesAreTyped();
    void unclosedQuoteReadsOnAsPlainText();
    void wholeColumnFormulasStayCheap_data();
    void wholeColumnFormulasStayCheap();
    void dropsWhatTheSheetCannotHold_data();
    void dropsWhatTheSheetCannotHold();
    void moreColumnsThanTheEngineHolds();
    void moreRowsThanTheEngineHolds();
    void overlongLineIsCutNotLoaded();
    void refusesFilesItCannotRead_data();
    void refusesFilesItCannotRead();
    void writesLines_data();
    void writesLines();
    void roundTrip_data();
    void roundTrip();
    void failedSaveKeepsTheOldFile();
    void unwritablePathIsReported();

private:
    // One temporary folder is shared by every test in this object and is removed when the object
    // is destroyed.
    QTemporaryDir dir;
};

// Rows hold each row's entries from column A. Each expected row ends at its last non-empty cell,
// which is why a trailing comma adds nothing while empty leading fields still appear. Bytes that
// are not valid UTF-8 are read as Windows-1252, so \xE9 becomes é and \x80 becomes €.
void CsvFileTest::readsLines_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Rows>("rows");

    QTest::newRow("empty middle field") << QByteArray("a,,b\r\n") << Rows{{"a", "", "b"}};
    QTest::newRow("quote inside a field is a character") << QByteArray("5\" tall,x\r\n") << Rows{{"5\" tall", "x"}};
    QTest::newRow("no quotes: fields split at every comma") << QByteArray("a b, c ,d\r\n") << Rows{{"a b", " c ", "d"}};
    QTest::newRow("quoted comma") << QByteArray("\"a,b\",c\r\n") << Rows{{"a,b", "c"}};
    QTest::newRow("doubled quotes") << QByteArray("\"say \"\"hi\"\"\",x\r\n") << Rows{{"say \"hi\"", "x"}};
    QTest::newRow("quoted line break") << QByteArray("\"l1\r\nl2\",x\r\ny\r\n") << Rows{{"l1\r\nl2", "x"}, {"y"}};
    QTest::newRow("quoted LF only") << QByteArray("\"l1\nl2\"\n") << Rows{{"l1\nl2"}};
    QTest::newRow("text after the closing quote is kept") << QByteArray("\"ab\"cd,e\r\n") << Rows{{"abcd", "e"}};
    QTest::newRow("empty quoted field") << QByteArray("\"\",x\r\n") << Rows{{"", "x"}};
    QTest::newRow("quoted last field without line end") << QByteArray("a,\"b,c\"") << Rows{{"a", "b,c"}};
    QTest::newRow("LF line ends") << QByteArray("a\nb\n") << Rows{{"a"}, {"b"}};
    QTest::newRow("CR line ends") << QByteArray("a\rb\r") << Rows{{"a"}, {"b"}};
    QTest::newRow("mixed line ends") << QByteArray("a\r\nb\nc\rd") << Rows{{"a"}, {"b"}, {"c"}, {"d"}};
    QTest::newRow("CR CR is two lines") << QByteArray("a\r\rb") << Rows{{"a"}, {}, {"b"}};
    QTest::newRow("no line end at the end") << QByteArray("a,b") << Rows{{"a", "b"}};
    QTest::newRow("empty line keeps its row") << QByteArray("a\r\n\r\nb\r\n") << Rows{{"a"}, {}, {"b"}};
    QTest::newRow("trailing comma") << QByteArray("a,\r\nb\r\n") << Rows{{"a"}, {"b"}};
    QTest::newRow("ragged rows") << QByteArray("a\r\nb,c,d\r\n,,,e\r\nf,g") << Rows{{"a"}, {"b", "c", "d"}, {"", "", "", "e"}, {"f", "g"}};
    // The literal is split in two because otherwise "\xBFa" would be parsed as one hex escape that
    // swallows the 'a'.
    QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF" "a,\xC3\xBC\r\n") << Rows{{"a", u8"\u00fc"}};
    QTest::newRow("byte-order mark before a quote") << QByteArray("\xEF\xBB\xBF\"a,b\"\r\n") << Rows{{"a,b"}};
    QTest::newRow("Windows-1252 when not UTF-8") << QByteArray("caf\xE9,\x80\r\n") << Rows{{u8"caf\u00e9", u8"\u20ac"}};
    // The length 12 is given because the data contains NUL bytes, and building from a plain char
    // pointer would stop at the first one.
    QTest::newRow("UTF-16 with its mark") << QByteArray("\xFF\xFE" "a\0,\0\xFC\0\r\0\n\0", 12) << Rows{{"a", u8"\u00fc"}};
    QTest::newRow("empty file") << QByteArray() << Rows{};
    QTest::newRow("only a byte-order mark") << QByteArray("\xEF\xBB\xBF") << Rows{};
}

void CsvFileTest::readsLines()
{
    QFETCH(QByteArray, file);
    QFETCH(Rows, rows);
    GridBook g;
    // Every row must read without error and without a single message about dropped content.
    const ReadOutcome r = readCsvBytes(g, file);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.dropped, QStringList());
    QCOMPARE(sheetEntries(g), rows);
}

void CsvFileTest::entriesAreTyped()
{
    GridBook g;
    // A leading apostrophe keeps "007" as text, and its shown text drops the apostrophe.
    QVERIFY(readCsvBytes(g, "1.5,=A1*2,TRUE,'007,text\r\n").ok());
    QCOMPARE(g.CellKindAt(1, 1), 1);
    QCOMPARE(g.CellNumberAt(1, 2), 3.0); // the formula is worked out once everything is in
    QCOMPARE(g.CellKindAt(1, 3), 3);
    QCOMPARE(g.CellTextAt(1, 4), QStringLiteral("007"));
    QCOMPARE(g.CellKindAt(1, 5), 2);
}

void CsvFileTest::wholeColumnFormulasStayCheap_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("column plus row") << "range-by-range.csv";
    QTest::newRow("twenty negated columns") << "whole-column-operators.csv";
}

void CsvFileTest::wholeColumnFormulasStayCheap()
{
    // Ranges meet the formula's row and column outside array contexts, so
    // these formulas read a cell or two instead of building whole columns.
    QFETCH(QString, file);
    GridBook g;
    // The path is built by joining the ORVANE_FIXTURES macro with the literal, naming files in its
    // hostile folder.
    QVERIFY(readCsvFile(g, QStringLiteral(ORVANE_FIXTURES "/hostile/") + file).ok());
    QCOMPARE(g.CellKindAt(1, 2), -1);
    QCOMPARE(g.CellNumberAt(1, 2), 0.0);
}

void CsvFileTest::unclosedQuoteReadsOnAsPlainText()
{
    // Without a closing quote the field would swallow the rest of the file.
    GridBook g;
    const ReadOutcome r = readCsvBytes(g, "x\r\na,\"b\r\nc,d\r\n\"\",e\r\n");
    QVERIFY(r.ok());
    QCOMPARE(sheetEntries(g), (Rows{{"x"}, {"a", "\"b"}, {"c", "d"}, {"\"\"", "e"}}));
    QCOMPARE(r.losses.unclosedQuoteLine, 2);
    QCOMPARE(r.dropped, QStringList{QStringLiteral("The quoted field that starts on line 2 is never closed; from "
                                                   "there on, quotes were read as ordinary characters.")});
}

void CsvFileTest::dropsWhatTheSheetCannotHold_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("dropped");

    // The quoted "c\r\nc" spans two physical lines but counts as one line of the file, so the
    // lines past row 2 are that record and d, which makes 2.
    QTest::newRow("rows") << QByteArray("a\r\nb\r\n\"c\r\nc\"\r\nd\r\n") << Rows{{"a"}, {"b"}}
                          << QStringList{"The file goes on past row 2, the last row of a sheet: 2 more lines were not opened."};
    QTest::newRow("one row") << QByteArray("a\nb\nc") << Rows{{"a"}, {"b"}}
                             << QStringList{"The file goes on past row 2, the last row of a sheet: 1 more line was not opened."};
    // Only "d" lies past column 3, so exactly one field is reported.
    QTest::newRow("columns") << QByteArray("a,b,c,d\r\ne,f,g\r\n") << Rows{{"a", "b", "c"}, {"e", "f", "g"}}
                             << QStringList{"Some lines have more fields than a sheet has columns: 1 field was after column 3 not opened."};
    // Lengths are counted after unquoting: ab""cdef reads as ab"cdef, seven characters, which is
    // cut to ab"c.
    QTest::newRow("long texts") << QByteArray("abcdef,\"ab\"\"cdef\",abc\r\n") << Rows{{"abcd", "ab\"c", "abc"}}
                                << QStringList{"2 texts were longer than 4 characters and were cut to that length."};
    // Five ü take ten bytes, but the limit counts characters, so four ü remain.
    QTest::newRow("long text in UTF-8") << QByteArray("\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC") << Rows{{u8"\u00fc\u00fc\u00fc\u00fc"}}
                                        << QStringList{"1 text was longer than 4 characters and was cut to that length."};
}

void CsvFileTest::dropsWhatTheSheetCannotHold()
{
    QFETCH(QByteArray, file);
    QFETCH(Rows, rows);
    QFETCH(QStringList, dropped);
    // Small limits let each drop rule be hit with a few bytes instead of a full-sized sheet.
    TextFileLimits small;
    small.maxRows = 2;
    small.maxColumns = 3;
    small.maxCellChars = 4;
    GridBook g;
    const ReadOutcome r = readCsvBytes(g, file, small);
    QVERIFY(r.ok());
    QCOMPARE(sheetEntries(g), rows);
    QCOMPARE(r.dropped, dropped);
}

void CsvFileTest::moreColumnsThanTheEngineHolds()
{
    QByteArray line;
    // Writes the fields 1 to kMaxCols + 2, each followed by a comma, and chop removes the last
    // comma, so two fields lie past the last column.
    for (int c = 1; c <= kMaxCols + 2; ++c) line += QByteArray::number(c) + ',';
    line.chop(1);
    GridBook g;
    const ReadOutcome r = readCsvBytes(g, line + "\r\nnext\r\n");
    QVERIFY(r.ok());
    QCOMPARE(g.LastUsedColumnOfRow(1), kMaxCols);
    QCOMPARE(g.CellNumberAt(1, kMaxCols), double(kMaxCols));
    QCOMPARE(g.CellTextAt(2, 1), QStringLiteral("next"));
    QCOMPARE(r.losses.fieldsPastLastColumn, 2);
    QCOMPARE(r.dropped.size(), 1);
    // The message writes the column number with a thousands separator.
    QVERIFY(r.dropped.first().contains(QStringLiteral("after column 16,384")));
}

void CsvFileTest::moreRowsThanTheEngineHolds()
{
    // kMaxRows - 1 line breaks make that many empty rows, so "last" lands on row kMaxRows, and the
    // two lines after it are the ones dropped.
    QByteArray file(kMaxRows - 1, '\n');
    file += "last\nbeyond\nbeyond,too\n";
    GridBook g;
    const ReadOutcome r = readCsvBytes(g, file);
    QVERIFY(r.ok());
    QCOMPARE(g.LastRow(), kMaxRows);
    QCOMPARE(g.CellTextAt(kMaxRows, 1), QStringLiteral("last"));
    QCOMPARE(r.losses.rowsPastLastRow, 2);
    QCOMPARE(r.dropped, QStringList{QStringLiteral(
                            "The file goes on past row 1,048,576, the last row of a sheet: 2 more lines were not opened.")});
}

void CsvFileTest::overlongLineIsCutNotLoaded()
{
    // A line far longer than any cell: the text is cut to what a cell holds,
    // the rest of the line still splits into fields.
    QByteArray file(64 << 20, 'x');
    file += ",y\r\n\"";
    file += QByteArray(8 << 20, 'z');
    file += "\",w\r\n";
    GridBook g;
    const ReadOutcome r = readCsvBytes(g, file);
    QVERIFY(r.ok());
    QCOMPARE(g.CellTextAt(1, 1).size(), 32767);
    QCOMPARE(g.CellTextAt(1, 2), QStringLiteral("y"));
    QCOMPARE(g.CellTextAt(2, 1).size(), 32767);
    QCOMPARE(g.CellTextAt(2, 2), QStringLiteral("w"));
    QCOMPARE(r.losses.textsCut, 2);
}

void CsvFileTest::refusesFilesItCannotRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("missing") << QStringLiteral("missing.csv") << QByteArray();
    QTest::newRow("binary") << QStringLiteral("picture.csv") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    QTest::newRow("folder") << QString() << QByteArray();
    QTest::newRow("device") << QStringLiteral("/dev/zero") << QByteArray();
}

void CsvFileTest::refusesFilesItCannotRead()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    // An empty name stands for the temporary folder itself, an absolute name such as /dev/zero is
    // used as it stands, and any other name is placed inside the folder.
    const QString path = name.isEmpty() ? dir.path() : name.startsWith(u'/') ? name : dir.filePath(name);
    // The "missing" row has no content, so its file is never created.
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    GridBook g;
    const ReadOutcome r = readCsvFile(g, path);
    QVERIFY(!r.ok());
    QVERIFY(!r.error.isEmpty());
    // A refused file must leave the sheet empty, with nothing half loaded.
    QCOMPARE(g.LastRow(), 0);
}

// Lines end in CR LF. A field is quoted when it holds a comma, a quote, CR or LF, and its quotes
// are doubled. Spaces, semicolons and tabs are written unquoted, and an empty sheet writes zero
// bytes.
void CsvFileTest::writesLines_data()
{
    QTest::addColumn<Rows>("cells"); // texts typed in as they stand
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("row without cells is an empty line") << Rows{{"a", "b"}, {}, {"c"}} << QByteArray("a,b\r\n\r\nc\r\n");
    QTest::newRow("gaps are empty fields") << Rows{{"a", "", "c"}, {"", "d"}} << QByteArray("a,,c\r\n,d\r\n");
    QTest::newRow("comma is quoted") << Rows{{"a,b", "c"}} << QByteArray("\"a,b\",c\r\n");
    QTest::newRow("quote is quoted and doubled") << Rows{{"5\" tall"}} << QByteArray("\"5\"\" tall\"\r\n");
    QTest::newRow("line breaks are quoted") << Rows{{"l1\nl2", "r\r"}} << QByteArray("\"l1\nl2\",\"r\r\"\r\n");
    QTest::newRow("spaces and other signs stand as they are") << Rows{{" a ", "b;c", "d\te"}} << QByteArray(" a ,b;c,d\te\r\n");
    QTest::newRow("UTF-8 text") << Rows{{u8"\u00fc\u20ac"}} << QByteArray("\xC3\xBC\xE2\x82\xAC\r\n");
    QTest::newRow("empty sheet") << Rows{} << QByteArray();
}

void CsvFileTest::writesLines()
{
    QFETCH(Rows, cells);
    QFETCH(QByteArray, file);
    GridBook g;
    for (int r = 0; r < cells.size(); ++r)
        for (int c = 0; c < cells[r].size(); ++c)
            if (!cells[r][c].isEmpty()) g.setCellTextAt(r + 1, c + 1, cells[r][c]);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QVERIFY(writeCsv(g, out));
    QCOMPARE(out.data(), file);
}

void CsvFileTest::roundTrip_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("plain") << QByteArray("a,b,c\r\n1,2.5,-3\r\n\r\n,x\r\n");
    QTest::newRow("quoted") << QByteArray("\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\"\r\n");
    QTest::newRow("unicode") << QByteArray("\xC3\xBC,\xE2\x82\xAC,\xF0\x9F\x98\x80\r\n");
    // Here "x""y" reads as x"y, while 5"" stays as literal text because its quotes do not open the
    // field.
    QTest::newRow("quote inside, unquoted") << QByteArray("\"x\"\"y\",5\"\"\r\n");
}

void CsvFileTest::roundTrip()
{
    // Reading a file we wrote gives the file back, byte for byte.
    QFETCH(QByteArray, file);
    GridBook first;
    QVERIFY(readCsvBytes(first, file).ok());
    const QString path = dir.filePath(QStringLiteral("round.csv"));
    QVERIFY(writeCsvFile(first, path).ok());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    GridBook second;
    QVERIFY(readCsvFile(second, path).ok());
    // The comparison is between the sheet texts of the two reads and the bytes of the two writes,
    // not the input bytes themselves.
    QCOMPARE(sheetTexts(second), sheetTexts(first));
    QBuffer again;
    again.open(QIODevice::WriteOnly);
    QVERIFY(writeCsv(second, again));
    QCOMPARE(again.data(), written);
}

void CsvFileTest::failedSaveKeepsTheOldFile()
{
    // A folder of its own keeps the leftover-file check free of files that other tests write into
    // the shared folder.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("keep")));
    const QString path = dir.filePath(QStringLiteral("keep/keep.csv"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old,content\r\n");
    }
    // The writer callback returns false after a partial write, which must make the whole save
    // fail.
    const WriteOutcome w = writeFileAtomically(path, [](QIODevice &out) {
        out.write("half a new fi");
        return false; // the device refused a write
    });
    QVERIFY(!w.ok());
    QVERIFY(w.error.contains(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old,content\r\n"));
    // The Hidden flag makes the listing include hidden files, so a leftover temporary file would
    // show up.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("keep"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("keep.csv")});
}

void CsvFileTest::unwritablePathIsReported()
{
    GridBook g;
    g.setCellTextAt(1, 1, QStringLiteral("a"));
    // Missing parent folders are not created, and the error text begins with The file " followed
    // by the path.
    WriteOutcome w = writeCsvFile(g, dir.filePath(QStringLiteral("no/such/folder/x.csv")));
    QVERIFY(!w.ok());
    QVERIFY(w.error.startsWith(QStringLiteral("The file \"")));
    // A path that names a folder cannot be written as a file.
    w = writeCsvFile(g, dir.path()); // a folder
    QVERIFY(!w.ok());
}

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(CsvFileTest)
#include "CsvFileTest.moc"
