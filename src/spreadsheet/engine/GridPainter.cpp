// Painting a block of cells into any QPainter: the grid view, printing and
// previews all go through DrawCellBlock.
#include "CellAddress.h"
#include "CellFit.h"
#include "DrawingObjects.h"
#include "GridBook.h"
#include "NumberFormat.h"
#include "ResultFormat.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <cmath>
#include <optional>

namespace orvane::engine {

// Accepts corners in any order and clamps them to the sheet. rowTwips and colTwips hold only the
// sizes that differ, keyed zero-based, and a hidden row or column subtracts whatever size it has.
// For example, rows 1–10 where zero-based row 2 is 600 twips give 10×default + 600 − default, and
// hiding that row takes the 600 off again. The sums use long long and are capped at INT_MAX.
void GridBook::MeasureRange(int r1, int c1, int r2, int c2, int &widthTwips, int &heightTwips) const
{
    widthTwips = heightTwips = 0;
    if (r1 > r2) std::swap(r1, r2);
    if (c1 > c2) std::swap(c1, c2);
    r1 = std::max(r1, 1); c1 = std::max(c1, 1);
    r2 = std::min(r2, kMaxRows); c2 = std::min(c2, kMaxCols);
    const SheetData &sh = book_->sheet(sheet_);
    // Default sizes times the count, corrected by the few rows and columns that differ.
    long long h = (long long)(r2 - r1 + 1) * kDefaultRowTwips;
    for (auto it = sh.rowTwips.lower_bound(r1 - 1); it != sh.rowTwips.end() && it->first <= r2 - 1; ++it)
        h += it->second - kDefaultRowTwips;
    for (auto it = sh.hiddenRows.lower_bound(r1 - 1); it != sh.hiddenRows.end() && *it <= r2 - 1; ++it)
        h -= book_->rowTwips(sheet_, *it);
    long long w = (long long)(c2 - c1 + 1) * kDefaultColTwips;
    for (auto it = sh.colTwips.lower_bound(c1 - 1); it != sh.colTwips.end() && it->first <= c2 - 1; ++it)
        w += it->second - kDefaultColTwips;
    for (auto it = sh.hiddenCols.lower_bound(c1 - 1); it != sh.hiddenCols.end() && *it <= c2 - 1; ++it)
        w -= book_->colTwips(sheet_, *it);
    widthTwips = int(std::min<long long>(w, INT_MAX));
    heightTwips = int(std::min<long long>(h, INT_MAX));
}

namespace {

// Widths are multiples of unit: 2 medium, 5 thick, 7 half; dashed and dotted keep one unit, and
// every other code draws a solid line of one unit. The pen is not cosmetic, so its width follows
// the painter's transform. Code 6 (double) is drawn by the caller with two code-1 pens.
QPen borderPen(int style, QColor colour, double unit)
{
    QPen pen(colour);
    pen.setCosmetic(false);
    double width = unit;
    switch (style) {
    case 2: width = 2 * unit; break;           // medium
    case 3: pen.setStyle(Qt::DashLine); break;  // dashed
    case 4: pen.setStyle(Qt::DotLine); break;   // dotted
    case 5: width = 3 * unit; break;           // thick
    case 7: width = 0.5 * unit; break;         // hair
    default: break;
    }
    pen.setWidthF(width);
    return pen;
}

// Codes 1–10 map one to one; any other code gives Dense5Pattern. Callers skip 0 before getting
// here.
Qt::BrushStyle patternBrush(int pattern)
{
    switch (pattern) {
    case 1: return Qt::SolidPattern;
    case 2: return Qt::Dense4Pattern;
    case 3: return Qt::Dense2Pattern;
    case 4: return Qt::Dense6Pattern;
    case 5: return Qt::HorPattern;
    case 6: return Qt::VerPattern;
    case 7: return Qt::BDiagPattern;
    case 8: return Qt::FDiagPattern;
    case 9: return Qt::CrossPattern;
    case 10: return Qt::DiagCrossPattern;
    default: return Qt::Dense5Pattern;
    }
}

} // namespace

// The bottom and right edges are clamped to the used range, but never above or left of the start,
// so a whole-column request measures only the used rows. The corners are then turned into
// zero-based coordinates for fitColumnWidths.
void GridBook::FitColumnWidths(int r1, int c1, int r2, int c2, bool includeEmpty)
{
    if (r1 > r2) std::swap(r1, r2);
    if (c1 > c2) std::swap(c1, c2);
    r2 = std::min(r2, std::max(r1, LastRow()));
    c2 = std::min(c2, std::max(c1, LastCol()));
    fitColumnWidths(*book_, sheet_, std::max(1, r1) - 1, std::max(1, c1) - 1, r2 - 1, c2 - 1, includeEmpty);
    touched();
}

// Only the bottom edge is clamped to the used range; the columns go on as given, after the lower
// bound of 1.
void GridBook::FitRowHeights(int r1, int c1, int r2, int c2, bool includeEmpty)
{
    if (r1 > r2) std::swap(r1, r2);
    if (c1 > c2) std::swap(c1, c2);
    r2 = std::min(r2, std::max(r1, LastRow()));
    fitRowHeights(*book_, sheet_, std::max(1, r1) - 1, std::max(1, c1) - 1, r2 - 1, c2 - 1, includeEmpty);
    touched();
}

// Paints rows×cols cells from the one-based firstRow and firstCol into target, clipped to target,
// in layers: background, fills, gridlines, text, borders, drawing objects, headings, with each
// layer covering the ones before. Headings take HdrWidth() and HdrHeight() twips at the left and
// top. Nothing is drawn for an empty target or for a nonpositive count.
void GridBook::DrawCellBlock(QPainter &p, const QRect &target, int firstRow, int firstCol, int rows, int cols,
                             bool gridLines, bool fit, bool rowHeadings, bool colHeadings) const
{
    if (rows <= 0 || cols <= 0 || target.isEmpty())
        return;
    firstRow = std::clamp(firstRow, 1, kMaxRows);
    firstCol = std::clamp(firstCol, 1, kMaxCols);
    // The count is cut so the block ends at the sheet's edge; for example, firstRow kMaxRows−1
    // with rows 10 leaves 2 rows.
    rows = std::min(rows, kMaxRows - firstRow + 1);
    cols = std::min(cols, kMaxCols - firstCol + 1);
    const int lastRow = firstRow + rows - 1, lastCol = firstCol + cols - 1;
    int wTw = 0, hTw = 0;
    MeasureRange(firstRow, firstCol, lastRow, lastCol, wTw, hTw);
    const int headW = rowHeadings ? HdrWidth() : 0, headH = colHeadings ? HdrHeight() : 0;
    wTw += headW;
    hTw += headH;
    if (wTw <= 0 || hTw <= 0)
        return;
    // Scale from twips to device units.
    double scale;
    // With fit, the whole block, headings included, is scaled to the tighter of the two axes of
    // target. Otherwise it is drawn at physical size: 1440 twips per inch, so at 96 dpi and
    // ViewScale 100 a 1440-twip column is 96 device units wide, and ViewScale 200 doubles that.
    if (fit) {
        scale = std::min(double(target.width()) / wTw, double(target.height()) / hTw);
    } else {
        const QPaintDevice *dev = p.device();
        const double dpi = dev ? dev->logicalDpiX() : 96.0;
        scale = dpi / 1440.0 * view_.ViewScale / 100.0;
    }
    // The check rejects zero, negative and NaN scales, as well as infinity.
    if (!(scale > 0) || !std::isfinite(scale))
        return;

    // Column and row edges in device units (hidden ones have zero size).
    std::vector<double> xs{target.left() + headW * scale}, ys{target.top() + headH * scale};
    // xs starts after the row headings and grows until an edge passes the right of target, so the
    // last shown column may be partly clipped and later columns are never measured. Hidden columns
    // still add an edge, of zero width, so index j always maps to column firstCol + j.
    for (int c = firstCol; c <= lastCol && xs.back() <= target.right() + 1; ++c)
        xs.push_back(xs.back() + (ColumnHiddenFlag(c) ? 0 : ColumnSizeTwips(c)) * scale);
    for (int r = firstRow; r <= lastRow && ys.back() <= target.bottom() + 1; ++r)
        ys.push_back(ys.back() + (RowHiddenFlag(r) ? 0 : RowSizeTwips(r)) * scale);
    const int shownCols = int(xs.size()) - 1, shownRows = int(ys.size()) - 1;

    p.save();
    p.setClipRect(target);
    p.fillRect(target, QColor::fromRgb(book_->sheet(sheet_).backColour));
    // unit is never below one device unit, so thin lines and padding do not vanish when the block
    // is shrunk.
    const double unit = std::max(1.0, scale * 15); // one pixel at 100 %
    const Workbook &b = *book_;

    // Fills.
    for (int i = 0; i < shownRows; ++i)
        for (int j = 0; j < shownCols; ++j) {
            const CellStyle &s = b.cellStyle(sheet_, firstRow - 1 + i, firstCol - 1 + j);
            if (s.fillPattern == 0)
                continue;
            const QRectF cell(xs[j], ys[i], xs[j + 1] - xs[j], ys[i + 1] - ys[i]);
            // A patterned fill lays the background palette colour first and then the pattern in
            // the foreground colour, which is white when none is set; a solid fill uses only the
            // foreground.
            if (s.fillPattern != 1 && s.fillBg)
                p.fillRect(cell, QColor::fromRgb(b.paletteColour(s.fillBg)));
            p.fillRect(cell, QBrush(QColor::fromRgb(s.fillFg ? b.paletteColour(s.fillFg) : qRgb(255, 255, 255)),
                                    patternBrush(s.fillPattern)));
        }
    // Gridlines.
    if (gridLines) {
        // A width-0 pen is cosmetic, so gridlines stay one device pixel at any scale.
        p.setPen(QPen(QColor(192, 192, 192), 0));
        for (double x : xs) p.drawLine(QPointF(x, ys.front()), QPointF(x, ys.back()));
        for (double y : ys) p.drawLine(QPointF(xs.front(), y), QPointF(xs.back(), y));
    }
    // Texts. Most cells share a font: its metrics are kept from cell to cell.
    std::optional<QFontMetricsF> metrics;
    QFont metricsFont;
    for (int i = 0; i < shownRows; ++i) {
        const int r = firstRow + i;
        // Rows of zero height, such as hidden rows, are skipped.
        if (ys[i + 1] - ys[i] <= 0)
            continue;
        for (int j = 0; j < shownCols; ++j) {
            const int c = firstCol + j;
            const CellRecord *rec = b.sheet(sheet_).cells.find(r - 1, c - 1);
            // Cells with no record, or stored as empty, are skipped. With ShowFormulas, a formula
            // still shows its text even when its result is empty.
            if (!rec || rec->kind == StoredKind::Empty)
                continue;
            const CellStyle &s = b.styles().style(rec->style);
            const Value v = b.cellValue(sheet_, r - 1, c - 1);
            const bool formulaShown = view_.ShowFormulas && rec->kind == StoredKind::Formula;
            if (!formulaShown && v.isEmpty())
                continue;
            QFont font(s.fontName);
            // The pixel size is the style's twips times scale, and at least 1.
            font.setPixelSize(std::max(1, int(std::lround(s.fontTwips * scale))));
            font.setBold(s.bold);
            font.setItalic(s.italic);
            font.setUnderline(s.underline);
            font.setStrikeOut(s.strikeout);
            p.setFont(font);
            // General alignment: numbers right, text left, logicals and errors centred.
            int h = s.hAlign;
            // The concrete codes below are 2 left, 4 right and 6 justified; any other code is
            // centred.
            if (h == 1)
                h = v.isNumber() ? 4 : (v.isText() ? 2 : 3);
            const double pad = 2 * unit;
            // The text box is padded by two units on each side.
            QRectF box(xs[j] + pad, ys[i], xs[j + 1] - xs[j] - 2 * pad, ys[i + 1] - ys[i]);
            // Text that does not fit runs into empty neighbours to the right.
            if (!s.wrap && v.isText() && (h == 2 || h == 1)) {
                int k = j + 1;
                while (k < shownCols && !b.sheet(sheet_).cells.find(r - 1, firstCol - 1 + k)) ++k;
                box.setRight(xs[k] - pad);
            }
            // Code 7 gets the same extension whatever the value's type or wrap setting.
            if (h == 7) {
                int k = j + 1;
                while (k < shownCols && !b.sheet(sheet_).cells.find(r - 1, firstCol - 1 + k)) ++k;
                box.setRight(xs[k] - pad);
            }
            // Orientations 2 and 3 are drawn rotated, so a number is fitted to the box's height
            // instead of its width.
            const bool turned = s.orientation == 2 || s.orientation == 3;
            FormattedValue fv;
            if (formulaShown) {
                fv.text = b.formulaText(sheet_, r - 1, c - 1);
            } else {
                // Formula cells use the format that ResultFormat::shownFormat picks; other cells
                // use the style's own format.
                const QString format = rec->kind == StoredKind::Formula ? ResultFormat::shownFormat(b, sheet_, r - 1, c - 1)
                                                                        : s.numberFormat;
                if (v.isNumber()) {
                    // A number never runs over its cell's edges, nor is it cut:
                    // it is shortened to what fits (see formatValueToFit).
                    if (!metrics || font != metricsFont) {
                        metrics.emplace(font, p.device());
                        metricsFont = font;
                    }
                    fv = formatValueToFit(v, format, std::max(0.0, turned ? box.height() : box.width()),
                                          [&metrics](const QString &t) { return metrics->horizontalAdvance(t); });
                } else {
                    fv = formatValue(v, format);
                }
            }
            if (fv.text.isEmpty())
                continue;
            // A colour from the format, such as [Red], wins; otherwise the palette font colour is
            // used, or black when none is set.
            QColor colour = fv.colour.isValid() ? fv.colour
                            : QColor::fromRgb(s.fontColour ? b.paletteColour(s.fontColour) : qRgb(0, 0, 0));
            p.setPen(colour);
            // Numbers never wrap, even when the style asks for wrapping.
            int flags = s.wrap && !v.isNumber() ? Qt::TextWordWrap : Qt::TextSingleLine;
            flags |= h == 2 ? Qt::AlignLeft : (h == 4 ? Qt::AlignRight : (h == 6 ? Qt::AlignJustify : Qt::AlignHCenter));
            flags |= s.vAlign == 1 ? Qt::AlignTop : (s.vAlign == 2 ? Qt::AlignVCenter : Qt::AlignBottom);
            // The text turns −90° for orientation 2 and +90° for orientation 3 around the box
            // centre, with the box's sides swapped. Rotated text is always centred; the alignment
            // flags are not applied.
            if (turned) {
                p.save();
                p.translate(box.center());
                p.rotate(s.orientation == 2 ? -90 : 90);
                const QRectF rotated(-box.height() / 2, -box.width() / 2, box.height(), box.width());
                p.drawText(rotated, Qt::AlignCenter, fv.text);
                p.restore();
            } else {
                p.drawText(box, flags, fv.text);
            }
            if (view_.ShowTypeMarkers) {
                // A small corner mark: blue for numbers, green for formulas.
                const QColor mark = rec->kind == StoredKind::Formula ? QColor(0, 128, 0) : (v.isNumber() ? QColor(0, 0, 255) : QColor(128, 128, 128));
                // The mark is a 3-unit square at the cell's top-left corner; cells that are
                // neither formulas nor numbers get grey.
                p.fillRect(QRectF(xs[j], ys[i], 3 * unit, 3 * unit), mark);
            }
        }
    }
    // Borders.
    for (int i = 0; i < shownRows; ++i)
        for (int j = 0; j < shownCols; ++j) {
            const CellStyle &s = b.cellStyle(sheet_, firstRow - 1 + i, firstCol - 1 + j);
            const QPointF tl(xs[j], ys[i]), tr(xs[j + 1], ys[i]), bl(xs[j], ys[i + 1]), br(xs[j + 1], ys[i + 1]);
            // The edges are in the order left, right, top, bottom, matching the indices of
            // s.border and s.borderColour.
            const QLineF edges[4] = {QLineF(tl, bl), QLineF(tr, br), QLineF(tl, tr), QLineF(bl, br)};
            for (int e = 0; e < 4; ++e) {
                if (!s.border[e]) continue;
                const QColor col = QColor::fromRgb(s.borderColour[e] ? b.paletteColour(s.borderColour[e]) : qRgb(0, 0, 0));
                // The two lines sit one unit either side of the edge: shifted horizontally for
                // left and right edges, vertically for top and bottom.
                if (s.border[e] == 6) {
                    // Double: two thin lines.
                    p.setPen(borderPen(1, col, unit));
                    const QPointF off = (e < 2) ? QPointF(unit, 0) : QPointF(0, unit);
                    p.drawLine(edges[e].translated(-off));
                    p.drawLine(edges[e].translated(off));
                } else {
                    p.setPen(borderPen(s.border[e], col, unit));
                    p.drawLine(edges[e]);
                }
            }
        }
    // Drawing objects over the cells, placed from the block's top-left corner.
    if (!b.sheet(sheet_).objects.empty()) {
        // origin is the block's top-left corner in sheet twips, so objects are placed relative to
        // the block. The clip starts at the first cell's corner, so objects never cover the
        // headings.
        const QPointF origin(columnEdgeTwips(b, sheet_, firstCol), rowEdgeTwips(b, sheet_, firstRow));
        p.save();
        p.setClipRect(QRectF(QPointF(xs.front(), ys.front()), target.bottomRight() + QPointF(1, 1)), Qt::IntersectClip);
        paintSheetObjects(p, b, sheet_, QPointF(xs.front(), ys.front()), origin, scale, target);
        p.restore();
    }
    // Headings.
    if (rowHeadings || colHeadings) {
        // The heading font is 180 twips, scaled like the cells.
        QFont hf(QStringLiteral("Arial"));
        hf.setPixelSize(std::max(1, int(std::lround(180 * scale))));
        p.setFont(hf);
        const QColor face(230, 230, 230);
        if (colHeadings)
            for (int j = 0; j < shownCols; ++j) {
                // Column heading boxes follow the column edges across the heading height at the
                // top of target. columnName takes a zero-based index, while row labels are the
                // one-based row numbers.
                const QRectF box(xs[j], target.top(), xs[j + 1] - xs[j], headH * scale);
                p.fillRect(box, face);
                p.setPen(QColor(128, 128, 128));
                p.drawRect(box);
                p.setPen(Qt::black);
                p.drawText(box, Qt::AlignCenter, columnName(firstCol - 1 + j));
            }
        if (rowHeadings)
            for (int i = 0; i < shownRows; ++i) {
                const QRectF box(target.left(), ys[i], headW * scale, ys[i + 1] - ys[i]);
                p.fillRect(box, face);
                p.setPen(QColor(128, 128, 128));
                p.drawRect(box);
                p.setPen(Qt::black);
                p.drawText(box, Qt::AlignCenter, QString::number(firstRow + i));
            }
    }
    // Undoes the save at the start, so the caller's clip, pen and font are unchanged afterwards.
    p.restore();
}

} // namespace orvane::engine
