/*
 * Tests RtfReader against hand-written RTF, hostile input and files saved by LibreOffice; several
 * cases also pass the result through RtfWriter and read it again. Table-driven slots pair an RTF
 * snippet with expected text, read through the helper read. The other slots inspect formats
 * through formatAt, tablesOf and the custom RtfProperty keys. RTF gives lengths in twips,
 * half-points or picture units, and the tests check them in points or pixels, so many expected
 * values are the RTF number divided by 20, 2 or 15.
 */
#include "RtfFormatProperties.h"
#include "RtfPageSetup.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

namespace {
// Loads a file from the rtf folder under the directory given by ORVANE_FIXTURES. A missing file
// aborts the whole run through qFatal instead of failing a single test.
QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(ORVANE_FIXTURES "/rtf/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return f.readAll();
}

// Returns "<not rtf>" when the reader refuses the input, so the comparison shows why it failed.
QString read(const QByteArray &rtf, QTextDocument &doc)
{
    if (!RtfReader::read(rtf, doc))
        return QStringLiteral("<not rtf>");
    return doc.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// The character format at the first occurrence of `text`.
QTextCharFormat formatAt(const QTextDocument &doc, const QString &text)
{
    QTextCursor c = doc.find(text);
    if (c.isNull())
        return {};
    QTextCursor at(c.document());
    // charFormat gives the format of the character before the cursor, so one past the match start
    // reads the first matched character. When there is no match, a default format is returned.
    at.setPosition(c.selectionStart() + 1);
    return at.charFormat();
}

QList<QTextTable *> tablesOf(const QTextDocument &doc)
{
    QList<QTextTable *> out;
    // Only tables directly under the root frame are collected; a table nested inside a cell is not
    // listed.
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            out.append(t);
    return out;
}

QByteArray pngBytes(int w, int h)
{
    // A solid blue image of w by h pixels, encoded as PNG, whose decoded size the tests can check.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray data;
    QBuffer b(&data);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return data;
}
}

class TestRtfReader : public QObject {
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void codePages_data();
    void codePages();
    void badInputNeverHangs_data();
    void badInputNeverHangs();
    void notRtfIsRefused();
    void characterFormatting();
    void styleSheetApplied();
    void paragraphFormatting();
    void listsInBothForms();
    void tables();
    void pngPictureShown();
    void metafileKeptAndWrittenBack();
    void hyperlinkField();
    void pageSetup();
    void libreOfficeLists();
    void libreOfficeTables();
    void libreOfficeMergedCells();
    void libreOfficePicture();
    void libreOfficeLinksAndFormatting();
    void libreOfficeNonLatin();
};

void TestRtfReader::text_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QByteArray("{\\rtf1 Hello}") << "Hello";
    // A trailing \\par ends the last paragraph without opening an empty one, so there is no final
    // newline.
    QTest::newRow("paragraphs; last mark opens nothing")
        << QByteArray("{\\rtf1 One\\par Two\\par}") << "One\nTwo";
    // Two marks in a row do leave an empty final paragraph, seen as the trailing \n.
    QTest::newRow("empty last paragraph kept")
        << QByteArray("{\\rtf1 One\\par\\par}") << "One\n";
    QTest::newRow("escapes") << QByteArray("{\\rtf1 a\\{b\\}c\\\\d}") << "a{b}c\\d";
    QTest::newRow("line breaks in source ignored") << QByteArray("{\\rtf1 ab\r\ncd}") << "abcd";
    // The space after \\b only ends the control word and is consumed; the second space is text.
    QTest::newRow("control word eats one space") << QByteArray("{\\rtf1 \\b  bold}") << " bold";
    QTest::newRow("unicode with fallback")
        << QByteArray("{\\rtf1 \\u1046?\\u1046\\'3f x}") << QString::fromUtf8("ЖЖ x");
    QTest::newRow("uc2 skips two")
        << QByteArray("{\\rtf1\\uc2 \\u8364\\'80\\'80!}") << QString::fromUtf8("€!");
    QTest::newRow("uc skip stops at group end")
        << QByteArray("{\\rtf1\\uc3 {\\u8364 ab}c}") << QString::fromUtf8("€c");
    // Values above 32767 are written negative: -10179 + 65536 = 55357 and -8704 + 65536 = 56832, a
    // high and a low surrogate that join into one character.
    QTest::newRow("surrogate pair")
        << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << QString::fromUtf8("😀");
    // The five bytes after \\bin5 and its space are raw data, braces included, so they close no
    // group and show no text. The c after the document's closing brace is ignored.
    QTest::newRow("bin skipped by length")
        << QByteArray("{\\rtf1 a{\\*\\blob \\bin5 }}{\\x}b}c") << "ab";
    // \\bin3 consumes the three braces, so they open no groups.
    QTest::newRow("bin in text is not text")
        << QByteArray("{\\rtf1 a\\bin3 {{{b}") << "ab";
    // A \\* group the reader does not know is skipped whole, nested groups included.
    QTest::newRow("unknown star destination skipped")
        << QByteArray("{\\rtf1 a{\\*\\unknownthing {nested} text}b}") << "ab";
    QTest::newRow("unknown word ignored") << QByteArray("{\\rtf1 a\\foo12 b}") << "ab";
    // Each special control word maps to one character; \\~ is a no-break space, which read keeps
    // as U+00A0.
    QTest::newRow("specials")
        << QByteArray("{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~\\tab|}")
        << QString::fromUtf8("—–•‘’“”\u00A0\t|");
    QTest::newRow("line is a line separator") << QByteArray("{\\rtf1 a\\line b}")
                                              << QString::fromUtf8("a\u2028b");
    QTest::newRow("info and header not text")
        << QByteArray("{\\rtf1{\\info{\\title T}}{\\header H}body}") << "body";
    // Only the field's result is text; the PAGE instruction is not.
    QTest::newRow("field result kept")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}}") << "7";
    QTest::newRow("text after the document ignored")
        << QByteArray("{\\rtf1 a}trailing") << "a";
    QTest::newRow("structural characters neutralised")
        << QByteArray("{\\rtf1 a\\u8233?b\\'0ac\\u65000?d}") << QString::fromUtf8("a b c\uFDE8d");
}

