// A Word-made document read and saved by us, then opened by LibreOffice:
// its headers and footers, footnotes and endnotes, nested tables, border
// kinds and list labels are all still there. Skipped when LibreOffice
// Writer is not installed.
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

// Test class whose slots run in order: initTestCase finds soffice and must pass first, then the
// test slot writes saved.rtf into dir_ and calls convert() twice, each call reading the same saved
// file with a different export filter.
class TestRtfWholePeer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void libreOfficeOpensTheSavedDocumentWhole();

private:
    QString convert(const QString &filter, const QString &extension);
    // Holds the private profile, saved.rtf and the out directory; QTemporaryDir deletes it all
    // when the test object is destroyed.
    QTemporaryDir dir_;
    QString soffice_;
};

void TestRtfWholePeer::initTestCase()
{
    soffice_ = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // canonicalFilePath resolves symbolic links, so the directory is the one holding the real
    // program rather than the directory on PATH where a link to it sits.
    const QDir program = QFileInfo(QFileInfo(soffice_).canonicalFilePath()).dir();
    // An empty soffice_ leaves an empty path, so the isEmpty test is what skips when the
    // executable is not found at all.
    if (soffice_.isEmpty() || !program.exists(QStringLiteral("libswlo.so")))
        QSKIP("LibreOffice Writer is not installed");
    QVERIFY(dir_.isValid());
}

QString TestRtfWholePeer::convert(const QString &filter, const QString &extension)
{
    QProcess p;
    // A user installation inside dir_ gives each run a fresh profile of its own instead of the
    // user's.
    p.start(soffice_, {QStringLiteral("-env:UserInstallation=file://") + dir_.filePath(QStringLiteral("profile")),
                       QStringLiteral("--headless"), QStringLiteral("--convert-to"), filter,
                       QStringLiteral("--outdir"), dir_.filePath(QStringLiteral("out")),
                       dir_.filePath(QStringLiteral("saved.rtf"))});
    // Waits at most 300000 ms, five minutes; a timeout returns an empty string, the same as a
    // missing output file, so the caller's isEmpty check fails either way.
    if (!p.waitForFinished(300000))
        return QString();
    // The converter names its output after the input's base name, so saved.rtf becomes out/saved
    // plus the requested extension.
    QFile out(dir_.filePath(QStringLiteral("out/saved.")) + extension);
    return out.open(QIODevice::ReadOnly) ? QString::fromUtf8(out.readAll()) : QString();
}

void TestRtfWholePeer::libreOfficeOpensTheSavedDocumentWhole()
{
    QFile in(QStringLiteral(ORVANE_FIXTURES "/rtf/word-parts.rtf"));
    QVERIFY(in.open(QIODevice::ReadOnly));
    QTextDocument doc;
    QVERIFY(RtfReader::read(in.readAll(), doc));
    QFile saved(dir_.filePath(QStringLiteral("saved.rtf")));
    QVERIFY(saved.open(QIODevice::WriteOnly));
    saved.write(RtfWriter::write(doc));
    saved.close();

    // The flat XML export keeps the whole document in one text file, so every check below is a
    // substring search on it.
    const QString xml = convert(QStringLiteral("fodt"), QStringLiteral("fodt"));
    QVERIFY(!xml.isEmpty());
    // Each part name is also the failure message, so a failure shows which header or footer went
    // missing.
    for (const char *part : {"Running header", "First page header", "Page footer", "Second section header"})
        QVERIFY2(xml.contains(QLatin1String(part)), part);
    QVERIFY(xml.contains(QLatin1String("text:note-class=\"footnote\"")));
    QVERIFY(xml.contains(QLatin1String("text:note-class=\"endnote\"")));
    QVERIFY(xml.contains(QLatin1String("The footnote text.")));
    QVERIFY(xml.contains(QLatin1String("The endnote text.")));
    // The notes are notes there, not text at the end of the document.
    QCOMPARE(xml.count(QLatin1String("The footnote text.")), 1);
    // The nested table is a table inside a cell of the outer one.
    const qsizetype outer = xml.indexOf(QLatin1String("<table:table "));
    // Searching from outer + 1 finds the second table opening tag, not the first one again.
    const qsizetype inner = xml.indexOf(QLatin1String("<table:table "), outer + 1);
    QVERIFY(outer >= 0 && inner > outer);
    // The first closing tag after the outer opening lies beyond the inner opening, so the inner
    // table starts before the outer one ends: nested, not two tables one after the other.
    QVERIFY(xml.indexOf(QLatin1String("</table:table>"), outer) > inner);
    // Border kinds as the file gave them.
    QVERIFY2(xml.contains(QLatin1String("double #000000")), "double border");
    QVERIFY2(xml.contains(QLatin1String("dotted #000000")), "dotted border");
    QVERIFY2(xml.contains(QLatin1String("solid #ff0000")), "coloured border");

    // Exports the same saved.rtf again as plain UTF-8 text so the list labels can be read as they
    // are shown.
    QString text = convert(QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("txt"));
    // Drops any U+FEFF byte order mark the text export writes, so it cannot sit inside a label
    // being matched.
    text.remove(QChar(0xFEFF));
    // One label holds a Cyrillic letter, so the UTF-8 decoding must be right; on failure the whole
    // exported text is printed.
    for (const char *label : {"Sect I. Article one", "Sect I.02 Section two", "Sect II.01 Section three",
                              "1.a. Legal one one", "\u0433 1 Cyrillic label", "Text in a text box"})
        QVERIFY2(text.contains(QString::fromUtf8(label)), qPrintable(text));
}

QTEST_MAIN(TestRtfWholePeer)
#include "tst_rtfwholepeer.moc"
