// Data sources through unixODBC against the SQLite ODBC driver, with a
// data source written into a private odbc.ini: connecting, the data source
// list, queries placed as literal values, failures, the sheet's limits and
// cancelling.
#include "OdbcImport.h"
#include "OdbcSession.h"
#include "SheetCells.h"
#include "Workbook.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane::odbc;
using orvane::engine::Workbook;

namespace {
// Absolute path of the SQLite ODBC driver library. initTestCase skips the whole class when no file
// exists there, and writes the path as the Driver line of the private odbcinst.ini.
const char *const kDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
}

// Private slots run in declaration order against one shared session_, so every test after
// initTestCase relies on the people and numbers tables created there. dir_ is declared before
// session_, so session_ is destroyed before the directory holding its database file is removed.
class OdbcTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listsTheDataSourcesOfOdbcIni();
    void connectingReportsWhatWentWrong_data();
    void connectingReportsWhatWentWrong();
    void passwordsAreNeverKept_data();
    void passwordsAreNeverKept();
    void resultsArePlacedAsLiteralValues();
    void aFailedQueryIsReportedAndWritesNothing();
    void theSheetsLimitsAreKept();
    void aLongQueryCanBeCancelled();

private:
    QTemporaryDir dir_;
    // Connected once in initTestCase and reused by the query tests. The connection tests build
    // their own local sessions, so a refused connect leaves this one connected.
    OdbcSession session_;
};

void OdbcTest::initTestCase()
{
    // A QSKIP in initTestCase skips every test of the class, so a machine without the driver
    // reports skips instead of failures.
    if (!QFile::exists(QString::fromLatin1(kDriver))) QSKIP("the SQLite ODBC driver (libsqliteodbc) is not installed");
    QVERIFY(dir_.isValid());
    // odbcinst.ini names the driver section that the data source in odbc.ini refers to by name, so
    // the two section names must match exactly.
    QFile inst(dir_.filePath(QStringLiteral("odbcinst.ini")));
    QVERIFY(inst.open(QIODevice::WriteOnly));
    inst.write(QByteArray("[Orvane SQLite]\nDriver=") + kDriver + "\n");
    inst.close();
    QFile ini(dir_.filePath(QStringLiteral("odbc.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The data source points SQLite at test.db inside the fresh temporary directory, so each run
    // starts with an empty database that goes away with dir_.
    ini.write("[OrvaneTest]\nDriver=Orvane SQLite\nDescription=Orvane test data\nDatabase=" + dir_.filePath(QStringLiteral("test.db")).toUtf8() + "\n");
    ini.close();
    // Both variables are set before the first connect. unixODBC looks for odbcinst.ini in the
    // ODBCSYSINI directory and takes the user data sources from the ODBCINI file, so the lookup
    // finds the files written above rather than the machine's own.
    qputenv("ODBCSYSINI", dir_.path().toUtf8());
    qputenv("ODBCINI", ini.fileName().toUtf8());
    Failure f;
    QVERIFY2(session_.connect(QStringLiteral("DSN=OrvaneTest;"), &f), qPrintable(f.message));
    // The note column holds texts that look like formulas and a digit string with leading zeros,
    // and one age is NULL. A recursive CTE fills numbers with 1 to 10000, which the limit and
    // cancel tests read.
    const QStringList setup = {
        QStringLiteral("CREATE TABLE people (name TEXT, age INTEGER, note TEXT)"),
        QStringLiteral("INSERT INTO people VALUES ('Ann', 31, '=1+1')"),
        QStringLiteral("INSERT INTO people VALUES ('Bob', NULL, '=HYPERLINK(\"http://x\")')"),
        QStringLiteral("INSERT INTO people VALUES ('Cy', 7, '0012')"),
        QStringLiteral("CREATE TABLE numbers (n INTEGER)"),
        QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 10000) "
                       "INSERT INTO numbers SELECT x FROM c"),
    };
    // The callback returns true for any row it is given. These statements return no rows, so it
    // has nothing to place.
    for (const QString &sql : setup)
        QVERIFY2(session_.run(sql, {}, [](const std::vector<QVariant> &) { return true; }, &f), qPrintable(f.message));
}

void OdbcTest::listsTheDataSourcesOfOdbcIni()
{
    bool found = false;
    // dataSources() is called after the environment points at the private odbc.ini, so the data
    // source written in initTestCase must be among the names it lists.
    for (const DataSource &s : dataSources())
        if (s.name == QLatin1String("OrvaneTest")) found = true;
    QVERIFY(found);
}

void OdbcTest::connectingReportsWhatWentWrong_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown data source") << "DSN=NoSuchSource;" << "No ODBC Driver Found";
    // A data source whose driver file is missing: the reason is shown.
    QTest::newRow("driver that does not exist") << "DRIVER=/nonexistent/libnothing.so;"
                                                << "Could not connect to the data source:\n[unixODBC][Driver Manager]Can't open lib '/nonexistent/libnothing.so'";
}

void OdbcTest::connectingReportsWhatWentWrong()
{
    QFETCH(QString, connection);
    QFETCH(QString, message);
    // A fresh local session, so a refused connect cannot disturb the shared session_ used by the
    // later tests.
    OdbcSession s;
    Failure f;
    QVERIFY(!s.connect(connection, &f));
    QVERIFY(!s.connected());
    // Only the start is compared, because the driver manager may append further diagnostics. On
    // failure, the full text is printed.
    QVERIFY2(connectFailedText(f).startsWith(message), qPrintable(connectFailedText(f)));
    // Queries on a session that is not connected are refused, not run.
    QVERIFY(!s.run(QStringLiteral("SELECT 1"), {}, [](const std::vector<QVariant> &) { return true; }, &f));
}

