// Documents we write, read by another word processor: LibreOffice converts
// our RTF to plain text and its text must be ours. Skipped when LibreOffice
// is not installed.
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

// Checks RtfWriter output against LibreOffice in two ways: by exporting it to UTF-8 plain text and
// comparing that with the document's own text, and by letting LibreOffice save it as RTF again,
// then reading the result back with RtfReader to see which formatting survived. convert writes the
// RTF into the temporary directory dir_, runs soffice headless with a profile kept inside dir_,
// and returns the file it produced. convertWithLibreOffice then normalises that text so it can be
// compared with toPlainText. Each call reuses the same file names in dir_, and both tests skip
// unless writerInstalled finds Writer beside soffice.
class TestRtfPeer : public QObject {
    Q_OBJECT
private slots:
    void libreOfficeReadsOurText();
    void libreOfficeKeepsOurFormatting();

private:
    QByteArray convert(const QByteArray &rtf, const QString &filter, const QString &extension);
    QString convertWithLibreOffice(const QByteArray &rtf);
    // Created once per test object and removed with it; holds the input file, the output folder
    // and the LibreOffice profile for every conversion.
    QTemporaryDir dir_;
};

QString TestRtfPeer::convertWithLibreOffice(const QByteArray &rtf)
{
    // The filter asks for UTF-8 text; when convert fails it returns an empty array, which decodes
    // to an empty string and so fails the caller's comparison.
    QString text = QString::fromUtf8(convert(rtf, QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("txt")));
    // A byte order mark at the start decodes to U+FEFF, which toPlainText never has, so it would
    // make every comparison fail.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // toPlainText uses bare \n and ends without a newline, so "a\r\nb\r\n" must become "a\nb"
    // before comparing.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

// LibreOffice may be installed without its word processor (the spreadsheet
// alone reads no RTF): look for Writer's library beside soffice.
static bool writerInstalled()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return false;
    // canonicalFilePath follows a symlink to the real executable, so the check looks in the folder
    // soffice actually lives in.
    const QDir program = QFileInfo(QFileInfo(soffice).canonicalFilePath()).dir();
    return program.exists(QStringLiteral("libswlo.so"));
}

QByteArray TestRtfPeer::convert(const QByteArray &rtf, const QString &filter, const QString &extension)
{
    // Found again rather than passed in; both tests check writerInstalled before calling, so it is
    // not empty here.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString in = dir_.filePath(QStringLiteral("ours.rtf"));
    // Output goes to a subfolder, so an RTF-to-RTF conversion does not write over the input
    // ours.rtf.
    const QString outDir = dir_.filePath(QStringLiteral("out"));
    QDir().mkpath(outDir);
    // Removing the last result first means a failed conversion returns empty instead of a stale
    // file from the previous call.
    QFile::remove(outDir + QStringLiteral("/ours.") + extension);
    QFile f(in);
    // A short write counts as failure, and the empty result then fails the test's comparison.
    if (!f.open(QIODevice::WriteOnly) || f.write(rtf) != rtf.size())
        return QByteArray();
    f.close();
    QProcess p;
    // -env:UserInstallation points LibreOffice at a profile folder inside dir_, so these runs use
    // their own settings, which later calls reuse.
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir_.filePath(QStringLiteral("profile")),
                      QStringLiteral("--headless"), QStringLiteral("--convert-to"), filter,
                      QStringLiteral("--outdir"), outDir, in});
    // A run that has not finished after 180000 ms, three minutes, is treated as failure.
    if (!p.waitForFinished(180000))
        return QByteArray();
    // LibreOffice names the output after the input's base name, ours, with the filter's extension.
    QFile out(outDir + QStringLiteral("/ours.") + extension);
    if (!out.open(QIODevice::ReadOnly))
        return QByteArray();
    return out.readAll();
}

