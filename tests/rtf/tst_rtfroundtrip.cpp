/*
 * Tests that a Qt text document written by RtfWriter and read back by RtfReader keeps its text,
 * character and paragraph formats, lists, tables, merged cells, pictures, links and page breaks.
 * Each test builds a QTextDocument with QTextCursor and passes it through roundTrip, which writes
 * RTF and reads it into a second document. The test then compares the second document against what
 * was put in. formatAt finds a marker word and returns the character format of its first
 * character, so each character-format check looks at the exact run it set.
 */
#include "RtfFormatProperties.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

using Props = QMap<int, QVariant>;

namespace {
// Returns the written RTF so a failing check can print it. A read failure only logs a warning, so
// the comparisons that follow fail with the RTF in their message instead of the test stopping
// here.
QByteArray roundTrip(const QTextDocument &doc, QTextDocument &out)
{
    const QByteArray rtf = RtfWriter::write(doc);
    if (!RtfReader::read(rtf, out))
        qWarning("written RTF not readable");
    return rtf;
}

// Returns the format of the first character of the first match of text. If there is no match, it
// returns a default QTextCharFormat, which makes any property comparison fail.
QTextCharFormat formatAt(const QTextDocument &doc, const QString &text)
{
    QTextCursor c = doc.find(text);
    if (c.isNull())
        return {};
    QTextCursor at(c.document());
    // A cursor reports the format of the character before its position, so one past the match
    // start gives the match's first character; the selection start alone would give the character
    // before the word.
    at.setPosition(c.selectionStart() + 1);
    return at.charFormat();
}
}

// Data-driven slots pair with a _data slot whose rows QTest feeds in through QFETCH; the remaining
// slots each build one fixed document.
class TestRtfRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void characterAttributes_data();
    void characterAttributes();
    void paragraphAttributes_data();
    void paragraphAttributes();
    void textSurvives_data();
    void textSurvives();
    void outputIsDeterministicAnsi();
    void lists();
    void tables();
    void mergedCells();
    void pictureMadeInTheEditor();
    void linkAndPageBreak();
};

