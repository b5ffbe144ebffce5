// orvane-convert end to end: documents by extension, exit status and messages.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Runs the built converter binary as a separate process for each case and checks its exit code,
// its stderr and the bytes it writes. The tests hold it to three exit codes: 0 for success, 1 for
// a refusal that writes nothing, and 2 for a file that was written with a notice on stderr. Most
// cases go out and back: a fixture or a hand-written CSV is converted into the format under test,
// its leading bytes are checked, and it is converted again to text or CSV and compared with the
// original content. run is the single launcher every case uses, and dir_ is one temporary folder
// shared by all rows.
class TestConvert : public QObject {
    Q_OBJECT
private slots:
    void documents_data();
    void documents();
    void failures_data();
    void failures();
    void workbooks_data();
    void workbooks();
    void leftOutData_data();
    void leftOutData();
    void excelVersions_data();
    void excelVersions();
    void exportsByExtension_data();
    void exportsByExtension();

private:
    // Fills err with stderr only when given a pointer.
    int run(const QStringList &args, QByteArray *err = nullptr);
    // Shared by every row and removed with the test object; each row builds its own file names so
    // rows do not overwrite each other's output.
    QTemporaryDir dir_;
};

int TestConvert::run(const QStringList &args, QByteArray *err)
{
    QProcess p;
    p.start(QStringLiteral(ORVANE_BIN_DIR "/orvane-convert"), args);
    // A run that goes past one minute returns -1 without reading stderr.
    if (!p.waitForFinished(60000))
        return -1;
    if (err)
        *err = p.readAllStandardError();
    // A crash also gives -1, which can never match an expected 0, 1 or 2.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void TestConvert::documents_data()
{
    QTest::addColumn<QString>("via");
    QTest::addColumn<QByteArray>("starts");
    QTest::newRow("rtf") << "out.rtf" << QByteArray("{\\rtf1");
    // The compressed form is checked only by its first two bytes.
    QTest::newRow("compressed") << "out.rtc" << QByteArray("\x78\xDA");
    QTest::newRow("template") << "out.qmt" << QByteArray("{\\rtf1");
    QTest::newRow("text") << "out.txt" << QByteArray("Before list\nApple");
    // HTML output is checked as plain text starting with the document's first words.
    QTest::newRow("web page source is text") << "out.html" << QByteArray("Before list");
}

void TestConvert::documents()
{
    QFETCH(QString, via);
    QFETCH(QByteArray, starts);
    const QString fixture = QStringLiteral(ORVANE_FIXTURES "/rtf/lists.rtf");
    const QString mid = dir_.filePath(via);
    QCOMPARE(run({fixture, mid}), 0);
    QFile f(mid);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith(starts));
    // And back to text: the same words come through every format.
    const QString txt = dir_.filePath(via + QStringLiteral(".txt"));
    QCOMPARE(run({mid, txt}), 0);
    QFile t(txt);
    QVERIFY(t.open(QIODevice::ReadOnly));
    // List items come out one per line with no markers, and the text has no final newline.
    QCOMPARE(t.readAll(), QByteArray("Before list\nApple\nBanana\nFirst\nSecond\nThird\nAfter list"));
}

void TestConvert::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("no arguments") << QStringList() << QByteArray("usage: orvane-convert INPUT OUTPUT");
    // The message only has to name the missing file.
    QTest::newRow("missing input") << QStringList{"/nonexistent/in.rtf", "/tmp/out.rtf"}
                                   << QByteArray("in.rtf");
    QTest::newRow("unwritable output")
        << QStringList{QStringLiteral(ORVANE_FIXTURES "/rtf/lists.rtf"), "/nonexistent/dir/out.rtf"}
        << QByteArray("out.rtf");
    // An output name nobody writes is refused, never filled with another format.
    QTest::newRow("document to unknown type")
        << QStringList{QStringLiteral(ORVANE_FIXTURES "/rtf/lists.rtf"), "/tmp/orvane-never-written.pages"}
        << QByteArray("Unknown output file type: /tmp/orvane-never-written.pages");
    // A bad --pdf value is refused before anything is written.
    QTest::newRow("unknown PDF kind")
        << QStringList{"--pdf=best", QStringLiteral(ORVANE_FIXTURES "/rtf/lists.rtf"), "/tmp/orvane-never-written.pdf"}
        << QByteArray("--pdf takes hq, sq or text");
    QTest::newRow("workbook to unknown type")
        << QStringList{QStringLiteral(ORVANE_FIXTURES "/rtf/lists.rtf") + ".csv", "/tmp/orvane-never-written.numbers"}
        << QByteArray("Unknown output file type: /tmp/orvane-never-written.numbers");
}