void TestRtfReader::text()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QTextDocument doc;
    QCOMPARE(read(rtf, doc), expected);
}

void TestRtfReader::codePages_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    // With \\ansi and no \\ansicpg, bytes are read as code page 1252.
    QTest::newRow("ansi 1252") << QByteArray("{\\rtf1\\ansi \\'80\\'e9\\'9c}") << QString::fromUtf8("€éœ");
    QTest::newRow("ansicpg 1251")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}") << QString::fromUtf8("При");
    // A font's \\fcharset decides the code page while that font is current, over \\ansicpg;
    // switching back to \\f0 returns to 1252.
    QTest::newRow("font charset 204 over ansicpg 1252")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}"
                      "\\f1 \\'cf\\'f0\\f0 \\'e9}")
        << QString::fromUtf8("Прé");
    // Shift-JIS bytes pair up, so four hex escapes give two characters.
    QTest::newRow("shift-jis double bytes")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \\'93\\'fa\\'96\\'7b}")
        << QString::fromUtf8("日本");
    // Bytes above 127 written raw, not as \\' escapes, are also decoded with the current font's
    // code page.
    QTest::newRow("gb2312 raw bytes")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 \xd6\xd0\xce\xc4}")
        << QString::fromUtf8("中文");
    QTest::newRow("greek charset") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset161 X;}}\\f0 \\'e1}")
                                   << QString::fromUtf8("α");
    QTest::newRow("mac") << QByteArray("{\\rtf1\\mac \\'8e}") << QString::fromUtf8("é");
    // A lead byte with no trail byte after it becomes U+FFFD instead of leaving the decoder
    // waiting for one.
    QTest::newRow("invalid double byte does not stall")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset128 X;}}\\f0 \\'81}") << QString::fromUtf8("\uFFFD");
}

void TestRtfReader::codePages()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QTextDocument doc;
    QCOMPARE(read(rtf, doc), expected);
}

