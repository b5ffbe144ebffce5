/*
 * Hides text that carries the RTF hidden property, but only on screen. For each block, every
 * fragment with that flag gets a collapsed layout format over its range. setShowHidden() reruns
 * this pass over the whole document, and only when the switch actually changes.
 */
#include "HiddenTextFormatter.h"

#include "RtfFormatProperties.h"

#include <QTextBlock>
#include <QTextDocument>

void HiddenTextFormatter::setShowHidden(bool show)
{
    if (show == show_)
        return;
    show_ = show;
    rehighlight();
}

void HiddenTextFormatter::highlightBlock(const QString &)
{
    if (show_)
        return;
    const QTextBlock block = currentBlock();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.charFormat().boolProperty(RtfProperty::Hidden))
            continue;
        QTextCharFormat collapsed;
        collapsed.setFontPointSize(0.1);
        collapsed.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        collapsed.setFontLetterSpacing(0);
        collapsed.setFontWordSpacing(0);
        collapsed.setForeground(Qt::transparent);
        collapsed.setUnderlineStyle(QTextCharFormat::NoUnderline);
        collapsed.setFontStrikeOut(false);
        collapsed.setFontOverline(false);
        collapsed.setBackground(Qt::NoBrush);
        // Fragment positions count from the start of the document, while setFormat wants offsets
        // within the block.
        setFormat(fragment.position() - block.position(), fragment.length(), collapsed);
    }
}
