#pragma once
// "Copy as an Image": a picture of the first selected range. The range is
// drawn at W ÷ 30 × 2 by H ÷ 30 × 2 units (W, H its size in twips, integer
// division; a unit is a pixel at 96 dots per inch) and placed at (1, 1) on
// a picture of (W + 40) ÷ 30 × 2 by (H + 40) ÷ 30 × 2 units, which leaves a
// margin round the cells.
#include <QImage>
#include <QRect>
#include <QSize>

namespace orvane::engine {
class GridBook;
}

namespace orvane::spreadsheet {

struct ImageSizes {
    QSize drawing; // the cells
    QSize picture; // what goes on the clipboard
};
ImageSizes copyImageSizes(int widthTwips, int heightTwips);
// Largest picture side made; a larger selection is refused rather than
// allocating an image of gigabytes.
constexpr int kMaxImageSide = 16384;
// The picture of `range` (one-based), or a null image when it is too large.
QImage copyAsImage(const engine::GridBook &book, const QRect &range);

} // namespace orvane::spreadsheet