void TestRtfReader::badInputNeverHangs_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("contains");
    // 100000 groups that never close; the text inside them must still be read without exhausting
    // the stack.
    QTest::newRow("100000 open braces")
        << QByteArray("{\\rtf1 a") + QByteArray(100000, '{') + "deep" << "adeep";
    // The \\* destination sits 5001 groups deep; it is still skipped, and the braces balance back
    // so that c is read.
    QTest::newRow("skipped destinations beyond the depth limit")
        << QByteArray("{\\rtf1 a") + QByteArray(5000, '{') + "{\\*\\x y}b" + QByteArray(5000, '}') + "c}"
        << "abc";
    QTest::newRow("100000 braces closed")
        << QByteArray("{\\rtf1 a") + QByteArray(100000, '{') + "b" + QByteArray(100000, '}') + "c}"
        << "abc";
    QTest::newRow("huge parameters")
        << QByteArray("{\\rtf1\\fs99999999999999999999\\uc99999999999\\uc1 \\u99999999999999?x"
                      "\\li-99999999999999999999\\sl-2147483648\\cellx999999999999 y}")
        << "xy";
    // A \\bin length larger than the rest of the input consumes all of it, so only a remains.
    QTest::newRow("huge bin")
        << QByteArray("{\\rtf1 a\\bin99999999999 bbb") << "a";
    QTest::newRow("truncated in control word") << QByteArray("{\\rtf1 abc\\pa") << "abc";
    QTest::newRow("truncated after backslash") << QByteArray("{\\rtf1 abc\\") << "abc";
    QTest::newRow("truncated hex") << QByteArray("{\\rtf1 abc\\'4") << "abc";
    QTest::newRow("truncated picture")
        << QByteArray("{\\rtf1 a{\\pict\\pngblip 89504e47") << "a";
    QTest::newRow("truncated table")
        << QByteArray("{\\rtf1\\trowd\\cellx100\\cellx200\\intbl A\\cell B") << "A";
    // Cell and row marks with no \\trowd before them. The empty expected string only requires that
    // reading and writing succeed.
    QTest::newRow("cells without table definition")
        << QByteArray("{\\rtf1 \\cell\\cell\\row x\\row\\intbl y\\cell}") << "";
    // Closing braces far beyond those opened.
    QTest::newRow("empty group storm") << QByteArray("{\\rtf1 ") + QByteArray(200000, '}') << "";
    QByteArray binary("{\\rtf1 ");
    for (int i = 0; i < 100000; ++i)
        binary += char((i * 7919) & 0xff);
    QTest::newRow("binary after header") << binary << "";
    QTest::newRow("only header") << QByteArray("{\\rtf") << "";
    // Objects, notes, headers and nested tables that never close.
    QByteArray unclosed("{\\rtf1 a");
    for (int i = 0; i < 50000; ++i)
        unclosed += "{\\object{\\footnote{\\header\\intbl\\itap9 ";
    QTest::newRow("unclosed objects, notes and parts") << unclosed << "a";
    QByteArray manyCells("{\\rtf1\\trowd");
    // 1000 cell boundaries are declared, then filled with 1000 cells in the same row.
    for (int i = 0; i < 1000; ++i)
        manyCells += "\\cellx" + QByteArray::number(i * 10);
    manyCells += "\\intbl ";
    for (int i = 0; i < 1000; ++i)
        manyCells += "x\\cell ";
    QTest::newRow("a thousand cells in one row") << manyCells + "\\row}" << "x";
    // Growing a table row by row must not cost time in proportion to its size.
    QByteArray longTable("{\\rtf1 ");
    for (int i = 0; i < 20000; ++i)
        longTable += "\\trowd\\cellx1000\\cellx2000\\intbl r" + QByteArray::number(i) + "\\cell x\\cell\\row\n";
    // The plain text ends with the last row's two cells and then the paragraph after the table,
    // each on its own line.
    QTest::newRow("20000-row table") << longTable + "\\pard end}" << "r19999\nx\nend";
    QTest::newRow("skipped destination outside every group")
        << QByteArray("{\\rtfx a}b{\\*\\pn c}\\*\\foo d") << "a";
    QTest::newRow("list levels out of range")
        << QByteArray("{\\rtf1\\ls99999\\ilvl-5 a\\par\\ls-1 b}") << "a";
}

void TestRtfReader::badInputNeverHangs()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, contains);
    QTextDocument doc;
    // Every case must be accepted as RTF. On failure, the message shows the first 60 characters
    // that were read.
    QVERIFY(RtfReader::read(rtf, doc));
    QVERIFY2(doc.toPlainText().contains(contains), qPrintable(doc.toPlainText().left(60)));
    // What was read can be written again.
    QVERIFY(RtfWriter::write(doc).startsWith("{\\rtf1"));
}

