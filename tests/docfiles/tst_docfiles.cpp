/*
 * Checks how a path maps to a read method, and how a path plus save-dialog entry maps to a write
 * format. Also checks how DocumentReader and DocumentWriter turn a QTextDocument into RTF,
 * zlib-compressed RTF, UTF-8 or UTF-16 text and back. Results are judged through
 * DocumentReadResult's ok(), error, readAsPlainText, opensUntitled, method and notices. Failure
 * tests pin several behaviours: damaged or oversized compressed streams are refused, content that
 * does not match its extension falls back to plain text, and a failed write keeps the old file.
 */
#include "CompressedRtf.h"
#include "DocumentFileType.h"
#include "DocumentReader.h"
#include "DocumentWriter.h"
#include "PlainTextCodec.h"
#include "SaveDialogFilters.h"

#include "../support/FileSizeLimit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>
#include <zlib.h>

// Registers the enums so QFETCH can carry them as test data columns.
Q_DECLARE_METATYPE(ReadMethod)
Q_DECLARE_METATYPE(WriteFormat)

namespace {
// Returns an empty array when the file cannot be opened, so a missing file and an empty file look
// the same to callers.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and every byte was written.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// compress2 needs a buffer of at least compressBound bytes. It then reports the real length in
// size, which the array is shrunk to.
QByteArray zlibAt(const QByteArray &data, int level)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef *>(out.data()), &size,
              reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()), level);
    out.resize(qsizetype(size));
    return out;
}

// The 1 GiB ceiling is far above any stream these tests build, so only damage can make it fail.
QByteArray inflateAll(const QByteArray &stream)
{
    return CompressedRtf::decompress(stream, 1 << 30).data;
}

// Two paragraphs are built. The first has a bold run followed by plain text with non-ASCII
// characters, and the second is a plain line. Writers must therefore keep both formatting and
// non-ASCII text.
std::unique_ptr<QTextDocument> formattedDocument()
{
    auto doc = std::make_unique<QTextDocument>();
    QTextCursor c(doc.get());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("Hello "), bold);
    c.insertText(QString::fromUtf8("wörld ж"), QTextCharFormat());
    c.insertBlock();
    c.insertText(QStringLiteral("second line"));
    return doc;
}
}

// dir_ is made once for the whole object, so files written by one slot are still present in later
// ones. Slots use their own names, or list only their own pattern.
class TestDocFiles : public QObject {
    Q_OBJECT
private slots:
    void extensionOf_data();
    void extensionOf();
    void extensionRules_data();
    void extensionRules();
    void saveDialogFilters();
    void proposedSaveAsName_data();
    void proposedSaveAsName();
    void compressedHeaderBytes_data();
    void compressedHeaderBytes();
    void saveSelectedTextCompressed();
    void anyZlibLevelIsRead();
    void damagedCompressedRefused_data();
    void damagedCompressedRefused();
    void writesByFormat_data();
    void writesByFormat();
    void plainTextDecoding_data();
    void plainTextDecoding();
    void fallbackToPlainText_data();
    void fallbackToPlainText();
    void templateOpensUntitled();
    void missingFileReportsError();
    void failedWriteKeepsOldFile();
    void tooLargeIsFailedToLoad();
    void decompressionBombRefused_data();
    void decompressionBombRefused();
    void realContentPassesTheRatioCheck();
    void fullDiskReportsTheCause_data();
    void fullDiskReportsTheCause();
    void picturesOverBudgetAreReported();
    void plainTextLeavesPicturesOut();

private:
    QTemporaryDir dir_;
};

// The extension keeps its case and its dot, and is taken from the last dot of the file name only.
// A dot in a folder gives nothing, and a trailing dot gives a lone dot.
void TestDocFiles::extensionOf_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("ext");
    QTest::newRow("simple") << "/a/b/letter.rtf" << ".rtf";
    QTest::newRow("last dot") << "/a/archive.tar.rtc" << ".rtc";
    QTest::newRow("case kept") << "Notes.TXT" << ".TXT";
    QTest::newRow("no extension") << "/a/b/README" << "";
    QTest::newRow("dot in folder only") << "/a/v1.2/README" << "";
    QTest::newRow("trailing dot") << "/a/name." << ".";
}

