/*
 * Implements the editor's character, paragraph, numbering and protection commands. Each one builds
 * a partial QTextCharFormat or QTextBlockFormat and merges it through a cursor, so attributes a
 * command does not set stay as they were. Character commands mostly reach their text through
 * FormatTarget. Paragraph commands merge into the cursor's blocks, and the multi-paragraph ones
 * use forEachParagraph to edit each touched block separately. Several commands also store
 * RtfProperty values beside Qt's own attributes, and EffectPainter reads these to draw. Indent
 * stepping keeps its running value in a caller-owned Indents, which must persist between calls.
 */
#include "FormatRules.h"

#include "FormatTarget.h"
#include "RtfFormatProperties.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <cmath>

namespace FormatRules {

namespace {

// Runs fn on every paragraph the selection touches.
template <typename Fn>
void forEachParagraph(QTextCursor &caret, Fn fn)
{
    QTextDocument *doc = caret.document();
    // The block holding selectionEnd is included even when the selection ends at its very start.
    // With no selection, start and end share one block, so only that paragraph is visited.
    QTextBlock block = doc->findBlock(caret.selectionStart());
    const QTextBlock last = doc->findBlock(caret.selectionEnd());
    // All per-paragraph merges fall inside one edit block and so undo together.
    caret.beginEditBlock();
    while (block.isValid()) {
        QTextCursor c(block);
        fn(c, block);
        if (block == last)
            break;
        block = block.next();
    }
    caret.endEditBlock();
}

// Maps numbering kinds 1 to 8 to Qt list styles; any other value gives ListStyleUndefined.
QTextListFormat::Style styleOfKind(int kind)
{
    switch (kind) {
    case 1: return QTextListFormat::ListDisc;
    case 2: return QTextListFormat::ListDecimal;
    case 3: return QTextListFormat::ListLowerAlpha;
    case 4: return QTextListFormat::ListUpperAlpha;
    case 5: return QTextListFormat::ListLowerRoman;
    case 6: return QTextListFormat::ListUpperRoman;
    case 7: return QTextListFormat::ListSquare;
    case 8: return QTextListFormat::ListCircle;
    default: return QTextListFormat::ListStyleUndefined;
    }
}

}

// ---------------------------------------------------------------- characters

void setBold(QTextCursor &caret, bool on)
{
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    FormatTarget::mergeTarget(caret, f);
}

void setItalic(QTextCursor &caret, bool on)
{
    QTextCharFormat f;
    f.setFontItalic(on);
    FormatTarget::mergeTarget(caret, f);
}

// Keeps the low nibble of type and the high nibble of colour: type 9 with colour 0x50 gives 0x59.
int underlineByte(int type, int colour) { return (type & 0x0F) | (colour & 0xF0); }

QColor underlineColour(int colourIndex)
{
    // Only the high nibble picks the colour, so 0x5F and 0x50 both give red. 0x00 and 0x70 to 0xF0
    // give an invalid colour.
    switch (colourIndex & 0xF0) {
    case 0x10: return QColor(0, 0, 255);     // Blue
    case 0x20: return QColor(0, 255, 255);   // Aqua
    case 0x30: return QColor(0, 255, 0);     // Lime
    case 0x40: return QColor(128, 0, 128);   // Purple
    case 0x50: return QColor(255, 0, 0);     // Red
    case 0x60: return QColor(255, 255, 0);   // Yellow
    default: return {};                      // Automatic: the text's own colour
    }
}

void applyUnderline(QTextCursor &caret, int type, int colour)
{
    QTextCharFormat f;
    int kind = RtfUnderline::Single;
    QTextCharFormat::UnderlineStyle style = QTextCharFormat::SingleUnderline;
    // The low nibble picks the kind, and unlisted values fall back to single. Thick keeps Qt's
    // single underline as its base line, and EffectPainter adds the bar.
    switch (type & 0x0F) {
    case 9: kind = RtfUnderline::Thick; break;
    case 8: kind = RtfUnderline::Wave; style = QTextCharFormat::WaveUnderline; break;
    case 7: kind = RtfUnderline::DashDotDot; style = QTextCharFormat::DashDotDotLine; break;
    case 6: kind = RtfUnderline::DashDot; style = QTextCharFormat::DashDotLine; break;
    case 5: kind = RtfUnderline::Dash; style = QTextCharFormat::DashUnderline; break;
    case 4: kind = RtfUnderline::Dotted; style = QTextCharFormat::DotLine; break;
    default: break;
    }
    f.setUnderlineStyle(style);
    f.setProperty(RtfProperty::UnderlineKind, kind);
    // The raw byte is stored so the last applied type and colour can be read back from the format.
    f.setProperty(UnderlineByte, underlineByte(type, colour));
    // An invalid colour is written as "automatic": the text's own colour.
    f.setUnderlineColor(underlineColour(colour));
    FormatTarget::mergeTarget(caret, f);
}

void removeUnderline(QTextCursor &caret)
{
    QTextCharFormat f;
    f.setUnderlineStyle(QTextCharFormat::NoUnderline);
    // The custom kind is reset as well; otherwise EffectPainter would still draw a thick bar.
    f.setProperty(RtfProperty::UnderlineKind, int(RtfUnderline::None));
    FormatTarget::mergeTarget(caret, f);
}

void setScript(QTextCursor &caret, Script script)
{
    QTextCharFormat f;
    f.setVerticalAlignment(script == Script::Super ? QTextCharFormat::AlignSuperScript
                           : script == Script::Sub ? QTextCharFormat::AlignSubScript
                                                   : QTextCharFormat::AlignNormal);
    FormatTarget::mergeTarget(caret, f);
}

void setFlag(QTextCursor &caret, int property, bool on)
{
    QTextCharFormat f;
    // Turning a flag off stores an explicit false rather than clearing the property.
    f.setProperty(property, on);
    FormatTarget::mergeTarget(caret, f);
}

bool flagOf(const QTextCharFormat &format, int property) { return format.boolProperty(property); }

void setAnimation(QTextCursor &caret, int animation)
{
    QTextCharFormat f;
    f.setProperty(RtfProperty::Animation, animation);
    FormatTarget::mergeTarget(caret, f);
}

void setFontName(QTextCursor &caret, const QString &family, bool symbolFont)
{
    QTextCharFormat f;
    f.setFontFamilies(QStringList{family});
    // symbolFont stores charset 2, and any other font stores 1.
    f.setProperty(RtfProperty::FontCharset, symbolFont ? 2 : 1);
    FormatTarget::mergeTarget(caret, f);
}

void setFontSize(QTextCursor &caret, int points)
{
    QTextCharFormat f;
    f.setFontPointSize(points);
    // Unlike the other character commands, the size goes through mergeSelection instead of
    // mergeTarget.
    FormatTarget::mergeSelection(caret, f);
}

void markRevised(QTextCursor &caret, bool revised)
{
    QTextCharFormat f;
    f.setProperty(RtfProperty::Revised, revised);
    // Turning revision on marks the text red and records a fixed author label. Turning it off
    // stores an empty author and sets the text black; it does not restore the earlier colour.
    f.setProperty(RtfProperty::RevisionAuthor, revised ? QStringLiteral("Author 3") : QString());
    f.setForeground(revised ? QColor(255, 0, 0) : QColor(0, 0, 0));
    FormatTarget::mergeTarget(caret, f);
}

QString allCaps(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // Each UTF-16 unit in 97 to 122 or 224 to 253 moves down by 32, so 'a' (97) becomes 'A'
        // (65). The length is kept, and surrogate units lie outside both ranges.
        if ((u >= 97 && u <= 122) || (u >= 224 && u <= 253))
            c = QChar(char16_t(u - 32));
    }
    return out;
}

