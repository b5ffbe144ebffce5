// The rules behind Quillmark's editing and insertion commands.
#include "DateTimeStamps.h"
#include "DocumentTexts.h"
#include "EmbeddedFile.h"
#include "FormatRules.h"
#include "IniDocument.h"
#include "InsertTexts.h"
#include "LineJump.h"
#include "LinkRules.h"
#include "PictureFiles.h"
#include "RtfFormatProperties.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "TextSearch.h"
#include "TextTransforms.h"
#include "WebRequests.h"
#include "Windows1252.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <zlib.h>

using Stamp = DateTimeStamps::Stamp;
// Registering these types lets QTest::addColumn and QFETCH carry Stamp and TextTransforms::Kind
// values in data rows.
Q_DECLARE_METATYPE(Stamp)
Q_DECLARE_METATYPE(TextTransforms::Kind)

namespace {

// 21:05:03.042 on Saturday 13 December 2025.
const QDateTime kMoment(QDate(2025, 12, 13), QTime(21, 5, 3, 42));

// A failing QVERIFY here returns only from this helper; the test records the failure and the
// caller keeps going. The QFile destructor closes and flushes the file.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives the image's bytes in the named format. The result of save is not checked, so a format that
// cannot be written leaves the array empty.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A solid single-colour picture. The default 40 by 30 size is the size the picture tests expect
// back.
QImage sample(int w = 40, int h = 30)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 40));
    return image;
}

// The smallest GIF: one pixel.
const QByteArray kGif = QByteArray::fromHex("47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");

// Builds only the PNG signature and one IHDR chunk with a correct CRC and no pixel data. The
// header alone claims w by h. For 30000 by 30000 that is 900,000,000 pixels.
QByteArray pngHeaderClaiming(quint32 w, quint32 h)
{
    QByteArray ihdr("IHDR");
    auto be32 = [](QByteArray &out, quint32 v) {
        out += char(v >> 24); out += char(v >> 16); out += char(v >> 8); out += char(v);
    };
    be32(ihdr, w);
    be32(ihdr, h);
    ihdr += QByteArray::fromHex("0802000000"); // 8-bit RGB
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    be32(png, 13);
    png += ihdr;
    // The CRC is taken with zlib's crc32 seeded with 0 over the chunk type and data ("IHDR" plus
    // 13 bytes). It is appended big-endian like the other fields.
    be32(png, quint32(crc32(0, reinterpret_cast<const Bytef *>(ihdr.constData()), ihdr.size())));
    return png;
}

// Builds a 54-byte header (14 + 40) followed by only 16 zero bytes of pixels, so the file size
// field is 54 + 16 = 70. The width and height fields claim far more pixels than those 16 bytes can
// hold.
QByteArray bmpHeaderClaiming(qint32 w, qint32 h)
{
    QByteArray b("BM");
    auto le32 = [](QByteArray &out, quint32 v) {
        out += char(v); out += char(v >> 8); out += char(v >> 16); out += char(v >> 24);
    };
    le32(b, 54 + 16);
    le32(b, 0);
    le32(b, 54);
    le32(b, 40);
    le32(b, quint32(w));
    le32(b, quint32(h));
    b += QByteArray::fromHex("01001800");
    for (int i = 0; i < 6; ++i)
        le32(b, 0);
    b += QByteArray(16, '\0');
    return b;
}

// Counts fragments whose character format is an image, across every block of the document.
int imageCount(const QTextDocument &doc)
{
    int n = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                ++n;
    return n;
}

// Returns the format of the first image fragment, or a default-constructed format when the
// document has none.
QTextImageFormat firstImage(const QTextDocument &doc)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                return it.fragment().charFormat().toImageFormat();
    return {};
}

}

// Data-driven checks of the editing and insertion helpers: date stamps, text transforms, search
// and replace, line jumps, links, pictures, embedded files, fixed texts and web addresses.
class TestEditRules : public QObject {
    Q_OBJECT

private slots:
    // ---------------------------------------------------------------- date and time

