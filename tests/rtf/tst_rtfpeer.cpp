// Documents we write, read by another word processor: LibreOffice converts
// our RTF to plain text and its text must be ours. Skipped when LibreOffice
// is not installed.
#include "RtfWriter.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

class TestRtfPeer : public QObject {
    Q_OBJECT
private slots:
    void libreOfficeReadsOurText();

private:
    QString convertWithLibreOffice(const QByteArray &rtf);
    QTemporaryDir dir_;
};

QString TestRtfPeer::convertWithLibreOffice(const QByteArray &rtf)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString in = dir_.filePath(QStringLiteral("ours.rtf"));
    QFile f(in);
    if (!f.open(QIODevice::WriteOnly) || f.write(rtf) != rtf.size())
        return QString();
    f.close();
    QProcess p;
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir_.filePath(QStringLiteral("profile")),
                      QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                      QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"),
                      dir_.path(), in});
    if (!p.waitForFinished(180000))
        return QString();
    QFile out(dir_.filePath(QStringLiteral("ours.txt")));
    if (!out.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(out.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

void TestRtfPeer::libreOfficeReadsOurText()
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    QVERIFY(dir_.isValid());
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("Plain and "));
    c.insertText(QStringLiteral("bold"), bold);
    c.insertText(QString::fromUtf8(" text – “quoted” €5"), QTextCharFormat());
    c.insertBlock();
    c.insertText(QString::fromUtf8("Русский, 日本語, Ελληνικά, 😀"));
    c.insertBlock();
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("https://example.org/"));
    c.insertText(QStringLiteral("a link"), link);
    c.insertText(QStringLiteral(" {braces} \\backslash"), QTextCharFormat());
    c.insertBlock();
    c.insertText(QStringLiteral("tab\there"));
    const QString expected = doc.toPlainText();
    QCOMPARE(convertWithLibreOffice(RtfWriter::write(doc)), expected);

    // Lists and tables: their text arrives, in order.
    c.insertBlock();
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::ListDecimal);
    lf.setNumberSuffix(QStringLiteral("."));
    c.createList(lf);
    c.insertText(QStringLiteral("first item"));
    c.insertBlock();
    c.insertText(QStringLiteral("second item"));
    c.insertBlock(QTextBlockFormat());
    QTextTable *t = c.insertTable(1, 2);
    t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("left cell"));
    t->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("right cell"));
    const QString text = convertWithLibreOffice(RtfWriter::write(doc));
    QVERIFY2(text.contains(QStringLiteral("1. first item")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("2. second item")), qPrintable(text));
    QVERIFY(text.indexOf(QStringLiteral("left cell")) < text.indexOf(QStringLiteral("right cell")));
}

QTEST_MAIN(TestRtfPeer)
#include "tst_rtfpeer.moc"