void TestDocFiles::extensionOf()
{
    QFETCH(QString, path);
    QFETCH(QString, ext);
    QCOMPARE(DocumentFileType::extensionOf(path), ext);
}

// .rtc and .qmt are matched only in lower case, so .RTC and .Qmt read as plain RTF, while .rtf and
// .txt match in any case. The unicode entry gives UTF-16 only for text extensions, and rich ones
// stay rich. .html is matched in lower case only when writing, so page.HTML is read as text but
// written as RTF.
void TestDocFiles::extensionRules_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<ReadMethod>("read");
    QTest::addColumn<int>("filterEntry");
    QTest::addColumn<WriteFormat>("written");
    // Entries are 1-based positions in the filter list: 1 is RTF and 6 is the ANSI text entry.
    const int rtfEntry = 1, unicode = SaveDialogFilters::kUnicodeTextEntry, ansi = 6;
    QTest::newRow(".rtf") << "a.rtf" << ReadMethod::Rtf << rtfEntry << WriteFormat::Rtf;
    QTest::newRow(".RTF any case") << "a.RTF" << ReadMethod::Rtf << rtfEntry << WriteFormat::Rtf;
    QTest::newRow(".rtc") << "a.rtc" << ReadMethod::CompressedRtf << rtfEntry << WriteFormat::CompressedRtf;
    QTest::newRow(".RTC exact test fails") << "a.RTC" << ReadMethod::Rtf << rtfEntry << WriteFormat::Rtf;
    QTest::newRow(".doc") << "a.doc" << ReadMethod::Rtf << rtfEntry << WriteFormat::Rtf;
    QTest::newRow(".qmt") << "a.qmt" << ReadMethod::Template << rtfEntry << WriteFormat::Rtf;
    QTest::newRow(".Qmt exact test fails") << "a.Qmt" << ReadMethod::Rtf << rtfEntry << WriteFormat::Rtf;
    QTest::newRow(".txt") << "a.txt" << ReadMethod::PlainText << ansi << WriteFormat::AnsiText;
    QTest::newRow(".TXT lower-cased on read, any case on write")
        << "notes.TXT" << ReadMethod::PlainText << rtfEntry << WriteFormat::AnsiText;
    QTest::newRow(".txt unicode entry") << "a.txt" << ReadMethod::PlainText << unicode << WriteFormat::Utf16Text;
    QTest::newRow(".pas") << "a.pas" << ReadMethod::PlainText << rtfEntry << WriteFormat::AnsiText;
    QTest::newRow(".cpp unicode") << "a.cpp" << ReadMethod::PlainText << unicode << WriteFormat::Utf16Text;
    QTest::newRow(".h") << "a.h" << ReadMethod::PlainText << rtfEntry << WriteFormat::AnsiText;
    QTest::newRow(".xml") << "a.xml" << ReadMethod::PlainText << rtfEntry << WriteFormat::AnsiText;
    QTest::newRow(".htm") << "a.htm" << ReadMethod::PlainText << rtfEntry << WriteFormat::AnsiText;
    QTest::newRow(".html") << "page.html" << ReadMethod::PlainText << rtfEntry << WriteFormat::AnsiText;
    QTest::newRow(".HTML read as text, written as RTF")
        << "page.HTML" << ReadMethod::PlainText << rtfEntry << WriteFormat::Rtf;
    QTest::newRow(".sql") << "a.sql" << ReadMethod::PlainText << rtfEntry << WriteFormat::AnsiText;
    QTest::newRow("unicode entry keeps .doc rich") << "a.doc" << ReadMethod::Rtf << unicode << WriteFormat::Rtf;
    QTest::newRow("unicode entry keeps .rtc compressed rich")
        << "a.rtc" << ReadMethod::CompressedRtf << unicode << WriteFormat::CompressedRtf;
    QTest::newRow("unicode entry keeps .qmt rich") << "a.qmt" << ReadMethod::Template << unicode << WriteFormat::Rtf;
    QTest::newRow("unknown extension") << "a.xyz" << ReadMethod::Rtf << unicode << WriteFormat::Rtf;
    QTest::newRow("no extension") << "README" << ReadMethod::Rtf << rtfEntry << WriteFormat::Rtf;
}

