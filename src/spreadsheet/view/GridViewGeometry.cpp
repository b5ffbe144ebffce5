// Geometry of the view: zoom, where rows and columns land (frozen bands,
// the scrolled band), hit testing, scrolling and the scroll bars.
#include "GridView.h"

#include "GridViewPrivate.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace orvane::spreadsheet {

using engine::kMaxCols;
using engine::kMaxRows;


double GridView::Private::scale() const
{
    // 1440 twips make an inch, so this is pixels per twip at the current zoom. For example, 96 dpi
    // at 150% gives 96/1440*1.5 = 0.1.
    return q->viewport()->logicalDpiX() / 1440.0 * book.view().ViewScale / 100.0;
}

void GridView::Private::ensureMetrics()
{
    const engine::SheetData &sh = book.book().sheet(book.Sheet() - 1);
    // The fingerprint holds the workbook, the sheet and the sizes of the sheet's row-size,
    // column-size and hidden lists. It lets the rebuild over all kMaxRows and kMaxCols be skipped.
    // A change that keeps every size equal goes unnoticed unless metricsDirty is set.
    const Fingerprint now{&book.book(), book.Sheet(), sh.rowTwips.size(), sh.colTwips.size(), sh.hiddenRows.size(),
                          sh.hiddenCols.size()};
    if (!metricsDirty && now == fingerprint) return;
    rows.rebuild(kMaxRows, engine::kDefaultRowTwips, sh.rowTwips, sh.hiddenRows);
    cols.rebuild(kMaxCols, engine::kDefaultColTwips, sh.colTwips, sh.hiddenCols);
    fingerprint = now;
    metricsDirty = false;
}

int GridView::Private::minTopRow() const
{
    // The first row that can scroll is the one just after the frozen band: FixedRow 3 with
    // FixedRows 2 gives 5. Without frozen rows it is 1.
    return book.view().FixedRows > 0 ? std::min(kMaxRows, book.view().FixedRow + book.view().FixedRows) : 1;
}

int GridView::Private::minLeftCol() const
{
    return book.view().FixedCols > 0 ? std::min(kMaxCols, book.view().FixedCol + book.view().FixedCols) : 1;
}

void GridView::Private::normaliseTopLeft()
{
    ensureMetrics();
    int top = std::clamp(book.view().TopRow, minTopRow(), kMaxRows);
    // nextShown returns 0 when nothing is shown that way. The top row moves on to the next shown
    // row; failing that, back to the last shown one, but never into the frozen band.
    top = rows.nextShown(top, 1) ? rows.nextShown(top, 1) : std::max(minTopRow(), rows.nextShown(top, -1));
    int left = std::clamp(book.view().LeftCol, minLeftCol(), kMaxCols);
    left = cols.nextShown(left, 1) ? cols.nextShown(left, 1) : std::max(minLeftCol(), cols.nextShown(left, -1));
    book.view().TopRow = std::max(1, top);
    book.view().LeftCol = std::max(1, left);
}

void GridView::Private::layout()
{
    ensureMetrics();
    normaliseTopLeft();
    const double s = scale();
    const QSize size = q->viewport()->size();
    // The heading height is converted from twips to pixels; it is 0 when the headings are hidden.
    const int headH = book.view().ShowColHeading ? int(std::lround(book.HdrHeight() * s)) : 0;
    AxisLayoutInput in;
    in.metrics = &rows;
    in.scale = s;
    in.heading = headH;
    in.extent = size.height();
    in.frozenFirst = book.view().FixedRow;
    in.frozenCount = book.view().FixedRows;
    in.scrollFirst = book.view().TopRow;
    rowLayout.build(in);
    int headW = 0;
    if (book.view().ShowRowHeading) {
        // Wide enough for the largest row number on screen.
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(std::max(1, int(std::lround(180 * s))));
        // Rows are laid out first because the heading width depends on the largest row number on
        // screen; for row 12345 it measures "88888" at 180 twips, plus 8 px.
        const QString widest(QString::number(std::max(1, rowLayout.lastLine())).size(), u'8');
        headW = std::max(int(std::lround(book.HdrWidth() * s)), QFontMetrics(f).horizontalAdvance(widest) + 8);
    }
    in.metrics = &cols;
    in.heading = headW;
    in.extent = size.width();
    in.frozenFirst = book.view().FixedCol;
    in.frozenCount = book.view().FixedCols;
    in.scrollFirst = book.view().LeftCol;
    // The columns reuse the row input, with the row-heading width as their heading.
    colLayout.build(in);
}

int GridView::Private::editBarHeight() const { return book.view().ShowEditBar ? editPanel->sizeHint().height() : 0; }
int GridView::Private::tabsHeight() const { return book.view().ShowTabs ? tabs->sizeHint().height() : 0; }