QString smallCaps(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // The mirror of allCaps: 'A' (65) becomes 'a' (97), units in 192 to 221 move up by 32, and
        // everything else stays.
        if ((u >= 65 && u <= 90) || (u >= 192 && u <= 221))
            c = QChar(char16_t(u + 32));
    }
    return out;
}

// ---------------------------------------------------------------- paragraphs

Indents indentsOf(const QTextBlockFormat &format)
{
    // Qt indents every line by the left margin and the first line by the
    // text indent more; the commands count where the first line starts and
    // how much further the others go.
    Indents i;
    i.hanging = -format.textIndent();
    // Example: left margin 30 and text indent -10 give hanging 10 and first 20, and withIndents
    // turns them back into 30 and -10.
    i.first = format.leftMargin() + format.textIndent();
    return i;
}

namespace {
QTextBlockFormat withIndents(const Indents &i)
{
    QTextBlockFormat f;
    f.setLeftMargin(i.first + i.hanging);
    f.setTextIndent(-i.hanging);
    return f;
}
}

void setIndents(QTextCursor &caret, const Indents &indents)
{
    // Every selected paragraph gets the same absolute indents, whereas the step commands below
    // keep each paragraph's other indent.
    caret.mergeBlockFormat(withIndents(indents));
}

namespace {
// Moves one of the two indents of every selected paragraph to the
// remembered value plus a step, unless the remembered value is at a limit.
std::optional<QString> stepIndent(QTextCursor &caret, Indents &remembered, double Indents::*which, double step,
                                  bool atLimit, const char *limitMessage)
{
    // The limit is tested against the remembered value before stepping. A remembered first indent
    // of 400 still steps to 420, and only the next call is refused.
    if (atLimit)
        return QString::fromLatin1(limitMessage);
    // The caller's remembered value is updated here. Each selected paragraph then gets that same
    // value for the stepped indent and keeps its own value for the other indent.
    remembered.*which += step;
    const double value = remembered.*which;
    forEachParagraph(caret, [which, value](QTextCursor &c, const QTextBlock &b) {
        Indents own = indentsOf(b.blockFormat());
        own.*which = value;
        c.mergeBlockFormat(withIndents(own));
    });
    return std::nullopt;
}
}