void TestDocFiles::extensionRules()
{
    QFETCH(QString, path);
    QFETCH(ReadMethod, read);
    QFETCH(int, filterEntry);
    QFETCH(WriteFormat, written);
    QCOMPARE(DocumentFileType::readMethodFor(path), read);
    QCOMPARE(DocumentFileType::writeFormatFor(path, filterEntry), written);
}

// filterString lists description and pattern pairs separated by |. qtFilters gives one Qt name
// filter per entry, joining multiple patterns with a space, as in the web page entry at index 10.
// entryOf maps a filter back to its 1-based entry, or 0 when nothing matches.
void TestDocFiles::saveDialogFilters()
{
    QCOMPARE(SaveDialogFilters::filterString(),
             QStringLiteral("Rich Text Format (*.rtf)|*.rtf|Rich Text Compressed (*.rtc)|*.rtc|"
                            "Word 97-2003 & 6.0/95 - RTF (*.doc)|*.doc|Quillmark Template (*.qmt)|*.qmt|"
                            "Plain Text File UniCode (*.txt)|*.txt|Plain Text File ANSI (*.txt)|*.txt|"
                            "Pascal File (*.pas)|*.pas|C++ File (*.cpp)|*.cpp|Header File (*.h)|*.h|"
                            "XML File (*.xml)|*.xml|Web Page (*.htm;*.html)|*.htm|SQL File (*.sql)|*.sql|"
                            "All Files (*.*)|*.*"));
    const QStringList qt = SaveDialogFilters::qtFilters();
    QCOMPARE(qt.size(), SaveDialogFilters::entryCount());
    QCOMPARE(qt.at(SaveDialogFilters::kUnicodeTextEntry - 1), QStringLiteral("Plain Text File UniCode (*.txt)"));
    QCOMPARE(qt.at(10), QStringLiteral("Web Page (*.htm *.html)"));
    QCOMPARE(SaveDialogFilters::entryOf(QStringLiteral("Plain Text File UniCode (*.txt)")), 5);
    QCOMPARE(SaveDialogFilters::entryOf(QStringLiteral("Plain Text File ANSI (*.txt)")), 6);
    QCOMPARE(SaveDialogFilters::entryOf(QStringLiteral("nonsense")), 0);
}

// Apart from Untitled, each row drops the last four characters. /d/letter.rtf becomes /d/letter,
// /d/page.html keeps its dot, and the three-character a.h becomes empty.
void TestDocFiles::proposedSaveAsName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("untitled") << "Untitled" << "Untitled";
    QTest::newRow("three letters") << "/d/letter.rtf" << "/d/letter";
    QTest::newRow("html keeps its dot") << "/d/page.html" << "/d/page.";
    QTest::newRow("short") << "a.h" << "";
}

void TestDocFiles::proposedSaveAsName()
{
    QFETCH(QString, name);
    QFETCH(QString, proposed);
    QCOMPARE(SaveDialogFilters::proposedSaveAsName(name), proposed);
}

// The two levels produce different header bytes, so the check shows the writer used the level it
// was given.
void TestDocFiles::compressedHeaderBytes_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("Save: level 9") << int(CompressionLevel::Best) << QByteArray("\x78\xDA");
    QTest::newRow("selection and e-mail: level 1") << int(CompressionLevel::Fastest) << QByteArray("\x78\x01");
}

