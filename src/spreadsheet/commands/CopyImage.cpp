/*
 * Draws the first selected range into an image for the clipboard. The range's size in twips gives
 * both sizes through copyImageSizes. The cells are drawn at the smaller size and copied at (1, 1)
 * onto a white picture of the larger size.
 */
#include "CopyImage.h"

#include "GridBook.h"

#include <QPainter>

namespace orvane::spreadsheet {

ImageSizes copyImageSizes(int w, int h)
{
    // Integer division comes first, so sizes are even. For 3000 by 600 twips the drawing is 200 by
    // 40 and the picture (3040 / 30 × 2, 640 / 30 × 2) is 202 by 42.
    return {QSize(w / 30 * 2, h / 30 * 2), QSize((w + 40) / 30 * 2, (h + 40) / 30 * 2)};
}

QImage copyAsImage(const engine::GridBook &book, const QRect &range)
{
    int w = 0, h = 0;
    book.MeasureRange(range.top(), range.left(), range.bottom(), range.right(), w, h);
    const ImageSizes sizes = copyImageSizes(w, h);
    // A side under 30 twips gives an empty drawing, and that is refused like an oversized picture.
    if (sizes.drawing.isEmpty() || sizes.picture.width() > kMaxImageSide || sizes.picture.height() > kMaxImageSide)
        return {};
    QImage drawing(sizes.drawing, QImage::Format_ARGB32_Premultiplied);
    drawing.fill(Qt::white);
    {
        QPainter p(&drawing);
        book.DrawCellBlock(p, QRect(QPoint(0, 0), sizes.drawing), range.top(), range.left(), range.height(),
                           range.width(), true, true, false, false);
    }
    QImage picture(sizes.picture, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.drawImage(QPoint(1, 1), drawing);
    return picture;
}

} // namespace orvane::spreadsheet