void GridView::Private::layoutChildren()
{
    // These record which edit-bar and tab settings the children were last laid out for.
    placedEditBar = int(book.view().ShowEditBar);
    placedTabs = book.view().ShowTabs;
    const int barH = editBarHeight(), tabH = tabsHeight();
    // The edit bar is always above the grid. Tabs set to the top (2) go between the edit bar and
    // the grid; tabs set to the bottom (1) go below the grid.
    const int top = barH + (book.view().ShowTabs == 2 ? tabH : 0);
    const int bottom = book.view().ShowTabs == 1 ? tabH : 0;
    q->setViewportMargins(0, top, 0, bottom);
    // Reading the geometry after setViewportMargins gives the viewport already shrunk by the
    // margins.
    const QRect vp = q->viewport()->geometry();
    editPanel->setVisible(barH > 0);
    editPanel->setGeometry(vp.left(), vp.top() - top, vp.width(), barH);
    tabs->setVisible(tabH > 0);
    tabs->setShape(book.view().ShowTabs == 2 ? QTabBar::RoundedNorth : QTabBar::RoundedSouth);
    if (book.view().ShowTabs == 2) tabs->setGeometry(vp.left(), vp.top() - tabH, vp.width(), tabH);
    else tabs->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), tabH);
}

void GridView::Private::updateScrollBars()
{
    layout();
    // The flag makes scrollContentsBy ignore the moves that setRange and setValue cause below.
    updatingScrollBars = true;
    const int visR = rowLayout.fullScrollLines(), visC = colLayout.fullScrollLines();
    // The range covers the used part of the sheet and a screen more; moving
    // past it (arrows, wheel) widens it.
    const int maxTop = std::clamp(std::max({book.LastRow(), book.Row(), book.view().TopRow}) + visR, 1, kMaxRows);
    const int maxLeft = std::clamp(std::max({book.LastCol(), book.Col(), book.view().LeftCol}) + visC, 1, kMaxCols);
    QScrollBar *v = q->verticalScrollBar();
    // Scroll-bar values are 0-based (value = TopRow - 1). The minimum is the first row after the
    // frozen band, so the bar cannot scroll into it.
    v->setRange(minTopRow() - 1, std::max(minTopRow(), maxTop) - 1);
    v->setPageStep(visR);
    v->setValue(book.view().TopRow - 1);
    QScrollBar *h = q->horizontalScrollBar();
    h->setRange(minLeftCol() - 1, std::max(minLeftCol(), maxLeft) - 1);
    h->setPageStep(visC);
    h->setValue(book.view().LeftCol - 1);
    updatingScrollBars = false;
}

void GridView::Private::scheduleScrollBars()
{
    // Any number of calls in one event-loop turn result in a single update once control returns to
    // the loop.
    if (scrollBarsPending) return;
    scrollBarsPending = true;
    QTimer::singleShot(0, q, [this] {
        scrollBarsPending = false;
        updateScrollBars();
        if (!editing) syncEditBar();
    });
}

void GridView::scrollContentsBy(int, int)
{
    // dx and dy are not used. The new top-left is read from the bars' values and normalised, so a
    // value that lands on a hidden row moves on to a shown one.
    if (d->updatingScrollBars) return;
    const int top = verticalScrollBar()->value() + 1, left = horizontalScrollBar()->value() + 1;
    const int oldTop = d->book.view().TopRow, oldLeft = d->book.view().LeftCol;
    d->book.view().TopRow = top;
    d->book.view().LeftCol = left;
    d->normaliseTopLeft();
    if (d->book.view().TopRow != oldTop || d->book.view().LeftCol != oldLeft) emit d->book.OnTopLeftChanged();
}

void GridView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The children go first because they set the viewport margins, and the scroll bars and the
    // editor placement depend on the resulting viewport size.
    d->layoutChildren();
    d->updateScrollBars();
    d->placeEditor();
}