// The file must be exactly one zlib stream. Its last four bytes must be the big-endian Adler-32 of
// the inflated RTF, and recompressing that RTF at the same level must reproduce the file byte for
// byte. No .tmp or ~ file may remain, and reading back must give the same text without the
// plain-text fallback.
void TestDocFiles::compressedHeaderBytes()
{
    QFETCH(int, level);
    QFETCH(QByteArray, header);
    QVERIFY(dir_.isValid());
    auto doc = formattedDocument();
    const QString path = dir_.filePath(QStringLiteral("report%1.rtc").arg(level));
    const DocumentWriteResult w = DocumentWriter::write(*doc, path, 1, CompressionLevel(level));
    QVERIFY2(w.ok(), qPrintable(w.error));
    QCOMPARE(w.format, WriteFormat::CompressedRtf);
    const QByteArray bytes = fileBytes(path);
    QCOMPARE(bytes.left(2), header);
    // One zlib stream and nothing else: the last four bytes are the Adler-32.
    const QByteArray rtf = inflateAll(bytes);
    QVERIFY(rtf.startsWith("{\\rtf"));
    // The inner call returns zlib's starting Adler-32 value, and the RTF bytes are then folded
    // into it.
    const uLong adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef *>(rtf.constData()),
                                uInt(rtf.size()));
    QCOMPARE(qFromBigEndian<quint32>(bytes.right(4).constData()), quint32(adler));
    QCOMPARE(bytes, CompressedRtf::compress(rtf, CompressionLevel(level)));
    QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("*.tmp"), QStringLiteral("*~")}, QDir::Files),
             QStringList());
    const DocumentReadResult r = DocumentReader::read(path);
    QVERIFY(r.ok());
    QVERIFY(!r.readAsPlainText);
    QCOMPARE(r.document->toPlainText(), doc->toPlainText());
}

// "skip " fills positions 0 to 4, "keep" 5 to 8 and the image 9. The selection from 5 to 10
// therefore holds "keep" and the image, which raw text shows as U+FFFC.
void TestDocFiles::saveSelectedTextCompressed()
{
    QTextDocument doc;
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pasted:1")), image);
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("skip "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("keep"), bold);
    QTextImageFormat img;
    img.setName(QStringLiteral("pasted:1"));
    c.insertImage(img);
    c.insertText(QStringLiteral(" tail"), QTextCharFormat());
    QTextCursor sel(&doc);
    sel.setPosition(5);
    sel.setPosition(10, QTextCursor::KeepAnchor);

    const QString path = dir_.filePath(QStringLiteral("part.rtc"));
    auto part = DocumentWriter::selectionDocument(sel);
    QVERIFY(DocumentWriter::write(*part, path, 1, CompressionLevel::Fastest).ok());
    QCOMPARE(fileBytes(path).left(2), QByteArray("\x78\x01"));
    const DocumentReadResult r = DocumentReader::read(path);
    QVERIFY(r.ok());
    QCOMPARE(r.document->toRawText(), QString::fromUtf8("keep\uFFFC"));
    QTextCursor at(r.document.get());
    at.setPosition(1);
    QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
    // A cursor's charFormat is that of the character before it. At 5 that is the image, whose name
    // must still resolve to the 3 x 2 picture after the round trip.
    at.setPosition(5);
    const QString name = at.charFormat().toImageFormat().name();
    QCOMPARE(r.document->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>().size(), QSize(3, 2));
}

// A stream made at level 6 must read as well, and compressed bytes that inflate to text that is
// not RTF are shown as plain text.
void TestDocFiles::anyZlibLevelIsRead()
{
    const QByteArray stream = zlibAt("{\\rtf1 level six}", 6);
    QCOMPARE(stream.left(2), QByteArray("\x78\x9C"));
    const DocumentReadResult r = DocumentReader::readBytes(stream, ReadMethod::CompressedRtf);
    QVERIFY(r.ok());
    QCOMPARE(r.document->toPlainText(), QStringLiteral("level six"));
    // Compressed plain text reads through the plain-text fallback.
    const DocumentReadResult t = DocumentReader::readBytes(zlibAt("just text", 9), ReadMethod::CompressedRtf);
    QVERIFY(t.ok());
    QVERIFY(t.readAsPlainText);
    QCOMPARE(t.document->toPlainText(), QStringLiteral("just text"));
}