std::optional<QString> increaseIndent(QTextCursor &caret, Indents &r)
{
    // Steps are 20 points each way.
    return stepIndent(caret, r, &Indents::first, 20, r.first > 400, "Maximum Indentation.");
}

std::optional<QString> decreaseIndent(QTextCursor &caret, Indents &r)
{
    return stepIndent(caret, r, &Indents::first, -20, r.first <= 0, "Minimum Indentation.");
}

std::optional<QString> increaseHangingIndent(QTextCursor &caret, Indents &r)
{
    return stepIndent(caret, r, &Indents::hanging, 20, r.hanging > 300, "Maximum Hanging Indentation.");
}

std::optional<QString> decreaseHangingIndent(QTextCursor &caret, Indents &r)
{
    return stepIndent(caret, r, &Indents::hanging, -20, r.hanging <= 0, "Minimum Hanging Indentation.");
}

void setAlignment(QTextCursor &caret, Qt::Alignment alignment)
{
    QTextBlockFormat f;
    f.setAlignment(alignment);
    caret.mergeBlockFormat(f);
}

// nearbyint follows the current rounding mode, which by default rounds halves to even: 16.5 gives
// 16 and 19.5 gives 20.
int roundHalfEven(double value) { return int(std::nearbyint(value)); }

void singleLineSpacing(QTextCursor &caret)
{
    QTextBlockFormat f;
    f.setLineHeight(100, QTextBlockFormat::SingleHeight);
    // Single spacing is also recorded as 0 in the custom LineSpacing property.
    f.setProperty(RtfProperty::LineSpacing, 0);
    caret.mergeBlockFormat(f);
}

void oneAndHalfLineSpacing(QTextCursor &caret, double fontPoints)
{
    // "At least" 1.5 times the font size, rounded half to even, in points.
    QTextBlockFormat f;
    // An 11 point font gives 16.5, rounded to 16 points and stored as 320 in LineSpacing, at 20
    // per point.
    const int points = roundHalfEven(1.5 * fontPoints);
    f.setLineHeight(points, QTextBlockFormat::MinimumHeight);
    f.setProperty(RtfProperty::LineSpacing, points * 20);
    f.setProperty(RtfProperty::LineSpacingMultiple, false);
    caret.mergeBlockFormat(f);
}

