/*
 * Turns a workbook's print range into pages. create checks the page setup, cuts the range into
 * column bands and row bands that fit the content area, and stores one block per pair. It goes
 * down each column band before moving across. blockRect measures a block with its headings and
 * places it, and paintPage draws the header, footer and block there. The book is held by
 * reference, so it must outlive the source.
 */
#include "WorkbookPageSource.h"

#include "GridBook.h"
#include "TextSmoothing.h"

#include <QPainter>
#include <functional>

using orvane::engine::GridBook;

namespace {
// An inch is 1440 twips and a layout pixel is 1/kLayoutDpi inch, so this turns content-area pixels
// into the twips rows and columns are measured in.
constexpr double kTwipsPerPixel = 1440.0 / PageSetup::kLayoutDpi;

struct Band {
    int first, count;
};

// Items first..last split into bands of at most `room` twips, each at least one item.
QList<Band> bands(const std::function<int(int)> &size, int first, int last, qint64 room)
{
    // Greedy: count == 0 lets the first item in even when it alone passes the room, so each band
    // moves on. Sizes 300, 300, 300, 600 with room 1000 give a band of three (900; adding 600
    // would make 1500) and a band of one.
    QList<Band> out;
    for (int start = first; start <= last;) {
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
}

Result<std::shared_ptr<WorkbookPageSource>> WorkbookPageSource::create(const GridBook &book, const PageSetup &setup,
                                                                      std::optional<Range> range, int gapTwips)
{
    using R = Result<std::shared_ptr<WorkbookPageSource>>;
    if (const auto refused = setup.refusal())
        return R::failure(*refused);
    const auto &print = book.print();
    const QRectF area = setup.contentArea();
    // Headings print on every page, so their width and height come off each band's room; the gap
    // only takes height.
    const int headW = print.PrintRowHeading ? book.HdrWidth() : 0, headH = print.PrintColHeading ? book.HdrHeight() : 0;
    const qint64 roomW = qint64(area.width() * kTwipsPerPixel) - headW;
    gapTwips = std::max(0, gapTwips);
    const qint64 roomH = qint64(area.height() * kTwipsPerPixel) - gapTwips - headH;
    if (roomW <= 0 || roomH <= 0)
        return R::failure(QStringLiteral("The page leaves no room to print on."));
    std::shared_ptr<WorkbookPageSource> source(new WorkbookPageSource(book, setup));
    source->gapTwips_ = gapTwips;
    // An empty sheet still gives the range A1 to A1, so there is at least one page.
    const Range used{1, 1, std::max(1, book.LastRow()), std::max(1, book.LastCol())};
    const Range r = range.value_or(used);
    const int firstRow = std::max(1, std::min(r.firstRow, r.lastRow)), lastRow = std::max({1, r.firstRow, r.lastRow});
    const int firstCol = std::max(1, std::min(r.firstColumn, r.lastColumn)), lastCol = std::max({1, r.firstColumn, r.lastColumn});
    // Hidden rows and columns count as size 0, so they join whichever band they fall in without
    // taking room.
    const auto rows = bands([&](int r) { return book.RowHiddenFlag(r) ? 0 : book.RowSizeTwips(r); }, firstRow, lastRow, roomH);
    const auto columns = bands([&](int c) { return book.ColumnHiddenFlag(c) ? 0 : book.ColumnSizeTwips(c); }, firstCol, lastCol, roomW);
    for (const Band &c : columns)
        for (const Band &r : rows) {
            // At kMaxPages the rest is dropped and cutShort_ records it; the blocks made so far
            // stay.
            if (source->blocks_.size() == kMaxPages) {
                source->cutShort_ = true;
                return source;
            }
            source->blocks_.append({r.first, c.first, r.count, c.count});
        }
    return source;
}

PageSetup WorkbookPageSource::printSetupOf(const GridBook &book)
{
    const auto &print = book.print();
    PageSetup setup = PageSetup::spreadsheet();
    setup.orientation = print.PrintLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    setup.left = print.PrintLeftMargin * 25.4;
    setup.right = print.PrintRightMargin * 25.4;
    setup.top = print.PrintTopMargin * 25.4;
    setup.bottom = print.PrintBottomMargin * 25.4;
    setup.headerHeight = setup.footerHeight = 0;
    return setup;
}

void WorkbookPageSource::paintPage(QPainter &painter, int index)
{
    if (!hasPage(index))
        return;
    painter.save();
    TextSmoothing::applyTo(painter);
    painter.fillRect(QRectF(QPointF(0, 0), pageSize()), Qt::white);
    setup_.headerFooter.paint(painter, setup_.headerBand(), setup_.footerBand(), index + 1, pageCount(),
                              printTime_.isValid() ? printTime_ : QDateTime::currentDateTime());
    const Block &b = blocks_[index];
    const auto &print = book_.print();
    const QRectF area = setup_.contentArea();
    const QRectF target = blockRect(index);
    const double scale = 16; // drawn on a finer grid, so cell edges fall where they should on paper
    // With the painter scaled down 16 times, the target is given in sixteenths of a layout pixel,
    // so the integer device rectangle keeps edges to 1/16 pixel.
    painter.scale(1 / scale, 1 / scale);
    const QRect device(QPointF(target.left() * scale, target.top() * scale).toPoint(),
                       QSizeF(target.width() * scale, target.height() * scale).toSize());
    // The clip is the content area in the same scaled units, so a wide block cannot spill into the
    // margins.
    painter.setClipRect(QRectF(area.topLeft() * scale, area.size() * scale), Qt::IntersectClip);
    book_.DrawCellBlock(painter, device, b.firstRow, b.firstColumn, b.rows, b.columns, print.PrintGridLines, true,
                        print.PrintRowHeading, print.PrintColHeading);
    painter.restore();
}

QRectF WorkbookPageSource::blockRect(int index) const
{
    if (index < 0 || index >= blocks_.size())
        return {};
    const Block &b = blocks_[index];
    const auto &print = book_.print();
    int w = 0, h = 0;
    // MeasureRange gives the block's size in twips through w and h; heading sizes are added when
    // printed.
    book_.MeasureRange(b.firstRow, b.firstColumn, b.firstRow + b.rows - 1, b.firstColumn + b.columns - 1, w, h);
    w += print.PrintRowHeading ? book_.HdrWidth() : 0;
    h += print.PrintColHeading ? book_.HdrHeight() : 0;
    const QRectF area = setup_.contentArea();
    // The block at its real size: fitting it into a rectangle of exactly
    // its size in layout pixels prints it at 1440 twips to the inch.
    QRectF target(area.left(), area.top() + gapTwips_ / kTwipsPerPixel, w / kTwipsPerPixel, h / kTwipsPerPixel);
    // Centring replaces the left or top position outright, so centring down drops the gap; a block
    // larger than the area stays at its edge.
    if (centreAcross_)
        target.moveLeft(area.left() + std::max(0.0, (area.width() - target.width()) / 2));
    if (centreDown_)
        target.moveTop(area.top() + std::max(0.0, (area.height() - target.height()) / 2));
    return target;
}
