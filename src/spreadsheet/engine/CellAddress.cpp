/*
 * Converts between zero-based row and column numbers and A1-style names with optional "$" marks.
 * Parsing accepts only ASCII letters and digits, and it rejects names beyond kMaxCols columns or
 * kMaxRows rows.
 */
#include "CellAddress.h"

#include "SheetCells.h"

namespace orvane::engine {

QString columnName(int col)
{
    QString out;
    // Letters count in base 26 with no zero digit, so each step takes one off before dividing. For
    // col 27, n is 28: rem 1 gives "B" and n becomes 1, then rem 0 gives "A", so the result is
    // "AB".
    int n = col + 1;
    while (n > 0) {
        const int rem = (n - 1) % 26;
        out.prepend(QChar('A' + rem));
        n = (n - 1) / 26;
    }
    return out;
}

int parseColumnName(QStringView letters)
{
    // Capping the text at three letters keeps n far from int overflow before the kMaxCols check.
    if (letters.isEmpty() || letters.size() > 3)
        return -1;
    int n = 0;
    for (QChar ch : letters) {
        const char16_t c = ch.toUpper().unicode();
        if (c < 'A' || c > 'Z')
            return -1;
        n = n * 26 + (c - 'A' + 1);
    }
    // "AB" builds 1*26+2 = 28, which becomes column 27.
    return n <= kMaxCols ? n - 1 : -1;
}

QString cellName(int row, int col, bool rowAbs, bool colAbs)
{
    return (colAbs ? QStringLiteral("$") : QString()) + columnName(col) + (rowAbs ? QStringLiteral("$") : QString())
           + QString::number(row + 1);
}

bool parseCellName(QStringView text, int &row, int &col, bool *rowAbs, bool *colAbs)
{
    qsizetype i = 0;
    const bool ca = i < text.size() && text[i] == u'$';
    if (ca)
        ++i;
    const qsizetype ls = i;
    while (i < text.size() && text[i].isLetter() && text[i].unicode() < 128)
        ++i;
    const int c = parseColumnName(text.mid(ls, i - ls));
    if (c < 0)
        return false;
    const bool ra = i < text.size() && text[i] == u'$';
    if (ra)
        ++i;
    const qsizetype ds = i;
    // A leading zero ("A01") or missing digits fails here.
    if (i >= text.size() || text[i] == u'0')
        return false;
    qint64 r = 0;
    // Stopping once r passes kMaxRows keeps r from overflowing on long digit runs. The leftover
    // digits then fail the end-of-text test below.
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128 && r <= kMaxRows) {
        r = r * 10 + (text[i].unicode() - '0');
        ++i;
    }
    // Trailing characters fail here, so "B7x" and "B7:C8" are not one cell.
    if (i != text.size() || i == ds || r < 1 || r > kMaxRows)
        return false;
    row = int(r - 1);
    col = c;
    if (rowAbs)
        *rowAbs = ra;
    if (colAbs)
        *colAbs = ca;
    return true;
}

} // namespace orvane::engine