void TestRtfReader::notRtfIsRefused()
{
    QTextDocument doc;
    // Filled first, so the final comparison proves that a refused read leaves the document
    // untouched.
    doc.setPlainText(QStringLiteral("keep"));
    QVERIFY(!RtfReader::read(QByteArray(), doc));
    QVERIFY(!RtfReader::read(QByteArray("plain text"), doc));
    // The header must be the very first bytes; a single leading space is enough for the input to
    // be refused.
    QVERIFY(!RtfReader::read(QByteArray(" {\\rtf1 x}"), doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("keep"));
}

void TestRtfReader::characterFormatting()
{
    QTextDocument doc;
    read("{\\rtf1{\\fonttbl{\\f0 Times;}{\\f1\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;"
         "\\red0\\green0\\blue255;}"
         "\\f1\\fs32\\b\\i\\ulwave\\ulc2\\cf1\\highlight2\\expndtw40\\lang1049 A\\plain B"
         "{\\up6 C}{\\scaps D}{\\v E}{\\revised\\revauth1 F}{\\revtbl}}",
         doc);
    const QTextCharFormat a = formatAt(doc, "A");
    QCOMPARE(a.fontFamilies().toStringList(), QStringList{"Arial"});
    // \\fs32 is in half-points, so 16 points; \\expndtw40 is in twips, so 40 / 20 = 2 points of
    // letter spacing below.
    QCOMPARE(a.fontPointSize(), 16.0);
    QCOMPARE(a.fontWeight(), int(QFont::Bold));
    QVERIFY(a.fontItalic());
    QCOMPARE(a.underlineStyle(), QTextCharFormat::WaveUnderline);
    QCOMPARE(a.intProperty(RtfProperty::UnderlineKind), int(RtfUnderline::Wave));
    QCOMPARE(a.underlineColor(), QColor(0, 0, 255));
    QCOMPARE(a.foreground().color(), QColor(255, 0, 0));
    QCOMPARE(a.background().color(), QColor(0, 0, 255));
    QCOMPARE(a.fontLetterSpacing(), 2.0);
    QCOMPARE(a.intProperty(RtfProperty::Language), 1049);
    // \\plain drops A's formatting: the family falls back to font 0, Times, and the size to 12
    // points.
    const QTextCharFormat b = formatAt(doc, "B");
    QCOMPARE(b.fontFamilies().toStringList(), QStringList{"Times"});
    QCOMPARE(b.fontPointSize(), 12.0);
    QVERIFY(b.fontWeight() < QFont::Bold);
    QCOMPARE(formatAt(doc, "C").intProperty(RtfProperty::BaselineShift), 6);
    QCOMPARE(formatAt(doc, "D").fontCapitalization(), QFont::SmallCaps);
    QVERIFY(formatAt(doc, "E").boolProperty(RtfProperty::Hidden));
    QVERIFY(formatAt(doc, "F").boolProperty(RtfProperty::Revised));

    // Font names are in their own code page, and may hold \\u characters.
    QTextDocument cyr;
    read("{\\rtf1{\\fonttbl{\\f0\\fcharset204 \\'c0\\'f0\\u1080?\\'e0\\'eb;}}\\f0 x}", cyr);
    QCOMPARE(formatAt(cyr, "x").fontFamilies().toStringList(), QStringList{QString::fromUtf8("Ариал")});
}

void TestRtfReader::styleSheetApplied()
{
    QTextDocument doc;
    // \\s1 in the body brings in style 1's settings: \\sb240 twips is 12 points and \\fs40
    // half-points is 20 points. The style's name is stored on the block.
    read("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\qc\\sb240\\b\\fs40 Heading 1;}}"
         "\\pard\\s1 Title\\par\\pard Body}",
         doc);
    const QTextBlock title = doc.begin();
    QCOMPARE(title.blockFormat().alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    QCOMPARE(title.blockFormat().topMargin(), 12.0);
    QCOMPARE(title.blockFormat().stringProperty(RtfProperty::StyleName), QStringLiteral("Heading 1"));
    QCOMPARE(formatAt(doc, "Title").fontPointSize(), 20.0);
    QCOMPARE(formatAt(doc, "Title").fontWeight(), int(QFont::Bold));
    // \\pard resets to no style, so the next paragraph carries no style name.
    QVERIFY(!title.next().blockFormat().hasProperty(RtfProperty::StyleName));
}

void TestRtfReader::paragraphFormatting()
{
    QTextDocument doc;
    // Worked values: \\li720 / 20 = 36, \\ri360 = 18, \\fi-360 = -18, \\sb120 = 6 and \\sa240 = 12
    // points. \\sl360 with \\slmult1 is 360 / 240 = 150 percent.
    read("{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}"
         "\\pard\\qj\\li720\\ri360\\fi-360\\sb120\\sa240\\sl360\\slmult1"
         "\\tqr\\tldot\\tx2880\\tqc\\tx4320\\rtlpar\\pagebb\\keep\\keepn"
         "\\brdrt\\brdrdb\\brdrw15\\brsp40\\brdrcf1\\brdrb\\brdrdb\\brdrw15\\brdrcf1"
         "\\shading2000\\bgcross\\cfpat1\\cbpat1 text\\par}",
         doc);
    const QTextBlockFormat f = doc.begin().blockFormat();
    QCOMPARE(f.alignment() & Qt::AlignJustify, Qt::AlignJustify);
    QCOMPARE(f.leftMargin(), 36.0);
    QCOMPARE(f.rightMargin(), 18.0);
    QCOMPARE(f.textIndent(), -18.0);
    QCOMPARE(f.topMargin(), 6.0);
    QCOMPARE(f.bottomMargin(), 12.0);
    QCOMPARE(f.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    QCOMPARE(f.lineHeight(), 150.0);
    QCOMPARE(f.tabPositions().size(), 2);
    // A tab's kind and leader come before its \\tx: \\tqr and \\tldot belong to 2880 twips = 144
    // points, and \\tqc to 4320, which has no leader.
    QCOMPARE(f.tabPositions().at(0).type, QTextOption::RightTab);
    QCOMPARE(f.tabPositions().at(0).position, 144.0);
    QCOMPARE(f.tabPositions().at(1).type, QTextOption::CenterTab);
    // Leaders are kept as a list parallel to the tab positions, with None where a tab has no
    // leader.
    QCOMPARE(f.property(RtfProperty::TabLeaders).value<QList<int>>(),
             (QList<int>{RtfTab::Dots, RtfTab::None}));
    QCOMPARE(f.layoutDirection(), Qt::RightToLeft);
    QVERIFY(f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    QVERIFY(f.nonBreakableLines());
    QVERIFY(f.boolProperty(RtfProperty::KeepWithNext));
    // Top and bottom are recorded as bits in one mask, and one style, width, spacing and colour
    // are kept for the paragraph.
    QCOMPARE(f.intProperty(RtfProperty::BorderSides), RtfBorder::Top | RtfBorder::Bottom);
    QCOMPARE(f.intProperty(RtfProperty::BorderStyle), int(RtfBorder::Double));
    QCOMPARE(f.intProperty(RtfProperty::BorderWidth), 15);
    QCOMPARE(f.intProperty(RtfProperty::BorderSpace), 40);
    QCOMPARE(f.colorProperty(RtfProperty::BorderColor), QColor(1, 2, 3));
    // \\shading2000 is stored unscaled, and \\cbpat1 gives the background colour.
    QCOMPARE(f.intProperty(RtfProperty::ShadingPercent), 2000);
    QCOMPARE(f.intProperty(RtfProperty::ShadingPattern), int(RtfShading::Cross));
    QCOMPARE(f.background().color(), QColor(1, 2, 3));
}

void TestRtfReader::listsInBothForms()
{
    QTextDocument doc;
    // The first list comes from the list table: \\levelnfc4 gives lower-case letters,
    // \\levelstartat3 the start number, and the level text the ) suffix. The second uses the older
    // \\pn form.
    read("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc4\\levelstartat3{\\leveltext\\'02\\'00);}"
         "{\\levelnumbers\\'01;}}\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}"
         "\\pard\\ls1{\\listtext c)\\tab}one\\par{\\listtext d)\\tab}two\\par\\pard plain\\par"
         "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}bullet one\\par"
         "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}bullet two\\par}",
         doc);
    // \\listtext and \\pntext groups are skipped, so only the paragraph text remains.
    QCOMPARE(doc.toPlainText(), QStringLiteral("one\ntwo\nplain\nbullet one\nbullet two"));
    QTextBlock b = doc.begin();
    QTextList *numbered = b.textList();
    QVERIFY(numbered);
    QCOMPARE(numbered->format().style(), QTextListFormat::ListLowerAlpha);
    QCOMPARE(numbered->format().numberSuffix(), QStringLiteral(")"));
    QCOMPARE(numbered->format().intProperty(RtfProperty::ListStart), 3);
    QCOMPARE(numbered->count(), 2);
    // Two steps from "one" reach "plain", which is outside both lists.
    b = b.next().next();
    QVERIFY(!b.textList());
    b = b.next();
    QVERIFY(b.textList());
    // \\pnlvlblt gives a disc list, and its bullet text is kept decoded.
    QCOMPARE(b.textList()->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(b.textList()->count(), 2);
    QCOMPARE(b.textList()->format().stringProperty(RtfProperty::ListBulletText),
             QString::fromUtf8("•"));
}

void TestRtfReader::tables()
{
    QTextDocument doc;
    // \\cellx values are right edges in twips, so the widths are 1440 / 20 = 72 and (4320 - 1440)
    // / 20 = 144 points.
    read("{\\rtf1 before\\par\\trowd\\cellx1440\\cellx4320\\pard\\intbl A1\\cell B1\\par more\\cell\\row"
         "\\trowd\\cellx1440\\cellx4320\\pard\\intbl A2\\cell B2\\cell\\row\\pard after\\par}",
         doc);
    const QList<QTextTable *> tables = tablesOf(doc);
    // The two \\trowd rows join into one table, since no paragraph outside the table comes between
    // them.
    QCOMPARE(tables.size(), 1);
    QTextTable *t = tables.first();
    QCOMPARE(t->rows(), 2);
    QCOMPARE(t->columns(), 2);
    auto cellText = [&](int r, int c) {
        QTextCursor cur = t->cellAt(r, c).firstCursorPosition();
        // Selects from the cell's first to its last position; selectedText shows a paragraph break
        // inside the cell as U+2029.
        cur.setPosition(t->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return cur.selectedText();
    };
    QCOMPARE(cellText(0, 0), QStringLiteral("A1"));
    // The \\par inside the cell starts a second paragraph in the same cell instead of ending the
    // table.
    QCOMPARE(cellText(0, 1), QStringLiteral("B1\u2029more"));
    QCOMPARE(cellText(1, 1), QStringLiteral("B2"));
    const QList<QTextLength> widths = t->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 2);
    QCOMPARE(widths.at(0).rawValue(), 72.0);
    QCOMPARE(widths.at(1).rawValue(), 144.0);
    QVERIFY(doc.toPlainText().startsWith(QStringLiteral("before\n")));
    QVERIFY(doc.toPlainText().endsWith(QStringLiteral("\nafter")));
}

void TestRtfReader::pngPictureShown()
{
    const QByteArray png = pngBytes(8, 4);
    QTextDocument doc;
    // The PNG follows its control words in hex form. \\picwgoal240 twips at 15 twips per pixel
    // gives 16, and \\pichgoal120 gives 8, while the image itself stays 8 by 4 pixels.
    read("{\\rtf1 x{\\pict\\pngblip\\picw8\\pich4\\picwgoal240\\pichgoal120 " + png.toHex() + "}y}", doc);
    // A picture takes one object replacement character, U+FFFC, in the text.
    QCOMPARE(doc.toPlainText(), QString::fromUtf8("x\uFFFCy"));
    const QTextCharFormat f = formatAt(doc, QString(QChar(0xFFFC)));
    QVERIFY(f.isImageFormat());
    const QTextImageFormat img = f.toImageFormat();
    QCOMPARE(img.width(), 16.0);
    QCOMPARE(img.height(), 8.0);
    // The decoded image is registered as a document resource under the format's name.
    const QImage shown = doc.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>();
    QCOMPARE(shown.size(), QSize(8, 4));
    // The original bytes are kept on the format so the writer can emit them unchanged.
    QCOMPARE(img.property(RtfProperty::PictureData).toByteArray(), png);
}

void TestRtfReader::metafileKeptAndWrittenBack()
{
    // The length is given explicitly because the bytes contain zeros.
    const QByteArray emf("\x01\x00\x00\x00 EMF bytes \xff\x00", 16);
    QTextDocument doc;
    // The first picture is hex-encoded; the second is four raw bytes after \\bin4.
    read("{\\rtf1{\\pict\\emfblip\\picw100\\pich50\\picwgoal1440\\pichgoal720 " + emf.toHex()
             + "}{\\pict\\wmetafile8\\picwgoal720\\pichgoal720 \\bin4 WMF!}}",
         doc);
    QCOMPARE(doc.toPlainText(), QString::fromUtf8("\uFFFC\uFFFC"));
    const QByteArray written = RtfWriter::write(doc);
    QVERIFY(written.contains("\\emfblip"));
    QVERIFY(written.contains(emf.toHex()));
    QVERIFY(written.contains("\\wmetafile8"));
    // The raw \\bin bytes are written back in hex form.
    QVERIFY(written.contains(QByteArray("WMF!").toHex()));
    QTextDocument again;
    QVERIFY(RtfReader::read(written, again));
    const QTextImageFormat first = formatAt(again, QString(QChar(0xFFFC))).toImageFormat();
    QCOMPARE(first.property(RtfProperty::PictureData).toByteArray(), emf);
    QCOMPARE(first.intProperty(RtfProperty::PictureKind), int(RtfPicture::Emf));
    // \\picwgoal1440 / 15 = 96 pixels.
    QCOMPARE(first.width(), 96.0);
    // A non-null image is registered for display of the metafile picture, whatever its bytes are.
    QVERIFY(!again.resource(QTextDocument::ImageResource, QUrl(first.name())).value<QImage>().isNull());
}

void TestRtfReader::hyperlinkField()
{
    QTextDocument doc;
    // The URL comes from the quoted argument of HYPERLINK. With the \\l switch, written as an
    // escaped backslash, the argument is a bookmark and becomes the #part2 fragment.
    read("{\\rtf1 see {\\field{\\*\\fldinst{HYPERLINK \"https://example.org/a?b=1\"}}"
         "{\\fldrslt{\\ul\\cf1 the site}}} and {\\field{\\*\\fldinst HYPERLINK \\\\l \"part2\"}"
         "{\\fldrslt here}}.}",
         doc);
    // Only the field results become text; the instructions do not.
    QCOMPARE(doc.toPlainText(), QStringLiteral("see the site and here."));
    const QTextCharFormat link = formatAt(doc, "the site");
    QVERIFY(link.isAnchor());
    QCOMPARE(link.anchorHref(), QStringLiteral("https://example.org/a?b=1"));
    QCOMPARE(formatAt(doc, "here").anchorHref(), QStringLiteral("#part2"));
    QVERIFY(!formatAt(doc, "and").isAnchor());
}

void TestRtfReader::pageSetup()
{
    QTextDocument doc;
    // Paper size and margins are stored in twips as written, with no conversion.
    read("{\\rtf1\\paperw16838\\paperh11906\\margl1000\\margr1100\\margt1200\\margb1300\\landscape x}",
         doc);
    const RtfPageSetup p = RtfPageSetup::of(doc);
    QCOMPARE(p.paperWidth, 16838);
    QCOMPARE(p.paperHeight, 11906);
    QCOMPARE(p.marginLeft, 1000);
    QCOMPARE(p.marginRight, 1100);
    QCOMPARE(p.marginTop, 1200);
    QCOMPARE(p.marginBottom, 1300);
    QVERIFY(p.landscape);
    QTextDocument again;
    // Written and read again, the page setup must compare equal field by field.
    RtfReader::read(RtfWriter::write(doc), again);
    QCOMPARE(RtfPageSetup::of(again), p);
}

void TestRtfReader::libreOfficeLists()
{
    QTextDocument doc;
    read(fixture("lists.rtf"), doc);
    QCOMPARE(doc.toPlainText(),
             QStringLiteral("Before list\nApple\nBanana\nFirst\nSecond\nThird\nAfter list"));
    // Apple and Banana form a two-item bullet list.
    QTextBlock apple = doc.findBlock(doc.find("Apple").position());
    QVERIFY(apple.textList());
    QVERIFY(apple.textList()->format().style() == QTextListFormat::ListDisc);
    QCOMPARE(apple.textList()->count(), 2);
    QTextBlock third = doc.findBlock(doc.find("Third").position());
    QVERIFY(third.textList());
    QCOMPARE(third.textList()->format().style(), QTextListFormat::ListDecimal);
    // itemNumber counts from zero, so Third is item 2.
    QCOMPARE(third.textList()->itemNumber(third), 2);
    QVERIFY(!doc.findBlock(doc.find("After").position()).textList());
}

void TestRtfReader::libreOfficeTables()
{
    QTextDocument doc;
    read(fixture("tables.rtf"), doc);
    const QList<QTextTable *> tables = tablesOf(doc);
    QCOMPARE(tables.size(), 1);
    QCOMPARE(tables.first()->rows(), 2);
    QCOMPARE(tables.first()->columns(), 3);
    QTextCursor b2 = doc.find("B2");
    QVERIFY(!b2.isNull());
    QCOMPARE(b2.currentTable(), tables.first());
    QCOMPARE(tables.first()->cellAt(b2).row(), 1);
    QCOMPARE(tables.first()->cellAt(b2).column(), 1);
    // Character formatting inside a cell is kept.
    QCOMPARE(formatAt(doc, "B2").fontWeight(), int(QFont::Bold));
    QVERIFY(doc.toPlainText().startsWith(QStringLiteral("Table below")));
    QVERIFY(doc.toPlainText().endsWith(QStringLiteral("After table")));
}

void TestRtfReader::libreOfficeMergedCells()
{
    // Written by LibreOffice: a row with fewer, wider cells, and a vertical merge.
    QTextDocument doc;
    read(fixture("merged.rtf"), doc);
    const QList<QTextTable *> tables = tablesOf(doc);
    QCOMPARE(tables.size(), 1);
    QTextTable *t = tables.first();
    QCOMPARE(t->columns(), 3);
    QCOMPARE(t->rows(), 3);
    // wide spans two of the three columns, and tall spans two rows.
    QCOMPARE(t->cellAt(doc.find("wide")).columnSpan(), 2);
    QCOMPARE(t->cellAt(doc.find("tall")).rowSpan(), 2);
    auto cellOf = [&](const char *word) {
        // The anchored pattern matches a block holding exactly that word, so a single letter such
        // as c is not found inside another word.
        return t->cellAt(doc.find(QRegularExpression(QStringLiteral("^%1$").arg(QLatin1String(word)))));
    };
    // Cell positions account for the spans: c lands in column 2, e in column 1 and d in row 2.
    QCOMPARE(cellOf("c").column(), 2);
    QCOMPARE(cellOf("e").column(), 1);
    QCOMPARE(cellOf("d").row(), 2);
    QVERIFY(doc.toPlainText().endsWith(QStringLiteral("after")));
}

void TestRtfReader::libreOfficePicture()
{
    QTextDocument doc;
    read(fixture("pictures.rtf"), doc);
    // Raw text, with no paragraph break, so the picture and the words around it form one
    // paragraph.
    QCOMPARE(doc.toRawText(), QString::fromUtf8("Picture: \uFFFC end"));
    const QTextImageFormat img = formatAt(doc, QString(QChar(0xFFFC))).toImageFormat();
    QVERIFY(img.isValid());
    QCOMPARE(img.intProperty(RtfProperty::PictureKind), int(RtfPicture::Png));
    const QImage shown = doc.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>();
    // The image decodes to 4 by 3 pixels with a red top-left pixel, and its width in the format is
    // 40.
    QCOMPARE(shown.size(), QSize(4, 3));
    QCOMPARE(shown.pixelColor(0, 0), QColor(255, 0, 0));
    QCOMPARE(img.width(), 40.0);
}

void TestRtfReader::libreOfficeLinksAndFormatting()
{
    QTextDocument doc;
    read(fixture("links.rtf"), doc);
    QVERIFY(doc.toPlainText().startsWith(QStringLiteral("Visit Example site today.\n")));
    QCOMPARE(formatAt(doc, "Example site").anchorHref(), QStringLiteral("https://example.org/page"));
    QVERIFY(!formatAt(doc, "today").isAnchor());
    QCOMPARE(formatAt(doc, "Bold").fontWeight(), int(QFont::Bold));
    QVERIFY(formatAt(doc, "italic").fontItalic());
    QVERIFY(formatAt(doc, "under").fontUnderline());
    QVERIFY(formatAt(doc, "strike").fontStrikeOut());
    // The 2 is raised: the shift is stored as 8, and Qt's baseline offset is positive.
    QCOMPARE(formatAt(doc, "2").intProperty(RtfProperty::BaselineShift), 8);
    QVERIFY(formatAt(doc, "2").baselineOffset() > 0);
    QCOMPARE(formatAt(doc, "red").foreground().color(), QColor(255, 0, 0));
    QTextBlock centred = doc.findBlock(doc.find("Centered").position());
    QCOMPARE(centred.blockFormat().alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
}

void TestRtfReader::libreOfficeNonLatin()
{
    QTextDocument doc;
    read(fixture("nonlatin.rtf"), doc);
    // Compared whole: Cyrillic, Japanese, Greek with Hebrew, and accented Latin with typographic
    // punctuation.
    QCOMPARE(doc.toPlainText(),
             QString::fromUtf8("Русский текст\n日本語のテキスト\nΕλληνικά και עברית\n"
                               "Café naïve – “quotes” €"));
}

QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
