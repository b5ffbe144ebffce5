#pragma once
// Counting words and characters. A word is a run of characters that are not
// separators; the separators are the control characters, the space and
// ! # $ % ( ) * , . / : ; ? @ \ ^. Characters are classified by their
// Windows-1252 byte. Outside that code page, spaces and punctuation
// separate words and every Chinese or Japanese character is a word, so text
// in any script counts its words.
#include <QString>

struct WordCounts {
    qsizetype words = 0;
    qsizetype wordCharacters = 0; // "Characters without spaces"
    qsizetype separators = 0;     // "Non-AlphaNumeric Characters"
    qsizetype total() const { return wordCharacters + separators; }
};

WordCounts CountWords(QStringView text);
bool isWordSeparator(QChar c);
// "Words per Line": words divided by the line count (1 when there are no
// lines), two decimals right-aligned in 8 characters.
QString wordsPerLineText(qsizetype words, qsizetype lines);
