#include "TextSearch.h"

#include <QTextDocument>
#include <QVector>

namespace {

QTextDocument::FindFlags flagsOf(const SearchOptions &o)
{
    QTextDocument::FindFlags flags;
    if (o.matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (o.wholeWord)
        flags |= QTextDocument::FindWholeWords;
    if (o.backward)
        flags |= QTextDocument::FindBackward;
    return flags;
}

}

namespace TextSearch {

QTextCursor find(const QTextDocument &document, const QString &pattern, const QTextCursor &from,
                 const SearchOptions &options)
{
    // An empty pattern would match everywhere; one longer than the text nowhere.
    if (pattern.isEmpty() || pattern.size() > document.characterCount())
        return {};
    QTextCursor start(const_cast<QTextDocument *>(&document));
    start.setPosition(options.backward ? from.selectionStart() : from.selectionEnd());
    QTextCursor hit = document.find(pattern, start, flagsOf(options));
    if (hit.isNull() && options.wrap) {
        QTextCursor other(const_cast<QTextDocument *>(&document));
        other.movePosition(options.backward ? QTextCursor::End : QTextCursor::Start);
        hit = document.find(pattern, other, flagsOf(options));
    }
    return hit;
}

bool selectionMatches(const QTextCursor &selection, const QString &pattern, const SearchOptions &options)
{
    if (!selection.hasSelection() || pattern.isEmpty())
        return false;
    QTextCursor before(selection.document());
    before.setPosition(selection.selectionStart());
    SearchOptions forward = options;
    forward.backward = false;
    forward.wrap = false;
    const QTextCursor hit = find(*selection.document(), pattern, before, forward);
    return !hit.isNull() && hit.selectionStart() == selection.selectionStart()
           && hit.selectionEnd() == selection.selectionEnd();
}

ReplaceAllResult replaceAll(QTextDocument &document, const QString &pattern, const QString &replacement,
                            const SearchOptions &options, const std::function<bool(const QTextCursor &)> &refuse)
{
    ReplaceAllResult result;
    if (pattern.isEmpty() || pattern.size() > document.characterCount())
        return result;
    // Every match of the text as it stands, found before anything changes,
    // so a replacement holding the pattern is never found again.
    QTextDocument::FindFlags flags = flagsOf(options);
    flags &= ~QTextDocument::FindBackward;
    // Positions, not cursors: the document would move every kept cursor on each change.
    QVector<std::pair<int, int>> hits;
    QTextCursor at(&document);
    for (;;) {
        at = document.find(pattern, at, flags);
        if (at.isNull())
            break;
        if (refuse && refuse(at)) {
            result.refused = true;
            return result;
        }
        hits.append({at.selectionStart(), at.selectionEnd()});
    }
    if (hits.isEmpty())
        return result;
    QTextCursor edit(&document);
    edit.beginEditBlock();
    // From the last match back, so the positions of those before stay put.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        // The replacement takes the format of the match's first character.
        edit.setPosition(it->first + 1);
        const QTextCharFormat format = edit.charFormat();
        edit.setPosition(it->first);
        edit.setPosition(it->second, QTextCursor::KeepAnchor);
        edit.insertText(replacement, format);
    }
    edit.endEditBlock();
    result.replaced = int(hits.size());
    return result;
}

QString notFoundText(const QString &pattern) { return QStringLiteral("Text \"%1\" not found.").arg(pattern); }

}
