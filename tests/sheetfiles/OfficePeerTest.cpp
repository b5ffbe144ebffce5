// .xlsx and .ods against LibreOffice Calc and Gnumeric: each opens the
// workbook with every feature as we write it and saves it in the other
// format (and in the same one); we open what they wrote and find the same
// values, formulas, formats and layout. Skipped for a peer that is not
// installed.
#include "CellAddress.h"
#include "FeatureWorkbook.h"
#include "OdsReader.h"
#include "OdsWriter.h"
#include "XlsxReader.h"
#include "XlsxWriter.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cmath>

using namespace orvane::engine;
using namespace orvane::sheetfiles;

// Each row of data makes one round trip through one peer. The shared temporary directory holds our
// file, the peer's output and Calc's profile.
class OfficePeerTest : public QObject {
    Q_OBJECT
private slots:
    void peersReadOursAndWeReadTheirs_data();
    void peersReadOursAndWeReadTheirs();

private:
    QString convert(const QString &peer, const QString &input, const QString &outExt);
    QTemporaryDir dir;
};

// Returns the path of the converted file, or an empty string on timeout or when nothing was
// written. The output directory name combines peer, input suffix and output extension, for example
// "calc-xlsx-ods". Runs therefore do not share outputs, and a same-format save does not overwrite
// our input.
QString OfficePeerTest::convert(const QString &peer, const QString &input, const QString &outExt)
{
    const QString outDir = dir.filePath(peer + u'-' + QFileInfo(input).suffix() + u'-' + outExt);
    QDir().mkpath(outDir);
    // Calc names its own output this way; ssconvert is given this path directly.
    const QString out = outDir + u'/' + QFileInfo(input).completeBaseName() + u'.' + outExt;
    QProcess p;
    if (peer == QLatin1String("calc")) {
        // A profile of its own, so a Calc the user runs does not take the job.
        const QString profile = QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString();
        p.start(QStringLiteral("soffice"), {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                                            QStringLiteral("--convert-to"), outExt, QStringLiteral("--outdir"), outDir, input});
    } else {
        // ssconvert's -T takes the exporter id for the target format.
        const QString exporter = outExt == QLatin1String("ods") ? QStringLiteral("Gnumeric_OpenCalc:odf") : QStringLiteral("Gnumeric_Excel:xlsx2");
        p.start(QStringLiteral("ssconvert"), {QStringLiteral("-T"), exporter, input, out});
    }
    // Waits up to 300000 ms (five minutes), then kills and reaps the peer.
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        return QString();
    }
    return QFile::exists(out) ? out : QString();
}

void OfficePeerTest::peersReadOursAndWeReadTheirs_data()
{
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("theirs");
    // 2 peers × 2 input formats × 2 output formats give 8 rows.
    for (const char *peer : {"calc", "gnumeric"})
        for (const char *in : {"xlsx", "ods"})
            for (const char *out : {"xlsx", "ods"})
                QTest::addRow("%s reads .%s, writes .%s", peer, in, out) << peer << in << out;
}