// Each row damages a valid level-9 stream of a 5008-byte RTF (7 + 5000 + 1) in one way. It also
// names a word the error must contain. Index 2 is the first byte after the two header bytes, and
// XOR with 0x55 on the last byte breaks the trailing checksum.
void TestDocFiles::damagedCompressedRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const QByteArray good = zlibAt(QByteArray("{\\rtf1 ") + QByteArray(5000, 'x') + "}", 9);
    QTest::newRow("empty") << QByteArray() << "too short";
    QTest::newRow("plain RTF") << QByteArray("{\\rtf1 x}") << "bad header";
    QTest::newRow("bad header check") << QByteArray("\x78\xDB") + good.mid(2) << "bad header";
    QTest::newRow("preset dictionary") << QByteArray("\x78\xBB") + good.mid(2) << "bad header";
    QTest::newRow("truncated") << good.left(good.size() / 2) << "truncated";
    QTest::newRow("checksum cut off") << good.chopped(2) << "truncated";
    QByteArray wrongSum = good;
    wrongSum[wrongSum.size() - 1] = char(wrongSum.at(wrongSum.size() - 1) ^ 0x55);
    QTest::newRow("wrong checksum") << wrongSum << "wrong checksum";
    QByteArray corrupt = good;
    corrupt[2] = char(0xFF);
    QTest::newRow("damaged data") << corrupt << "damaged";
    QTest::newRow("bytes after the stream") << good + "junk" << "after the end";
}

// The error must start with the shared damaged prefix and name the row's reason. Reading must
// leave the file unchanged.
void TestDocFiles::damagedCompressedRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = dir_.filePath(QStringLiteral("damaged.rtc"));
    QVERIFY(writeBytes(path, bytes));
    const DocumentReadResult r = DocumentReader::read(path);
    QVERIFY(!r.ok());
    QVERIFY2(r.error.startsWith(QStringLiteral("The compressed document is damaged")), qPrintable(r.error));
    QVERIFY2(r.error.contains(reason), qPrintable(r.error));
    QCOMPARE(fileBytes(path), bytes);
}

// .doc and .qmt are written as RTF even under entry 5. Entry 6 writes UTF-8 despite its ANSI
// label, and entry 5 writes UTF-16 with a byte-order mark. .html under entry 1 writes the text
// without its formatting.
void TestDocFiles::writesByFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filterEntry");
    QTest::addColumn<QByteArray>("starts");
    QTest::newRow("rtf") << "a.rtf" << 1 << QByteArray("{\\rtf1\\ansi\\ansicpg1252");
    QTest::newRow("doc is rtf") << "a.doc" << 3 << QByteArray("{\\rtf1");
    QTest::newRow("doc stays rtf under the unicode entry") << "b.doc" << 5 << QByteArray("{\\rtf1");
    QTest::newRow("template is rtf") << "a.qmt" << 4 << QByteArray("{\\rtf1");
    QTest::newRow("ansi text is utf-8") << "a.txt" << 6 << QByteArray("Hello w\xC3\xB6rld \xD0\xB6\nsecond");
    QTest::newRow("unicode text") << "u.txt" << 5 << QByteArray("\xFF\xFEH\0e\0", 6);
    QTest::newRow("html drops formatting") << "page.html" << 1 << QByteArray("Hello w\xC3\xB6rld");
}

