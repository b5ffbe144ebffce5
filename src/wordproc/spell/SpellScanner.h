#pragma once
// Walks a snapshot of a document's text word by word for the spell check.
// The snapshot has CR LF between paragraphs; the editor counts a paragraph
// break as one position, so a carriage return moves the scan but not the
// editor position. Letters are 'a'-'z', 'A'-'Z' and the code units 192-214,
// 216-246 and 248-412 (the multiplication and division signs separate); an
// apostrophe continues a word but never starts one, and one trailing
// apostrophe stays in the editor's selection but not in the word checked.
#include <QString>
#include <QStringView>
#include <optional>

class SpellScanner {
public:
    struct Word {
        qsizetype position = 0; // editor position of the first character, from 0
        qsizetype length = 0;   // characters to select in the editor
        QString text;           // the word to check
    };

    explicit SpellScanner(QStringView snapshot) : text_(snapshot) {}

    // The next word, or nothing at the end of the snapshot.
    std::optional<Word> next();
    // The last word returned now stands in the editor as `newLength`
    // characters: the words after it move with it.
    void replaced(qsizetype newLength) { position_ = wordStart_ + newLength; }

    static bool isWordCharacter(QChar c)
    {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= 192 && u <= 214)
               || (u >= 216 && u <= 246) || (u >= 248 && u <= 412);
    }

private:
    QStringView text_;
    qsizetype index_ = 0;
    qsizetype position_ = 0;
    qsizetype wordStart_ = 0;
};
