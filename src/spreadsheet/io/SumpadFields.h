#pragma once
// The fields of a Sumpad line and their texts. A line holds one cell in
// eleven fields separated by "|": reference, content, font name, bold,
// italic, underline, font size, alignment, font colour, fill colour and
// column width. The content is not escaped, so a line is split by taking
// the first field from the left and the last nine from the right; whatever
// lies between is the content, "|" and all.
#include <QByteArrayView>
#include <QColor>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace orvane::sheetfiles {

constexpr int kSumpadFields = 11;
constexpr int kSumpadLastColumn = 26; // only the columns A to Z have a name

std::optional<std::array<QByteArrayView, kSumpadFields>> splitSumpadLine(QByteArrayView line);

// "A1" .. "Z<row>"; the column letter may also be written in lower case.
// Rows past `maxRow` are reported as such, not as unreadable references.
struct SumpadCellRef {
    qint64 row = 0;
    int col = 0;
};
std::optional<SumpadCellRef> parseSumpadReference(QByteArrayView field);
QString sumpadReference(int row, int col);

// "rgb(r, g, b)".
QString sumpadColourText(QRgb colour);
// The components after "rgb(" up to the last character, split at commas; an
// empty or unreadable component counts as 0. Nothing for texts that are no
// colour text.
std::optional<QRgb> parseSumpadColour(QStringView text);

// Font size: points to the pixel number written (empty outside 5 to 100
// points), and the pixel number read back to points. The two are not
// inverses of each other.
QString sumpadPixelsForPoints(int points);
int sumpadPointsForPixels(int pixels);

// "<number>px": the number, or nothing when the field has another form.
std::optional<int> parseSumpadPixels(QStringView field);

} // namespace orvane::sheetfiles
