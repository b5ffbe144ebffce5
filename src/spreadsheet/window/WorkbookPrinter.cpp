#include "WorkbookPrinter.h"

#include "GridBook.h"
#include "PagePrinting.h"
#include "PrintDialogs.h"
#include "PrintLayout.h"
#include "PrinterSession.h"
#include "WorkbookPageSource.h"

#include <QPrinter>

using orvane::engine::GridBook;

namespace WorkbookPrinter {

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
    using R = Result<QList<QRect>>;
    // The workbook's margins on the paper and orientation the printer ended
    // with; the blocks sit at the margins (no preview gap), centred as the
    // print settings say.
    PageSetup setup = WorkbookPageSource::printSetupOf(book);
    setup.paper = printer.pageLayout().pageSize();
    setup.orientation = printer.pageLayout().orientation();
    auto source = WorkbookPageSource::create(book, setup, WorkbookPageSource::Range{r1, c1, r2, c2}, 0);
    if (!source)
        return R::failure(source.error());
    source.value()->setCentring(book.print().PrintHCenter, book.print().PrintVCenter);
    PrintChoices choices;
    choices.jobTitle = printer.docName();
    PagePrinting::preparePrinter(printer, setup, choices);
    const int zoom = book.view().ViewScale;
    book.view().ViewScale = 100; // paper is printed at its real size
    const auto printed = PagePrinting::printPages(*source.value(), printer, {});
    book.view().ViewScale = zoom;
    if (!printed)
        return R::failure(printed.error());
    const double toDevice = printer.resolution() / PageSetup::kLayoutDpi;
    QList<QRect> placed;
    for (int i = 0; i < printed.value(); ++i) {
        const QRectF at = source.value()->blockRect(i);
        placed << QRectF(at.topLeft() * toDevice, at.size() * toDevice).toAlignedRect();
    }
    return placed;
}

Status print(GridBook &book, bool selectionOnly, QWidget *parent)
{
    int r1 = 1, c1 = 1, r2 = std::max(1, book.LastRow()), c2 = std::max(1, book.LastCol());
    if (selectionOnly)
        book.ReadSelectionRange(0, r1, c1, r2, c2);
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, book);
    if (const auto chosen = PrinterSession::current()) {
        chosen->selectPrinter(printer);
        printer.setPageSize(chosen->paper);
    }
    if (!PrintDialogs::instance().print(printer, selectionOnly, parent))
        return Status::success();
    if (printer.printRange() == QPrinter::Selection && !selectionOnly)
        book.ReadSelectionRange(0, r1, c1, r2, c2);
    const auto printed = printRange(book, printer, r1, c1, r2, c2);
    return printed ? Status::success() : Status::failure(printed.error());
}

}
