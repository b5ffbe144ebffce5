// The function table: every entry is complete enough for the evaluator and
// the function picker, and names are found however they are spelled.
#include "FunctionCatalog.h"
#include "FunctionTable.h"

#include <QSet>
#include <QTest>
#include <cstring>

using namespace orvane::engine;

class FunctionTableTest : public QObject {
    Q_OBJECT
private slots:
    void everyEntryIsComplete();
    void namesAreFoundInAnySpelling_data();
    void namesAreFoundInAnySpelling();
    void pickerFindsFunctions_data();
    void pickerFindsFunctions();
};

// Walks every id from 0 to functionCount() - 1 and fails on the first name that repeats or on any
// missing part.
void FunctionTableTest::everyEntryIsComplete()
{
    QSet<QString> seen;
    for (int id = 0; id < functionCount(); ++id) {
        const FunctionInfo &f = functionInfo(id);
        const QString name = QString::fromLatin1(f.name);
        QVERIFY2(!seen.contains(name), qPrintable(name + QStringLiteral(" is listed twice")));
        seen.insert(name);
        QVERIFY2(f.impl, qPrintable(name));
        QVERIFY2(f.args && *f.args, qPrintable(name + QStringLiteral(" has no argument kinds")));
        // The loop stops at the terminating NUL, so strchr's match on the terminator of "vra"
        // never lets an unknown kind through.
        for (const char *k = f.args; *k; ++k)
            QVERIFY2(std::strchr("vra", *k), qPrintable(name + QStringLiteral(" has an unknown argument kind")));
        QVERIFY2(f.syntax, qPrintable(name + QStringLiteral(" has no syntax")));
        QVERIFY2(f.help && std::strlen(f.help) > 8, qPrintable(name + QStringLiteral(" has no help")));
        // A negative maxArgs is accepted without comparison; otherwise it must be at least
        // minArgs.
        QVERIFY2(f.maxArgs < 0 || f.maxArgs >= f.minArgs, qPrintable(name));
        QVERIFY(!functionCategory(id).isEmpty());
    }
}

void FunctionTableTest::namesAreFoundInAnySpelling_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");
    QTest::newRow("upper") << "SUM" << true;
    QTest::newRow("lower") << "sumproduct" << true;
    // A name carrying the _xlfn. prefix must resolve just like the bare name.
    QTest::newRow("excel prefix") << "_xlfn.STDEV.S" << true;
    QTest::newRow("unknown") << "NOSUCHFUNCTION" << false;
}

void FunctionTableTest::namesAreFoundInAnySpelling()
{
    QFETCH(QString, name);
    QFETCH(bool, known);
    QCOMPARE(findFunction(name) >= 0, known);
}

void FunctionTableTest::pickerFindsFunctions_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("syntax");
    // Rows with an empty category search every category, and rows with an empty first check only
    // that results exist, that each one has help and that each matches the category.
    QTest::newRow("start of a name first") << "round" << "" << "ROUND" << "ROUND(number, num_digits)";
    QTest::newRow("within a name") << "PRODUCT" << "Math & Trig" << "PRODUCT" << "PRODUCT(number1, [number2], ...)";
    QTest::newRow("a word of the help") << "depreciation" << "Financial" << "" << "";
    QTest::newRow("nothing") << "zzzz" << "" << "" << "";
}

void FunctionTableTest::pickerFindsFunctions()
{
    QFETCH(QString, search);
    QFETCH(QString, category);
    QFETCH(QString, first);
    QFETCH(QString, syntax);
    const std::vector<FunctionEntry> found = findFunctions(search, category);
    // The "zzzz" row is told apart by its search text and checks only that nothing is found.
    if (search == QLatin1String("zzzz")) {
        QVERIFY(found.empty());
        return;
    }
    QVERIFY(!found.empty());
    for (const FunctionEntry &f : found) {
        QVERIFY(category.isEmpty() || f.category == category);
        QVERIFY(!f.help.isEmpty());
    }
    if (!first.isEmpty()) {
        QCOMPARE(found.front().name, first);
        QCOMPARE(found.front().syntax, syntax);
    }
    // These last checks do not depend on the row and run for every row except "zzzz".
    QVERIFY(functionCategories().contains(QStringLiteral("Statistical")));
    // Searching for an empty string with the default category must return each function exactly
    // once, so the count equals functionCount().
    QVERIFY(findFunctions(QString()).size() == std::size_t(functionCount()));
}

QTEST_GUILESS_MAIN(FunctionTableTest)
#include "FunctionTableTest.moc"
