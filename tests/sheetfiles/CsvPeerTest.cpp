// Comma-separated files against LibreOffice Calc: a file we write opens
// there with the same values, and a file Calc writes opens here with the
// values Calc holds. Skipped when soffice is not installed.
#include "CsvReader.h"
#include "CsvWriter.h"
#include "SheetDump.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace orvane::engine;
using namespace orvane::sheetfiles;

// Runs under QtTest, which calls initTestCase before the two checks, so a skip there skips both.
class CsvPeerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void calcOpensWhatWeWrite();
    void weOpenWhatCalcWrites();

private:
    // Converts `input` to UTF-8 comma-separated values in `outDir` with Calc
    // and returns the path of the result.
    QString convertWithCalc(const QString &input, const QString &outDir, bool inputIsCsv);
    // Path of the soffice executable as found on PATH; initTestCase fills it.
    QString soffice;
    // Holds our written file, Calc's outputs and Calc's private profile; all of it goes away with
    // the test object.
    QTemporaryDir dir;
};

void CsvPeerTest::initTestCase()
{
    soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // A QSKIP in initTestCase marks every test function of the class as skipped, not failed.
    if (soffice.isEmpty()) QSKIP("soffice is not installed");
}

// Returns an empty string both when Calc runs past the time limit and when the expected output
// file is missing, so callers test only for emptiness. inputIsCsv adds an input filter, so Calc
// reads our text with the same separator, quote and encoding it uses to write.
QString CsvPeerTest::convertWithCalc(const QString &input, const QString &outDir, bool inputIsCsv)
{
    // A profile of its own, so a Calc the user (or another test) runs does not take the job.
    const QString profile = QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString();
    QStringList args{QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless")};
    // 44 comma, 34 double quote, 76 UTF-8, from line 1.
    if (inputIsCsv) args << QStringLiteral("--infilter=CSV:44,34,76,1");
    args << QStringLiteral("--convert-to") << QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1")
         << QStringLiteral("--outdir") << outDir << input;
    QProcess p;
    p.start(soffice, args);
    // Waits up to 180000 ms (three minutes). On timeout the process is killed and then waited on
    // again, so it has exited before the QProcess object is destroyed.
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        return QString();
    }
    // Calc names its output after the input's base name plus ".csv". For example, ".../ours.csv"
    // converted into ".../calc" gives ".../calc/ours.csv". The output therefore needs a directory
    // other than the input's, or it would overwrite the input.
    const QString out = outDir + u'/' + QFileInfo(input).completeBaseName() + QStringLiteral(".csv");
    // The exit code is not read; the existence of the output file is the only sign of success.
    return QFile::exists(out) ? out : QString();
}

void CsvPeerTest::calcOpensWhatWeWrite()
{
    GridBook g;
    // Covers fields that need quoting (comma, quote, line break), non-ASCII text, numeric-looking
    // text, an empty row, and empty cells at the start of a row and between values.
    const Rows cells{{"plain", "with, comma", "say \"hi\"", "5\" tall"},
                     {"two\nlines", QString::fromUtf8(u8"\u00fc\u20ac\u4e2d"), "1.5", "-42"},
                     {},
                     {"", "gap before", "", "last"}};
    // Rows and columns are 1-based for setCellEntryAt. Empty strings are not set, so those cells
    // stay empty: cells[3][1] goes to (4, 2) and cells[3][0] is left out.
    for (int r = 0; r < cells.size(); ++r)
        for (int c = 0; c < cells[r].size(); ++c)
            if (!cells[r][c].isEmpty()) g.setCellEntryAt(r + 1, c + 1, cells[r][c]);
    const QString ours = dir.filePath(QStringLiteral("ours.csv"));
    QVERIFY(writeCsvFile(g, ours).ok());

    // The separate "calc" directory keeps Calc's "ours.csv" from replacing our "ours.csv".
    QDir(dir.path()).mkpath(QStringLiteral("calc"));
    const QString back = convertWithCalc(ours, dir.filePath(QStringLiteral("calc")), true);
    QVERIFY2(!back.isEmpty(), "LibreOffice did not convert the file");
    GridBook fromCalc;
    const ReadOutcome r = readCsvFile(fromCalc, back);
    QVERIFY2(r.ok(), qPrintable(r.error));
    // An empty dropped list means the reader discarded nothing from Calc's file.
    QCOMPARE(r.dropped, QStringList());
    // Calc may quote fields differently than we do, so the cell texts are compared rather than the
    // bytes.
    QCOMPARE(sheetTexts(fromCalc), sheetTexts(g));
}

void CsvPeerTest::weOpenWhatCalcWrites()
{
    // A flat OpenDocument spreadsheet, made by hand, which Calc saves as CSV.
    const QByteArray fods = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="Sheet1">
<table:table-row>
 <table:table-cell office:value-type="string"><text:p>a, b</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>quote " inside</text:p></table:table-cell>
 <table:table-cell office:value-type="float" office:value="2.5"><text:p>2.5</text:p></table:table-cell>
</table:table-row>
<table:table-row>
 <table:table-cell office:value-type="string"><text:p>first</text:p><text:p>second</text:p></table:table-cell>
 <table:table-cell/>
 <table:table-cell office:value-type="string"><text:p>&#252;&#8364;</text:p></table:table-cell>
</table:table-row>
<table:table-row><table:table-cell/></table:table-row>
<table:table-row>
 <table:table-cell/>
 <table:table-cell office:value-type="string"><text:p>"quoted"</text:p></table:table-cell>
</table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
)";
    const QString input = dir.filePath(QStringLiteral("made.fods"));
    QFile f(input);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(fods);
    f.close();
    QDir(dir.path()).mkpath(QStringLiteral("made"));
    // No input filter is passed; Calc picks the format of the .fods input on its own.
    const QString csv = convertWithCalc(input, dir.filePath(QStringLiteral("made")), false);
    QVERIFY2(!csv.isEmpty(), "LibreOffice did not convert the file");

    GridBook g;
    const ReadOutcome r = readCsvFile(g, csv);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.dropped, QStringList());
    // The two paragraphs come back as one text joined by a line break. The float comes back as
    // "2.5", the empty row as no cells, and the leading empty cell as "".
    QCOMPARE(sheetTexts(g), (Rows{{"a, b", "quote \" inside", "2.5"},
                                  {"first\nsecond", "", QString::fromUtf8(u8"\u00fc\u20ac")},
                                  {},
                                  {"", "\"quoted\""}}));
}

QTEST_GUILESS_MAIN(CsvPeerTest)
#include "CsvPeerTest.moc"
