// orvane-convert --print-to-pdf: a document and a workbook printed to PDF
// files that poppler reads back, and the refusals.
#include "PdfProbe.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Checks the converter's --print-to-pdf mode, which takes the PDF path before the input, by
// running the binary and reading the result back through PdfProbe's page count and page text.
// convert waits up to two minutes and returns the exit code, passing stderr out when asked; write
// puts a fixture's bytes on disk. One data-driven test prints a long RTF, an empty text file and a
// 100-row CSV and checks their page counts and text. The other checks that each refusal exits with
// 1 and leaves no new or changed file.
int convert(const QStringList &args, QString *err = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(ORVANE_BIN_DIR "/orvane-convert"), args);
    p.waitForFinished(120000);
    if (err)
        *err = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitCode();
}
// A QVERIFY here returns from write only; the test carries on.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}

class tst_PrintToPdf : public QObject {
    Q_OBJECT
private slots:
    void documentAndWorkbook_data();
    void documentAndWorkbook();
    void refusalsLeaveNoFile();
};

void tst_PrintToPdf::documentAndWorkbook_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("texts");
    // Paper and margin sizes are in twips, as RTF uses them.
    QByteArray rtf = "{\\rtf1\\ansi\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134 ";
    for (int i = 1; i <= 60; ++i)
        rtf += "Item " + QByteArray::number(i) + " (with parentheses)\\par ";
    // Sixty item lines run past the first page, and \page then puts the last line on page 3.
    rtf += "Before the break\\par\\page After the break}";
    QTest::newRow("RTF with a page break") << "letter.rtf" << rtf << 3
                                           << QStringList{"Item 1 (with parentheses)", "Item 60", "After the break"};
    // Even an empty document prints one page.
    QTest::newRow("empty document: one blank page") << "empty.txt" << QByteArray() << 1 << QStringList{};
    QByteArray csv;
    for (int r = 1; r <= 100; ++r)
        csv += "Row" + QByteArray::number(r) + ",B" + QByteArray::number(r) + "\n";
    // One hundred rows fill two pages.
    QTest::newRow("workbook") << "sheet.csv" << csv << 2 << QStringList{"Row1", "Row100"};
}

void tst_PrintToPdf::documentAndWorkbook()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, pages);
    QFETCH(QStringList, texts);
    QTemporaryDir dir;
    write(dir.filePath(name), content);
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QString err;
    // The PDF path comes before the input.
    QCOMPARE(convert({QStringLiteral("--print-to-pdf"), pdf, dir.filePath(name)}, &err), 0);
    QCOMPARE(PdfProbe::pageCount(pdf), pages);
    const QString text = PdfProbe::text(pdf);
    for (const QString &t : texts)
        QVERIFY2(text.contains(t), qPrintable(t));
    if (name == QLatin1String("letter.rtf"))
        QVERIFY(PdfProbe::text(pdf, 3, 3).contains(QStringLiteral("After the break")));
}

void tst_PrintToPdf::refusalsLeaveNoFile()
{
    QTemporaryDir dir;
    write(dir.filePath(QStringLiteral("a.rtf")), "{\\rtf1 text}");
    write(dir.filePath(QStringLiteral("old.pdf")), "keep me");
    QString err;
    // Not a PDF name.
    QCOMPARE(convert({QStringLiteral("--print-to-pdf"), dir.filePath(QStringLiteral("out.png")), dir.filePath(QStringLiteral("a.rtf"))}, &err), 1);
    QVERIFY(err.contains(QStringLiteral(".pdf")));
    // A missing input leaves an existing PDF as it was.
    QCOMPARE(convert({QStringLiteral("--print-to-pdf"), dir.filePath(QStringLiteral("old.pdf")), dir.filePath(QStringLiteral("missing.rtf"))}), 1);
    QFile old(dir.filePath(QStringLiteral("old.pdf")));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("keep me"));
    // Margins wider than the paper are refused, not looped over.
    write(dir.filePath(QStringLiteral("wide.rtf")), "{\\rtf1\\margl9000\\margr9000 text}");
    QCOMPARE(convert({QStringLiteral("--print-to-pdf"), dir.filePath(QStringLiteral("w.pdf")), dir.filePath(QStringLiteral("wide.rtf"))}, &err), 1);
    QVERIFY(err.contains(QStringLiteral("The page leaves no room to print on.")));
    // Only a.rtf, old.pdf and wide.rtf remain: no refused run created out.png or w.pdf.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

QTEST_MAIN(tst_PrintToPdf)
#include "tst_printtopdf.moc"
