/*
 * Decides where a formatting command lands and applies it there: target() picks the selection,
 * else the non-blank word under the caret, else the bare caret. The merge and set helpers apply
 * formats through that choice or straight through the caret, and targetFormat() reads the format
 * of the target's first character.
 */
#include "FormatTarget.h"

#include <QTextDocument>

namespace FormatTarget {

QTextCursor target(const QTextCursor &caret)
{
    if (caret.hasSelection())
        return caret;
    QTextCursor word = caret;
    word.select(QTextCursor::WordUnderCursor);
    if (word.hasSelection() && !word.selectedText().trimmed().isEmpty())
        return word;
    return caret;
}

void mergeTarget(QTextCursor &caret, const QTextCharFormat &modifier)
{
    QTextCursor t = target(caret);
    t.mergeCharFormat(modifier);
    if (!caret.hasSelection())
        caret.mergeCharFormat(modifier); // the next typing follows
}

void mergeSelection(QTextCursor &caret, const QTextCharFormat &modifier)
{
    caret.mergeCharFormat(modifier);
}

void setSelection(QTextCursor &caret, const QTextCharFormat &format)
{
    caret.setCharFormat(format);
}

void mergeParagraphs(QTextCursor &caret, const QTextBlockFormat &modifier)
{
    caret.mergeBlockFormat(modifier);
}

QTextCharFormat targetFormat(const QTextCursor &caret)
{
    QTextCursor t = target(caret);
    if (!t.hasSelection())
        return caret.charFormat();
    QTextCursor first(t.document());
    // charFormat() gives the format of the character before the position, so one past the start
    // reads the first selected character: with anchor 9 and position 4, the cursor goes to 5 and
    // reads index 4.
    first.setPosition(std::min(t.anchor(), t.position()) + 1);
    return first.charFormat();
}

}
