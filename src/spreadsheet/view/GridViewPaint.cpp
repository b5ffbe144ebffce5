// Painting: cells through the engine's cell-block painter (the one printing
// uses), then the selection, the headings and the frozen-pane lines on top.
#include "GridView.h"

#include "CellAddress.h"
#include "GridViewPrivate.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace orvane::spreadsheet {

using engine::kMaxCols;
using engine::kMaxRows;

namespace {

// The selection tint's alpha of 48 lets the cell contents show through.
const QColor kOutside(171, 171, 171);       // beyond the sheet's last row or column
const QColor kHeadingFace(230, 230, 230);
const QColor kHeadingSelected(200, 210, 232);
const QColor kHeadingWhole(150, 170, 210);
const QColor kHeadingLine(160, 160, 160);
const QColor kSelectionTint(40, 90, 200, 48);
const QColor kSelectionLine(30, 70, 160);
const QColor kFrozenLine(90, 90, 90);

bool intersects(int a1, int a2, int b1, int b2) { return a1 <= b2 && b1 <= a2; }

} // namespace

// The leftmost column, among the few scrolled off to the left of a block,
// holding text in the block's rows: that text may run on into the view.
// 0 when there is none.
int GridView::Private::overflowSource(const AxisRun &rows, const AxisRun &cols) const
{
    constexpr int kReach = 16;
    // Frozen blocks, and blocks already at the first scrollable column, have nothing scrolled off
    // to their left.
    if (cols.frozen || cols.first <= minLeftCol()) return 0;
    // The search looks back at most kReach columns and never before minLeftCol.
    const int lo = std::max(minLeftCol(), cols.first - kReach);
    const int sheet = book.Sheet() - 1;
    const engine::Workbook &wb = book.book();
    int from = 0;
    // forEach takes 0-based bounds: here rows first..first+count−1 and columns lo..first−1 in
    // 1-based terms.
    wb.sheet(sheet).cells.forEach(rows.first - 1, lo - 1, rows.first + rows.count - 2, cols.first - 2,
                                  [&](int r, int c, const engine::CellRecord &rec) {
                                      // Once a text column is found, cells at it or to its right
                                      // are skipped, so only a column further left can replace it,
                                      // whatever the visiting order.
                                      if (from && c + 1 >= from) return;
                                      // Both stored text and a formula whose value is text count.
                                      const bool text = rec.kind == engine::StoredKind::Text
                                                        || (rec.kind == engine::StoredKind::Formula
                                                            && wb.cellValue(sheet, r, c).isText());
                                      if (text) from = c + 1;
                                  });
    return from;
}

