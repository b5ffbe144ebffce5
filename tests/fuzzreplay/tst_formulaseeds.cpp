// The formula fuzzer's seeds are formulas the parser accepts, so mutations
// start from text that reaches the evaluator, and what is printed back
// parses again.
#include "FormulaParser.h"
#include "Workbook.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace orvane::engine;

class TestFormulaSeeds : public QObject {
    Q_OBJECT
private slots:
    void seedParses_data()
    {
        QTest::addColumn<QString>("text");
        const QDir seeds(QStringLiteral(ORVANE_FORMULA_SEEDS));
        const QStringList names = seeds.entryList(QDir::Files, QDir::Name);
        QVERIFY(names.size() >= 20);
        for (const QString &name : names) {
            QFile f(seeds.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QTest::newRow(qPrintable(name)) << QString::fromUtf8(f.readAll());
        }
    }
    void seedParses()
    {
        QFETCH(QString, text);
        Workbook book;
        book.insertSheet(1, QStringLiteral("Data"));
        const FormulaSyntax syntax = book.syntaxFor(0);
        const ParsedFormula parsed = parseFormula(text, syntax);
        QVERIFY2(parsed.ok, qPrintable(text));
        const QString printed = printFormula(parsed.code, syntax);
        QVERIFY2(parseFormula(printed, syntax).ok, qPrintable(printed));
    }
};

QTEST_GUILESS_MAIN(TestFormulaSeeds)
#include "tst_formulaseeds.moc"