// Each row is a map of format property id to value that is set on the word MARK and must come back
// unchanged.
void TestRtfRoundTrip::characterAttributes_data()
{
    QTest::addColumn<Props>("props");
    using P = RtfProperty::Id;
    auto row = [](const char *name, Props p) { QTest::newRow(name) << p; };
    row("font", {{QTextFormat::FontFamilies, QStringList{"Liberation Mono"}}});
    row("size", {{QTextFormat::FontPointSize, 17.5}});
    row("bold", {{QTextFormat::FontWeight, int(QFont::Bold)}});
    row("italic", {{QTextFormat::FontItalic, true}});
    row("underline", {{QTextFormat::TextUnderlineStyle, int(QTextCharFormat::SingleUnderline)}});
    // One row per underline kind from Words through HeavyWave inclusive; each row name carries the
    // numeric kind, so a failure names the kind lost.
    for (int kind = RtfUnderline::Words; kind <= RtfUnderline::HeavyWave; ++kind) {
        const QByteArray name = "underline kind " + QByteArray::number(kind);
        QTest::newRow(name.constData()) << Props{{P::UnderlineKind, kind}};
    }
    row("underline colour", {{QTextFormat::TextUnderlineStyle, int(QTextCharFormat::SingleUnderline)},
                             {QTextFormat::TextUnderlineColor, QColor(10, 20, 30)}});
    row("strike", {{QTextFormat::FontStrikeOut, true}});
    // Double strike is stored as the strike-out flag plus DoubleStrike, so the read format must
    // carry both.
    row("double strike", {{QTextFormat::FontStrikeOut, true}, {P::DoubleStrike, true}});
    row("superscript", {{QTextFormat::TextVerticalAlignment, int(QTextCharFormat::AlignSuperScript)}});
    row("subscript", {{QTextFormat::TextVerticalAlignment, int(QTextCharFormat::AlignSubScript)}});
    row("raised", {{P::BaselineShift, 6}});
    row("lowered", {{P::BaselineShift, -4}});
    row("foreground", {{QTextFormat::ForegroundBrush, QBrush(QColor(200, 0, 0))}});
    row("background", {{QTextFormat::BackgroundBrush, QBrush(QColor(0, 200, 0))}});
    // Highlight is expected back both as its own property and as the equal background brush.
    row("highlight", {{P::HighlightColor, QColor(255, 255, 0)},
                      {QTextFormat::BackgroundBrush, QBrush(QColor(255, 255, 0))}});
    row("caps", {{QTextFormat::FontCapitalization, int(QFont::AllUppercase)}});
    row("small caps", {{QTextFormat::FontCapitalization, int(QFont::SmallCaps)}});
    row("hidden", {{P::Hidden, true}});
    row("outline", {{P::Outline, true}});
    row("shadow", {{P::Shadow, true}});
    row("emboss", {{P::Emboss, true}});
    row("imprint", {{P::Imprint, true}});
    row("protected", {{P::Protected, true}});
    row("disabled", {{P::Disabled, true}});
    row("revised with author", {{P::Revised, true}, {P::RevisionAuthor, QStringLiteral("Ann Smith")}});
    row("deleted with author", {{P::Deleted, true}, {P::RevisionAuthor, QStringLiteral("Bob")}});
    row("animation", {{P::Animation, 3}});
    row("spacing", {{QTextFormat::FontLetterSpacingType, int(QFont::AbsoluteSpacing)},
                    {QTextFormat::FontLetterSpacing, 1.5}});
    row("language", {{P::Language, 1031}});
    // The link target holds characters that RTF treats as syntax, so the writer must escape them
    // for the href to survive.
    row("link", {{QTextFormat::IsAnchor, true},
                 {QTextFormat::AnchorHref, QStringLiteral("https://example.org/x?a=1&b={2}")}});
    row("combined", {{QTextFormat::FontWeight, int(QFont::Bold)},
                     {QTextFormat::FontItalic, true},
                     {P::Emboss, true},
                     {QTextFormat::ForegroundBrush, QBrush(QColor(1, 2, 3))}});
}

// Only MARK gets the properties; the text before it uses the cursor's default format and the text
// after it an explicit empty one.
void TestRtfRoundTrip::characterAttributes()
{
    QFETCH(Props, props);
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("before "));
    QTextCharFormat f;
    for (auto it = props.cbegin(); it != props.cend(); ++it)
        f.setProperty(it.key(), it.value());
    // Each property is compared with ==, so the reader must rebuild the same QVariant type, for
    // example a QBrush and not a bare QColor.
    c.insertText(QStringLiteral("MARK"), f);
    c.insertText(QStringLiteral(" after"), QTextCharFormat());
    QTextDocument back;
    const QByteArray rtf = roundTrip(doc, back);
    QCOMPARE(back.toPlainText(), QStringLiteral("before MARK after"));
    const QTextCharFormat g = formatAt(back, QStringLiteral("MARK"));
    for (auto it = props.cbegin(); it != props.cend(); ++it)
        QVERIFY2(g.property(it.key()) == it.value(),
                 qPrintable(QStringLiteral("property %1 lost: %2").arg(it.key()).arg(QString::fromLatin1(rtf))));
    // The neighbouring text does not take the attribute over.
    const QTextCharFormat after = formatAt(back, QStringLiteral("after"));
    // Font family and size are left out of this negative check, so the plain neighbouring text may
    // have values equal to the row's for those two.
    for (auto it = props.cbegin(); it != props.cend(); ++it)
        if (it.key() != QTextFormat::FontFamilies && it.key() != QTextFormat::FontPointSize)
            QVERIFY(after.property(it.key()) != it.value());
}

