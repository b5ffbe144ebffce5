#include "WordCount.h"

#include "Windows1252.h"

#include <array>

namespace {
constexpr std::array<bool, 128> separatorTable()
{
    std::array<bool, 128> t{};
    for (int i = 0; i <= 32; ++i)
        t[i] = true;
    for (char c : {'!', '#', '$', '%', '(', ')', '*', ',', '.', '/', ':', ';', '?', '@', '\\', '^'})
        t[static_cast<unsigned char>(c)] = true;
    return t;
}
constexpr auto kSeparators = separatorTable();

// How the count sees one character. The Windows-1252 characters follow the
// separator table; of the others, spaces and punctuation separate words, and
// each Chinese or Japanese character is a word of its own, since those
// scripts put no spaces between words.
enum class CharKind { Separator, Word, Ideograph };

CharKind kindOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 128)
        return kSeparators[u] ? CharKind::Separator : CharKind::Word;
    if (Windows1252::byteOf(c) >= 0)
        return CharKind::Word;
    if (c.isSpace() || c.isPunct())
        return CharKind::Separator;
    switch (c.script()) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
        return CharKind::Ideograph;
    default:
        return CharKind::Word;
    }
}
}

bool isWordSeparator(QChar c)
{
    return kindOf(c) == CharKind::Separator;
}

WordCounts CountWords(QStringView text)
{
    WordCounts counts;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && kindOf(text[i]) == CharKind::Separator) {
            ++counts.separators;
            ++i;
        }
        if (i >= n)
            break;
        ++counts.words;
        ++counts.wordCharacters;
        if (kindOf(text[i++]) == CharKind::Ideograph)
            continue;
        while (i < n && kindOf(text[i]) == CharKind::Word) {
            ++counts.wordCharacters;
            ++i;
        }
    }
    return counts;
}

QString wordsPerLineText(qsizetype words, qsizetype lines)
{
    const double value = double(words) / double(lines > 0 ? lines : 1);
    return QStringLiteral("%1").arg(value, 8, 'f', 2);
}
