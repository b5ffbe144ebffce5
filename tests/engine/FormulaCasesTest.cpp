// The formula tables, one per function family: each case's expected value
// was computed by another spreadsheet (see make_formula_cases.py), or by hand
// where it departs from common behaviour.
#include "CellAddress.h"
#include "Workbook.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTest>
#include <cmath>
#include <memory>

using namespace orvane::engine;

class FormulaCasesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void formula_data();
    void formula();

private:
    // One fixture case: its display name, the formula text as written in the file (with its
    // leading '='), the expected result tag, and where its formula cell lives, namely the given
    // row of column 25 on sheet 0 of the book it points to.
    struct Case { QString name, formula, expected; int row; Workbook *book; };
    // The books are held through unique_ptr so each Workbook keeps its address while this vector
    // grows, which keeps every Case::book pointer valid for the whole run.
    std::vector<std::unique_ptr<Workbook>> books; // one per family
    std::vector<Case> cases;
    void loadFamily(const QString &path);
};

// Reads one tab-separated fixture into its own Workbook; an "in" line puts a number (n), text (s),
// logical (b) or error (e) into a named sheet at a cell name, a "case" line adds a formula, and
// lines of any other shape are skipped.
void FormulaCasesTest::loadFamily(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString family = QFileInfo(path).completeBaseName();
    auto book = std::make_unique<Workbook>();
    // Sheet2 is created at index 1 before any input is read; other sheet names are appended on
    // first use.
    book->insertSheet(1, QStringLiteral("Sheet2"));
    // Calculation stays off while cells are filled, then is switched on with one recalcAll at the
    // end, so every case is computed against the complete set of inputs.
    book->setAutoCalc(false);
    // Case formulas take rows 99, 100, 101 and so on, in the order their lines appear in the file.
    int row = 99;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QStringList p = QString::fromUtf8(raw).split(u'\t');
        if (p.size() >= 5 && p[0] == QLatin1String("in")) {
            int r, c;
            QVERIFY(parseCellName(p[2], r, c));
            if (book->sheetIndex(p[1]) < 0)
                book->insertSheet(book->sheetCount(), p[1]);
            const int s = book->sheetIndex(p[1]);
            if (p[3] == QLatin1String("n")) book->setNumber(s, r, c, p[4].toDouble());
            else if (p[3] == QLatin1String("s")) book->setText(s, r, c, p[4]);
            else if (p[3] == QLatin1String("b")) book->setLogical(s, r, c, p[4] == QLatin1String("TRUE"));
            else if (p[3] == QLatin1String("e")) book->setError(s, r, c, *errorFromText(p[4]));
        } else if (p.size() >= 4 && p[0] == QLatin1String("case")) {
            // The row name joins the file's base name and the case name, so case "sum" in
            // "math.tsv" is reported as "math/sum".
            cases.push_back({family + u'/' + p[1], p[2], p[3], row, book.get()});
            // mid(1) drops the formula's first character, its '=', before the formula is stored.
            const EngineStatus st = book->setFormula(0, row, 25, QStringView(p[2]).mid(1));
            QVERIFY2(st.ok(), qPrintable(p[1] + QStringLiteral(": ") + st.error()));
            ++row;
        }
    }
    book->setAutoCalc(true);
    book->recalcAll();
    books.push_back(std::move(book));
}

void FormulaCasesTest::initTestCase()
{
    const QDir dir(QStringLiteral(ORVANE_FIXTURES "/engine/cases"));
    for (const QString &name : dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name))
        loadFamily(dir.filePath(name));
    // Fails if the fixture directory is missing or nearly empty: all families together must yield
    // at least 300 cases.
    QVERIFY(cases.size() >= 300);
}

void FormulaCasesTest::formula_data()
{
    QTest::addColumn<int>("index");
    // Only the index goes into the data row; formula() reads everything else from cases.
    for (int i = 0; i < int(cases.size()); ++i)
        QTest::newRow(qPrintable(cases[std::size_t(i)].name)) << i;
}

void FormulaCasesTest::formula()
{
    QFETCH(int, index);
    const Case &c = cases[std::size_t(index)];
    // Only reads the value computed by the recalcAll in loadFamily; nothing is evaluated here.
    const Value v = c.book->cellValue(0, c.row, 25);
    const QString &e = c.expected;
    if (e.startsWith(QLatin1String("n:"))) {
        QVERIFY2(v.isNumber(), qPrintable(c.formula + QStringLiteral(" gave ") + (v.isError() ? errorText(v.error) : v.text)));
        const double want = e.mid(2).toDouble();
        // Relative tolerance of 1e-9 with an absolute floor of 1e-12, so want 1000 allows 1e-6
        // while want 0 allows 1e-12.
        const double tol = std::max(1e-12, std::fabs(want) * 1e-9);
        QVERIFY2(std::fabs(v.number - want) <= tol,
                 qPrintable(QStringLiteral("%1 gave %2, expected %3").arg(c.formula).arg(v.number, 0, 'g', 17).arg(want, 0, 'g', 17)));
    } else if (e.startsWith(QLatin1String("s:"))) {
        QVERIFY2(v.isText(), qPrintable(c.formula + QStringLiteral(" gave no text")));
        QCOMPARE(v.text, e.mid(2));
    } else if (e.startsWith(QLatin1String("b:"))) {
        QVERIFY2(v.isLogical(), qPrintable(c.formula + QStringLiteral(" gave no logical")));
        // A logical keeps its value in number, and any nonzero number counts as TRUE.
        QCOMPARE(v.number != 0, e == QLatin1String("b:TRUE"));
    } else {
        // Any expected text without an n:, s: or b: prefix is an error text, compared whole with
        // errorText.
        QVERIFY2(v.isError(), qPrintable(c.formula + QStringLiteral(" gave no error")));
        QCOMPARE(errorText(v.error), e);
    }
}

QTEST_GUILESS_MAIN(FormulaCasesTest)
#include "FormulaCasesTest.moc"
