// Formatting rules on a plain text document, and their round trip through RTF.
#include "DocumentReader.h"
#include "DocumentWriter.h"
#include "FormatPainter.h"
#include "FormatRules.h"
#include "RtfFormatProperties.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace {
// Puts the anchor at from and the position at to, so from > to gives a backward selection; both
// must be valid positions in doc.
QTextCursor select(QTextDocument &doc, int from, int to)
{
    QTextCursor c(&doc);
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    return c;
}
// A one-character selection leaves the position after that character, and QTextCursor::charFormat
// reports the character before the position, so this yields the format of the character at
// position.
QTextCharFormat formatAt(QTextDocument &doc, int position)
{
    return select(doc, position, position + 1).charFormat();
}
}

class TestFormatRules : public QObject {
    Q_OBJECT
private slots:
    // Each row gives an underline type and colour code, the byte underlineByte must build from
    // them, and the Qt underline style and colour the word must end up with.
    void underlineBytes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("colour");
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("style");
        QTest::addColumn<QColor>("ink");
        // In every row the expected byte is the colour code ORed with the type, e.g. 0x50 | 8 =
        // 0x58.
        QTest::newRow("red wave") << 8 << 0x50 << 0x58 << int(QTextCharFormat::WaveUnderline) << QColor(255, 0, 0);
        // A zero colour code expects an invalid QColor, meaning no underline colour is set.
        QTest::newRow("automatic single") << 1 << 0 << 0x01 << int(QTextCharFormat::SingleUnderline) << QColor();
        QTest::newRow("blue dotted") << 4 << 0x10 << 0x14 << int(QTextCharFormat::DotLine) << QColor(0, 0, 255);
        QTest::newRow("yellow dash-dot-dot") << 7 << 0x60 << 0x67 << int(QTextCharFormat::DashDotDotLine) << QColor(255, 255, 0);
        // Type 9 has no Qt style of its own: it is expected as a single underline plus
        // RtfProperty::UnderlineKind set to Thick, which the checks below test for this row only.
        QTest::newRow("lime thick") << 9 << 0x30 << 0x39 << int(QTextCharFormat::SingleUnderline) << QColor(0, 255, 0);
    }
    void underlineBytes()
    {
        QFETCH(int, type);
        QFETCH(int, colour);
        QFETCH(int, byte);
        QFETCH(int, style);
        QFETCH(QColor, ink);
        QCOMPARE(FormatRules::underlineByte(type, colour), byte);
        QTextDocument doc;
        doc.setPlainText("one two");
        QTextCursor caret(&doc);
        caret.setPosition(1); // inside "one": the word is the target
        // With no selection, the whole word around the caret must take the underline, while "two",
        // starting at position 4, stays plain.
        FormatRules::applyUnderline(caret, type, colour);
        const QTextCharFormat f = formatAt(doc, 0);
        QCOMPARE(int(f.underlineStyle()), style);
        QCOMPARE(f.underlineColor(), ink);
        // The raw byte is stored as a custom property as well, so it can be read back without
        // being rebuilt from the Qt style.
        QCOMPARE(f.intProperty(FormatRules::UnderlineByte), byte);
        QCOMPARE(f.intProperty(RtfProperty::UnderlineKind) == RtfUnderline::Thick, type == 9);
        QCOMPARE(int(formatAt(doc, 4).underlineStyle()), int(QTextCharFormat::NoUnderline));
        // The same collapsed caret must clear the underline from the whole word again.
        FormatRules::removeUnderline(caret);
        QCOMPARE(int(formatAt(doc, 0).underlineStyle()), int(QTextCharFormat::NoUnderline));
    }

    // Apart from ASCII, the expected strings change only characters between U+00C0 and U+00FE,
    // moving them by 0x20 between the two halves of that range: ß and ÿ have no partner there and
    // stay, while × and ÷ sit where a letter pair would and swap.
    void caseConversions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("lower");
        QTest::newRow("sharp s stays") << QString::fromUtf8("straße") << QString::fromUtf8("STRAßE") << QString::fromUtf8("straße");
        QTest::newRow("division and multiplication swap") << QString::fromUtf8("÷×") << QString::fromUtf8("××") << QString::fromUtf8("÷÷");
        QTest::newRow("latin-1 letters") << QString::fromUtf8("àéÿ ÀÉÝ") << QString::fromUtf8("ÀÉÿ ÀÉÝ") << QString::fromUtf8("àéÿ àéý");
        QTest::newRow("outside latin-1 kept") << QString::fromUtf8("ωa") << QString::fromUtf8("ωA") << QString::fromUtf8("ωa");
    }
    void caseConversions()
    {
        QFETCH(QString, text);
        QFETCH(QString, upper);
        QFETCH(QString, lower);
        QCOMPARE(FormatRules::allCaps(text), upper);
        // smallCaps is expected to return the lower-case form of the text.
        QCOMPARE(FormatRules::smallCaps(text), lower);
    }

    // The indent steps return an optional message: empty when the step was applied, the message
    // when a limit stops it and the format is left unchanged.
    void indentLimits()
    {
        QTextDocument doc;
        doc.setPlainText("para");
        QTextCursor c(&doc);
        // With 400 already remembered one step still fits and lands at 420; the next step is
        // refused and the indent stays at 420.
        FormatRules::Indents remembered{400, 0};
        QVERIFY(!FormatRules::increaseIndent(c, remembered)); // 400 still applies once
        QCOMPARE(FormatRules::indentsOf(doc.begin().blockFormat()).first, 420.0);
        QCOMPARE(*FormatRules::increaseIndent(c, remembered), QStringLiteral("Maximum Indentation."));
        QCOMPARE(FormatRules::indentsOf(doc.begin().blockFormat()).first, 420.0);

        // A default Indents is expected to be at the lower limit, so both decrease calls are
        // refused with their minimum messages.
        FormatRules::Indents none;
        QCOMPARE(*FormatRules::decreaseIndent(c, none), QStringLiteral("Minimum Indentation."));
        QCOMPARE(*FormatRules::decreaseHangingIndent(c, none), QStringLiteral("Minimum Hanging Indentation."));
        FormatRules::Indents hanging{0, 300};
        // From a remembered hanging indent of 300, one step reaches 320 and the next one is
        // refused.
        QVERIFY(!FormatRules::increaseHangingIndent(c, hanging));
        QCOMPARE(*FormatRules::increaseHangingIndent(c, hanging), QStringLiteral("Maximum Hanging Indentation."));
        // The hanging indent is expected as a negative text indent with the left margin moved in
        // by the same amount: 740 − 320 = 420 keeps the first line where the indent steps left it.
        const QTextBlockFormat b = doc.begin().blockFormat();
        QCOMPARE(b.textIndent(), -320.0);     // the first line starts where it did
        QCOMPARE(b.leftMargin(), 420.0 + 320); // the others 320 further in
    }

    void lineSpacing()
    {
        // Halves go to the even neighbour: 16.5 becomes 16, 19.5 becomes 20.
        QCOMPARE(FormatRules::roundHalfEven(16.5), 16);
        QCOMPARE(FormatRules::roundHalfEven(19.5), 20);
        QTextDocument doc;
        doc.setPlainText("x");
        QTextCursor c(&doc);
        // One and a half times a size of 11 is 16.5, which rounds half-even to 16, stored as a
        // minimum line height, not a fixed one.
        FormatRules::oneAndHalfLineSpacing(c, 11);
        QCOMPARE(doc.begin().blockFormat().lineHeight(), 16.0);
        QCOMPARE(doc.begin().blockFormat().lineHeightType(), int(QTextBlockFormat::MinimumHeight));
        FormatRules::doubleLineSpacing(c);
        // Double spacing is expected as the value 200, not as twice a point size.
        QCOMPARE(doc.begin().blockFormat().lineHeight(), 200.0);
    }

    // Each row: a numbering kind, the left margin before it is set, and the left margin expected
    // after.
    void numberingIndents_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("startIndent");
        QTest::addColumn<double>("indent");
        // Decimal raises a margin below 10 to 10, a bullet keeps a larger margin, kinds 7 and 8
        // set 20 whether that lowers or raises it, and kind 0 sets 0.
        QTest::newRow("decimal raises a small indent to 10") << 2 << 4.0 << 10.0;
        QTest::newRow("bullet keeps a larger indent") << 1 << 30.0 << 30.0;
        QTest::newRow("hollow block takes 20") << 7 << 50.0 << 20.0;
        QTest::newRow("small bullet takes 20") << 8 << 0.0 << 20.0;
        QTest::newRow("none takes 0") << 0 << 30.0 << 0.0;
    }
    void numberingIndents()
    {
        QFETCH(int, kind);
        QFETCH(double, startIndent);
        QFETCH(double, indent);
        QTextDocument doc;
        doc.setPlainText("item");
        QTextCursor c(&doc);
        QTextBlockFormat b;
        b.setLeftMargin(startIndent);
        c.setBlockFormat(b);
        FormatRules::setNumbering(c, kind);
        QCOMPARE(doc.begin().blockFormat().leftMargin(), indent);
        // numberingOf must report the kind just set, kind 0 included.
        QCOMPARE(FormatRules::numberingOf(c), kind);
    }

    void headingThenNormalText()
    {
        QTextDocument doc;
        doc.setPlainText("Title");
        QTextCursor c(&doc);
        c.movePosition(QTextCursor::End);
        // The preset is applied at the end of "Title" with no selection, and the "!" typed there
        // must take its character format, so the preset has to set the typing format as well as
        // the block.
        FormatRules::headingPreset(c, 2);
        c.insertText("!");
        QTextBlockFormat b = doc.begin().blockFormat();
        QCOMPARE(b.topMargin(), 12.0);
        QCOMPARE(b.bottomMargin(), 3.0);
        QVERIFY(b.boolProperty(RtfProperty::KeepWithNext));
        // Position 5 is the "!" just typed.
        QTextCharFormat typed = formatAt(doc, 5);
        QCOMPARE(typed.fontWeight(), int(QFont::Bold));
        QVERIFY(typed.fontItalic());
        QCOMPARE(typed.fontPointSize(), 14.0);
        // insertBlock copies the current block and character formats onto the new paragraph, so
        // without normalText it would keep the heading's margins, keep-with-next and bold.
        c.insertBlock();
        QTextCharFormat defaults;
        defaults.setFont(doc.defaultFont());
        // The defaults are built from the document's default font.
        FormatRules::normalText(c, defaults, false);
        c.insertText("body");
        b = doc.lastBlock().blockFormat();
        QCOMPARE(b.topMargin(), 0.0);
        QVERIFY(!b.boolProperty(RtfProperty::KeepWithNext));
        // The offset 1 is the second letter of "body".
        QVERIFY(formatAt(doc, doc.lastBlock().position() + 1).fontWeight() != QFont::Bold);
    }

    void formatPainterCopiesByTarget()
    {
        QTextDocument doc;
        doc.setPlainText("source\ntarget words");
        QTextCursor src = select(doc, 0, 6);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        bold.setFontPointSize(20);
        src.mergeCharFormat(bold);
        QTextBlockFormat para;
        para.setLeftMargin(30);
        para.setAlignment(Qt::AlignRight);
        // A single tab stop at 36 is set on the source paragraph.
        para.setTabPositions({QTextOption::Tab(36, QTextOption::LeftTab)});
        src.mergeBlockFormat(para);

        FormatPainter painter;
        QTextCursor caret = select(doc, 1, 3);
        // The painter reads its formats from the selection inside the formatted "source".
        painter.arm(caret);
        QVERIFY(painter.isArmed());
        // No selection: the word at the caret and its paragraph.
        QTextCursor at(&doc);
        // Two characters into "target words" falls inside "target", with no selection.
        at.setPosition(doc.lastBlock().position() + 2);
        painter.apply(at);
        // One apply disarms the painter, so it is armed again before the second use.
        QVERIFY(!painter.isArmed());
        QCOMPARE(formatAt(doc, doc.lastBlock().position()).fontWeight(), int(QFont::Bold));
        // Offset 8 lies inside "words", outside the word at the caret.
        QVERIFY(formatAt(doc, doc.lastBlock().position() + 8).fontWeight() != QFont::Bold); // "words" untouched
        const QTextBlockFormat applied = doc.lastBlock().blockFormat();
        QCOMPARE(applied.leftMargin(), 30.0);
        // The source's single stop at 36 is expected as 32 stops, the third at 108, three times
        // 36.
        QCOMPARE(applied.tabPositions().size(), 32);
        QCOMPARE(applied.tabPositions().at(2).position, 108.0);

        // A selection gets the characters only.
        QTextDocument other;
        other.setPlainText("plain text");
        // The same cursor still selects inside "source", so the same formats are armed again.
        painter.arm(caret);
        QTextCursor sel = select(other, 6, 10);
        painter.apply(sel);
        QCOMPARE(formatAt(other, 7).fontPointSize(), 20.0);
        // The paragraph's left margin stays 0 while the selected characters get the 20-point size.
        QCOMPARE(other.begin().blockFormat().leftMargin(), 0.0);
    }

    void protectedRanges()
    {
        QTextDocument doc;
        doc.setPlainText("open LOCKED open");
        QTextCharFormat p;
        p.setProperty(RtfProperty::Protected, true);
        // Positions 5 to 11 select exactly "LOCKED".
        select(doc, 5, 11).mergeCharFormat(p);
        // The optional second argument of touchesProtected names a one-character deletion: 1 for
        // the character after the caret, -1 for the one before it.
        auto at = [&](int pos) { QTextCursor c(&doc); c.setPosition(pos); return c; };
        QVERIFY(FormatRules::touchesProtected(at(8)));        // typing inside
        QVERIFY(!FormatRules::touchesProtected(at(5)));       // typing at its start
        QVERIFY(FormatRules::touchesProtected(at(5), 1));     // Delete of its first letter
        QVERIFY(!FormatRules::touchesProtected(at(5), -1));   // Backspace of the space before
        QVERIFY(FormatRules::touchesProtected(at(11), -1));   // Backspace of its last letter
        // The range 0–6 reaches the "L", while 11–16 starts just after the "D".
        QVERIFY(FormatRules::touchesProtected(select(doc, 0, 6)));
        QVERIFY(!FormatRules::touchesProtected(select(doc, 11, 16)));
    }

    void everyAttributeSurvivesRtf()
    {
        QTextDocument doc;
        // Offsets: "alpha" 0–4, "beta" 6–9, "gamma" 11–15, "delta" 17–21, "second" 23–28 in the
        // second paragraph, "third" 40–44 in the third.
        doc.setPlainText("alpha beta gamma delta\nsecond paragraph\nthird");
        // The cursor is a named local because the callbacks take QTextCursor& and cannot bind a
        // temporary.
        auto merge = [&](int from, int to, auto fn) {
            QTextCursor c = select(doc, from, to);
            fn(c);
        };
        merge(0, 5, [](QTextCursor &c) {
            FormatRules::setBold(c, true);
            FormatRules::setItalic(c, true);
            QTextCharFormat kerning;
            kerning.setProperty(RtfProperty::Kerning, 32); // as the heading presets set it
            c.mergeCharFormat(kerning);
        });
        merge(6, 10, [](QTextCursor &c) { FormatRules::applyUnderline(c, 8, 0x50); });
        merge(11, 16, [](QTextCursor &c) {
            for (int p : {RtfProperty::Emboss, RtfProperty::Hidden, RtfProperty::Protected, RtfProperty::Disabled})
                FormatRules::setFlag(c, p, true);
            FormatRules::setAnimation(c, 4);
        });
        merge(17, 22, [](QTextCursor &c) {
            FormatRules::setFlag(c, RtfProperty::Shadow, true);
            FormatRules::setFlag(c, RtfProperty::Outline, true);
            FormatRules::setScript(c, FormatRules::Script::Super);
            FormatRules::markRevised(c, true);
        });
        // The block settings here apply to the whole second paragraph; Imprint is a character flag
        // and is checked on its letters.
        merge(23, 29, [](QTextCursor &c) {
            FormatRules::setBox(c, true);
            FormatRules::setShading(c, true);
            FormatRules::setPageBreakBefore(c);
            FormatRules::setRightToLeft(c, true);
            FormatRules::setAlignment(c, Qt::AlignJustify);
            FormatRules::Indents i{36, 18};
            FormatRules::setIndents(c, i);
            FormatRules::doubleLineSpacing(c);
            FormatRules::setFlag(c, RtfProperty::Imprint, true);
        });
        // Positions 41–44 lie in "third", so the third paragraph becomes the list item.
        merge(41, 44, [](QTextCursor &c) { FormatRules::setNumbering(c, 2); FormatRules::setNumberingStyle(c, 2); });

        const QByteArray rtf = DocumentWriter::encode(doc, WriteFormat::Rtf, CompressionLevel::Best);
        // The write and read run with RTF at both ends, so every check below reads the reread
        // document r.
        DocumentReadResult back = DocumentReader::readBytes(rtf, ReadMethod::Rtf);
        QVERIFY2(back.ok(), qPrintable(back.error));
        QTextDocument &r = *back.document;
        QCOMPARE(r.toPlainText(), doc.toPlainText());
        QCOMPARE(formatAt(r, 1).fontWeight(), int(QFont::Bold));
        QVERIFY(formatAt(r, 1).fontItalic());
        QCOMPARE(formatAt(r, 1).intProperty(RtfProperty::Kerning), 32);
        QCOMPARE(int(formatAt(r, 7).underlineStyle()), int(QTextCharFormat::WaveUnderline));
        QCOMPARE(formatAt(r, 7).underlineColor(), QColor(255, 0, 0));
        // The failure message prints each flag's offset from RtfProperty::Base to tell which flag
        // was lost.
        for (int p : {RtfProperty::Emboss, RtfProperty::Hidden, RtfProperty::Protected, RtfProperty::Disabled})
            QVERIFY2(formatAt(r, 12).boolProperty(p), qPrintable(QString::number(p - RtfProperty::Base)));
        QCOMPARE(formatAt(r, 12).intProperty(RtfProperty::Animation), 4);
        QVERIFY(formatAt(r, 18).boolProperty(RtfProperty::Shadow));
        QVERIFY(formatAt(r, 18).boolProperty(RtfProperty::Outline));
        QVERIFY(formatAt(r, 18).boolProperty(RtfProperty::Revised));
        QCOMPARE(formatAt(r, 18).verticalAlignment(), QTextCharFormat::AlignSuperScript);
        // No colour was set on "delta": the red text colour is expected to come from marking it
        // revised.
        QCOMPARE(formatAt(r, 18).foreground().color(), QColor(255, 0, 0));
        const QTextBlockFormat second = r.findBlockByNumber(1).blockFormat();
        QVERIFY(FormatRules::hasBox(second));
        // setShading(c, true) is expected to read back as a shading weight of 500.
        QCOMPARE(FormatRules::shadingWeight(second), 500);
        QVERIFY(second.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
        QCOMPARE(second.layoutDirection(), Qt::RightToLeft);
        QVERIFY(second.alignment() & Qt::AlignJustify);
        QCOMPARE(FormatRules::indentsOf(second).first, 36.0);
        QCOMPARE(FormatRules::indentsOf(second).hanging, 18.0);
        QCOMPARE(second.lineHeight(), 200.0);
        QVERIFY(formatAt(r, 24).boolProperty(RtfProperty::Imprint));
        const QTextBlock third = r.findBlockByNumber(2);
        QVERIFY(third.textList());
        // Numbering style 2 is expected to read back as a decimal list with ")" after each number.
        QCOMPARE(third.textList()->format().style(), QTextListFormat::ListDecimal);
        QCOMPARE(third.textList()->format().numberSuffix(), QStringLiteral(")"));
    }
};

QTEST_MAIN(TestFormatRules)
#include "tst_formatrules.moc"