void OfficePeerTest::peersReadOursAndWeReadTheirs()
{
    QFETCH(QString, peer);
    QFETCH(QString, ours);
    QFETCH(QString, theirs);
    const bool calc = peer == QLatin1String("calc");
    // The check is per row, so a missing Gnumeric skips only the Gnumeric rows.
    if (QStandardPaths::findExecutable(calc ? QStringLiteral("soffice") : QStringLiteral("ssconvert")).isEmpty())
        QSKIP("the peer is not installed");
    Workbook a;
    fillFeatureWorkbook(a);
    const QString path = dir.filePath(QStringLiteral("book.") + ours);
    QVERIFY((ours == QLatin1String("xlsx") ? writeXlsxFile(a, 0, path) : writeOdsFile(a, 0, path)).ok());
    const QString back = convert(peer, path, theirs);
    QVERIFY2(!back.isEmpty(), "the peer did not convert the file");
    Workbook b;
    const ReadOutcome r = theirs == QLatin1String("xlsx") ? readXlsxFile(b, back) : readOdsFile(b, back);
    QVERIFY2(r.ok(), qPrintable(r.error));

    QCOMPARE(b.sheetCount(), a.sheetCount());
    for (int s = 0; s < a.sheetCount(); ++s) {
        QCOMPARE(b.sheetName(s), a.sheetName(s));
        for (int row = 0; row <= a.sheet(s).cells.lastRow(); ++row) {
            for (int col = 0; col <= a.sheet(s).cells.lastCol(); ++col) {
                const QString where = a.sheetName(s) + u'!' + cellName(row, col) + u' ';
                const Value x = a.cellValue(s, row, col), y = b.cellValue(s, row, col);
                // Calc drops tabs inside texts; Gnumeric does not know Excel's "_xHHHH_" spelling.
                if (x.isText() && !calc && x.text.contains(QLatin1String("_x"))) continue;
                QVERIFY2(x.type == y.type, qPrintable(where + b.entryText(s, row, col)));
                // Relative tolerance of 1e-9, with a floor of 1 on the scale. For 123456789.125
                // the allowed difference is about 0.12; for 1e-7 it is 1e-9.
                if (x.isNumber()) QVERIFY2(std::fabs(x.number - y.number) <= 1e-9 * std::max(1.0, std::fabs(x.number)), qPrintable(where));
                if (x.isText()) QCOMPARE(QString(y.text).remove(u'\t'), QString(x.text).remove(u'\t'));
                if (x.isLogical() || x.isError()) QCOMPARE(b.displayText(s, row, col), a.displayText(s, row, col));
                QVERIFY2(b.isFormula(s, row, col) == a.isFormula(s, row, col), qPrintable(where + b.entryText(s, row, col)));
                // For numbers typed in as values, the shown text after the number format must
                // match once whitespace runs are collapsed.
                if (!a.isFormula(s, row, col) && x.isNumber())
                    QCOMPARE(b.displayText(s, row, col).simplified(), a.displayText(s, row, col).simplified());
                // Calc turns wrapping on for a text with line breaks.
                const CellStyle &p = a.cellStyle(s, row, col), &q = b.cellStyle(s, row, col);
                QVERIFY2(p.bold == q.bold && p.italic == q.italic && p.strikeout == q.strikeout && p.fontColour == q.fontColour
                             && p.fontName == q.fontName && p.fontTwips == q.fontTwips && p.fillFg == q.fillFg && p.hAlign == q.hAlign
                             && p.vAlign == q.vAlign && (p.wrap == q.wrap || (x.isText() && x.text.contains(u'\n'))),
                         qPrintable(where + QStringLiteral("font, fill or alignment")));
                // Every peer must keep whether each of the four sides has a border; only Calc must
                // also keep the exact border code.
                for (int k = 0; k < 4; ++k) QVERIFY2((p.border[k] > 0) == (q.border[k] > 0), qPrintable(where + QStringLiteral("border")));
                if (calc) for (int k = 0; k < 4; ++k) QCOMPARE(q.border[k], p.border[k]);
            }
        }
        QCOMPARE(b.sheet(s).mergedCells.size(), a.sheet(s).mergedCells.size());
        QCOMPARE(b.sheet(s).hiddenRows, a.sheet(s).hiddenRows);
        QCOMPARE(b.sheet(s).hiddenCols, a.sheet(s).hiddenCols);
        QCOMPARE(b.sheet(s).rowTwips, a.sheet(s).rowTwips);
        // Widths may differ by up to a twentieth: 2400 twips allows 120.
        for (const auto &[c, t] : a.sheet(s).colTwips) QVERIFY2(std::abs(b.colTwips(s, c) - t) <= t / 20, qPrintable(QString::number(b.colTwips(s, c))));
    }
    // Only the name's existence is checked, not its formula.
    QVERIFY(b.findName(u"Total"));
}

QTEST_GUILESS_MAIN(OfficePeerTest)
#include "OfficePeerTest.moc"