// Every format must read back to the same plain text, whatever formatting it dropped.
void TestDocFiles::writesByFormat()
{
    QFETCH(QString, name);
    QFETCH(int, filterEntry);
    QFETCH(QByteArray, starts);
    auto doc = formattedDocument();
    const QString path = dir_.filePath(name);
    QVERIFY(DocumentWriter::write(*doc, path, filterEntry).ok());
    const QByteArray bytes = fileBytes(path);
    QVERIFY2(bytes.startsWith(starts), bytes.left(40).toHex().constData());
    // Whatever was written reads back to the same text.
    const DocumentReadResult r = DocumentReader::read(path);
    QVERIFY(r.ok());
    QCOMPARE(r.document->toPlainText(), doc->toPlainText());
}

// Byte-order marks are honoured for UTF-8 and both UTF-16 orders. Bytes that are not valid UTF-8
// are read as windows-1252, so \x80 becomes €. \r\n and a lone \r both become \n.
void TestDocFiles::plainTextDecoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("utf-8") << QByteArray("gr\xC3\xBC\xC3\x9F") << QString::fromUtf8("grüß");
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBFok") << "ok";
    QTest::newRow("utf-16 le bom") << QByteArray("\xFF\xFEo\0k\0", 6) << "ok";
    QTest::newRow("utf-16 be bom") << QByteArray("\xFE\xFF\0o\0k", 6) << "ok";
    QTest::newRow("not utf-8 is windows-1252") << QByteArray("caf\xE9 \x80") << QString::fromUtf8("café €");
    QTest::newRow("line ends") << QByteArray("a\r\nb\rc\nd") << "a\nb\nc\nd";
    QTest::newRow("empty") << QByteArray() << "";
}

// decode and readBytes with PlainText must agree, and the reader must flag the result as plain
// text.
void TestDocFiles::plainTextDecoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(PlainTextCodec::decode(bytes), text);
    const DocumentReadResult r = DocumentReader::readBytes(bytes, ReadMethod::PlainText);
    QVERIFY(r.ok());
    QVERIFY(r.readAsPlainText);
    QCOMPARE(r.document->toPlainText(), text);
}

// Content that is not RTF falls back to plain text whatever its extension, binary and empty files
// included, while RTF under an unknown extension reads as rich. .RTC is not matched as compressed,
// so its zlib bytes are shown as text.
void TestDocFiles::fallbackToPlainText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("plain");
    QTest::newRow("unknown extension, text") << "notes.xyz" << QByteArray("just words") << true;
    QTest::newRow("unknown extension, rtf") << "notes.xyz" << QByteArray("{\\rtf1 rich}") << false;
    QTest::newRow(".rtf holding text") << "x.rtf" << QByteArray("not rtf at all") << true;
    QTest::newRow(".doc holding text") << "x.doc" << QByteArray("old") << true;
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary += char(i * 37);
    QTest::newRow("binary") << "x.rtf" << binary << true;
    QTest::newRow("empty") << "x.rtf" << QByteArray() << true;
    QTest::newRow(".RTC is not decompressed") << "x.RTC" << zlibAt("{\\rtf1 a}", 9) << true;
}

// The document must come back unmodified, so opening a file never marks it as edited.
void TestDocFiles::fallbackToPlainText()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, plain);
    const QString path = dir_.filePath(name);
    QVERIFY(writeBytes(path, bytes));
    const DocumentReadResult r = DocumentReader::read(path);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.readAsPlainText, plain);
    QVERIFY(!r.document->isModified());
}

// A .qmt file opens as a new untitled document with the Template method. Reading an .rtf path
// leaves opensUntitled false.
void TestDocFiles::templateOpensUntitled()
{
    const QString path = dir_.filePath(QStringLiteral("Letter.qmt"));
    QVERIFY(writeBytes(path, "{\\rtf1 Dear Sir}"));
    const DocumentReadResult r = DocumentReader::read(path);
    QVERIFY(r.ok());
    QVERIFY(r.opensUntitled);
    QCOMPARE(r.method, ReadMethod::Template);
    QCOMPARE(r.document->toPlainText(), QStringLiteral("Dear Sir"));
    QVERIFY(!DocumentReader::read(dir_.filePath(QStringLiteral("x.rtf"))).opensUntitled);
}

