#include "WorkbookPrinter.h"

#include "GridBook.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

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

Status print(GridBook &book, bool selectionOnly, QWidget *parent)
{
    int r1 = 1, c1 = 1, r2 = std::max(1, book.LastRow()), c2 = std::max(1, book.LastCol());
    if (selectionOnly)
        book.ReadSelectionRange(0, r1, c1, r2, c2);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(book.PrintLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(book.TableName.isEmpty() ? QStringLiteral("Workbook") : book.TableName);
    QPrintDialog dialog(&printer, parent);
    if (selectionOnly)
        dialog.setOption(QAbstractPrintDialog::PrintSelection);
    if (dialog.exec() != QDialog::Accepted)
        return Status::success();

    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const double twipsPerPixel = 1440.0 / printer.resolution();
    const qint64 roomHeight = qint64(page.height() * twipsPerPixel);
    const qint64 roomWidth = qint64(page.width() * twipsPerPixel);
    if (roomHeight <= 0 || roomWidth <= 0)
        return Status::failure(QStringLiteral("The page leaves no room to print on."));
    const auto rows = bands([&](int r) { return book.RowHiddenFlag(r) ? 0 : book.RowSizeTwips(r); }, r1, r2, roomHeight);
    const auto columns = bands([&](int c) { return book.ColumnHiddenFlag(c) ? 0 : book.ColumnSizeTwips(c); }, c1, c2, roomWidth);

    QPainter painter;
    if (!painter.begin(&printer))
        return Status::failure(QStringLiteral("The printer could not be started."));
    const int zoom = book.ViewScale;
    book.ViewScale = 100; // paper is printed at its real size
    bool firstPage = true;
    for (const Band &column : columns)
        for (const Band &row : rows) {
            if (!firstPage)
                printer.newPage();
            firstPage = false;
            book.DrawCellBlock(painter, QRect(QPoint(0, 0), page.size()), row.first, column.first, row.count,
                               column.count, book.PrintGridLines, false, book.PrintRowHeading, book.PrintColHeading);
        }
    book.ViewScale = zoom;
    painter.end();
    return Status::success();
}

}
