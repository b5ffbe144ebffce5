#pragma once
// Find and replace on a QTextDocument: the search the Find and Replace
// dialogs and Find Next run, and Replace All as one undo step.
#include <QString>
#include <QTextCursor>
#include <functional>

class QTextDocument;

struct SearchOptions {
    bool matchCase = false;
    bool wholeWord = false;
    bool backward = false; // up: from the start of the selection towards the start
    bool wrap = false;     // go on from the other end once when nothing is left
};

namespace TextSearch {

// The next match after the selection (or, backward, before it); a null
// cursor when there is none or the pattern is empty.
QTextCursor find(const QTextDocument &document, const QString &pattern, const QTextCursor &from,
                 const SearchOptions &options);

// True when the selection is exactly one match of the pattern.
bool selectionMatches(const QTextCursor &selection, const QString &pattern, const SearchOptions &options);

struct ReplaceAllResult {
    int replaced = 0;
    bool refused = false; // a match lies in protected text: nothing was changed
};

// Replaces every match in the whole document, each once (a replacement
// that holds the pattern is not searched again), as one undo step. When
// refuse says no to any match, nothing is changed.
ReplaceAllResult replaceAll(QTextDocument &document, const QString &pattern, const QString &replacement,
                            const SearchOptions &options,
                            const std::function<bool(const QTextCursor &)> &refuse = {});

// "Text \"%s\" not found." for the searched text.
QString notFoundText(const QString &pattern);
}