QRectF GridView::Private::lineSpanRect(int r1, int c1, int r2, int c2, bool frozenRows, bool frozenCols) const
{
    // The span is empty until a line matches (y1 < y0). The first matching line sets the start,
    // and each later one extends the end. Only lines in the requested band, frozen or scrolled,
    // count.
    double y0 = 0, y1 = -1, x0 = 0, x1 = -1;
    for (const AxisLine &l : rowLayout.lines())
        if (l.frozen == frozenRows && l.line >= r1 && l.line <= r2) {
            if (y1 < y0) y0 = l.start;
            y1 = l.end;
        }
    for (const AxisLine &l : colLayout.lines())
        if (l.frozen == frozenCols && l.line >= c1 && l.line <= c2) {
            if (x1 < x0) x0 = l.start;
            x1 = l.end;
        }
    if (y1 < y0 || x1 < x0) return QRectF();
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

int GridView::visibleRows() const
{
    d->layout();
    return d->rowLayout.fullScrollLines();
}

int GridView::visibleCols() const
{
    d->layout();
    return d->colLayout.fullScrollLines();
}

QRect GridView::cellRect(int row, int col) const
{
    d->layout();
    const AxisLine *r = d->rowLayout.find(row), *c = d->colLayout.find(col);
    if (!r || !c) return QRect();
    // Whole pixels, edges rounded, so neighbouring cells meet without overlapping.
    const int x0 = int(std::lround(c->start)), x1 = int(std::lround(c->end));
    const int y0 = int(std::lround(r->start)), y1 = int(std::lround(r->end));
    if (x1 <= x0 || y1 <= y0) return QRect();
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

CellPos GridView::cellAt(const QPoint &pos) const
{
    d->layout();
    // The +0.5 tests the pixel's centre.
    return {d->rowLayout.lineAt(pos.y() + 0.5), d->colLayout.lineAt(pos.x() + 0.5)};
}

int GridView::Private::columnBorderAt(double x) const
{
    // The first line whose trailing edge lies within 3 px is taken (2 px for rows below); 0 means
    // no border is near.
    for (const AxisLine &l : colLayout.lines())
        if (std::abs(l.end - x) <= 3) return l.line;
    return 0;
}

int GridView::Private::rowBorderAt(double y) const
{
    for (const AxisLine &l : rowLayout.lines())
        if (std::abs(l.end - y) <= 2) return l.line;
    return 0;
}

CellPos GridView::Private::cellAtClamped(QPointF pos) const
{
    // This clamps pointer positions during a drag. Beyond the extent it gives the last line; over
    // the heading it tests the heading's edge.
    const auto pick = [](const AxisLayout &axis, double p) {
        const auto &lines = axis.lines();
        if (lines.empty()) return 1;
        if (p >= axis.extent()) return lines.back().line;
        int l = axis.lineAt(std::max<double>(p, axis.heading()));
        if (l > 0) return l;
        // Past the last line of a band, or above the scrolled band: the nearest line.
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->start <= p) return it->line;
        return lines.front().line;
    };
    return {pick(rowLayout, pos.y()), pick(colLayout, pos.x())};
}

QRectF GridView::Private::fillHandle() const
{
    const std::vector<QRect> list = ranges();
    // The handle is shown only for a single range that does not reach the last row.
    if (list.size() != 1 || list[0].bottom() == kMaxRows) return QRectF();
    const AxisLine *r = rowLayout.find(list[0].bottom()), *c = colLayout.find(list[0].right());
    if (!r || !c) return QRectF();
    // It is a 6×6 px square centred on the range's bottom-right corner.
    return QRectF(c->end - 3, r->end - 3, 6, 6);
}

int GridView::Private::advance(int line, int count, bool rowsAxis) const
{
    const AxisMetrics &m = rowsAxis ? rows : cols;
    const int step = count < 0 ? -1 : 1;
    for (int i = 0; i < std::abs(count); ++i) {
        // Each step jumps to the next shown line. At the end of the sheet it stops on the last
        // shown one. For example, with rows 4 and 5 hidden, one step down from 3 gives 6.
        const int next = m.nextShown(line + step, step);
        if (!next) break;
        line = next;
    }
    return line;
}

void GridView::scrollToCell(int row, int col)
{
    d->layout();
    const double s = d->scale();
    int top = d->book.view().TopRow, left = d->book.view().LeftCol;
    // A cell in the frozen band is always on screen, so its axis does not scroll.
    const bool frozenRow = d->book.view().FixedRows > 0 && row >= d->book.view().FixedRow && row < d->minTopRow();
    const bool frozenCol = d->book.view().FixedCols > 0 && col >= d->book.view().FixedCol && col < d->minLeftCol();
    if (!frozenRow && row >= 1) {
        // The band is the scrolled area's length in twips (pixels divided by scale), in the same
        // unit as the offsets, and at least 1.
        const long long band = std::max<long long>(1, std::llround((d->rowLayout.extent() - d->rowLayout.frozenEnd()) / s));
        if (row < top) top = row;
        else if (d->rows.offset(row + 1) - d->rows.offset(top) > band) {
            top = d->rows.lineAt(d->rows.offset(row + 1) - band);
            if (d->rows.offset(row + 1) - d->rows.offset(top) > band) top = d->advance(top, 1, true);
            top = std::min(top, row);
        }
    }
    if (!frozenCol && col >= 1) {
        const long long band = std::max<long long>(1, std::llround((d->colLayout.extent() - d->colLayout.frozenEnd()) / s));
        if (col < left) left = col;
        else if (d->cols.offset(col + 1) - d->cols.offset(left) > band) {
            left = d->cols.lineAt(d->cols.offset(col + 1) - band);
            if (d->cols.offset(col + 1) - d->cols.offset(left) > band) left = d->advance(left, 1, false);
            left = std::min(left, col);
        }
    }
    const int oldTop = d->book.view().TopRow, oldLeft = d->book.view().LeftCol;
    d->book.view().TopRow = top;
    d->book.view().LeftCol = left;
    d->normaliseTopLeft();
    if (d->book.view().TopRow != oldTop || d->book.view().LeftCol != oldLeft) emit d->book.OnTopLeftChanged();
    else d->updateScrollBars();
}

void GridView::ScrollToActiveCell() { scrollToCell(d->book.Row(), d->book.Col()); }

} // namespace orvane::spreadsheet
