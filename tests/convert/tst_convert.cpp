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

QTEST_MAIN(TestConvert)
#include "tst_convert.moc"
