#pragma once
// Pages that a preview shows and a printer prints, and the one path that
// prints them: both editors' Print commands, their previews and
// orvane-convert's --print-to-pdf go through printPages.
#include "PageSetup.h"
#include "Result.h"

#include <QSizeF>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

class PageSource {
public:
    virtual ~PageSource() = default;
    // The sheet every page is drawn on, in layout pixels (96 to the inch).
    virtual QSizeF pageSize() const = 0;
    // Lays out as far as needed to know whether page `index` (0-based) exists.
    virtual bool hasPage(int index) = 0;
    // Every page: lays out the whole document.
    virtual int pageCount() = 0;
    // Paints the whole sheet of page `index` (white paper, content, header
    // and footer) with the painter's unit one layout pixel.
    virtual void paintPage(QPainter &painter, int index) = 0;
};

namespace PagePrinting {
struct Request {
    int first = 1, last = -1; // 1-based, inclusive; last -1 prints to the end
    int pagesPerSheet = 1;    // 1, 2 (one above the other, turned sheet) or 4
};
// Gives the printer the choices, paper and orientation of the setup.
void preparePrinter(QPrinter &printer, const PageSetup &setup, const PrintChoices &choices);
// Prints pages first..last of the source on the device (which has its page
// layout already). Returns the number of pages printed.
Result<int> printPages(PageSource &source, QPagedPaintDevice &device, const Request &request);
// Prints pages to a PDF file through QPrinter's PDF output; the file is
// replaced only when every page was printed.
Result<int> printToPdf(PageSource &source, const PageSetup &setup, const PrintChoices &choices, const QString &path,
                       const Request &request = {});
}
