// Excel workbooks against LibreOffice and Gnumeric: each opens what we write
// in every version with the same values, and what each writes (Excel 97-2003,
// and Gnumeric's Excel 5.0/95) opens here with the same values and formulas.
// Each peer's rows are skipped when it is not installed.
#include "CsvReader.h"
#include "SheetDump.h"
#include "WorkbookFiles.h"
#include "WorkbookIO.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace orvane::engine;
using namespace orvane::sheetfiles;

namespace {
// Values every program shows alike: no long fractions, no booleans (Calc
// reads a logical cell as 1 unless it is formatted as one), no error
// constants (Calc writes them as formulas).
void fill(GridBook &g)
{
    // Worked values: D2 is 2.5 × 4 = 10, so D5 is ROUND(10/3,2) = 3.33; D6 is the length of "Grüße
    // €", 7; C7 is #N/A, so D7 is 1 × 5 = 5; B7 is Second!A1 × 2 = 42.
    const QList<QStringList> rows{
        {"Item", "Price", "Count", "Total"},
        {"apple", "2.5", "4", "=B2*C2"},
        {QString::fromUtf8("Grüße €"), "-7.25", "2", "=B3*C3"},
        {"big", "10000000000", "1", "=B4*C4"},
        {"sum", "=SUM(B2:B4)", "=MAX(C2:C4)", "=ROUND(D2/3,2)"},
        {"text", "=A2&\"-\"&A4", "=IF(B2>1,\"yes\",\"no\")", "=LEN(A3)"},
        {"other sheet", "=Second!A1*2", "=NA()", "=ISNA(C7)*5"},
    };
    // The sheet must exist before the entries are set, since B7 refers to it.
    g.book().insertSheet(1, QStringLiteral("Second"));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) g.setCellEntryAt(r + 1, c + 1, rows[r][c]);
    // Book coordinates are 0-based: this is Second!A1, giving B7 on the first sheet the value 42.
    g.book().setNumber(1, 0, 0, 21);
    // Values are computed here so that what is written holds them and the peers read the same
    // results.
    g.book().recalcAll();
}
}

class XlsPeerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void peersOpenWhatWeWrite_data();
    void peersOpenWhatWeWrite();
    void weOpenWhatPeersWrite_data();
    void weOpenWhatPeersWrite();

private:
    bool run(const QString &program, const QStringList &args);
    // The first sheet of `input` as comma-separated values, written by the peer.
    QString toCsv(const QString &peer, const QString &input, const QString &name);
    // Any peer other than "calc" maps to ssconvert; an empty path means that peer was not found on
    // PATH.
    QString peerPath(const QString &peer) const { return peer == QLatin1String("calc") ? soffice : ssconvert; }
    QString soffice, ssconvert;
    QTemporaryDir dir;
    int serial = 0;
};

void XlsPeerTest::initTestCase()
{
    soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    ssconvert = QStandardPaths::findExecutable(QStringLiteral("ssconvert"));
    // With neither peer present the whole test is skipped; with one, only the other's rows skip
    // themselves.
    if (soffice.isEmpty() && ssconvert.isEmpty()) QSKIP("neither soffice nor ssconvert is installed");
}

