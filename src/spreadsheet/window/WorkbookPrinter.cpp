#include "WorkbookPrinter.h"

#include "GridBook.h"
#include "PrintLayout.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <cmath>

using orvane::engine::GridBook;

namespace WorkbookPrinter {

QList<Band> bands(const std::function<int(int)> &size, int first, int last, qint64 room)
{
    QList<Band> out;
    int start = first;
    while (start <= last) {
        qint64 used = 0;
        int count = 0;
        while (start + count <= last && (count == 0 || used + size(start + count) <= room)) {
            used += size(start + count);
            ++count;
        }
        out.append({start, count});
        start += count;
    }
    return out;
}

void preparePrinter(QPrinter &printer, const GridBook &book)
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(book.print().PrintLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The job's name only: a print-to-file suggestion is built from it, so a
    // folder in it would be joined to the dialog's own folder.
    printer.setDocName(PrintLayout::jobName(book.print().TableName));
}

Result<QList<QRect>> printRange(GridBook &book, QPrinter &printer, int r1, int c1, int r2, int c2)
{
    // The page setup's margins count from the paper's edges, not from the
    // printer's default area.
    printer.setFullPage(true);
    const double dpi = printer.resolution();
    const PrintLayout::Setup setup{book.print().PrintLeftMargin, book.print().PrintTopMargin, book.print().PrintRightMargin,
                                   book.print().PrintBottomMargin, book.print().PrintHCenter, book.print().PrintVCenter};
    const QRectF area = PrintLayout::printableArea(printer.pageLayout().fullRectPixels(printer.resolution()).size(), dpi, setup);
    const double twipsPerPixel = 1440.0 / dpi;
    const int headW = book.print().PrintRowHeading ? book.HdrWidth() : 0, headH = book.print().PrintColHeading ? book.HdrHeight() : 0;
    const qint64 roomWidth = qint64(area.width() * twipsPerPixel) - headW;
    const qint64 roomHeight = qint64(area.height() * twipsPerPixel) - headH;
    if (area.isEmpty() || roomHeight <= 0 || roomWidth <= 0)
        return Result<QList<QRect>>::failure(QStringLiteral("The page leaves no room to print on."));
    const auto rows = bands([&](int r) { return book.RowHiddenFlag(r) ? 0 : book.RowSizeTwips(r); }, r1, r2, roomHeight);
    const auto columns = bands([&](int c) { return book.ColumnHiddenFlag(c) ? 0 : book.ColumnSizeTwips(c); }, c1, c2, roomWidth);

    QPainter painter;
    if (!painter.begin(&printer))
        return Result<QList<QRect>>::failure(QStringLiteral("The printer could not be started."));
    const int zoom = book.view().ViewScale;
    book.view().ViewScale = 100; // paper is printed at its real size
    QList<QRect> placed;
    for (const Band &column : columns)
        for (const Band &row : rows) {
            if (!placed.isEmpty())
                printer.newPage();
            int w = 0, h = 0;
            book.MeasureRange(row.first, column.first, row.first + row.count - 1, column.first + column.count - 1, w, h);
            const QSizeF block((w + headW) / twipsPerPixel, (h + headH) / twipsPerPixel);
            const QRect at = PrintLayout::placeBlock(area, block, setup).toAlignedRect();
            // The painter may use the whole area from the block's corner on;
            // the block itself ends where its rows and columns end.
            const QRect target(at.topLeft(), area.toAlignedRect().bottomRight());
            book.DrawCellBlock(painter, target, row.first, column.first, row.count, column.count, book.print().PrintGridLines,
                               false, book.print().PrintRowHeading, book.print().PrintColHeading);
            placed << at;
        }
    book.view().ViewScale = zoom;
    painter.end();
    return placed;
}

Status print(GridBook &book, bool selectionOnly, QWidget *parent)
{
    int r1 = 1, c1 = 1, r2 = std::max(1, book.LastRow()), c2 = std::max(1, book.LastCol());
    if (selectionOnly)
        book.ReadSelectionRange(0, r1, c1, r2, c2);
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, book);
    QPrintDialog dialog(&printer, parent);
    if (selectionOnly)
        dialog.setOption(QAbstractPrintDialog::PrintSelection);
    if (dialog.exec() != QDialog::Accepted)
        return Status::success();
    const auto printed = printRange(book, printer, r1, c1, r2, c2);
    return printed ? Status::success() : Status::failure(printed.error());
}

}