void GridView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    d->layout();
    const engine::GridBook &book = d->book;
    const AxisLayout &rl = d->rowLayout, &cl = d->colLayout;
    // The whole viewport starts in the outside colour, and blocks and headings paint over it.
    p.fillRect(viewport()->rect(), kOutside);

    // Cells, one block per run of shown rows and columns: the scrolled
    // columns first, so that text flowing in from columns scrolled off to the
    // left may spill under the frozen columns, which are painted over it.
    const AxisRun *firstScrolled = nullptr;
    for (const AxisRun &c : cl.runs())
        if (!c.frozen && !firstScrolled) firstScrolled = &c;
    // Pass 0 paints the scrolled columns and pass 1 the frozen ones.
    for (int pass = 0; pass < 2; ++pass)
        for (const AxisRun &r : rl.runs())
            for (const AxisRun &c : cl.runs()) {
                if (c.frozen != (pass == 1)) continue;
                // Only the first scrolled column run can start from an overflow source.
                const int from = &c == firstScrolled ? d->overflowSource(r, c) : 0;
                if (!from) {
                    const QRect target(c.start, r.start, c.end - c.start, r.end - r.start);
                    book.DrawCellBlock(p, target, r.first, c.first, r.count, c.count, book.view().ShowGridLines, false);
                    continue;
                }
                // The block starts further left, placed so that its columns fall exactly on the layout's.
                const double left = c.start - double(d->cols.offset(c.first) - d->cols.offset(from)) * d->scale();
                const int leftPixel = int(std::floor(left));
                p.save();
                p.translate(left - leftPixel, 0);
                const QRect target(leftPixel, r.start, c.end - leftPixel, r.end - r.start);
                // The block covers the extra columns from the source up to this run, and its
                // target widens to match.
                book.DrawCellBlock(p, target, r.first, from, r.count, c.first - from + c.count, book.view().ShowGridLines, false);
                p.restore();
            }

    // Selection: a tint over the selected cells except the active one, a frame round a single range.
    const std::vector<QRect> ranges = d->ranges();
    const QRectF activeRect = QRectF(cellRect(book.Row(), book.Col()));
    // fr and fc set to 1 pick the frozen rows and columns, so the view splits into four panes,
    // each clipped on its own.
    for (int fr = 0; fr < 2; ++fr)
        for (int fc = 0; fc < 2; ++fc) {
            const QRectF band(fc ? cl.heading() : cl.frozenEnd(), fr ? rl.heading() : rl.frozenEnd(),
                              fc ? cl.frozenEnd() - cl.heading() : cl.extent() - cl.frozenEnd(),
                              fr ? rl.frozenEnd() - rl.heading() : rl.extent() - rl.frozenEnd());
            if (band.isEmpty()) continue;
            p.save();
            p.setClipRect(band);
            for (const QRect &q : ranges) {
                const QRectF r = d->lineSpanRect(q.top(), q.left(), q.bottom(), q.right(), fr, fc);
                if (r.isEmpty()) continue;
                QRegion tint(r.toAlignedRect());
                // The active cell is cut out of the tint so it shows untinted.
                if (!activeRect.isEmpty()) tint -= QRegion(activeRect.toAlignedRect());
                p.setClipRegion(tint.intersected(band.toAlignedRect()));
                p.fillRect(r, kSelectionTint);
                p.setClipRect(band);
                // The thin frame is drawn only round a single range of more than one cell.
                if (ranges.size() == 1 && (q.width() > 1 || q.height() > 1)) {
                    p.setPen(QPen(kSelectionLine, 1));
                    p.drawRect(r.adjusted(0, 0, -1, -1));
                }
            }
            if (!activeRect.isEmpty()) {
                // The active cell's thick frame is drawn in every pane, and the clip keeps each
                // part in its own pane.
                p.setPen(QPen(Qt::black, 2));
                p.drawRect(activeRect.adjusted(1, 1, -1, -1));
            }
            p.restore();
        }

    // The fill handle, and the rows it is being dragged over.
    const QRectF handle = d->fillHandle();
    if (!handle.isNull()) {
        p.fillRect(handle.adjusted(-1, -1, 1, 1), Qt::white);
        p.fillRect(handle, Qt::black);
    }
    if (d->drag == Private::Drag::Fill && !ranges.empty() && d->fillTarget != ranges.front()) {
        const QRect t = d->fillTarget;
        for (int fr = 0; fr < 2; ++fr) {
            // The dashed outline is drawn in both row panes but only over the scrolled columns.
            const QRectF r = d->lineSpanRect(t.top(), t.left(), t.bottom(), t.right(), fr, false);
            if (r.isEmpty()) continue;
            p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }

    // Headings.
    QFont hf(QStringLiteral("Arial"));
    // Heading text is 180 twips high, so at 1/15 pixel per twip it is 12 pixels and never less
    // than 1.
    hf.setPixelSize(std::max(1, int(std::lround(180 * d->scale()))));
    p.setFont(hf);
    auto drawHeading = [&](const QRectF &box, const QString &text, bool selected, bool whole) {
        p.fillRect(box, whole ? kHeadingWhole : (selected ? kHeadingSelected : kHeadingFace));
        p.setPen(kHeadingLine);
        p.drawLine(box.topRight(), box.bottomRight());
        p.drawLine(box.bottomLeft(), box.bottomRight());
        p.setPen(Qt::black);
        p.drawText(box, Qt::AlignCenter, text);
    };
    if (rl.heading() > 0) {
        p.save();
        p.setClipRect(QRect(cl.heading(), 0, cl.extent() - cl.heading(), rl.heading()));
        for (const AxisLine &c : cl.lines()) {
            bool selected = false, whole = false;
            for (const QRect &q : ranges) {
                selected |= intersects(q.left(), q.right(), c.line, c.line);
                // A column counts as whole when some range spans every row of it; it then gets the
                // darker face.
                whole |= q.top() == 1 && q.bottom() == kMaxRows && q.left() <= c.line && c.line <= q.right();
            }
            const QRectF box(c.start, 0, c.end - c.start, rl.heading());
            p.save();
            // Each heading is clipped to its pane, so a scrolled heading sliding under the frozen
            // ones does not paint over them.
            p.setClipRect(QRectF(c.frozen ? cl.heading() : cl.frozenEnd(), 0,
                                 c.frozen ? cl.frozenEnd() - cl.heading() : cl.extent() - cl.frozenEnd(), rl.heading()),
                          Qt::IntersectClip);
            // columnName takes the column 0-based.
            drawHeading(box, engine::columnName(c.line - 1), selected, whole);
            p.restore();
        }
        p.restore();
    }
    if (cl.heading() > 0) {
        p.save();
        p.setClipRect(QRect(0, rl.heading(), cl.heading(), rl.extent() - rl.heading()));
        for (const AxisLine &r : rl.lines()) {
            bool selected = false, whole = false;
            for (const QRect &q : ranges) {
                selected |= intersects(q.top(), q.bottom(), r.line, r.line);
                whole |= q.left() == 1 && q.right() == kMaxCols && q.top() <= r.line && r.line <= q.bottom();
            }
            const QRectF box(0, r.start, cl.heading(), r.end - r.start);
            p.save();
            p.setClipRect(QRectF(0, r.frozen ? rl.heading() : rl.frozenEnd(), cl.heading(),
                                 r.frozen ? rl.frozenEnd() - rl.heading() : rl.extent() - rl.frozenEnd()),
                          Qt::IntersectClip);
            drawHeading(box, QString::number(r.line), selected, whole);
            p.restore();
        }
        p.restore();
    }
    if (rl.heading() > 0 && cl.heading() > 0)
        drawHeading(QRectF(0, 0, cl.heading(), rl.heading()), QString(), false, false);

    // Frozen panes end at a darker line.
    p.setPen(QPen(kFrozenLine, 1));
    // Drawing at half a pixel puts the 1-pixel line exactly on the last pixel row of the frozen
    // pane.
    if (rl.frozenEnd() > rl.heading()) p.drawLine(QPointF(0, rl.frozenEnd() - 0.5), QPointF(cl.extent(), rl.frozenEnd() - 0.5));
    if (cl.frozenEnd() > cl.heading()) p.drawLine(QPointF(cl.frozenEnd() - 0.5, 0), QPointF(cl.frozenEnd() - 0.5, rl.extent()));

    // The guide of a row or column being resized.
    if (d->drag == Private::Drag::ResizeCol || d->drag == Private::Drag::ResizeRow) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        // The dotted guide follows resizePos until release applies the size.
        if (d->drag == Private::Drag::ResizeCol) p.drawLine(QPointF(d->resizePos, 0), QPointF(d->resizePos, rl.extent()));
        else p.drawLine(QPointF(0, d->resizePos), QPointF(cl.extent(), d->resizePos));
    }
}

} // namespace orvane::spreadsheet
