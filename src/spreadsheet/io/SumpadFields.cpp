/*
 * Splits a Sumpad line and converts its reference, colour and font-size fields to and from text
 * for the reader and the writer; each parser returns nothing on malformed input.
 */
#include "SumpadFields.h"

#include <QStringList>
#include <algorithm>

namespace orvane::sheetfiles {

std::optional<std::array<QByteArrayView, kSumpadFields>> splitSumpadLine(QByteArrayView line)
{
    const qsizetype first = line.indexOf('|');
    if (first < 0) return std::nullopt;
    std::array<QByteArrayView, kSumpadFields> f;
    f[0] = line.first(first);
    qsizetype end = line.size();
    // Takes nine fields from the right: for "B2|x|y|Arial|bold|||14px|left|||80px", f[10] is
    // "80px" and f[2] is "Arial", leaving "x|y" as the content in f[1].
    for (int k = kSumpadFields - 1; k >= 2; --k) {
        const qsizetype bar = line.lastIndexOf('|', end - 1);
        if (bar <= first) return std::nullopt; // fewer than eleven fields
        f[std::size_t(k)] = line.sliced(bar + 1, end - bar - 1);
        end = bar;
    }
    f[1] = line.sliced(first + 1, end - first - 1);
    return f;
}

std::optional<SumpadCellRef> parseSumpadReference(QByteArrayView field)
{
    if (field.size() < 2) return std::nullopt;
    const char letter = field[0];
    SumpadCellRef ref;
    if (letter >= 'A' && letter <= 'Z') ref.col = letter - 'A' + 1;
    else if (letter >= 'a' && letter <= 'z') ref.col = letter - 'a' + 1;
    else return std::nullopt;
    // Digits stop being added once the row passes 2^40, so a long digit string cannot overflow yet
    // is still checked digit by digit; "c12" gives column 3, row 12, and "A0" is refused below.
    for (char c : field.sliced(1)) {
        if (c < '0' || c > '9') return std::nullopt;
        if (ref.row < (qint64(1) << 40)) ref.row = ref.row * 10 + (c - '0'); // far past any sheet is enough
    }
    if (ref.row < 1) return std::nullopt;
    return ref;
}

QString sumpadReference(int row, int col) { return QChar(char16_t(u'A' + col - 1)) + QString::number(row); }

QString sumpadColourText(QRgb colour)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(qRed(colour)).arg(qGreen(colour)).arg(qBlue(colour));
}

std::optional<QRgb> parseSumpadColour(QStringView text)
{
    text = text.trimmed();
    if (!text.startsWith(u"rgb(") || !text.endsWith(u')')) return std::nullopt;
    // Strips "rgb(" and the closing parenthesis; "rgb(255, x, 300)" gives 255, 0, 255, missing
    // components stay 0 and any past the third are ignored.
    const QStringView inner = text.sliced(4, text.size() - 5);
    int c[3] = {0, 0, 0};
    int k = 0;
    for (QStringView part : inner.split(u',')) {
        if (k == 3) break;
        bool ok = false;
        const int v = part.trimmed().toInt(&ok);
        c[k++] = ok ? std::clamp(v, 0, 255) : 0;
    }
    return qRgb(c[0], c[1], c[2]);
}

QString sumpadPixelsForPoints(int points)
{
    if (points < 5 || points > 100) return QString();
    int px;
    // For example 11 points is written as 16 pixels, which sumpadPointsForPixels turns back into
    // 12 points.
    if (points <= 9) px = 12;
    else if (points == 10) px = 14;
    else if (points <= 12) px = 16;
    else if (points <= 14) px = 19;
    else if (points == 15) px = 21;
    else if (points == 16) px = 22;
    else if (points <= 18) px = 24;
    else if (points <= 20) px = 26;
    else if (points <= 22) px = 29;
    else px = 32;
    return QString::number(px);
}

int sumpadPointsForPixels(int pixels)
{
    switch (pixels) {
    case 12: return 9;
    case 13: case 14: return 10;
    case 16: return 12;
    case 18: case 19: return 14;
    case 20: case 21: return 15;
    case 22: return 16;
    case 24: return 18;
    case 26: return 20;
    case 29: return 22;
    case 32: return 24;
    // Any pixel number the writer does not produce, such as 15 or 0, reads as 14 points.
    default: return 14;
    }
}

std::optional<int> parseSumpadPixels(QStringView field)
{
    field = field.trimmed();
    if (!field.endsWith(u"px")) return std::nullopt;
    bool ok = false;
    const double v = field.chopped(2).trimmed().toDouble(&ok);
    // The negated comparison also rejects NaN; " 12.7 px" gives 12, and the cap at 1e9 keeps the
    // conversion to int in range.
    if (!ok || !(v >= 0)) return std::nullopt;
    return int(std::min(v, 1e9));
}

} // namespace orvane::sheetfiles