void OdbcTest::passwordsAreNeverKept_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("kept");
    QTest::newRow("plain") << "DSN=a;UID=me;PWD=secret;" << "DSN=a;UID=me;";
    // A braced value may contain ; and }, with }} standing for one }. The whole {se;c}}ret} value
    // is therefore dropped with its key. The final UID=me has no semicolon and none is added.
    QTest::newRow("braced with ; and }") << "DSN=a;PWD={se;c}}ret};UID=me" << "DSN=a;UID=me";
    // Keys match in any letter case, and PASSWORD is removed just like PWD.
    QTest::newRow("PASSWORD key, any case") << "dsn=a;password=x;" << "dsn=a;";
    // Whatever quoting connectionText gives the p;w}d password, none of it may survive
    // withoutPassword.
    QTest::newRow("built by connectionText") << connectionText("a", "me", "p;w}d") << "DSN=a;UID=me;";
}

void OdbcTest::passwordsAreNeverKept()
{
    QFETCH(QString, connection);
    QFETCH(QString, kept);
    QCOMPARE(withoutPassword(connection), kept);
}

void OdbcTest::resultsArePlacedAsLiteralValues()
{
    Workbook book;
    // The import starts at sheet 0, row 0, column 0. The column names fill row 0, so the records
    // occupy rows 1 to 3.
    const ImportOutcome out = importQuery(session_, QStringLiteral("SELECT name, age, note FROM people ORDER BY name"), book, 0, 0, 0);
    QVERIFY2(out.ok, qPrintable(out.failure.message));
    // rows counts records only: the names row is not included in the 3.
    QCOMPARE(out.rows, 3LL);
    QCOMPARE(out.columns, 3);
    QVERIFY(out.notice().isEmpty());
    QCOMPARE(book.displayText(0, 0, 0), QStringLiteral("name"));
    QCOMPARE(book.displayText(0, 1, 0), QStringLiteral("Ann"));
    // ORDER BY name fixes which record lands in row 1. Its INTEGER age arrives as a number, not as
    // text.
    QVERIFY(book.cellValue(0, 1, 1).isNumber());
    QCOMPARE(book.cellValue(0, 1, 1).number, 31.0);
    QVERIFY(book.cellValue(0, 2, 1).isEmpty()); // NULL
    // Formula-like texts stay texts, also when the cell is edited again.
    for (int r : {1, 2}) {
        QVERIFY(!book.isFormula(0, r, 2));
        QVERIFY(book.cellValue(0, r, 2).isText());
        // entryText is what an editor would show. The leading apostrophe marks a literal text, so
        // entering it again keeps it a text and not a formula.
        QVERIFY(book.entryText(0, r, 2).startsWith(QStringLiteral("'=")));
    }
    QCOMPARE(book.cellValue(0, 1, 2).text, QStringLiteral("=1+1"));
    QCOMPARE(book.cellValue(0, 3, 2).text, QStringLiteral("0012")); // a text of digits keeps its zeros
}

void OdbcTest::aFailedQueryIsReportedAndWritesNothing()
{
    Workbook book;
    book.setNumber(0, 0, 0, 42);
    const ImportOutcome out = importQuery(session_, QStringLiteral("SELECT * FROM no_such_table"), book, 0, 0, 0);
    QVERIFY(!out.ok);
    // queryFailedText adds the fixed heading. The driver's own message, which names the missing
    // table, stays in failure.message.
    QVERIFY(queryFailedText(out.failure).startsWith(QStringLiteral("The query failed:\n")));
    QVERIFY(out.failure.message.contains(QStringLiteral("no_such_table")));
    QCOMPARE(book.cellValue(0, 0, 0).number, 42.0);
}

void OdbcTest::theSheetsLimitsAreKept()
{
    Workbook book;
    const int firstRow = orvane::engine::kMaxRows - 3; // the names row and two records fit
    // The names row goes to kMaxRows - 3, and the records go to kMaxRows - 2 and kMaxRows - 1. So
    // only 2 of the 10000 rows fit. Column 5 checks that the starting column is honoured.
    const ImportOutcome out = importQuery(session_, QStringLiteral("SELECT n FROM numbers ORDER BY n"), book, 0, firstRow, 5);
    QVERIFY(out.ok);
    QVERIFY(out.rowsCut);
    QCOMPARE(out.rows, 2LL);
    QCOMPARE(out.notice(), QStringLiteral("The query returned more rows than the sheet holds: the first 2 rows were placed."));
    // The last sheet row holds n = 2, the second record under ORDER BY n.
    QCOMPARE(book.cellValue(0, orvane::engine::kMaxRows - 1, 5).number, 2.0);
}

void OdbcTest::aLongQueryCanBeCancelled()
{
    Workbook book;
    long long seen = 0;
    // The callback receives a running row count and returns false to stop. The test expects both
    // the last count it sees and the rows kept to be 4000, the first count at which rows < 4000 is
    // false.
    const ImportOutcome out = importQuery(session_, QStringLiteral("SELECT n FROM numbers"), book, 0, 0, 0,
                                          [&](long long rows) { seen = rows; return rows < 4000; }, 2000);
    // Cancelling is not a failure: ok stays true and the rows already placed remain. The notice
    // writes their count with a thousands separator.
    QVERIFY(out.ok);
    QVERIFY(out.cancelled);
    QCOMPARE(seen, 4000LL);
    QCOMPARE(out.rows, 4000LL);
    QCOMPARE(out.notice(), QStringLiteral("The query was cancelled: 4,000 rows were placed."));
}

QTEST_GUILESS_MAIN(OdbcTest)
#include "OdbcTest.moc"
