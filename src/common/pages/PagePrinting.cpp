/*
 * Prints pages from a PageSource to a printer or a PDF. preparePrinter configures a QPrinter, and
 * printPages scales each layout page into its cell on the device and counts what it drew.
 * printToPdf combines the two on a temporary file that is moved over the target at the end.
 */
#include "PagePrinting.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>
#include <filesystem>

namespace PagePrinting {

void preparePrinter(QPrinter &printer, const PageSetup &setup, const PrintChoices &choices)
{
    // Full page with zero margins makes the device's coordinates cover the whole sheet, which
    // printPages divides into cells; a copy count below 1 becomes 1.
    printer.setFullPage(true);
    printer.setPageSize(setup.paper);
    printer.setPageOrientation(setup.orientation);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    printer.setCopyCount(std::max(1, choices.copies));
    printer.setColorMode(choices.monochrome ? QPrinter::GrayScale : QPrinter::Color);
    if (!choices.jobTitle.isEmpty())
        printer.setDocName(choices.jobTitle);
}

Result<int> printPages(PageSource &source, QPagedPaintDevice &device, const Request &request)
{
    // Request pages are numbered from 1 and the source's from 0; a first page of 0 or less starts
    // at page 1.
    const int first = std::max(1, request.first);
    if (!source.hasPage(first - 1))
        return Result<int>::failure(QStringLiteral("There is no page %1 to print.").arg(first));
    QPainter painter;
    if (!painter.begin(&device))
        return Result<int>::failure(QStringLiteral("The printer could not be started."));
    // Layout pixels to device pixels; the page is drawn the same on any
    // printer. Several pages on a sheet share it in equal cells.
    const int perSheet = request.pagesPerSheet == 2 || request.pagesPerSheet == 4 ? request.pagesPerSheet : 1;
    const int across = perSheet == 4 ? 2 : 1, down = perSheet == 1 ? 1 : 2;
    const QSizeF cell(double(device.width()) / across, double(device.height()) / down);
    const QSizeF sheet = source.pageSize();
    // One scale fits the page into a cell and keeps its proportions. For example, two per sheet on
    // a 4960 x 7016 device gives 4960 x 3508 cells; a 794 x 1123 page scales by min(6.25, 3.12) =
    // 3.12 and is centred across.
    const double scale = std::min(cell.width() / sheet.width(), cell.height() / sheet.height());
    int printed = 0;
    // A negative last page means print to the end; the loop also stops at the first page the
    // source lacks.
    for (int page = first; request.last < 0 || page <= request.last; ++page) {
        if (!source.hasPage(page - 1))
            break;
        const int slot = printed % perSheet;
        // A new sheet starts only when slot 0 comes round again after something was printed.
        if (printed > 0 && slot == 0 && !device.newPage()) {
            painter.end();
            return Result<int>::failure(QStringLiteral("The printer could not start page %1.").arg(page));
        }
        painter.save();
        painter.translate((slot % across) * cell.width() + (cell.width() - sheet.width() * scale) / 2,
                          (slot / across) * cell.height() + (cell.height() - sheet.height() * scale) / 2);
        painter.scale(scale, scale);
        // Clipping to the page keeps its drawing out of neighbouring cells.
        painter.setClipRect(QRectF(QPointF(0, 0), sheet), Qt::IntersectClip);
        source.paintPage(painter, page - 1);
        painter.restore();
        ++printed;
    }
    if (!painter.end())
        return Result<int>::failure(QStringLiteral("The pages could not be printed."));
    return printed;
}

Result<int> printToPdf(PageSource &source, const PageSetup &setup, const PrintChoices &choices, const QString &path,
                       const Request &request)
{
    // The pages go to a new file beside the target, which replaces the
    // target only when every page was printed: a failed print never
    // truncates a PDF already there.
    const QFileInfo target(path);
    QTemporaryFile partial(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!partial.open())
        return Result<int>::failure(QStringLiteral("Cannot create %1: %2").arg(path, partial.errorString()));
    partial.close();
    Result<int> printed = Result<int>::failure({});
    {
        // The printer exists only inside this block, so it is gone before the file is measured and
        // moved.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(partial.fileName());
        preparePrinter(printer, setup, choices);
        if (choices.jobTitle.isEmpty())
            printer.setDocName(target.completeBaseName());
        printed = printPages(source, printer, request);
    }
    if (!printed)
        return printed;
    if (QFileInfo(partial.fileName()).size() == 0)
        return Result<int>::failure(QStringLiteral("Cannot write %1.").arg(path));
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(partial.fileName()).toStdString(),
                            QFile::encodeName(target.absoluteFilePath()).toStdString(), error);
    if (error)
        return Result<int>::failure(QStringLiteral("Cannot write %1: %2").arg(path, QString::fromStdString(error.message())));
    // Until here the temporary file removes itself on every return, so a failed print leaves no
    // stray file beside the target.
    partial.setAutoRemove(false);
    return printed;
}

}
