#include "TextSearch.h"

#include <QTextDocument>
#include <QVector>

namespace {

// The document's characters, one per position (paragraph ends as U+2029,
// frames and objects as their marks), read in one pass: searching this
// text is many times faster than asking each paragraph for its text.
QString textOf(const QTextDocument &document) { return document.toRawText(); }

bool wordCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

bool wholeWordAt(QStringView text, qsizetype at, qsizetype length)
{
    return (at == 0 || !wordCharacter(text[at - 1]))
           && (at + length >= text.size() || !wordCharacter(text[at + length]));
}

// First match starting at or after from (forward), or ending at or before
// end (backward); -1 when there is none.
qsizetype locate(QStringView text, QStringView pattern, qsizetype from, const SearchOptions &o)
{
    const Qt::CaseSensitivity cs = o.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const qsizetype n = pattern.size();
    if (!o.backward) {
        for (qsizetype at = from; at >= 0 && at + n <= text.size();) {
            at = text.indexOf(pattern, at, cs);
            if (at < 0)
                return -1;
            if (!o.wholeWord || wholeWordAt(text, at, n))
                return at;
            ++at;
        }
        return -1;
    }
    for (qsizetype at = from - n; at >= 0;) {
        at = text.lastIndexOf(pattern, at, cs);
        if (at < 0)
            return -1;
        if (!o.wholeWord || wholeWordAt(text, at, n))
            return at;
        --at;
    }
    return -1;
}

QTextCursor selection(const QTextDocument &document, qsizetype at, qsizetype length)
{
    QTextCursor c(const_cast<QTextDocument *>(&document));
    c.setPosition(int(at));
    c.setPosition(int(at + length), QTextCursor::KeepAnchor);
    return c;
}

// A pattern never matches across a paragraph end or an object.
bool searchable(const QString &pattern)
{
    return !pattern.isEmpty() && !pattern.contains(QChar::ParagraphSeparator)
           && !pattern.contains(QChar::ObjectReplacementCharacter);
}

}

namespace TextSearch {

QTextCursor find(const QTextDocument &document, const QString &pattern, const QTextCursor &from,
                 const SearchOptions &options)
{
    // An empty pattern would match everywhere; one longer than the text nowhere.
    if (!searchable(pattern) || pattern.size() > document.characterCount())
        return {};
    const QString text = textOf(document);
    qsizetype at = locate(text, pattern, options.backward ? from.selectionStart() : from.selectionEnd(), options);
    if (at < 0 && options.wrap)
        at = locate(text, pattern, options.backward ? text.size() : 0, options);
    return at < 0 ? QTextCursor() : selection(document, at, pattern.size());
}

bool selectionMatches(const QTextCursor &selection, const QString &pattern, const SearchOptions &options)
{
    if (!selection.hasSelection() || !searchable(pattern)
        || selection.selectionEnd() - selection.selectionStart() != pattern.size())
        return false;
    const QString text = textOf(*selection.document());
    const qsizetype at = selection.selectionStart();
    if (QStringView(text).mid(at, pattern.size()).compare(pattern, options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) != 0)
        return false;
    return !options.wholeWord || wholeWordAt(text, at, pattern.size());
}

ReplaceAllResult replaceAll(QTextDocument &document, const QString &pattern, const QString &replacement,
                            const SearchOptions &options, const std::function<bool(const QTextCursor &)> &refuse)
{
    ReplaceAllResult result;
    if (!searchable(pattern) || pattern.size() > document.characterCount())
        return result;
    // Every match of the text as it stands, found before anything changes,
    // so a replacement holding the pattern is never found again. Positions,
    // not cursors: the document would move every kept cursor on each change.
    SearchOptions forward = options;
    forward.backward = false;
    const QString text = textOf(document);
    QVector<qsizetype> hits;
    for (qsizetype at = locate(text, pattern, 0, forward); at >= 0; at = locate(text, pattern, at + pattern.size(), forward)) {
        if (refuse && refuse(selection(document, at, pattern.size()))) {
            result.refused = true;
            return result;
        }
        hits.append(at);
    }
    if (hits.isEmpty())
        return result;
    QTextCursor edit(&document);
    edit.beginEditBlock();
    // From the last match back, so the positions of those before stay put.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        // The replacement takes the format of the match's first character.
        edit.setPosition(int(*it + 1));
        const QTextCharFormat format = edit.charFormat();
        edit.setPosition(int(*it));
        edit.setPosition(int(*it + pattern.size()), QTextCursor::KeepAnchor);
        edit.insertText(replacement, format);
    }
    edit.endEditBlock();
    result.replaced = int(hits.size());
    return result;
}

QString notFoundText(const QString &pattern) { return QStringLiteral("Text \"%1\" not found.").arg(pattern); }

}