void doubleLineSpacing(QTextCursor &caret)
{
    QTextBlockFormat f;
    // Qt gets 200 percent proportional height, and the custom properties get 480 with the multiple
    // flag set.
    f.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
    f.setProperty(RtfProperty::LineSpacing, 480);
    f.setProperty(RtfProperty::LineSpacingMultiple, true);
    caret.mergeBlockFormat(f);
}

void setPageBreakBefore(QTextCursor &caret)
{
    QTextBlockFormat f;
    f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    caret.mergeBlockFormat(f);
}

void setRightToLeft(QTextCursor &caret, bool rtl)
{
    QTextBlockFormat f;
    f.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    caret.mergeBlockFormat(f);
}

void setBox(QTextCursor &caret, bool on)
{
    QTextBlockFormat f;
    // Turning the box on sets all four sides. The dashed style is written even when the box is
    // off, and EffectPainter draws any non-zero mask as a full dashed rectangle.
    f.setProperty(RtfProperty::BorderSides, on ? int(RtfBorder::Top | RtfBorder::Bottom | RtfBorder::Left | RtfBorder::Right) : 0);
    f.setProperty(RtfProperty::BorderStyle, int(RtfBorder::Dashed));
    f.setProperty(RtfProperty::BorderWidth, on ? 15 : 0);
    caret.mergeBlockFormat(f);
}

void setShading(QTextCursor &caret, bool on)
{
    QTextBlockFormat f;
    // paintUnder turns the weight 500 into a light grey wash with alpha 30.
    f.setProperty(RtfProperty::ShadingPercent, on ? 500 : 0);
    f.setProperty(RtfProperty::ShadingPattern, int(RtfShading::None));
    caret.mergeBlockFormat(f);
}

bool hasBox(const QTextBlockFormat &format) { return format.intProperty(RtfProperty::BorderSides) != 0; }
int shadingWeight(const QTextBlockFormat &format) { return format.intProperty(RtfProperty::ShadingPercent); }

void headingPreset(QTextCursor &caret, int level)
{
    caret.beginEditBlock();
    QTextBlockFormat block;
    // Block attributes, kerning and character style are merged in one edit block, so the preset
    // undoes as one step.
    block.setHeadingLevel(level);
    block.setProperty(RtfProperty::KeepWithNext, true);
    block.setTopMargin(12);
    block.setBottomMargin(3);
    caret.mergeBlockFormat(block);
    QTextCharFormat kerning;
    kerning.setProperty(RtfProperty::Kerning, 32); // 16 points and up (320 twips)
    FormatTarget::mergeTarget(caret, kerning);
    QTextCharFormat style;
    style.setFontWeight(QFont::Bold);
    style.setFontItalic(level == 2);
    // Level 1 is 16 pt bold, level 2 is 14 pt bold italic, and any other level is 13 pt bold.
    // Italic is set explicitly to false for levels other than 2.
    style.setFontPointSize(level == 1 ? 16 : level == 2 ? 14 : 13);
    // This merge acts on the selection, or on the format for new typing when there is none, unlike
    // the kerning merge above, which goes through FormatTarget.
    caret.mergeCharFormat(style);
    caret.endEditBlock();
}

void normalText(QTextCursor &caret, const QTextCharFormat &defaultFormat, bool resetKerning)
{
    caret.beginEditBlock();
    QTextBlockFormat block;
    block.setProperty(RtfProperty::KeepWithNext, false);
    block.setTopMargin(0);
    block.setBottomMargin(0);
    caret.mergeBlockFormat(block);
    if (resetKerning) {
        QTextCharFormat kerning;
        kerning.setProperty(RtfProperty::Kerning, 0);
        FormatTarget::mergeTarget(caret, kerning);
    }
    // setCharFormat replaces the character format instead of merging it, so any attribute absent
    // from defaultFormat is dropped.
    caret.setCharFormat(defaultFormat);
    caret.endEditBlock();
}

// ---------------------------------------------------------------- numbering