// Each row's properties go on the middle of three paragraphs; the read-back middle block must have
// them and the last block must not.
void TestRtfRoundTrip::paragraphAttributes_data()
{
    QTest::addColumn<Props>("props");
    using P = RtfProperty::Id;
    auto row = [](const char *name, Props p) { QTest::newRow(name) << p; };
    row("centre", {{QTextFormat::BlockAlignment, int(Qt::AlignHCenter)}});
    // Right alignment is written with AlignAbsolute, and the same combined flag value must come
    // back.
    row("right", {{QTextFormat::BlockAlignment, int(Qt::AlignRight | Qt::AlignAbsolute)}});
    row("justify", {{QTextFormat::BlockAlignment, int(Qt::AlignJustify)}});
    // Margins are in points and the first-line indent is negative, that is, a hanging indent.
    row("indents", {{QTextFormat::BlockLeftMargin, 36.0}, {QTextFormat::BlockRightMargin, 18.5},
                    {QTextFormat::TextIndent, -18.0}});
    row("space before and after", {{QTextFormat::BlockTopMargin, 6.0}, {QTextFormat::BlockBottomMargin, 12.0}});
    row("line spacing multiple", {{QTextFormat::LineHeight, 150.0},
                                  {QTextFormat::LineHeightType, int(QTextBlockFormat::ProportionalHeight)}});
    row("line spacing exact", {{QTextFormat::LineHeight, 18.0},
                               {QTextFormat::LineHeightType, int(QTextBlockFormat::FixedHeight)}});
    row("line spacing at least", {{QTextFormat::LineHeight, 14.0},
                                  {QTextFormat::LineHeightType, int(QTextBlockFormat::MinimumHeight)}});
    // Positions are in points: 36, 144, 216 and 288 are half, two, three and four inches.
    QList<QTextOption::Tab> tabs{QTextOption::Tab(36, QTextOption::LeftTab),
                                 QTextOption::Tab(144, QTextOption::RightTab),
                                 QTextOption::Tab(216, QTextOption::CenterTab),
                                 QTextOption::Tab(288, QTextOption::DelimiterTab, QChar(u'.'))};
    QVariantList tabList;  // the form QTextBlockFormat keeps them in
    for (const QTextOption::Tab &t : tabs)
        tabList.append(QVariant::fromValue(t));
    // TabLeaders is parallel to TabPositions by index: 0 for the first tab, then Dots, Hyphens and
    // EqualSigns for the next three.
    row("tab stops", {{QTextFormat::TabPositions, tabList},
                      {P::TabLeaders, QVariant::fromValue(QList<int>{0, RtfTab::Dots, RtfTab::Hyphens,
                                                                     RtfTab::EqualSigns})}});
    row("right to left", {{QTextFormat::LayoutDirection, int(Qt::RightToLeft)}});
    row("page break before", {{QTextFormat::PageBreakPolicy, int(QTextFormat::PageBreak_AlwaysBefore)}});
    row("keep together", {{QTextFormat::BlockNonBreakableLines, true}});
    row("keep with next", {{P::KeepWithNext, true}});
    // BorderSides is an OR of side flags; width and space are plain integers that must come back
    // as they were given.
    row("borders", {{P::BorderSides, RtfBorder::Top | RtfBorder::Left | RtfBorder::Right},
                    {P::BorderStyle, int(RtfBorder::Dotted)},
                    {P::BorderWidth, 30},
                    {P::BorderSpace, 60},
                    {P::BorderColor, QColor(0, 0, 128)}});
    // The shading background is given twice, as ShadingBackground and as the equal background
    // brush the view draws.
    row("shading", {{P::ShadingPercent, 2500},
                    {P::ShadingPattern, int(RtfShading::DarkDiagonalCross)},
                    {P::ShadingForeground, QColor(9, 9, 9)},
                    {P::ShadingBackground, QColor(250, 240, 230)},
                    {QTextFormat::BackgroundBrush, QBrush(QColor(250, 240, 230))}});
    row("heading level", {{QTextFormat::HeadingLevel, 2}});
    row("style name", {{P::StyleName, QStringLiteral("Quote")}});
}