    void patterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        // A '/' in a pattern is written as the date separator, which patterns() sets to '-', so
        // 13/12/2025 comes out as 13-12-2025.
        QTest::newRow("day month year") << "dd/mm/yyyy" << "13-12-2025";
        QTest::newRow("names") << "dddd d mmmm yy" << "Saturday 13 December 25";
        QTest::newRow("short names") << "ddd mmm" << "Sat Dec";
        // "mm" means minutes when an hour token comes before it, and month otherwise. In "mm:hh"
        // the first mm gives 12 for December.
        QTest::newRow("minutes after hh:") << "hh:mm" << "21:05";
        QTest::newRow("month when no hour before") << "mm:hh" << "12:21";
        // An AM/PM marker turns hh into the 12-hour clock, so 21 becomes 09 and the marker becomes
        // PM.
        QTest::newRow("12-hour clock") << "hh:mm:ss AM/PM" << "09:05:03 PM";
        // The marker's case carries into the output: am/pm gives "pm". nn gives minutes as well.
        QTest::newRow("lower-case marker") << "h:nn am/pm" << "9:05 pm";
        QTest::newRow("milliseconds") << "hh:mm:ss:zzz" << "21:05:03:042";
        // Text inside single quotes is copied without its quotes and is not read as a token.
        QTest::newRow("quoted text is copied") << "'dd' dd" << "dd 13";
        // "tt" expands to f.longTime, and "ddddd" below expands to f.shortDate, whose '/' again
        // becomes '-'.
        QTest::newRow("long time pattern") << "tt" << "21:05:03";
        QTest::newRow("short date pattern") << "ddddd" << "13-12-2025";
    }
    void patterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        DateTimeFormats f;
        f.dateSeparator = u'-';
        f.shortDate = QStringLiteral("dd/mm/yyyy");
        f.longTime = QStringLiteral("hh:mm:ss");
        // QLocale::c() keeps the day and month names in English whatever the system locale is.
        QCOMPARE(DateTimeStamps::format(pattern, kMoment, f, QLocale::c()), expected);
    }

    void stamps_data()
    {
        QTest::addColumn<Stamp>("stamp");
        QTest::addColumn<QString>("expected");
        // Every row uses a default DateTimeFormats. The expected texts show these defaults use '/'
        // and a 24-hour clock.
        QTest::newRow("long date") << Stamp::LongDate << "13 December 2025";
        QTest::newRow("date") << Stamp::Date << "13/12/2025";
        QTest::newRow("short date") << Stamp::ShortDate << "13/12/25";
        QTest::newRow("iso date") << Stamp::IsoDate << "2025-12-13";
        QTest::newRow("short iso date") << Stamp::ShortIsoDate << "25-12-13";
        QTest::newRow("short time") << Stamp::ShortTime << "21:05:03";
        QTest::newRow("accurate time") << Stamp::AccurateTime << "21:05:03:042";
        QTest::newRow("day of the week") << Stamp::DayOfWeek << "Saturday";
        QTest::newRow("month of the year") << Stamp::MonthOfYear << "December";
        QTest::newRow("year") << Stamp::Year << "2025";
    }
    void stamps()
    {
        QFETCH(Stamp, stamp);
        QFETCH(QString, expected);
        DateTimeFormats f;
        QCOMPARE(DateTimeStamps::stamp(stamp, kMoment, f, QLocale::c()), expected);
    }

    // stamp() writes its patterns back into the DateTimeFormats it is given, so each call changes
    // what later calls and formatDate produce.
    void stampsShareTheirFormats()
    {
        DateTimeFormats f;
        f.longTime = QStringLiteral("hh:mm:ss AM/PM");
        // Long Time shows the long time pattern as it stands ...
        QCOMPARE(DateTimeStamps::stamp(Stamp::LongTime, kMoment, f, QLocale::c()), QStringLiteral("09:05:03 PM"));
        // ... so after Short Time it is the same 24-hour form twice.
        QCOMPARE(DateTimeStamps::stamp(Stamp::ShortTime, kMoment, f, QLocale::c()), QStringLiteral("21:05:03"));
        // After the ShortTime stamp, LongTime no longer gives the 12-hour form it gave at first:
        // ShortTime left a 24-hour long time pattern behind.
        QCOMPARE(DateTimeStamps::stamp(Stamp::LongTime, kMoment, f, QLocale::c()), QStringLiteral("21:05:03"));
        // The short time pattern now just points at the long time pattern through "tt".
        QCOMPARE(f.shortTime, QStringLiteral("tt"));
        // A date stamp leaves its pattern for the next date formatting.
        DateTimeStamps::stamp(Stamp::DayOfWeek, kMoment, f, QLocale::c());
        // formatDate uses the date pattern the DayOfWeek stamp left behind, so it gives only the
        // weekday name.
        QCOMPARE(DateTimeStamps::formatDate(kMoment.date(), f, QLocale::c()), QStringLiteral("Saturday"));
        // The current date's separators become spaces.
        const QString current = DateTimeStamps::stamp(Stamp::CurrentDate, kMoment, f, QLocale::c());
        QVERIFY(!current.contains(u'/'));
        QVERIFY(current.contains(QLatin1String("December")));
    }

    // Works on the shared DateTimeFormats::current() that DocumentTexts also reads, and puts the
    // saved copy back at the end.
    void statisticsSeeTheStampsFormats()
    {
        DateTimeFormats saved = DateTimeFormats::current();
        DateTimeStamps::stamp(Stamp::DayOfWeek, kMoment, DateTimeFormats::current());
        // Statistics use the system locale. In QLocale::dayName, 6 is Saturday, the weekday of
        // kMoment.
        const QString stats = DocumentTexts::statistics(kMoment, QTime(21, 0));
        QVERIFY2(stats.startsWith(QStringLiteral("Curent Date: ") + QLocale::system().dayName(6)), qPrintable(stats));
        // setLongTimeFormat changes the same shared formats that stamp() reads, so the 12-hour
        // pattern shows up in the next LongTime stamp.
        DocumentTexts::setLongTimeFormat(QStringLiteral("hh:mm:ss AM/PM"));
        QCOMPARE(DateTimeStamps::stamp(Stamp::LongTime, kMoment, DateTimeFormats::current()), QStringLiteral("09:05:03 PM"));
        DateTimeFormats::current() = saved;
    }

    // ---------------------------------------------------------------- scramble and reverse

    void transforms_data()
    {
        QTest::addColumn<TextTransforms::Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        using K = TextTransforms::Kind;
        // Scramble adds 1 to each code-page byte and Unscramble subtracts 1, so "abc" becomes
        // "bcd".
        QTest::newRow("scramble") << K::Scramble << "abc" << "bcd";
        QTest::newRow("unscramble") << K::Unscramble << "bcd" << "abc";
        QTest::newRow("reverse") << K::Reverse << "abc" << "cba";
        // Characters go through Windows-1252 bytes: € is byte 0x80 and becomes 0x81, and ~ at 0x7E
        // becomes 0x7F.
        QTest::newRow("scramble through the code page") << K::Scramble << QStringLiteral("\u20AC~") << QStringLiteral("\u0081\u007F");
        // 255 wraps to 1, skipping 0, so scrambling cannot produce a NUL character.
        QTest::newRow("scramble 255 wraps to 1") << K::Scramble << QStringLiteral("\u00FF") << QStringLiteral("\u0001");
        QTest::newRow("unscramble 1 wraps to 255") << K::Unscramble << QStringLiteral("\u0001") << QStringLiteral("\u00FF");
        // The paragraph separator counts as byte 13 and so becomes 14, U+000E.
        QTest::newRow("paragraph end is byte 13") << K::Scramble << QStringLiteral("a\u2029b") << QStringLiteral("b\u000Ec");
        // A character outside the code page is left as it is, while its neighbours still shift.
        QTest::newRow("outside the code page unchanged") << K::Scramble << QStringLiteral("\u4E2Da") << QStringLiteral("\u4E2Db");
        // Reverse works on whole code points, so the two halves of a surrogate pair keep their
        // order.
        QTest::newRow("reverse keeps surrogate pairs") << K::Reverse << QStringLiteral("a\U0001F600b") << QStringLiteral("b\U0001F600a");
        QTest::newRow("reverse moves paragraph ends") << K::Reverse << QStringLiteral("ab\u2029c") << QStringLiteral("c\u2029ba");
    }
    void transforms()
    {
        QFETCH(TextTransforms::Kind, kind);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TextTransforms::apply(kind, text), expected);
    }

    // Round trips over all code-page characters must give back the input exactly.
    void transformsAreReversible()
    {
        // Every character of the code page, and paragraph and line breaks.
        QString all;
        // Bytes 13 and 11 are left out of the loop; the paragraph and line separators are appended
        // after it instead.
        for (int b = 1; b < 256; ++b)
            if (b != 13 && b != 11)
                all += Windows1252::charOf(static_cast<unsigned char>(b));
        all += QStringLiteral("\u2029\u2028\u20AC");
        using K = TextTransforms::Kind;
        QCOMPARE(TextTransforms::apply(K::Unscramble, TextTransforms::apply(K::Scramble, all)), all);
        QCOMPARE(TextTransforms::apply(K::Scramble, TextTransforms::apply(K::Unscramble, all)), all);
        QCOMPARE(TextTransforms::apply(K::Reverse, TextTransforms::apply(K::Reverse, all)), all);
        // Scrambling all 255 characters never yields NUL, because 255 wraps to 1.
        QVERIFY(!TextTransforms::apply(K::Scramble, all).contains(QChar(0)));
    }

    // ---------------------------------------------------------------- find and replace

    void find_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("caret");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<int>("found"); // start of the match, -1 for none
        // The caret at 1 is inside the first "cat". A forward search takes the first match
        // starting at or after the caret, which is at 4.
        QTest::newRow("forward from caret") << "cat cat cat" << "cat" << 1 << false << false << false << false << 4;
        QTest::newRow("case ignored") << "Cat cat" << "CAT" << 0 << false << false << false << false << 0;
        QTest::newRow("case matched") << "Cat cat" << "cat" << 0 << true << false << false << false << 4;
        // Whole-word matching skips "cat" inside "catalog" and finds the one at 8.
        QTest::newRow("whole word skips part") << "catalog cat" << "cat" << 0 << false << true << false << false << 8;
        QTest::newRow("part of word found") << "catalog cat" << "cat" << 0 << false << false << false << false << 0;
        // Searching backward from 8 finds the match at 4 to 7. The match at 8 starts at the caret
        // and is not taken.
        QTest::newRow("backward from caret") << "cat cat cat" << "cat" << 8 << false << false << true << false << 4;
        QTest::newRow("nothing after caret") << "cat dog" << "cat" << 3 << false << false << false << false << -1;
        // With wrap on, a search that runs off the end starts again from the beginning.
        QTest::newRow("wrap to the start") << "cat dog" << "cat" << 3 << false << false << false << true << 0;
        // Backward from 2 nothing lies before the caret, so the search wraps to the end and finds
        // 4.
        QTest::newRow("wrap backward to the end") << "dog cat" << "cat" << 2 << false << false << true << true << 4;
        // An empty pattern never matches, even with wrap on.
        QTest::newRow("empty pattern") << "cat" << "" << 0 << false << false << false << true << -1;
        QTest::newRow("pattern longer than text") << "cat" << "catalogue" << 0 << false << false << false << true << -1;
    }
    void find()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(int, caret);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(bool, backward);
        QFETCH(bool, wrap);
        QFETCH(int, found);
        QTextDocument doc;
        doc.setPlainText(text);
        QTextCursor from(&doc);
        from.setPosition(caret);
        const QTextCursor hit = TextSearch::find(doc, pattern, from, {matchCase, wholeWord, backward, wrap});
        // A null cursor means no match and is mapped to -1.
        QCOMPARE(hit.isNull() ? -1 : hit.selectionStart(), found);
        if (!hit.isNull())
            QCOMPARE(hit.selectedText().size(), pattern.size());
    }

    // Passing the previous hit as the start resumes the search after its selection: 0, then 3,
    // then nothing, since {} leaves wrap off.
    void findNextStartsAfterTheSelection()
    {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("aa aa"));
        QTextCursor c(&doc);
        c = TextSearch::find(doc, QStringLiteral("aa"), c, {});
        QCOMPARE(c.selectionStart(), 0);
        c = TextSearch::find(doc, QStringLiteral("aa"), c, {});
        QCOMPARE(c.selectionStart(), 3);
        QVERIFY(TextSearch::find(doc, QStringLiteral("aa"), c, {}).isNull());
        // selectionMatches ignores case unless matchCase, the first option, is set.
        QVERIFY(TextSearch::selectionMatches(c, QStringLiteral("AA"), {}));
        QVERIFY(!TextSearch::selectionMatches(c, QStringLiteral("AA"), {true, false, false, false}));
    }

    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("count");
        QTest::newRow("each hit") << "a cat, a cat" << "cat" << "dog" << false << "a dog, a dog" << 2;
        // Replacement text is not searched again, so a replacement that contains the pattern still
        // gives 2 replacements and no endless loop.
        QTest::newRow("replacement holds the pattern") << "cat cat" << "cat" << "cats and cat" << false << "cats and cat cats and cat" << 2;
        QTest::newRow("whole words only") << "cat catalog" << "cat" << "dog" << true << "dog catalog" << 1;
        QTest::newRow("to nothing") << "a-b-c" << "-" << "" << false << "abc" << 2;
        // setPlainText turns "\n" into two paragraphs, and replaceAll changes matches in both.
        QTest::newRow("across paragraphs") << "x\ny x" << "x" << "z" << false << "z\ny z" << 2;
        QTest::newRow("empty pattern changes nothing") << "abc" << "" << "z" << false << "abc" << 0;
    }
    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QString, replacement);
        QFETCH(bool, wholeWord);
        QFETCH(QString, expected);
        QFETCH(int, count);
        QTextDocument doc;
        doc.setPlainText(text);
        // Clears the history so the only undo step left afterwards is the one replaceAll makes.
        doc.clearUndoRedoStacks();
        const auto result = TextSearch::replaceAll(doc, pattern, replacement, {false, wholeWord, false, false});
        QCOMPARE(result.replaced, count);
        QCOMPARE(doc.toPlainText(), expected);
        // One undo step puts it all back.
        QCOMPARE(doc.isUndoAvailable(), count > 0);
        if (count) {
            doc.undo();
            QCOMPARE(doc.toPlainText(), text);
            QVERIFY(!doc.isUndoAvailable());
        }
    }

    // Only the second "cat", positions 8 to 11, is marked protected. The unprotected first one is
    // still not replaced, so a refusal cancels the whole replace-all.
    void replaceAllRefusesProtectedText()
    {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("cat and cat"));
        QTextCursor c(&doc);
        c.setPosition(8);
        c.setPosition(11, QTextCursor::KeepAnchor);
        QTextCharFormat locked;
        locked.setProperty(RtfProperty::Protected, true);
        c.mergeCharFormat(locked);
        // The predicate is asked about each hit, and a true result refuses the replace-all.
        const auto result = TextSearch::replaceAll(doc, QStringLiteral("cat"), QStringLiteral("dog"), {},
                                                   [](const QTextCursor &hit) { return FormatRules::touchesProtected(hit); });
        QVERIFY(result.refused);
        QCOMPARE(result.replaced, 0);
        QCOMPARE(doc.toPlainText(), QStringLiteral("cat and cat"));
        QCOMPARE(TextSearch::notFoundText(QStringLiteral("cat")), QStringLiteral("Text \"cat\" not found."));
    }

    // ---------------------------------------------------------------- goto line

    void lineJump()
    {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("one\ntwo\nthree"));
        // The layout is created and the width set wide enough that each paragraph lays out as one
        // line. Lines count from 0: "three" starts at 3 + 1 + 3 + 1 = 8.
        doc.documentLayout(); // laid out: one line per paragraph
        doc.setTextWidth(1000);
        QCOMPARE(LineJump::positionOfLine(doc, 0), 0);
        QCOMPARE(LineJump::positionOfLine(doc, 2), 8);
        QCOMPARE(LineJump::positionOfLine(doc, 3), -1);
        QCOMPARE(LineJump::positionOfLine(doc, -5), -1);
        // The prompt shows lines counted from 1 up to the given count.
        QCOMPARE(LineJump::prompt(40), QStringLiteral("Goto Line Number? (1-40)"));
        // parse trims spaces. Text that is not a number, or a number too big for an int, gives
        // nullopt.
        QCOMPARE(LineJump::parse(QStringLiteral(" 7 ")), std::optional<int>(7));
        QCOMPARE(LineJump::parse(QStringLiteral("seven")), std::nullopt);
        QCOMPARE(LineJump::parse(QStringLiteral("99999999999999")), std::nullopt);
    }

    // ---------------------------------------------------------------- links

    void links_data()
    {
        QTest::addColumn<QString>("name");   // file made in a temporary folder ("" for none)
        QTest::addColumn<QString>("link");   // with {dir} for that folder
        QTest::addColumn<int>("kind");       // LinkRules::Target::Kind
        QTest::addColumn<QString>("path");   // expected, with {dir}
        using K = LinkRules::Target::Kind;
        // Files ending in .rtf are the editor's own documents.
        QTest::newRow("own document") << "a.rtf" << "file:{dir}/a.rtf" << int(K::EditorDocument) << "{dir}/a.rtf";
        QTest::newRow("space encoded") << "My Docs.txt" << "file:{dir}/My%20Docs.txt" << int(K::EditorDocument) << "{dir}/My Docs.txt";
        // The file name holds a literal "%25". Its '%' is written as %25 in the link, so the link
        // holds "%2525", and decoding once gives back "%25".
        QTest::newRow("percent survives") << "100%25 sure.txt" << "file:{dir}/100%2525%20sure.txt" << int(K::EditorDocument) << "{dir}/100%25 sure.txt";
        // The extension check is case-sensitive, so A.RTF counts as a plain document and not the
        // editor's own.
        QTest::newRow("extension case matters") << "A.RTF" << "file:{dir}/A.RTF" << int(K::Document) << "{dir}/A.RTF";
        // {dir} is an absolute path starting with '/', so this link has three slashes and an empty
        // host.
        QTest::newRow("three slashes") << "b.pdf" << "file://{dir}/b.pdf" << int(K::Document) << "{dir}/b.pdf";
        QTest::newRow("missing file") << "" << "file:{dir}/gone.rtf" << int(K::Refused) << "";
        QTest::newRow("folder") << "" << "file:{dir}" << int(K::Refused) << "";
        QTest::newRow("other host") << "" << "file://server/share/a.rtf" << int(K::Refused) << "";
        // Web and mail links are addresses; any other scheme, such as javascript, ftp or smb, is
        // refused.
        QTest::newRow("web") << "" << "https://example.org/a?b=c" << int(K::Address) << "";
        QTest::newRow("mail") << "" << "mailto:someone@example.org" << int(K::Address) << "";
        QTest::newRow("script refused") << "" << "javascript:alert(1)" << int(K::Refused) << "";
        QTest::newRow("ftp refused") << "" << "ftp://example.org/x" << int(K::Refused) << "";
        QTest::newRow("smb refused") << "" << "smb://server/x" << int(K::Refused) << "";
    }
    void links()
    {
        QFETCH(QString, name);
        QFETCH(QString, link);
        QFETCH(int, kind);
        QFETCH(QString, path);
        QTemporaryDir dir;
        if (!name.isEmpty())
            writeFile(dir.filePath(name), "x");
        // The placeholder is replaced with the real temporary folder so that rows can name files
        // that exist.
        link.replace(QLatin1String("{dir}"), dir.path());
        path.replace(QLatin1String("{dir}"), dir.path());
        const LinkRules::Target t = LinkRules::resolve(link);
        QCOMPARE(int(t.kind), kind);
        if (!path.isEmpty())
            QCOMPARE(t.path, path);
        // Each refusal must carry a message for the user.
        if (t.kind == LinkRules::Target::Kind::Refused)
            QVERIFY(!t.message.isEmpty());
    }

    void linkTextComesBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "a.rtf";
        QTest::newRow("spaces") << "My Docs/a b.rtf";
        QTest::newRow("percent") << "50%.txt";
        // A name that already holds "%20" must come back as those three characters and not as a
        // space.
        QTest::newRow("percent and digits") << "%20 literal.txt";
        QTest::newRow("not ascii") << "r\u00E9sum\u00E9.rtf";
    }
    void linkTextComesBack()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        // Some names hold a sub-folder, such as "My Docs", which has to exist before the file is
        // written.
        QDir().mkpath(QFileInfo(file).absolutePath());
        writeFile(file, "x");
        const QString link = LinkRules::linkText(file);
        QVERIFY(link.startsWith(QLatin1String("file:")));
        // linkText percent-encodes spaces, so the link has none.
        QVERIFY(!link.contains(u' '));
        QCOMPARE(LinkRules::resolve(link).path, file);
    }

    // Existing files that can run are refused: one with the owner execute bit, and a .desktop
    // entry.
    void programsAreNotFollowed()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("run.sh"));
        writeFile(program, "#!/bin/sh\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(LinkRules::resolve(LinkRules::linkText(program)).kind, LinkRules::Target::Kind::Refused);
        writeFile(dir.filePath(QStringLiteral("x.desktop")), "[Desktop Entry]\n");
        QCOMPARE(LinkRules::resolve(LinkRules::linkText(dir.filePath(QStringLiteral("x.desktop")))).kind,
                 LinkRules::Target::Kind::Refused);
        // linkAround gives the link that contains the position. Position 6 falls inside "file:/…",
        // which starts at 4; position 1 lies in "see" and gives nothing.
        QCOMPARE(LinkRules::linkAround(QStringLiteral("see file:/a%20b.rtf now"), 6), QStringLiteral("file:/a%20b.rtf"));
        QCOMPARE(LinkRules::linkAround(QStringLiteral("see file:/a.rtf now"), 1), QString());
    }

    // ---------------------------------------------------------------- pictures

    void pictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // An invalid size marks a row whose file load must refuse.
        QTest::addColumn<QSize>("size"); // invalid: refused
        const QByteArray png = encoded(sample(), "PNG");
        const QByteArray jpeg = encoded(sample(), "JPEG");
        QTest::newRow("png") << "a.png" << png << QSize(40, 30);
        QTest::newRow("jpeg") << "a.jpg" << jpeg << QSize(40, 30);
        QTest::newRow("bmp") << "a.bmp" << encoded(sample(), "BMP") << QSize(40, 30);
        QTest::newRow("gif") << "a.gif" << kGif << QSize(1, 1);
        // The picture is recognised by its content and not its extension, so PNG bytes named .jpg
        // still load.
        QTest::newRow("png named jpg") << "b.jpg" << png << QSize(40, 30);
        QTest::newRow("truncated png") << "t.png" << png.left(png.size() / 2) << QSize();
        QTest::newRow("truncated jpeg") << "t.jpg" << jpeg.left(jpeg.size() - 40) << QSize();
        QTest::newRow("truncated gif") << "t.gif" << kGif.left(kGif.size() - 4) << QSize();
        QTest::newRow("truncated bmp") << "t.bmp" << encoded(sample(), "BMP").left(100) << QSize();
        // The headers claim 30000 by 30000 with no real pixels behind them; load must refuse them.
        QTest::newRow("huge png") << "h.png" << pngHeaderClaiming(30000, 30000) << QSize();
        QTest::newRow("huge bmp") << "h.bmp" << bmpHeaderClaiming(30000, 30000) << QSize();
        QTest::newRow("not a picture") << "n.jpg" << QByteArray("just some text, not a picture") << QSize();
        QTest::newRow("empty file") << "e.gif" << QByteArray() << QSize();
        QTest::newRow("metafile") << "m.emf" << QByteArray(64, '\1') << QSize();
    }
    void pictures()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QTemporaryDir dir;
        writeFile(dir.filePath(name), bytes);
        const auto loaded = PictureFiles::load(dir.filePath(name));
        // load succeeds exactly when a size is expected, and each refusal has to carry a message.
        QCOMPARE(loaded.ok(), size.isValid());
        if (loaded.ok())
            QCOMPARE(loaded->image.size(), size);
        else
            QVERIFY(!loaded.error().isEmpty());
    }

    // Unlike load, loadPng refuses a .png file whose content is JPEG.
    void pngGoesThroughThePngReader()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("a.png"), encoded(sample(), "JPEG"));
        QVERIFY(!PictureFiles::loadPng(dir.filePath("a.png")).ok());
        writeFile(dir.filePath("b.png"), encoded(sample(7, 5), "PNG"));
        const auto png = PictureFiles::loadPng(dir.filePath("b.png"));
        QVERIFY(png.ok());
        QCOMPARE(png->image.size(), QSize(7, 5));
        QCOMPARE(PictureFiles::pngTitle(), QStringLiteral("Select PNG Image to Import..."));
        // The filter holds a description and a pattern separated by '|'.
        QCOMPARE(PictureFiles::pngFilter(), QStringLiteral("Portable Network Graphic (*.png)|*.png"));
    }

    void picturesSurviveRtf_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("blip");
        // PNG and JPEG are stored in RTF with their own bytes; BMP and GIF are converted and
        // stored as PNG.
        QTest::newRow("png kept as it is") << "a.png" << encoded(sample(), "PNG") << QByteArray("\\pngblip");
        QTest::newRow("jpeg kept as it is") << "a.jpg" << encoded(sample(), "JPEG") << QByteArray("\\jpegblip");
        QTest::newRow("bmp as png") << "a.bmp" << encoded(sample(), "BMP") << QByteArray("\\pngblip");
        QTest::newRow("gif as png") << "a.gif" << kGif << QByteArray("\\pngblip");
    }
    void picturesSurviveRtf()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, blip);
        QTemporaryDir dir;
        writeFile(dir.filePath(name), bytes);
        const auto loaded = PictureFiles::load(dir.filePath(name));
        QVERIFY(loaded.ok());
        QTextDocument doc;
        QTextCursor c(&doc);
        c.insertText(QStringLiteral("before "));
        PictureFiles::insert(c, loaded.value());
        c.insertText(QStringLiteral(" after"));
        const QByteArray rtf = RtfWriter::write(doc);
        QVERIFY(rtf.contains("{\\pict"));
        QVERIFY(rtf.contains(blip));
        // When the bytes were kept unconverted, their first 32 bytes must appear in the RTF as
        // lower-case hex, the form QByteArray::toHex gives.
        if (blip != "\\pngblip" || name.endsWith(QLatin1String(".png")))
            QVERIFY(rtf.contains(bytes.toHex().left(64)));
        QTextDocument back;
        QVERIFY(RtfReader::read(rtf, back));
        QCOMPARE(imageCount(back), 1);
        const QTextImageFormat f = firstImage(back);
        // After reading back, the image format's size rounds to the loaded picture's size in
        // pixels.
        QCOMPARE(qRound(f.width()), loaded->image.width());
        QCOMPARE(qRound(f.height()), loaded->image.height());
        // The reader registers the picture as an image resource under the format's name.
        const QImage shown = back.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
        QCOMPARE(shown.size(), loaded->image.size());
        QVERIFY(back.toPlainText().startsWith(QLatin1String("before ")));
    }

    // ---------------------------------------------------------------- embedded files

    void embeddedFileTravelsInRtf()
    {
        // i * 7 wraps in char. Since 7 is odd, the first 256 values of i give every byte value
        // once.
        QTemporaryDir dir;
        QByteArray content;
        for (int i = 0; i < 3000; ++i)
            content += char(i * 7);
        writeFile(dir.filePath("notes.ods"), content);
        const auto file = EmbeddedFile::fromFile(dir.filePath("notes.ods"));
        QVERIFY(file.ok());
        QTextDocument doc;
        QTextCursor c(&doc);
        c.insertText(QStringLiteral("see "));
        file->insert(c);
        const QByteArray rtf = RtfWriter::write(doc);
        // The file is written as an embedded object of class Package.
        QVERIFY(rtf.contains("{\\object\\objemb"));
        QVERIFY(rtf.contains("{\\*\\objclass Package}"));
        QTextDocument back;
        QVERIFY(RtfReader::read(rtf, back));
        // After reading back, the object appears in the document as one image, and fromFormat
        // recovers the name and bytes from it.
        QCOMPARE(imageCount(back), 1);
        const auto again = EmbeddedFile::fromFormat(firstImage(back));
        QVERIFY2(again.ok(), qPrintable(again.error()));
        QCOMPARE(again->name, QStringLiteral("notes.ods"));
        QCOMPARE(again->data, content);
        // The copy for opening is data only, under the file's own name.
        QTemporaryDir out;
        // The copy goes into another folder under the original file name and must not be
        // executable.
        const auto copy = again->writeCopy(out.path());
        QVERIFY(copy.ok());
        QCOMPARE(QFileInfo(copy.value()).fileName(), QStringLiteral("notes.ods"));
        QVERIFY(!QFileInfo(copy.value()).isExecutable());
    }

    void damagedObjectsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("group");
        EmbeddedFile e{QStringLiteral("a.txt"), QByteArray("hello")};
        const QByteArray good = e.rtfObject();
        QTest::newRow("not a package") << QByteArray("{\\object{\\*\\objclass Word.Document}{\\*\\objdata 0105}}");
        // The group is cut 60 characters after the start of \objdata.
        QTest::newRow("cut short") << good.left(good.indexOf("\\objdata") + 60);
        QByteArray huge = good;
        // The native data size claims far more than there is.
        const qsizetype at = huge.indexOf("\\objdata\n") + 9 + 2 * (4 + 4 + 4 + 8 + 4 + 4);
        huge.replace(at, 8, "ffffff7f");
        QTest::newRow("size beyond the data") << huge;
        // A name holding "../" parts is not refused: it loads with only its last part, "x".
        QByteArray path = EmbeddedFile{QStringLiteral("../../x"), QByteArray("x")}.rtfObject();
        QTest::newRow("path in the name is dropped") << path;
    }
    void damagedObjectsAreRefused()
    {
        QFETCH(QByteArray, group);
        const auto file = EmbeddedFile::fromRtfObject(group);
        // This row alone must load; every other row must be refused.
        if (QTest::currentDataTag() == QLatin1String("path in the name is dropped")) {
            QVERIFY(file.ok());
            QCOMPARE(file->name, QStringLiteral("x"));
            return;
        }
        QVERIFY(!file.ok());
    }

    // ---------------------------------------------------------------- fixed texts and web requests

    void fixedTexts()
    {
        const auto menu = InsertTexts::specialCharactersMenu();
        // The menu has 13 entries. Captions are indented with spaces: five in the menu, six in the
        // drop-down.
        QCOMPARE(menu.size(), 13);
        QCOMPARE(menu[0].text, QStringLiteral("'n"));
        QCOMPARE(menu[1].caption, QStringLiteral("     \u00EA"));
        QCOMPARE(menu[8].text, QStringLiteral("\u2122"));
        const auto drop = InsertTexts::specialCharactersDropDown();
        QCOMPARE(drop[10].caption, QStringLiteral("      \u00EF")); // six spaces in the drop-down
        QCOMPARE(InsertTexts::englishPhrases()[0].items.last(), QStringLiteral("To Whom it May Concern"));
        QCOMPARE(InsertTexts::afrikaansPhrases()[1].items.last(), QStringLiteral("Sterkte en voorspoed"));
    }

    void webRequests_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("search");
        // The selection is percent-encoded as UTF-8 inside the query or fragment. & = # and % are
        // encoded too, so they cannot split parameters; é becomes %C3%A9.
        QTest::newRow("words") << "hello world" << "https://t.example/?sl=auto&tl=en&text=hello%20world&op=translate"
                               << "https://s.example/#gsc.tab=0&gsc.sort=&gsc.q=hello%20world";
        QTest::newRow("reserved characters") << "a&b=c#d%" << "https://t.example/?sl=auto&tl=en&text=a%26b%3Dc%23d%25&op=translate"
                                             << "https://s.example/#gsc.tab=0&gsc.sort=&gsc.q=a%26b%3Dc%23d%25";
        QTest::newRow("utf-8") << "caf\u00E9" << "https://t.example/?sl=auto&tl=en&text=caf%C3%A9&op=translate"
                               << "https://s.example/#gsc.tab=0&gsc.sort=&gsc.q=caf%C3%A9";
    }
    void webRequests()
    {
        QFETCH(QString, selection);
        QFETCH(QString, translation);
        QFETCH(QString, search);
        QCOMPARE(WebRequests::translation(QUrl("https://t.example/"), selection).toString(QUrl::FullyEncoded), translation);
        QCOMPARE(WebRequests::webSearch(QUrl("https://s.example/"), selection).toString(QUrl::FullyEncoded), search);
    }

    void webAddressesFromSettings()
    {
        // Addresses from the settings are checked: a file: address for Dictionary is refused,
        // while https is accepted.
        IniDocument ini = IniDocument::parse(QStringLiteral("[Web Addresses]\r\nDictionary=file:///etc/passwd\r\nTutorials=https://ok.example/t\r\n"));
        QVERIFY(!WebRequests::address(ini, WebRequests::Page::Dictionary).ok());
        QCOMPARE(WebRequests::address(ini, WebRequests::Page::Tutorials).value(), QUrl("https://ok.example/t"));
        // A page with no entry in an empty settings document still yields an address that is
        // accepted.
        QVERIFY(WebRequests::address(IniDocument(), WebRequests::Page::Updates).ok());
    }
};

// QTEST_MAIN supplies main. The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestEditRules)
#include "tst_editrules.moc"
