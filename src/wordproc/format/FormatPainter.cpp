/*
 * Copies formatting in two calls. arm snapshots the caret's character format and its paragraph's
 * block format into members, and apply builds fresh formats from that snapshot and merges them at
 * the target. apply relies on arm having run first; otherwise the members' default values are
 * applied.
 */
#include "FormatPainter.h"

#include "FormatTarget.h"
#include "RtfFormatProperties.h"

#include <QTextBlock>
#include <QTextDocument>

void FormatPainter::arm(const QTextCursor &caret)
{
    const QTextCharFormat c = caret.charFormat();
    // Packs the four style flags into one int: bold with underline gives 1 | 4 = 5. Any weight at
    // or above Bold counts as bold.
    styleBits_ = (c.fontWeight() >= QFont::Bold ? 1 : 0) | (c.fontItalic() ? 2 : 0) | (c.fontUnderline() ? 4 : 0)
                 | (c.fontStrikeOut() ? 8 : 0);
    charset_ = c.intProperty(RtfProperty::FontCharset);
    background_ = c.background();
    foreground_ = c.foreground();
    families_ = c.fontFamilies().toStringList();
    points_ = c.fontPointSize();
    const QTextBlockFormat b = caret.blockFormat();
    leftMargin_ = b.leftMargin();
    rightMargin_ = b.rightMargin();
    textIndent_ = b.textIndent();
    spaceAfter_ = b.bottomMargin();
    spaceBefore_ = b.topMargin();
    const auto tabs = b.tabPositions();
    // Only the first tab stop is kept; apply rebuilds a regular series from it.
    firstTab_ = tabs.isEmpty() ? 0 : tabs.first().position;
    alignment_ = b.alignment();
    lineHeight_ = b.lineHeight();
    lineHeightType_ = b.lineHeightType();
    armed_ = true;
}

void FormatPainter::apply(QTextCursor &caret)
{
    armed_ = false;
    QTextCharFormat c;
    // The style is cleared first, then each recorded bit is added back.
    c.setFontWeight((styleBits_ & 1) ? QFont::Bold : QFont::Normal);
    c.setFontItalic(styleBits_ & 2);
    c.setFontUnderline(styleBits_ & 4);
    c.setFontStrikeOut(styleBits_ & 8);
    c.setProperty(RtfProperty::FontCharset, charset_);
    c.setBackground(background_);
    c.setForeground(foreground_);
    if (!families_.isEmpty())
        c.setFontFamilies(families_);
    if (points_ > 0)
        c.setFontPointSize(points_);
    // The edit block makes the character and paragraph changes one undo step.
    caret.beginEditBlock();
    if (caret.hasSelection()) {
        caret.mergeCharFormat(c);
    } else {
        FormatTarget::mergeTarget(caret, c);
        QTextBlockFormat b;
        b.setLeftMargin(leftMargin_);
        b.setRightMargin(rightMargin_);
        b.setTextIndent(textIndent_);
        b.setBottomMargin(spaceAfter_);
        b.setTopMargin(spaceBefore_);
        b.setAlignment(alignment_);
        b.setLineHeight(lineHeight_, lineHeightType_);
        QList<QTextOption::Tab> tabs;
        // A first tab of 36 gives left stops at 36, 72, and so on up to 32 * 36 = 1152. With no
        // recorded tab the list stays empty.
        if (firstTab_ > 0)
            for (int i = 0; i < 32; ++i)
                tabs << QTextOption::Tab((i + 1) * firstTab_, QTextOption::LeftTab);
        b.setTabPositions(tabs);
        caret.mergeBlockFormat(b);
    }
    caret.endEditBlock();
    styleBits_ = 0;
}
