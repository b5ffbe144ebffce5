#pragma once
// Fitting columns to the widest text and rows to the tallest font they hold,
// measured as the painter lays text out at 96 dpi. Rows, columns and sheets
// are zero-based, as in Workbook.
#include <QSizeF>
#include <QString>

namespace orvane::engine {

struct CellStyle;
class Workbook;

// Width and height in twips of a text in a cell's font; `widthTwips` is the
// room a wrapped text has.
QSizeF textSizeTwips(const QString &text, const CellStyle &style, bool wrap, double widthTwips);

// Columns c1..c2 take the width of their widest unwrapped text in rows r1..r2;
// a column with no text there takes the default width when `includeEmpty`.
void fitColumnWidths(Workbook &book, int sheet, int r1, int c1, int r2, int c2, bool includeEmpty);
// Rows r1..r2 take the height of the tallest text of columns c1..c2 (an
// empty cell counts with its font), never less than the default height.
void fitRowHeights(Workbook &book, int sheet, int r1, int c1, int r2, int c2, bool includeEmpty);

} // namespace orvane::engine