void setNumbering(QTextCursor &caret, int kind)
{
    caret.beginEditBlock();
    // Kind 0 takes every touched paragraph out of its list and clears its list indent, left margin
    // and text indent.
    if (kind == 0) {
        forEachParagraph(caret, [](QTextCursor &c, const QTextBlock &b) {
            if (QTextList *list = b.textList())
                list->remove(b);
            QTextBlockFormat f;
            f.setIndent(0);
            f.setLeftMargin(0);
            f.setTextIndent(0);
            c.mergeBlockFormat(f);
        });
        // The outer edit block is closed before the early return.
        caret.endEditBlock();
        return;
    }
    QTextList *list = caret.currentList();
    // An existing list only changes its style and keeps its indent, prefix and suffix. A new list
    // gets indent 1 and, for kinds 2 to 6, a '.' suffix.
    if (list) {
        QTextListFormat lf = list->format();
        lf.setStyle(styleOfKind(kind));
        list->setFormat(lf);
    } else {
        QTextListFormat lf;
        lf.setStyle(styleOfKind(kind));
        lf.setIndent(1);
        if (kind >= 2 && kind <= 6)
            lf.setNumberSuffix(QStringLiteral("."));
        caret.createList(lf);
    }
    // A numbered paragraph keeps at least 10 points of left indent; the two
    // extra bullet kinds take 20.
    forEachParagraph(caret, [kind](QTextCursor &c, const QTextBlock &b) {
        QTextBlockFormat f;
        // Kinds 7 and 8 always set 20, even over a wider margin. Other kinds raise a margin below
        // 10 to 10, and the early return leaves wider margins untouched.
        if (kind >= 7)
            f.setLeftMargin(20);
        else if (b.blockFormat().leftMargin() < 10)
            f.setLeftMargin(10);
        else
            return;
        c.mergeBlockFormat(f);
    });
    caret.endEditBlock();
}

int numberingOf(const QTextCursor &caret)
{
    const QTextList *list = caret.currentList();
    if (!list)
        return 0;
    // Any style outside the eight mapped ones reads as kind 1.
    switch (list->format().style()) {
    case QTextListFormat::ListDisc: return 1;
    case QTextListFormat::ListDecimal: return 2;
    case QTextListFormat::ListLowerAlpha: return 3;
    case QTextListFormat::ListUpperAlpha: return 4;
    case QTextListFormat::ListLowerRoman: return 5;
    case QTextListFormat::ListUpperRoman: return 6;
    case QTextListFormat::ListSquare: return 7;
    case QTextListFormat::ListCircle: return 8;
    default: return 1;
    }
}

void setNumberingStyle(QTextCursor &caret, int style)
{
    QTextList *list = caret.currentList();
    if (!list)
        return;
    QTextListFormat lf = list->format();
    // Style 3 adds the '(' prefix. Styles 2 and above get ')', style 1 gets '.', and style 0
    // clears both.
    lf.setNumberPrefix(style == 3 ? QStringLiteral("(") : QString());
    lf.setNumberSuffix(style == 1 ? QStringLiteral(".") : style >= 2 ? QStringLiteral(")") : QString());
    list->setFormat(lf);
}

// ---------------------------------------------------------------- protection

bool rangeIsProtected(const QTextDocument *doc, int start, int end)
{
    // Checks fragments that overlap [start, end); a fragment ending exactly at start or beginning
    // at end is ignored.
    for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() + f.length() <= start || f.position() >= end)
                continue;
            if (f.charFormat().boolProperty(RtfProperty::Protected))
                return true;
        }
    return false;
}

bool touchesProtected(const QTextCursor &cursor, int deleteDirection)
{
    const QTextDocument *doc = cursor.document();
    if (cursor.hasSelection())
        return rangeIsProtected(doc, cursor.selectionStart(), cursor.selectionEnd());
    const int p = cursor.position();
    // at(q) asks whether the single character at q is protected; a negative q, before the document
    // start, counts as unprotected.
    auto at = [doc](int q) { return q >= 0 && rangeIsProtected(doc, q, q + 1); };
    // A negative direction checks the character before the caret, which a backward delete would
    // remove; a positive one checks the character after it.
    if (deleteDirection < 0)
        return at(p - 1);
    if (deleteDirection > 0)
        return at(p);
    // Typing inside a protected run (protected on both sides) is refused.
    return at(p - 1) && at(p);
}

}
