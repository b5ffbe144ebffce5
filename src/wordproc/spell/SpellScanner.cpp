/*
 * Yields words one at a time while keeping two counters: index_ into the snapshot and position_ in
 * editor positions. The two drift apart because a CR advances only the index.
 */
#include "SpellScanner.h"

std::optional<SpellScanner::Word> SpellScanner::next()
{
    const qsizetype n = text_.size();
    while (index_ < n) {
        const QChar c = text_[index_];
        if (!isWordCharacter(c)) {
            if (c != u'\r')
                ++position_;
            ++index_;
            continue;
        }
        qsizetype end = index_ + 1;
        while (end < n && (isWordCharacter(text_[end]) || text_[end] == u'\''))
            ++end;
        Word w;
        w.position = position_;
        w.length = end - index_;
        w.text = text_.mid(index_, w.length).toString();
        // The chopped apostrophe still counts in length, so the editor selection covers it.
        if (w.text.endsWith(u'\''))
            w.text.chop(1);
        // Saved so replaced() can reset position_ from this word's start.
        wordStart_ = position_;
        position_ += w.length;
        index_ = end;
        return w;
    }
    return std::nullopt;
}