// Reads the second block back by walking begin().next(), so the paragraph order must be kept
// exactly.
void TestRtfRoundTrip::paragraphAttributes()
{
    QFETCH(Props, props);
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("first"));
    QTextBlockFormat f;
    for (auto it = props.cbegin(); it != props.cend(); ++it)
        f.setProperty(it.key(), it.value());
    // insertBlock(f) starts the block that will hold second, so the properties belong to the
    // middle paragraph and not to first.
    c.insertBlock(f);
    c.insertText(QStringLiteral("second"));
    // An explicit empty block format keeps third from inheriting the middle paragraph's format.
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("third"));
    QTextDocument back;
    const QByteArray rtf = roundTrip(doc, back);
    QCOMPARE(back.toPlainText(), QStringLiteral("first\nsecond\nthird"));
    const QTextBlockFormat g = back.begin().next().blockFormat();
    for (auto it = props.cbegin(); it != props.cend(); ++it)
        QVERIFY2(g.property(it.key()) == it.value(),
                 qPrintable(QStringLiteral("property %1 lost: %2").arg(it.key()).arg(QString::fromLatin1(rtf))));
    const QTextBlockFormat third = back.begin().next().next().blockFormat();
    for (auto it = props.cbegin(); it != props.cend(); ++it)
        QVERIFY(third.property(it.key()) != it.value());
}

// Each row is plain text that must come back character for character.
void TestRtfRoundTrip::textSurvives_data()
{
    QTest::addColumn<QString>("text");
    // Braces, backslashes and control words in the text must be escaped by the writer and not read
    // back as RTF.
    QTest::newRow("rtf syntax") << QStringLiteral("a{b}c\\d \\par {\\rtf1}");
    QTest::newRow("windows-1252") << QString::fromUtf8("Café – “quotes” € œ ™");
    QTest::newRow("non-latin") << QString::fromUtf8("Русский 日本語 Ελληνικά עברית العربية 한국어");
    QTest::newRow("beyond the basic plane") << QString::fromUtf8("𝄞 😀 𠀀");
    // No-break space, soft hyphen, no-break hyphen, tab and line separator; toRawText keeps the
    // no-break space and line separator, which toPlainText would turn into a space and a newline.
    QTest::newRow("special spaces and hyphens")
        << QString::fromUtf8("a\u00A0b\u00ADc\u2011d\te\u2028f");
    // Digits right after a non-ASCII character must not be taken as part of its numeric escape or
    // its fallback.
    QTest::newRow("digits after unicode") << QString::fromUtf8("é1 ж2 \t3");
    // Leading, doubled and trailing paragraph breaks must all survive, so empty paragraphs cannot
    // be dropped or merged.
    QTest::newRow("empty paragraphs") << QStringLiteral("\n\nx\n\n");
    // An empty document must also round-trip to an empty one.
    QTest::newRow("empty") << QString();
}

void TestRtfRoundTrip::textSurvives()
{
    QFETCH(QString, text);
    QTextDocument doc;
    doc.setPlainText(text);
    QTextDocument back;
    roundTrip(doc, back);
    // Raw text is compared so that special spaces and separators count.
    QCOMPARE(back.toRawText(), doc.toRawText());
}

// Writing the same document twice must give identical bytes, start with the ANSI code page 1252
// header, and use only 7-bit characters.
void TestRtfRoundTrip::outputIsDeterministicAnsi()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat f;
    f.setForeground(QColor(1, 2, 3));
    f.setFontFamilies({QStringLiteral("Liberation Sans")});
    c.insertText(QString::fromUtf8("Grüße ж"), f);
    const QByteArray a = RtfWriter::write(doc);
    const QByteArray b = RtfWriter::write(doc);
    QCOMPARE(a, b);
    QVERIFY(a.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    // Each non-ASCII character is written as a Unicode escape plus a fallback: ü is 252 with
    // code-page byte fc, ß is 223 with byte df, and ж (1078) has no code-page byte, so it falls
    // back to a question mark.
    QVERIFY(a.contains("Gr\\u252\\'fc\\u223\\'dfe \\u1078?"));
    // Every byte below 0x80 means all non-ASCII text went through escapes.
    for (char ch : a)
        QVERIFY(uchar(ch) < 0x80);
}

