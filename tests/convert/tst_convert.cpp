// orvane-convert end to end: documents by extension, exit status and messages.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestConvert : public QObject {
    Q_OBJECT
private slots:
    void documents_data();
    void documents();
    void failures_data();
    void failures();
    void workbooks_data();
    void workbooks();

private:
    int run(const QStringList &args, QByteArray *err = nullptr);
    QTemporaryDir dir_;
};

int TestConvert::run(const QStringList &args, QByteArray *err)
{
    QProcess p;
    p.start(QStringLiteral(ORVANE_BIN_DIR "/orvane-convert"), args);
    if (!p.waitForFinished(60000))
        return -1;
    if (err)
        *err = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void TestConvert::documents_data()
{
    QTest::addColumn<QString>("via");
    QTest::addColumn<QByteArray>("starts");
    QTest::newRow("rtf") << "out.rtf" << QByteArray("{\\rtf1");
    QTest::newRow("compressed") << "out.rtc" << QByteArray("\x78\xDA");
    QTest::newRow("template") << "out.qmt" << QByteArray("{\\rtf1");
    QTest::newRow("text") << "out.txt" << QByteArray("Before list\nApple");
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
    QCOMPARE(t.readAll(), QByteArray("Before list\nApple\nBanana\nFirst\nSecond\nThird\nAfter list"));
}

void TestConvert::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("no arguments") << QStringList() << QByteArray("usage: orvane-convert INPUT OUTPUT");
    QTest::newRow("missing input") << QStringList{"/nonexistent/in.rtf", "/tmp/out.rtf"}
                                   << QByteArray("in.rtf");
    QTest::newRow("unwritable output")
        << QStringList{QStringLiteral(ORVANE_FIXTURES "/rtf/lists.rtf"), "/nonexistent/dir/out.rtf"}
        << QByteArray("out.rtf");
}

void TestConvert::failures()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, message);
    QByteArray err;
    QCOMPARE(run(args, &err), 1);
    QVERIFY2(err.contains(message), err.constData());
}

void TestConvert::workbooks_data()
{
    // Every workbook format carries the values through: CSV in, the format, then CSV out.
    QTest::addColumn<QString>("via");
    QTest::addColumn<QByteArray>("starts");
    QTest::newRow("native") << "book.vts" << QByteArray("OVTS");
    QTest::newRow("template") << "book.tbt" << QByteArray("OVTS");
    QTest::newRow("tab text") << "book.txt" << QByteArray("Item\tPrice");
    QTest::newRow("sumpad") << "book.spd" << QByteArray();
    QTest::newRow("csv") << "book.csv" << QByteArray("Item,Price");
}

void TestConvert::workbooks()
{
    QFETCH(QString, via);
    QFETCH(QByteArray, starts);
    const QString source = dir_.filePath(QStringLiteral("source.csv"));
    QFile in(source);
    QVERIFY(in.open(QIODevice::WriteOnly));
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
    QCOMPARE(b.readAll(), QByteArray("Item,Price\r\n\"Tea, green\",4.5\r\nMilk,12\r\n"));
}

QTEST_MAIN(TestConvert)
#include "tst_convert.moc"
