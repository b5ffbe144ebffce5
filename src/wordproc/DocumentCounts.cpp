#include "DocumentCounts.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

// The counts of one paragraph's text, valid for one revision and length.
class ParagraphCounts : public QTextBlockUserData {
public:
    int revision = -1;
    int length = -1;
    WordCounts counts;
};

WordCounts countParagraph(const QTextBlock &block)
{
    // As the document's plain text has it: no-break spaces are spaces, line
    // and frame breaks are line ends (CR LF).
    QString text = block.text();
    for (QChar &c : text) {
        if (c == QChar::Nbsp)
            c = u' ';
        else if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == QChar(0xfdd0) || c == QChar(0xfdd1))
            c = u'\n';
    }
    text.replace(u'\n', QLatin1String("\r\n"));
    return CountWords(text);
}

}

namespace DocumentCounts {

WordCounts count(const QTextDocument &document)
{
    WordCounts total;
    bool first = true;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        auto *cached = dynamic_cast<ParagraphCounts *>(b.userData());
        if (!cached || cached->revision != b.revision() || cached->length != b.length()) {
            if (!cached) {
                cached = new ParagraphCounts;
                b.setUserData(cached); // the paragraph owns it from now on
            }
            cached->counts = countParagraph(b);
            cached->revision = b.revision();
            cached->length = b.length();
        }
        if (!first)
            total.separators += 2; // the CR LF between two paragraphs
        first = false;
        total.words += cached->counts.words;
        total.wordCharacters += cached->counts.wordCharacters;
        total.separators += cached->counts.separators;
    }
    return total;
}

}
