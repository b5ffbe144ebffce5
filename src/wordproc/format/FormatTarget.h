#pragma once
// Where a formatting command acts. The "target" is the selection when at
// least one character is selected, otherwise the word at the caret (or, when
// the caret is not in a word, the format of the next typing). The
// "selection" is the selected text or the format of the next typing. The
// "paragraph" is every paragraph the selection touches.
#include <QTextCursor>

namespace FormatTarget {
// A cursor selecting the target; with no selection and no word it returns
// the caret itself.
QTextCursor target(const QTextCursor &caret);
// Merges into the target; the caret's own typing format follows.
void mergeTarget(QTextCursor &caret, const QTextCharFormat &modifier);
// Merges into the selection (or the format of the next typing).
void mergeSelection(QTextCursor &caret, const QTextCharFormat &modifier);
// Sets the selection's format, replacing what it had (or the next typing's).
void setSelection(QTextCursor &caret, const QTextCharFormat &format);
void mergeParagraphs(QTextCursor &caret, const QTextBlockFormat &modifier);
// The character format the target shows (its first character).
QTextCharFormat targetFormat(const QTextCursor &caret);
}