void TestDocFiles::missingFileReportsError()
{
    const QString path = dir_.filePath(QStringLiteral("missing.rtf"));
    const DocumentReadResult r = DocumentReader::read(path);
    QVERIFY(!r.ok());
    QVERIFY(r.error.contains(QStringLiteral("missing.rtf")));
}

// Writing into a folder that does not exist, and writing over a path that is itself a folder, must
// both fail, and the folder must survive. A good save over 100000 bytes must then replace them
// completely and leave no file named replace.rtf plus a suffix.
void TestDocFiles::failedWriteKeepsOldFile()
{
    auto doc = formattedDocument();
    // The target's folder does not exist.
    const DocumentWriteResult w = DocumentWriter::write(*doc, dir_.filePath(QStringLiteral("no/such/dir/a.rtf")), 1);
    QVERIFY(!w.ok());
    QVERIFY(w.error.contains(QStringLiteral("a.rtf")));
    // The target is a folder: nothing is replaced.
    const QString folder = dir_.filePath(QStringLiteral("folder.rtc"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(!DocumentWriter::write(*doc, folder, 1).ok());
    QVERIFY(QFileInfo(folder).isDir());
    // A successful save replaces the old content completely and leaves no temporary file.
    const QString path = dir_.filePath(QStringLiteral("replace.rtf"));
    QVERIFY(writeBytes(path, QByteArray(100000, 'x')));
    QVERIFY(DocumentWriter::write(*doc, path, 1).ok());
    QVERIFY(fileBytes(path).startsWith("{\\rtf1"));
    QVERIFY(!fileBytes(path).contains("xxxx"));
    const QStringList left = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);
    for (const QString &f : left)
        QVERIFY2(!f.contains(QStringLiteral("replace.rtf.")), qPrintable(f));
}

void TestDocFiles::tooLargeIsFailedToLoad()
{
    // A stream that inflates beyond the limit is refused rather than read.
    QByteArray huge(8 << 20, ' ');
    const CompressedRtf::Inflated i = CompressedRtf::decompress(zlibAt(huge, 9), 1 << 20);
    QVERIFY(!i.ok());
    QVERIFY(i.data.isEmpty());
    QCOMPARE(QString::fromLatin1(DocumentReader::kFailedToLoad), QStringLiteral("Failed to Load Stream"));
}

void TestDocFiles::decompressionBombRefused_data()
{
    QTest::addColumn<QString>("file");
    // 260 KB inflating to 256 MiB, and 1 MB inflating to 1 GiB.
    QTest::newRow("256 MiB") << "inflate-256m.rtc";
    QTest::newRow("1 GiB") << "inflate-1g.rtc";
}

// The error must use the "damaged or too large" wording, and the 5-second bound shows the reader
// stopped well before inflating the whole stream.
void TestDocFiles::decompressionBombRefused()
{
    QFETCH(QString, file);
    const QString path = QStringLiteral(ORVANE_FIXTURES "/hostile/") + file;
    QElapsedTimer timer;
    timer.start();
    const DocumentReadResult r = DocumentReader::read(path);
    QVERIFY(!r.ok());
    QVERIFY2(r.error.startsWith(QStringLiteral("The compressed document is damaged or too large")), qPrintable(r.error));
    // Refused while inflating, long before the stream's end.
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
}

void TestDocFiles::realContentPassesTheRatioCheck()
{
    // Past the point where the ratio is checked, ordinary RTF (here words
    // from a small vocabulary, compressing about 4:1) still inflates.
    QByteArray rtf("{\\rtf1\\ansi ");
    // A linear congruential step with a fixed seed picks each word and number, so the text is the
    // same on every run. It grows until it is 4 MiB past kRatioCheckFrom, and must inflate in full
    // under kMaxInflatedSize.
    quint32 seed = 12345;
    static const char *const words[] = {"the ", "report ", "quarter ", "\\par ", "{\\b total} ", "sales ",
                                        "1998 ", "region ", "\\tab ", "north ", "figures ", "and "};
    while (rtf.size() < CompressedRtf::kRatioCheckFrom + (4 << 20)) {
        seed = seed * 1103515245u + 12345u;
        rtf += words[(seed >> 16) % 12];
        rtf += QByteArray::number(seed % 997);
    }
    rtf += "}";
    const QByteArray stream = zlibAt(rtf, 9);
    const CompressedRtf::Inflated i = CompressedRtf::decompress(stream, DocumentReader::kMaxInflatedSize);
    QVERIFY2(i.ok(), qPrintable(i.error));
    QCOMPARE(i.data.size(), rtf.size());
}

void TestDocFiles::fullDiskReportsTheCause_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("rtf") << "full.rtf";
    QTest::newRow("compressed") << "full.rtc";
    QTest::newRow("plain text") << "full.txt";
}

