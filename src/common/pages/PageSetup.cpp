/*
 * Computes page geometry from a PageSetup: the paper in layout pixels, then the content area
 * inside the margins and bands. The header band, footer band and refusal are each derived from
 * contentArea, so an empty content area empties all three.
 */
#include "PageSetup.h"

#include <algorithm>

PageSetup PageSetup::wordProcessor()
{
    PageSetup s;
    // Half an inch on each side, with the header and footer heights left at their defaults.
    s.left = s.top = s.right = s.bottom = 12.7;
    return s;
}

PageSetup PageSetup::spreadsheet()
{
    PageSetup s;
    s.left = s.right = 25;
    s.top = s.bottom = 15;
    return s;
}

QSizeF PageSetup::paperPixels() const
{
    // In whole points, as printers and PDF pages measure the sheet, so a
    // page drawn in layout pixels fills the printer's page exactly.
    const QSizeF inches = QSizeF(paper.sizePoints()) / 72.0;
    // Example: A4 is 595 × 842 points, which is about 8.26 × 11.69 inches, or about 793.3 × 1122.7
    // layout pixels.
    QSizeF px(inches.width() * kLayoutDpi, inches.height() * kLayoutDpi);
    if (orientation == QPageLayout::Landscape)
        px.transpose();
    return px;
}

QRectF PageSetup::contentArea() const
{
    const QSizeF paperPx = paperPixels();
    // Negative margins count as zero, so a bad value cannot push the area beyond the paper.
    const double l = pixelsFromMm(std::max(0.0, left)), r = pixelsFromMm(std::max(0.0, right));
    const double t = pixelsFromMm(std::max(0.0, top) + std::max(0.0, headerHeight));
    const double b = pixelsFromMm(std::max(0.0, bottom) + std::max(0.0, footerHeight));
    const QRectF area(l, t, paperPx.width() - l - r, paperPx.height() - t - b);
    // An area under one pixel in either direction becomes an empty QRectF, which the bands and
    // refusal test for.
    return area.width() >= 1 && area.height() >= 1 ? area : QRectF();
}

QRectF PageSetup::headerBand() const
{
    const QRectF area = contentArea();
    const double h = pixelsFromMm(std::max(0.0, headerHeight));
    // The header band sits directly above the content area and spans its width, so it moves with
    // the top margin.
    return area.isEmpty() ? QRectF() : QRectF(area.left(), area.top() - h, area.width(), h);
}

QRectF PageSetup::footerBand() const
{
    const QRectF area = contentArea();
    const double h = pixelsFromMm(std::max(0.0, footerHeight));
    return area.isEmpty() ? QRectF() : QRectF(area.left(), area.bottom(), area.width(), h);
}

std::optional<QString> PageSetup::refusal() const
{
    if (contentArea().isEmpty())
        return QStringLiteral("The page leaves no room to print on.");
    return std::nullopt;
}
