/*
 * Computes the strip's pixel layout from page numbers alone. Slot p covers rows (p-1)*180 to
 * p*180, its frame starts 15 rows down, and its shadow is offset 3 pixels right and down. pageAt
 * and pagesInView turn rows back into pages for hit tests and scrolling. The picture box depends
 * on the mode, and in print mode on the paper size.
 */
#include "StripGeometry.h"

#include <algorithm>
#include <cmath>

namespace StripGeometry {

int height(int pages)
{
    // With 3 pages the height is 10 + 180*3 = 550 rows.
    return pages <= 0 ? 0 : kFirstExtra + kPitch * pages;
}

Box frameOf(int page)
{
    // Page 2's frame spans rows 195 to 360.
    return {10, (page - 1) * kPitch + 15, 125, page * kPitch};
}

Box shadowOf(int page)
{
    return {13, (page - 1) * kPitch + 18, 128, page * kPitch + 3};
}

Box pictureOf(Mode mode, int page, const QSizeF &paper)
{
    const int top = (page - 1) * kPitch;
    switch (mode) {
    case Mode::Pdf:
        return {17, top + 20, 117, top + 171};
    case Mode::Image:
        return {17, top + 20, 120, top + 175};
    case Mode::Print:
    case Mode::None:
        break;
    }
    // The picture area is 103 by 155 pixels.
    const int areaW = 120 - 17, areaH = 175 - 20;
    // A zero, negative or NaN side falls back to the whole area.
    if (!(paper.width() > 0) || !(paper.height() > 0))
        return {17, top + 20, 120, top + 175};
    // The smaller ratio makes both sides fit. Paper of 612×792 scales by min(0.168, 0.196) =
    // 0.168, giving 103×133 at left 17.
    const double scale = std::min(areaW / paper.width(), areaH / paper.height());
    const int w = std::max(1, int(std::lround(paper.width() * scale)));
    const int h = std::max(1, int(std::lround(paper.height() * scale)));
    const int left = 17 + (areaW - w) / 2;
    return {left, top + 20, left + w, top + 20 + h};
}

QPoint numberAt(int page)
{
    return {65, (page - 1) * kPitch + 155};
}

int pageAt(int y, int pages)
{
    if (y < 0 || pages <= 0)
        return 0;
    // A frame's bottom edge is the slot's last row, so the row at a slot's
    // end belongs to the page above.
    const int page = std::clamp(y / kPitch + 1, 1, pages);
    for (int p : {page - 1, page}) // y = p * 180 is page p's bottom edge
        if (p >= 1 && p <= pages && frameOf(p).contains(y))
            return p;
    return 0;
}

std::pair<int, int> pagesInView(int top, int rows, int pages)
{
    if (pages <= 0 || rows <= 0)
        return {1, 0};
    const int bottom = top + rows - 1;
    if (bottom < 0 || top >= height(pages))
        return {1, 0};
    const int first = std::clamp(std::max(0, top) / kPitch + 1, 1, pages);
    // Page i's slot covers rows (i-1)*180 .. i*180+3 (its shadow reaches below).
    const int last = std::clamp(bottom / kPitch + 1, 1, pages);
    // The previous page's shadow reaches 3 rows into the next slot. So a top in a slot's first 4
    // rows also counts the page above: top=181 gives first=2, less 1, so 1.
    return {std::max(1, first - (top % kPitch < 4 && first > 1 ? 1 : 0)), last};
}

int clampCurrent(int current, int pages)
{
    if (pages <= 0)
        return 0;
    return std::clamp(current, 1, pages);
}

PageGeometry::Surface surfaceOf(Mode mode)
{
    // Every mode but Image, None and Print included, maps to the PDF surface.
    return mode == Mode::Image ? PageGeometry::Surface::Png : PageGeometry::Surface::PdfSq;
}

}
