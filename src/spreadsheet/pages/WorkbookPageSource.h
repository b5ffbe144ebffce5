#pragma once
// The active sheet of a workbook as printed pages: the used cells are cut
// into column bands and, within each band, into row bands that fit the page
// setup's content area (a row or column larger than the page still takes a
// page of its own); each page's block sits at the left margin, 40 twips
// below the header, with the headings and gridlines the print settings ask
// for. At most 1000 pages are made.
#include "PagePrinting.h"

#include <QDateTime>
#include <QList>
#include <QRectF>
#include <optional>

namespace orvane::engine {
class GridBook;
}

class WorkbookPageSource : public PageSource {
public:
    struct Block {
        int firstRow, firstColumn, rows, columns;
    };
    static constexpr int kMaxPages = 1000;
    static constexpr int kGapTwips = 40;

    // Rows and columns to print (one-based, inclusive).
    struct Range {
        int firstRow, firstColumn, lastRow, lastColumn;
    };
    // Refused with a message when the page leaves no room for a cell. The
    // used cells unless a range is given; `gapTwips` is the space above each
    // block (the previews keep 40 twips, the Print command none).
    static Result<std::shared_ptr<WorkbookPageSource>> create(const orvane::engine::GridBook &book, const PageSetup &setup,
                                                              std::optional<Range> range = std::nullopt,
                                                              int gapTwips = kGapTwips);
    // The page setup the workbook's own print settings give (paper A4, their
    // margins and orientation, no header or footer); the blocks are then
    // centred as those settings say.
    static PageSetup printSetupOf(const orvane::engine::GridBook &book);
    void setCentring(bool across, bool down) { centreAcross_ = across; centreDown_ = down; }

    QSizeF pageSize() const override { return setup_.paperPixels(); }
    bool hasPage(int index) override { return index >= 0 && index < blocks_.size(); }
    int pageCount() override { return int(blocks_.size()); }
    void paintPage(QPainter &painter, int index) override;
    void setPrintTime(const QDateTime &when) { printTime_ = when; }

    const QList<Block> &blocks() const { return blocks_; }
    // Where page `index`'s block of cells goes on its sheet, in layout pixels.
    QRectF blockRect(int index) const;
    // True when the sheet had more pages than the preview shows.
    bool cutShort() const { return cutShort_; }

private:
    WorkbookPageSource(const orvane::engine::GridBook &book, const PageSetup &setup) : book_(book), setup_(setup) {}

    const orvane::engine::GridBook &book_;
    PageSetup setup_;
    QList<Block> blocks_;
    bool cutShort_ = false;
    bool centreAcross_ = false, centreDown_ = false;
    int gapTwips_ = kGapTwips;
    QDateTime printTime_;
};
