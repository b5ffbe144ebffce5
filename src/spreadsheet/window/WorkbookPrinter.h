#pragma once
// Prints a workbook's sheet, or its selection, through the print dialog and
// the one print path (the workbook's pages from WorkbookPageSource, printed
// by PagePrinting): A4 unless the dialog chooses other paper, the page
// setup's margins, centring, gridlines and headings. Pages are cut down
// first, then across, each holding as many rows and columns as fit (at least
// one of each, however large).
#include "Result.h"

#include <QList>
#include <QRect>

class QPrinter;
class QWidget;
namespace orvane::engine {
class GridBook;
}

namespace WorkbookPrinter {
// Paper, orientation and job name from the workbook, before the dialog.
void preparePrinter(QPrinter &printer, const orvane::engine::GridBook &book);
// Prints rows r1..r2 and columns c1..c2 (one-based) on the printer as it is
// set up; gives where each page's block of cells went, in device pixels
// from the paper's top left.
Result<QList<QRect>> printRange(orvane::engine::GridBook &book, QPrinter &printer, int r1, int c1, int r2, int c2);
// The print dialog, then the sheet or the selection.
Status print(orvane::engine::GridBook &book, bool selectionOnly, QWidget *parent);
}
