/*
 * Turns list numbers into label text. number renders one value in a \levelnfc format, with a
 * decimal fallback outside each format's range. Counter::next keeps a count for each of nine
 * levels of one list and expands a level's text, replacing characters 0 to 8 with the current
 * number of that level. Callers keep one Counter per list and call next once per paragraph, in
 * document order: each call steps its own level and marks the deeper levels to restart.
 */
#include "RtfListLabels.h"

namespace {
// Greedy subtraction from the largest value down: 1994 takes M, CM, XC and IV, giving "MCMXCIV".
QString roman(int n)
{
    static const struct { int value; const char *digits; } table[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"},
        {50, "L"}, {40, "XL"}, {10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}};
    QString out;
    for (const auto &t : table)
        while (n >= t.value) {
            out += QLatin1String(t.digits);
            n -= t.value;
        }
    return out;
}

// Word's letters: a..z, then aa..zz, then aaa..
QString letters(int n)
{
    // Repeats one letter round + 1 times: 27 gives round 1 and index 0, so "AA"; 28 gives "BB".
    // The lower-case formats lower the result afterwards.
    const int round = (n - 1) / 26;
    return QString(round + 1, QChar(u'A' + (n - 1) % 26));
}
}

namespace RtfListLabels {
QString number(int n, int format)
{
    switch (format) {
    case UpperRoman: return n > 0 && n < 4000 ? roman(n) : QString::number(n);
    case LowerRoman: return n > 0 && n < 4000 ? roman(n).toLower() : QString::number(n);
    case UpperLetter: return n > 0 && n <= 780 ? letters(n) : QString::number(n);
    case LowerLetter: return n > 0 && n <= 780 ? letters(n).toLower() : QString::number(n);
    case Ordinal: {
        const int tens = n % 100;
        const int last = n % 10;
        // 11, 12 and 13 take "th" even though they end in 1, 2 or 3: 112 gives "112th", while 21
        // gives "21st".
        const char *suffix = (tens >= 11 && tens <= 13) ? "th"
                           : last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
        return QString::number(n) + QLatin1String(suffix);
    }
    case DecimalZero: return n >= 0 && n < 10 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
    case NoNumber:
    case Bullet: return QString();
    default: return QString::number(n);
    }
}

QString Counter::next(const QList<Level> &levels, int level)
{
    level = qBound(0, level, 8);
    const Level here = levels.value(level);
    // A level that is already counting steps on, capped at 1000000. A fresh or restarted level
    // begins at its start value, clamped to 0..1000000.
    if (started_[size_t(level)])
        current_[size_t(level)] = current_[size_t(level)] < 1000000 ? current_[size_t(level)] + 1 : 1000000;
    else
        current_[size_t(level)] = qBound(0, here.start, 1000000);
    started_[size_t(level)] = true;
    // Deeper levels restart at their next use unless they are marked no-restart.
    for (int deeper = level + 1; deeper < 9; ++deeper)
        if (!levels.value(deeper).noRestart)
            started_[size_t(deeper)] = false;

    QString out;
    for (QChar ch : here.text) {
        const char16_t u = ch.unicode();
        if (u >= 9) {
            out += ch;
            continue;
        }
        const int k = int(u);
        const Level &that = levels.value(k);
        // A level not counted yet shows its start value, so a placeholder for an unused parent
        // level still prints a number.
        const int n = started_[size_t(k)] ? current_[size_t(k)] : qBound(0, that.start, 1000000);
        // Legal numbering shows the numbers of the levels above in arabic
        // digits ("Section 1.01" under "Article I"); its own keeps its format.
        const int format = here.legal && k < level ? Decimal : that.format;
        out += number(n, format);
    }
    return out;
}
}