// Builds an upper Roman list starting at 4 with a ")" suffix and two items, then a separate
// square-bullet list at indent 2, with a non-list paragraph before them.
void TestRtfRoundTrip::lists()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("intro"));
    c.insertBlock();
    QTextListFormat numbered;
    numbered.setStyle(QTextListFormat::ListUpperRoman);
    numbered.setNumberSuffix(QStringLiteral(")"));
    // With a start of 4, item one is IV) and item two is V), which the listtext check below looks
    // for.
    numbered.setProperty(RtfProperty::ListStart, 4);
    QTextList *list = c.createList(numbered);
    c.insertText(QStringLiteral("one"));
    c.insertBlock();
    c.insertText(QStringLiteral("two"));
    // An empty block format ends the numbered list, so the next createList starts a new list
    // instead of adding a third item.
    c.insertBlock(QTextBlockFormat());
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListSquare);
    bullets.setIndent(2);
    c.createList(bullets);
    c.insertText(QStringLiteral("square"));
    // Checked before writing, so a failure here is in building the list and not in the round trip.
    QCOMPARE(list->count(), 2);

    QTextDocument back;
    const QByteArray rtf = roundTrip(doc, back);
    // Readers without list support see the numbers and bullets as text.
    QVERIFY(rtf.contains("{\\listtext\\pard\\plain V)\\tab}"));
    // The square bullet U+25AA is 9642 in decimal and is written as a Unicode escape with a
    // question-mark fallback.
    QVERIFY(rtf.contains("{\\listtext\\pard\\plain \\u9642?\\tab}"));
    QCOMPARE(back.toPlainText(), QStringLiteral("intro\none\ntwo\nsquare"));
    QTextBlock b = back.begin();
    QVERIFY(!b.textList());
    b = b.next();
    QVERIFY2(b.textList(), rtf.constData());
    QCOMPARE(b.textList()->format().style(), QTextListFormat::ListUpperRoman);
    QCOMPARE(b.textList()->format().numberSuffix(), QStringLiteral(")"));
    QCOMPARE(b.textList()->format().intProperty(RtfProperty::ListStart), 4);
    QCOMPARE(b.textList()->count(), 2);
    // From the block one, two steps on is the square paragraph.
    b = b.next().next();
    QVERIFY(b.textList());
    QCOMPARE(b.textList()->format().indent(), 2);
    QCOMPARE(b.textList()->format().stringProperty(RtfProperty::ListBulletText),
             QString::fromUtf8("\u25AA"));
}

// A 2 by 3 table with fixed column widths of 72, 144 and 36 points sits between two paragraphs,
// and one cell has a second paragraph.
void TestRtfRoundTrip::tables()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("above"));
    QTextTableFormat tf;
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 72),
                                  QTextLength(QTextLength::FixedLength, 144),
                                  QTextLength(QTextLength::FixedLength, 36)});
    c.insertBlock();
    QTextTable *t = c.insertTable(2, 3, tf);
    for (int r = 0; r < 2; ++r)
        for (int col = 0; col < 3; ++col) {
            QTextCursor cc = t->cellAt(r, col).firstCursorPosition();
            cc.insertText(QStringLiteral("r%1c%2").arg(r).arg(col));
        }
    // Row 1, column 1 gets a second block, so a cell with several paragraphs must stay one cell.
    QTextCursor two = t->cellAt(1, 1).lastCursorPosition();
    two.insertBlock();
    two.insertText(QStringLiteral("second line"));
    // NextBlock from the table's last position lands in the paragraph after the table.
    c = t->lastCursorPosition();
    c.movePosition(QTextCursor::NextBlock);
    c.insertText(QStringLiteral("below"));

    QTextDocument back;
    const QByteArray rtf = roundTrip(doc, back);
    QTextTable *bt = nullptr;
    // The loop keeps the last child frame; the size check below makes sure it is also the only
    // one.
    for (QTextFrame *f : back.rootFrame()->childFrames())
        bt = qobject_cast<QTextTable *>(f);
    QVERIFY2(bt, rtf.constData());
    QCOMPARE(bt->rows(), 2);
    QCOMPARE(bt->columns(), 3);
    // Only the middle width is checked: 144 points must come back as a fixed 144, not rescaled.
    QCOMPARE(bt->format().columnWidthConstraints().at(1).rawValue(), 144.0);
    QCOMPARE(back.toPlainText(), doc.toPlainText());
    // Exactly one child frame means the cell paragraphs made no extra frames or tables.
    QCOMPARE(back.rootFrame()->childFrames().size(), 1);
}