void TestConvert::failures()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, message);
    QByteArray err;
    // Every refusal exits with 1.
    QCOMPARE(run(args, &err), 1);
    QVERIFY2(err.contains(message), err.constData());
    // Only with exactly two arguments is the second one the output path; rows with an option or
    // with no arguments skip this check.
    if (args.size() == 2)
        QVERIFY(!QFile::exists(args.at(1)));
}

void TestConvert::workbooks_data()
{
    // Every workbook format carries the values through: CSV in, the format, then CSV out.
    QTest::addColumn<QString>("via");
    QTest::addColumn<QByteArray>("starts");
    QTest::newRow("native") << "book.vts" << QByteArray("OVTS");
    QTest::newRow("template") << "book.tbt" << QByteArray("OVTS");
    QTest::newRow("tab text") << "book.txt" << QByteArray("Item\tPrice");
    // An empty prefix always matches, so for this format only the round trip checks the content.
    QTest::newRow("sumpad") << "book.spd" << QByteArray();
    QTest::newRow("csv") << "book.csv" << QByteArray("Item,Price");
    QTest::newRow("xlsx") << "book.xlsx" << QByteArray("PK\x03\x04");
    // The row name says the container's first entry is the mimetype, and that shows in this longer
    // prefix.
    QTest::newRow("ods, mimetype first") << "book.ods" << QByteArray("PK\x03\x04\x14\x00\x00\x08\x00\x00");
}

void TestConvert::excelVersions_data()
{
    QTest::addColumn<QStringList>("option");
    QTest::addColumn<QByteArray>("marker"); // what only that version's file holds
    const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // With no option the marker is the same as for --xls=5.
    QTest::newRow("Excel 5.0 unless chosen") << QStringList() << QByteArray("B\0o\0o\0k\0\0\0", 10);
    QTest::newRow("--xls=4") << QStringList{QStringLiteral("--xls=4")} << QByteArray("\x09\x04", 2);
    QTest::newRow("--xls=5") << QStringList{QStringLiteral("--xls=5")} << QByteArray("B\0o\0o\0k\0\0\0", 10);
    QTest::newRow("--xls=8") << QStringList{QStringLiteral("--xls=8")} << QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16);
}

void TestConvert::excelVersions()
{
    QFETCH(QStringList, option);
    QFETCH(QByteArray, marker);
    const QString source = dir_.filePath(QStringLiteral("excel.csv"));
    QFile in(source);
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write("Item,Price\r\n\"Tea, green\",4.5\r\nMilk,=B2*2\r\n");
    in.close();
    const QString mid = dir_.filePath(QStringLiteral("excel.xls"));
    QCOMPARE(run(option + QStringList{source, mid}), 0);
    QFile m(mid);
    QVERIFY(m.open(QIODevice::ReadOnly));
    const QByteArray bytes = m.readAll();
    // A marker starting with byte 0x09 must start the file, while the others may appear anywhere
    // in it.
    QVERIFY(marker.startsWith("\x09") ? bytes.startsWith(marker) : bytes.contains(marker));
    const QString back = dir_.filePath(QStringLiteral("excel.xls.csv"));
    QByteArray err;
    // =B2*2 with B2 = 4.5 is saved into CSV as 9, and that loss is reported with status 2.
    QCOMPARE(run({mid, back}, &err), 2); // the formula goes into CSV as its value, and says so
    QFile b(back);
    QVERIFY(b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), QByteArray("Item,Price\r\n\"Tea, green\",4.5\r\nMilk,9\r\n"));
    QByteArray refusal;
    // 7 is not an accepted version, so the run is refused with status 1.
    QCOMPARE(run({QStringLiteral("--xls=7"), source, mid}, &refusal), 1);
    QVERIFY(refusal.contains("--xls takes 4, 5 or 8"));
}

void TestConvert::workbooks()
{
    QFETCH(QString, via);
    QFETCH(QByteArray, starts);
    const QString source = dir_.filePath(QStringLiteral("source.csv"));
    QFile in(source);
    QVERIFY(in.open(QIODevice::WriteOnly));
    // The quoted field with a comma inside has to survive, quotes and all, in the CSV written
    // back.
    in.write("Item,Price\r\n\"Tea, green\",4.5\r\nMilk,12\r\n");
    in.close();
    const QString mid = dir_.filePath(via);
    QCOMPARE(run({source, mid}), 0);
    QFile m(mid);
    QVERIFY(m.open(QIODevice::ReadOnly));
    QVERIFY(m.readAll().startsWith(starts));
    const QString back = dir_.filePath(via + QStringLiteral(".csv"));
    QCOMPARE(run({mid, back}), 0);
    QFile b(back);
    QVERIFY(b.open(QIODevice::ReadOnly));
    // The same bytes come back, CRLF line endings included.
    QCOMPARE(b.readAll(), QByteArray("Item,Price\r\n\"Tea, green\",4.5\r\nMilk,12\r\n"));
}