// The 4000 numbers make a text of several kilobytes, so every format's output passes the 64-byte
// limit. Listing name* must find only the file itself, so no temporary file with that prefix is
// left.
void TestDocFiles::fullDiskReportsTheCause()
{
    // The file system refuses to grow a file past 64 bytes, as a full disk
    // would: the message names the system's reason and the old file stays.
    QFETCH(QString, name);
    QTextDocument doc;
    QByteArray text;
    for (int i = 0; i < 4000; ++i)
        text += QByteArray::number(i * 7919 % 10007) + ' ';
    doc.setPlainText(QString::fromLatin1(text));
    const QString path = dir_.filePath(name);
    QVERIFY(writeBytes(path, "old content"));
    DocumentWriteResult w;
    {
        FileSizeLimit limit(64);
        QVERIFY(limit.ok());
        w = DocumentWriter::write(doc, path, 1);
    }
    QVERIFY(!w.ok());
    QVERIFY2(w.error.endsWith(QStringLiteral("File too large")), qPrintable(w.error));
    QCOMPARE(fileBytes(path), QByteArray("old content"));
    QCOMPARE(QDir(dir_.path()).entryList({name + QLatin1Char('*')}, QDir::Files | QDir::Hidden), QStringList{name});
}

void TestDocFiles::picturesOverBudgetAreReported()
{
    // Two pictures declaring 5600 x 5600 pixels each: the second is over
    // the document's budget and the reader says so.
    const QByteArray one = fileBytes(QStringLiteral(ORVANE_FIXTURES "/hostile/picture-sizes.rtf"));
    // The picture group is cut from its opening brace up to, but not including, the file's last
    // '}'.
    const qsizetype start = one.indexOf("{\\pict");
    const QByteArray picture = one.mid(start, one.lastIndexOf('}') - start);
    // Reading the fixture alone gives no notice. Two copies in one document leave one picture over
    // budget, reported once.
    const DocumentReadResult r = DocumentReader::readBytes("{\\rtf1 " + picture + picture + "\\par}", ReadMethod::Rtf);
    QVERIFY(r.ok());
    QCOMPARE(r.notices, QStringList{QStringLiteral("1 picture is too large to show; it is kept as an empty "
                                                   "frame and saved unchanged.")});
    QVERIFY(DocumentReader::readBytes(one, ReadMethod::Rtf).notices.isEmpty());
}

void TestDocFiles::plainTextLeavesPicturesOut()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("before "));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic")), image);
    c.insertImage(QStringLiteral("pic"));
    c.insertText(QStringLiteral(" after"));
    // plainTextOf drops the image and keeps the spaces on either side of it, giving two spaces in
    // a row.
    QCOMPARE(DocumentWriter::plainTextOf(doc), QStringLiteral("before  after"));
    const QByteArray ansi = DocumentWriter::encode(doc, WriteFormat::AnsiText, CompressionLevel::Best);
    QVERIFY(!ansi.contains("\xef\xbf\xbc"));
}

QTEST_MAIN(TestDocFiles)
#include "tst_docfiles.moc"