// A 3 by 3 table with one horizontal and one vertical merge; spans must survive while an unmerged
// cell stays single.
void TestRtfRoundTrip::mergedCells()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextTable *t = c.insertTable(3, 3);
    t->mergeCells(0, 0, 1, 2);  // across
    t->mergeCells(1, 2, 2, 1);  // down
    t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("wide"));
    t->cellAt(1, 2).firstCursorPosition().insertText(QStringLiteral("tall"));
    t->cellAt(2, 0).firstCursorPosition().insertText(QStringLiteral("plain"));
    QTextDocument back;
    const QByteArray rtf = roundTrip(doc, back);
    QTextTable *bt = qobject_cast<QTextTable *>(back.rootFrame()->childFrames().value(0));
    QVERIFY(bt);
    // The cell at the merge's top-left reports the span; the covered cells are not checked.
    QCOMPARE(bt->cellAt(0, 0).columnSpan(), 2);
    QCOMPARE(bt->cellAt(1, 2).rowSpan(), 2);
    QCOMPARE(bt->cellAt(2, 0).rowSpan(), 1);
    QCOMPARE(back.toPlainText(), doc.toPlainText());
}

// A 5 by 7 pixel image is held as a document resource and shown at 10 by 14 points between the
// letters a and b.
void TestRtfRoundTrip::pictureMadeInTheEditor()
{
    QTextDocument doc;
    QImage image(5, 7, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    // The image exists only as an in-memory resource under this name, so the writer has to take
    // its pixels from the document.
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mem:1")), image);
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("a"));
    QTextImageFormat imf;
    imf.setName(QStringLiteral("mem:1"));
    imf.setWidth(10);
    imf.setHeight(14);
    c.insertImage(imf);
    c.insertText(QStringLiteral("b"));
    QTextDocument back;
    roundTrip(doc, back);
    QCOMPARE(back.toRawText(), QString::fromUtf8("a\uFFFCb"));
    QTextCursor at(&back);
    // Position 2 is after a and the object character, so charFormat gives the image's format.
    at.setPosition(2);
    const QTextImageFormat got = at.charFormat().toImageFormat();
    QCOMPARE(got.width(), 10.0);
    QCOMPARE(got.height(), 14.0);
    // The name may differ after reading, so the image is looked up under the name the read format
    // carries, then its size and one pixel colour are checked.
    const QImage shown = back.resource(QTextDocument::ImageResource, QUrl(got.name())).value<QImage>();
    QCOMPARE(shown.size(), QSize(5, 7));
    QCOMPARE(shown.pixelColor(2, 3), QColor(10, 200, 30));
}

// One paragraph holds a link to an internal anchor and carries a page break after it; the next
// paragraph must have neither.
void TestRtfRoundTrip::linkAndPageBreak()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("#chapter"));
    c.insertText(QStringLiteral("go"), link);
    QTextBlockFormat br;
    br.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
    // setBlockFormat replaces the first block's format, which holds go, with the page-break one.
    c.setBlockFormat(br);
    // Both formats are empty, so the new paragraph takes neither the link nor the page break.
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    c.insertText(QStringLiteral("next page"));
    QTextDocument back;
    roundTrip(doc, back);
    QCOMPARE(back.toPlainText(), QStringLiteral("go\nnext page"));
    QCOMPARE(formatAt(back, QStringLiteral("go")).anchorHref(), QStringLiteral("#chapter"));
    // The policy is a set of flags, so the check tests only the AlwaysAfter bit.
    QVERIFY(back.begin().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter);
    QVERIFY(!(back.begin().next().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter));
}

QTEST_MAIN(TestRtfRoundTrip)
#include "tst_rtfroundtrip.moc"
