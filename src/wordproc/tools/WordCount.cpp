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
}

bool isWordSeparator(QChar c)
{
    const int b = Windows1252::byteOf(c);
    return b >= 0 && b < 128 && kSeparators[b];
}

WordCounts CountWords(QStringView text)
{
    WordCounts counts;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && isWordSeparator(text[i])) {
            ++counts.separators;
            ++i;
        }
        if (i >= n)
            break;
        ++counts.words;
        while (i < n && !isWordSeparator(text[i])) {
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