void TestConvert::leftOutData_data()
{
    // What the window would tell the user goes to stderr, with status 2.
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QByteArray>("notice");
    QByteArray wide = "x";
    // "x" followed by 16386 ",1" gives 16387 fields, so 16387 - 16384 = 3 fields lie past the last
    // column.
    for (int i = 0; i < 16386; ++i) wide += ",1";
    QTest::newRow("columns past the last") << "wide.csv" << wide + "\r\n" << "wide.vts"
                                           << QByteArray("Some lines have more fields than a sheet has columns: 3 fields "
                                                         "were after column 16,384 not opened.");
    // 40000 characters is more than the 32,767 a cell holds.
    QTest::newRow("text longer than a cell") << "long.csv" << QByteArray(40000, 'a') + "\r\n" << "long.vts"
                                             << QByteArray("1 text was longer than 32,767 characters and was cut to that length.");
    QTest::newRow("Sumpad line naming no cell") << "bad.spd" << QByteArray("A1|x|||||14px|right|||80px\r\nnonsense\r\n")
                                                << "bad.vts"
                                                << QByteArray("1 line names no cell and was skipped (the first is line 2).");
    QTest::newRow("formulas into CSV") << "f.txt" << QByteArray("2\t=A1*3\r\n") << "f.csv"
                                       << QByteArray("The formulas of this sheet were saved as their values: a CSV file "
                                                     "holds no formulas.");
}

void TestConvert::leftOutData()
{
    QFETCH(QString, input);
    QFETCH(QByteArray, content);
    QFETCH(QString, output);
    QFETCH(QByteArray, notice);
    const QString in = dir_.filePath(input);
    QFile f(in);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    QByteArray err;
    QCOMPARE(run({in, dir_.filePath(output)}, &err), 2);
    // Each notice is prefixed with the program name and ends in a newline.
    QVERIFY2(err.contains("orvane-convert: " + notice + "\n"), err.constData());
    // Status 2 still means the output file was written.
    QVERIFY(QFile::exists(dir_.filePath(output)));
}

QTEST_MAIN(TestConvert)
#include "tst_convert.moc"

void TestConvert::exportsByExtension_data()
{
    QTest::addColumn<QStringList>("option");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("starts");
    // Without an option only the PDF signature is checked, while sq and text must give version
    // 1.4.
    QTest::newRow("pdf hq") << QStringList() << "e.pdf" << "e.pdf" << QByteArray("%PDF-");
    QTest::newRow("pdf sq") << QStringList{"--pdf=sq"} << "e.pdf" << "e.pdf" << QByteArray("%PDF-1.4");
    QTest::newRow("pdf text") << QStringList{"--pdf=text"} << "e.pdf" << "e.pdf" << QByteArray("%PDF-1.4");
    // Page-image formats add " - Page 1" to the file name; PDF, GIF and OVP keep the name given.
    QTest::newRow("bmp") << QStringList() << "e.bmp" << "e - Page 1.bmp" << QByteArray("BM");
    QTest::newRow("emf") << QStringList() << "e.emf" << "e - Page 1.emf" << QByteArray("\x01\0\0\0", 4);
    QTest::newRow("png") << QStringList() << "e.png" << "e - Page 1.png" << QByteArray("\x89PNG");
    QTest::newRow("jpg") << QStringList() << "e.jpg" << "e - Page 1.jpg" << QByteArray("\xFF\xD8");
    QTest::newRow("tiff") << QStringList() << "e.tiff" << "e - Page 1.tiff" << QByteArray("II*");
    QTest::newRow("gif") << QStringList() << "e.gif" << "e.gif" << QByteArray("GIF89a");
    // OVP output begins with the same bytes as GIF.
    QTest::newRow("ovp") << QStringList() << "e.ovp" << "e.ovp" << QByteArray("GIF89a");
}

void TestConvert::exportsByExtension()
{
    QFETCH(QStringList, option);
    QFETCH(QString, output);
    QFETCH(QString, written);
    QFETCH(QByteArray, starts);
    // A folder for each row, so the listing below sees only this run's output.
    QTemporaryDir out;
    QByteArray err;
    QCOMPARE(run(option + QStringList{QStringLiteral(ORVANE_FIXTURES "/rtf/lists.rtf"), out.filePath(output)}, &err), 0);
    QFile f(out.filePath(written));
    // If the file is missing, the converter's stderr is shown with the failure.
    QVERIFY2(f.open(QIODevice::ReadOnly), err.constData());
    QVERIFY(f.readAll().startsWith(starts));
    // The expected file is the only entry, hidden ones included, so there are no extra pages or
    // leftover files.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{written});
}