void TestRtfPeer::libreOfficeReadsOurText()
{
    if (!writerInstalled())
        QSKIP("LibreOffice Writer is not installed");
    QVERIFY(dir_.isValid());
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("Plain and "));
    c.insertText(QStringLiteral("bold"), bold);
    // Passing an empty QTextCharFormat ends the bold run. Dashes, curly quotes and the euro sign
    // lie outside ASCII, so they test how the writer encodes them.
    c.insertText(QString::fromUtf8(" text – “quoted” €5"), QTextCharFormat());
    c.insertBlock();
    // The emoji lies outside the Basic Multilingual Plane and needs a surrogate pair in UTF-16.
    c.insertText(QString::fromUtf8("Русский, 日本語, Ελληνικά, 😀"));
    c.insertBlock();
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("https://example.org/"));
    c.insertText(QStringLiteral("a link"), link);
    // Braces and backslashes are RTF syntax and must be escaped by the writer to arrive as text.
    c.insertText(QStringLiteral(" {braces} \\backslash"), QTextCharFormat());
    c.insertBlock();
    c.insertText(QStringLiteral("tab\there"));
    // Taken before lists are added, because LibreOffice's text export prints list numbers that
    // toPlainText does not include.
    const QString expected = doc.toPlainText();
    QCOMPARE(convertWithLibreOffice(RtfWriter::write(doc)), expected);

    // Lists and tables: their text arrives, in order.
    c.insertBlock();
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::ListDecimal);
    lf.setNumberSuffix(QStringLiteral("."));
    // createList makes the current block item 1; decimal style with suffix "." is what the export
    // shows as "1. ".
    c.createList(lf);
    c.insertText(QStringLiteral("first item"));
    c.insertBlock();
    c.insertText(QStringLiteral("second item"));
    // A new block with a default block format is not in the list, so the table that follows sits
    // outside it.
    c.insertBlock(QTextBlockFormat());
    QTextTable *t = c.insertTable(1, 2);
    // Cells are filled through their own cursors, whatever position c is left at by insertTable.
    t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("left cell"));
    t->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("right cell"));
    const QString text = convertWithLibreOffice(RtfWriter::write(doc));
    QVERIFY2(text.contains(QStringLiteral("1. first item")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("2. second item")), qPrintable(text));
    // Only the order is checked, since the export's separator between cells is not pinned down.
    QVERIFY(text.indexOf(QStringLiteral("left cell")) < text.indexOf(QStringLiteral("right cell")));
}

void TestRtfPeer::libreOfficeKeepsOurFormatting()
{
    // Our RTF, opened and saved again by LibreOffice, still has our formatting.
    if (!writerInstalled())
        QSKIP("LibreOffice Writer is not installed");
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("bold"), f);
    c.insertText(QStringLiteral(" "), QTextCharFormat());
    f = QTextCharFormat();
    f.setFontItalic(true);
    f.setFontUnderline(true);
    f.setForeground(QColor(200, 0, 0));
    f.setFontPointSize(18);
    f.setFontFamilies({QStringLiteral("Liberation Mono")});
    c.insertText(QStringLiteral("styled"), f);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // 36 points of left indent, which is expected back as exactly 36.0 after the round trip.
    centred.setLeftMargin(36);
    c.insertBlock(centred, QTextCharFormat());
    c.insertText(QStringLiteral("centred"));
    c.insertBlock(QTextBlockFormat());
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::ListDecimal);
    c.createList(lf);
    c.insertText(QStringLiteral("item one"));
    c.insertBlock();
    c.insertText(QStringLiteral("item two"));
    c.insertBlock(QTextBlockFormat());
    QTextTable *t = c.insertTable(2, 2);
    // Only the bottom-right cell has text, so finding it at row 1, column 1 shows that empty cells
    // before it kept their places.
    t->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("cell"));

    // LibreOffice reads our RTF and writes its own, which RtfReader must then parse.
    const QByteArray theirs = convert(RtfWriter::write(doc), QStringLiteral("rtf"), QStringLiteral("rtf"));
    QVERIFY(!theirs.isEmpty());
    QTextDocument back;
    QVERIFY(RtfReader::read(theirs, back));
    // A cursor one past the first found character, so charFormat and blockFormat describe that
    // character and its block.
    auto at = [&](const QString &text) {
        QTextCursor found = back.find(text);
        QTextCursor cur(&back);
        cur.setPosition(found.selectionStart() + 1);
        return cur;
    };
    QCOMPARE(at(QStringLiteral("bold")).charFormat().fontWeight(), int(QFont::Bold));
    const QTextCharFormat styled = at(QStringLiteral("styled")).charFormat();
    QVERIFY(styled.fontItalic());
    QVERIFY(styled.fontUnderline());
    QCOMPARE(styled.foreground().color(), QColor(200, 0, 0));
    QCOMPARE(styled.fontPointSize(), 18.0);
    QCOMPARE(styled.fontFamilies().toStringList().value(0), QStringLiteral("Liberation Mono"));
    const QTextBlockFormat bf = at(QStringLiteral("centred")).blockFormat();
    // Tested as a flag, because the alignment may carry other bits as well.
    QVERIFY(bf.alignment() & Qt::AlignHCenter);
    QCOMPARE(bf.leftMargin(), 36.0);
    QTextCursor two = at(QStringLiteral("item two"));
    QVERIFY(two.currentList());
    QCOMPARE(two.currentList()->format().style(), QTextListFormat::ListDecimal);
    // itemNumber counts from zero, so the second item is 1.
    QCOMPARE(two.currentList()->itemNumber(two.block()), 1);
    QTextCursor cell = at(QStringLiteral("cell"));
    QVERIFY(cell.currentTable());
    QCOMPARE(cell.currentTable()->cellAt(cell).row(), 1);
    QCOMPARE(cell.currentTable()->cellAt(cell).column(), 1);
}

QTEST_MAIN(TestRtfPeer)
#include "tst_rtfpeer.moc"
