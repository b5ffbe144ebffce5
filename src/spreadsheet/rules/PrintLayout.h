#pragma once
// Where a sheet's cells go on paper. The page setup's margins (inches) are
// measured from the paper's edges, whatever the printer's own default
// area; each page's block of cells sits at the top left of the area inside
// them, or centred across and down it when the page setup says so.
#include <QRectF>
#include <QString>

namespace PrintLayout {

struct Setup {
    double left = 0.75, top = 1, right = 0.75, bottom = 1; // inches
    bool centreAcross = false, centreDown = false;
};

// The area inside the margins of a paper `paperPixels` large at `dpi`;
// empty when the margins leave nothing.
QRectF printableArea(const QSizeF &paperPixels, double dpi, const Setup &setup);

// Where a block `block` large goes in `area`: its top left, or centred. A
// block larger than the area starts at the area's edge.
QRectF placeBlock(const QRectF &area, const QSizeF &block, const Setup &setup);

// The name a print job (and a print-to-file suggestion) takes from the
// document's path: the file name without folder or extension; "Workbook"
// for a workbook without a name.
QString jobName(const QString &documentPath);

}