bool XlsPeerTest::run(const QString &program, const QStringList &args)
{
    QProcess p;
    // Output and errors are merged into one channel and not read; only the exit decides success.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // A peer gets up to 180000 ms; after that it is killed and waited for, so no process outlives
    // the test, and the run counts as failed.
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    // Success needs a normal exit with code 0; a crash or a nonzero code is failure.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString XlsPeerTest::toCsv(const QString &peer, const QString &input, const QString &name)
{
    // Each call gets its own output directory, so a file left by an earlier conversion can never
    // be taken for this one.
    const QString outDir = dir.filePath(QStringLiteral("out%1").arg(++serial));
    QDir().mkpath(outDir);
    if (peer == QLatin1String("calc")) {
        // Calc runs with its own user profile inside the temporary directory, passed as a file
        // URL; its settings never come from or go to the user's own profile.
        const QString profile = QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString();
        if (!run(soffice, {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                           QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"), QStringLiteral("--outdir"), outDir, input}))
            return {};
        // Calc names its output after the input's base name, so "ours7.xls" becomes "ours7.csv"; a
        // missing file is treated as a failed conversion.
        const QString out = outDir + u'/' + QFileInfo(input).completeBaseName() + QStringLiteral(".csv");
        return QFile::exists(out) ? out : QString();
    }
    const QString out = outDir + u'/' + name + QStringLiteral(".csv");
    // ssconvert is given the output path itself; `name` is used only here.
    return run(ssconvert, {input, out}) && QFile::exists(out) ? out : QString();
}

void XlsPeerTest::peersOpenWhatWeWrite_data()
{
    QTest::addColumn<QString>("peer");
    QTest::addColumn<int>("type");
    for (const char *peer : {"calc", "gnumeric"}) {
        QTest::addRow("%s reads Excel 97-2003", peer) << peer << int(WorkbookFiles::Excel97);
        QTest::addRow("%s reads Excel 5.0", peer) << peer << int(WorkbookFiles::Excel50);
        QTest::addRow("%s reads Excel 4.0", peer) << peer << int(WorkbookFiles::Excel40);
    }
}

void XlsPeerTest::peersOpenWhatWeWrite()
{
    QFETCH(QString, peer);
    QFETCH(int, type);
    // Rows for a missing peer skip alone, leaving the other peer's rows to run.
    if (peerPath(peer).isEmpty()) QSKIP("this peer is not installed");
    GridBook g;
    fill(g);
    // serial is shared with toCsv, so every file and directory name in one run is distinct.
    const QString ours = dir.filePath(QStringLiteral("ours%1.xls").arg(++serial));
    const WorkbookIO::Outcome w = WorkbookIO::write(g, ours, type);
    QVERIFY2(w.ok, qPrintable(w.error));
    const QString csv = toCsv(peer, ours, QStringLiteral("ours"));
    QVERIFY2(!csv.isEmpty(), "the peer did not convert our file");
    GridBook theirs;
    QVERIFY(readCsvFile(theirs, csv).ok());
    Rows expected = sheetTexts(g);
    // The CSV holds only the first sheet; in Excel 4.0 B7 could not keep its formula on "Second",
    // yet its value 42 must still show.
    if (type == WorkbookFiles::Excel40) // one sheet: the formula on another sheet was saved as its value
        QCOMPARE(theirs.CellTextAt(7, 2), QStringLiteral("42"));
    // Only texts are compared, since a CSV carries no formulas.
    QCOMPARE(sheetTexts(theirs), expected);
}

void XlsPeerTest::weOpenWhatPeersWrite_data()
{
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("found");
    QTest::newRow("Calc writes Excel 97-2003") << "calc" << "xls" << int(WorkbookFiles::Excel97);
    QTest::newRow("Gnumeric writes Excel 97-2003") << "gnumeric" << "Gnumeric_Excel:excel_biff8" << int(WorkbookFiles::Excel97);
    QTest::newRow("Gnumeric writes Excel 5.0/95") << "gnumeric" << "Gnumeric_Excel:excel_biff7" << int(WorkbookFiles::Excel50);
}

void XlsPeerTest::weOpenWhatPeersWrite()
{
    QFETCH(QString, peer);
    QFETCH(QString, format);
    QFETCH(int, found);
    if (peerPath(peer).isEmpty()) QSKIP("this peer is not installed");
    GridBook g;
    fill(g);
    const QString ours = dir.filePath(QStringLiteral("source%1.xls").arg(++serial));
    // The source is always Excel 97-2003; the peer converts it into the format under test.
    QVERIFY(WorkbookIO::write(g, ours, WorkbookFiles::Excel97).ok);
    // Reuses the serial just taken for the source, so each row writes to its own directory.
    const QString outDir = dir.filePath(QStringLiteral("peer%1").arg(serial));
    QDir().mkpath(outDir);
    QString theirs;
    if (peer == QLatin1String("calc")) {
        const QString profile = QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString();
        QVERIFY(run(soffice, {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                              format, QStringLiteral("--outdir"), outDir, ours}));
        // Calc keeps the input's file name; the separate directory keeps it from overwriting the
        // source.
        theirs = outDir + u'/' + QFileInfo(ours).fileName();
    } else {
        theirs = outDir + QStringLiteral("/gnumeric.xls");
        QVERIFY(run(ssconvert, {QStringLiteral("-T"), format, ours, theirs}));
    }
    QVERIFY2(QFile::exists(theirs), "the peer wrote no file");
    GridBook h;
    // Excel 5.0 is chosen on purpose: the reader must ignore it and report the version it finds.
    const WorkbookIO::Outcome r = WorkbookIO::read(h, theirs, WorkbookFiles::Excel50);
    QVERIFY2(r.ok, qPrintable(r.error));
    // An empty notice means nothing in the peer's file was shortened or dropped.
    QCOMPARE(r.notice, QString());
    QCOMPARE(r.fileType, found);
    QCOMPARE(h.book().sheetCount(), 2);
    // Entries and shown texts of both sheets must match the book the peer started from.
    QCOMPARE(sheetEntries(h), sheetEntries(g));
    QCOMPARE(sheetTexts(h), sheetTexts(g));
}

QTEST_GUILESS_MAIN(XlsPeerTest)
#include "XlsPeerTest.moc"
