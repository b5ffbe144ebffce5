/*
 * Converts fractional cell positions to twips and back, creates drawing objects on a GridBook's
 * current sheet, reads chart series from cells, moves chart ranges when lines are inserted or
 * deleted, and paints objects through any QPainter. Edge positions come from default line sizes
 * corrected by per-line overrides and hidden lines, and the reverse lookup binary-searches those
 * edges. CreateDrawingObject turns a cell-unit rectangle into twips and fills in per-kind
 * defaults, then addDrawingObject stores the object and marks the book modified. paintSheetObjects
 * maps each object's twips box and points to device units, skips those outside the clip, and hands
 * each to paintObject. Charts are rebuilt from their cells by chartData on every paint.
 */
#include "DrawingObjects.h"

#include "ChartRenderer.h"
#include "GridBook.h"
#include "NumberFormat.h"
#include "Workbook.h"

#include <QCache>
#include <QPainterPath>
#include <cmath>

namespace orvane::engine {

namespace {

// Starts from `before` lines of default size, then adds each override's difference from the
// default and subtracts the full size of each hidden line. For example, with a default of 1000 and
// column B (index 1) set to 1200, the edge at 3.0 gives 2 * 1000 + 200 = 2200.
double edgeTwips(const Workbook &book, int sheet, double at, bool rows)
{
    const int limit = rows ? kMaxRows : kMaxCols;
    // Positions below 1 clamp to the sheet's start. limit + 1 is the far edge of the last line.
    at = std::clamp(at, 1.0, double(limit) + 1);
    const int whole = int(std::floor(at)); // the 1-based line whose left/top edge is at `whole`
    const SheetData &sh = book.sheet(sheet);
    const int def = rows ? kDefaultRowTwips : kDefaultColTwips;
    const std::map<int, int> &sizes = rows ? sh.rowTwips : sh.colTwips;
    const std::set<int> &hidden = rows ? sh.hiddenRows : sh.hiddenCols;
    const int before = whole - 1; // zero-based lines 0 .. before-1 lie before the edge
    double t = double(before) * def;
    // The map is ordered by index, so the walk stops at the first override at or past the edge.
    for (auto it = sizes.begin(); it != sizes.end() && it->first < before; ++it) t += it->second - def;
    for (auto it = hidden.begin(); it != hidden.end() && *it < before; ++it)
        t -= rows ? book.rowTwips(sheet, *it) : book.colTwips(sheet, *it);
    // The fractional part adds that share of line `whole - 1`, or nothing when it is hidden. At
    // 2.5 this adds half of column B. At limit + 1 there is no line beyond, so nothing is added.
    if (whole <= limit && at > whole) {
        const int size = hidden.count(whole - 1) ? 0 : (rows ? book.rowTwips(sheet, whole - 1) : book.colTwips(sheet, whole - 1));
        t += (at - whole) * size;
    }
    return t;
}

// Binary search over zero-based indices, where each probe walks the override and hidden sets
// through edgeTwips. A hidden line shares its edge with the next one, so the search lands on the
// later, visible line. Distances past the last edge return limit - 1, and `within` can then exceed
// that line's size.
int lineAtTwips(const Workbook &book, int sheet, double twips, double *within, bool rows)
{
    const int limit = rows ? kMaxRows : kMaxCols;
    if (twips <= 0) { if (within) *within = 0; return 0; }
    // Edges grow with the index: search for the last line starting at or before `twips`.
    int lo = 0, hi = limit - 1;
    while (lo < hi) {
        // mid is rounded up, so `lo = mid` always moves. Rounding down would loop forever once hi
        // == lo + 1.
        const int mid = lo + (hi - lo + 1) / 2;
        if (edgeTwips(book, sheet, mid + 1, rows) <= twips) lo = mid;
        else hi = mid - 1;
    }
    // Offset from the found line's own left or top edge.
    if (within) *within = twips - edgeTwips(book, sheet, lo + 1, rows);
    return lo;
}

} // namespace

double columnEdgeTwips(const Workbook &book, int sheet, double at) { return edgeTwips(book, sheet, at, false); }
double rowEdgeTwips(const Workbook &book, int sheet, double at) { return edgeTwips(book, sheet, at, true); }
int columnAtTwips(const Workbook &book, int sheet, double twips, double *within) { return lineAtTwips(book, sheet, twips, within, false); }
int rowAtTwips(const Workbook &book, int sheet, double twips, double *within) { return lineAtTwips(book, sheet, twips, within, true); }

// The two messages chartRefusal returns.
QString noCellsToChartText() { return QStringLiteral("Select the cells to chart first: the selection is empty."); }
QString noNumbersToChartText() { return QStringLiteral("The selected cells hold no numbers to chart."); }

namespace {

// The range clipped to the cells the sheet uses, so a whole column does not
// become a million empty points.
RangeRef usedPart(const Workbook &book, RangeRef r)
{
    const SheetCells &cells = book.sheet(r.sheet).cells;
    // Only the far ends are clipped. If the used cells end before r1 or c1, the result comes back
    // inverted, and callers test for that as empty.
    r.r2 = std::min(r.r2, cells.lastRow());
    r.c2 = std::min(r.c2, cells.lastCol());
    return r;
}

} // namespace

// Empty when any cell in the used part holds a number. A range with values but no numbers gets the
// numbers message, and one with nothing gets the cells message.
QString chartRefusal(const Workbook &book, const RangeRef &range)
{
    if (range.sheet < 0 || range.sheet >= book.sheetCount()) return noCellsToChartText();
    const RangeRef r = usedPart(book, range);
    if (r.r2 < r.r1 || r.c2 < r.c1) return noCellsToChartText();
    bool any = false;
    bool found = false;
    book.sheet(r.sheet).cells.forEach(r.r1, r.c1, r.r2, r.c2, [&](int row, int col, const CellRecord &) {
        // The walk cannot be stopped from the callback, so once a number is found, further cells
        // are skipped without reading their values.
        if (found) return;
        const Value v = book.cellValue(r.sheet, row, col);
        if (!v.isEmpty()) any = true;
        if (v.isNumber()) found = true;
    });
    if (found) return {};
    return any ? noNumbersToChartText() : noCellsToChartText();
}

// GridBook's Sheet() counts from 1, while the workbook's sheets count from 0.
SheetObjects &sheetObjects(GridBook &book) { return book.book().sheet(book.Sheet() - 1).objects; }
const SheetObjects &sheetObjects(const GridBook &book) { return book.book().sheet(book.Sheet() - 1).objects; }

int addDrawingObject(GridBook &book, SheetObject object)
{
    SheetObjects &list = sheetObjects(book);
    // For lines and polygons the box is rebuilt from the points, so clipping during painting
    // covers what is drawn.
    if (object.kind == ObjectKind::Line || object.kind == ObjectKind::Polygon) object.box = object.points.boundingRect();
    // When the list refuses the object, the book stays unmodified and 0 is returned.
    if (!list.add(std::move(object))) return 0;
    book.setModified(true);
    emit book.OnModified();
    // The id is taken from the last object, the one add just appended.
    return list.all().back().id;
}

int CreateDrawingObject(GridBook &book, int type, double x1, double y1, double x2, double y2)
{
    // Pictures are refused here, since this path has no image to give them.
    if (!isObjectKind(type) || type == int(ObjectKind::Picture)) return 0;
    const Workbook &wb = book.book();
    const int sheet = book.Sheet() - 1;
    // min/max order the corners, so the box never has negative size. For example, x1 = 3 and x2 =
    // 1.5 span from the middle of column A to the left edge of column C.
    const QRectF box(QPointF(columnEdgeTwips(wb, sheet, std::min(x1, x2)), rowEdgeTwips(wb, sheet, std::min(y1, y2))),
                     QPointF(columnEdgeTwips(wb, sheet, std::max(x1, x2)), rowEdgeTwips(wb, sheet, std::max(y1, y2))));
    SheetObject o;
    o.kind = ObjectKind(type);
    o.box = box;
    switch (o.kind) {
    case ObjectKind::Line:
        // The line always runs from top-left to bottom-right, whichever corner the rectangle was
        // given from.
        o.points = QPolygonF({box.topLeft(), box.bottomRight()});
        break;
    case ObjectKind::Polygon:
        // A triangle with its apex at the top centre. The first point is repeated at the end, so
        // paintObject's closed test draws it filled as a polygon.
        o.points = QPolygonF({QPointF(box.center().x(), box.top()), box.bottomRight(), box.bottomLeft(),
                              QPointF(box.center().x(), box.top())});
        break;
    case ObjectKind::Chart: {
        int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        // The selection is read 1-based in any corner order and stored zero-based and normalised.
        // A failed read or a refused range adds nothing and returns 0.
        if (!book.ReadSelectionRange(0, r1, c1, r2, c2)) return 0;
        o.source.range = RangeRef{sheet, std::min(r1, r2) - 1, std::min(c1, c2) - 1, std::max(r1, r2) - 1, std::max(c1, c2) - 1};
        if (!chartRefusal(wb, o.source.range).isEmpty()) return 0;
        const RangeRef used = usedPart(wb, o.source.range);
        // Series run along the longer side, with ties going to columns. For example, 10 rows by 3
        // columns gives column series of up to 10 points each.
        o.source.seriesInColumns = used.rows() >= used.cols();
        // Pattern 0 makes setFill use no brush, so the chart starts unfilled.
        o.format.fillPattern = 0;
        break;
    }
    case ObjectKind::CheckButton:
        o.text = QStringLiteral("Check Button");
        o.format.fillPattern = 0;
        // kNoLine makes objectPen return no pen, so the button starts without a border.
        o.format.lineStyle = kNoLine;
        break;
    case ObjectKind::ListBox:
        o.format.lineStyle = 1;
        break;
    default:
        break;
    }
    return addDrawingObject(book, std::move(o));
}

bool BringObjectToFront(GridBook &book, int id)
{
    if (!sheetObjects(book).bringToFront(id)) return false;
    book.setModified(true);
    emit book.OnModified();
    return true;
}

bool SendObjectToBack(GridBook &book, int id)
{
    if (!sheetObjects(book).sendToBack(id)) return false;
    book.setModified(true);
    emit book.OnModified();
    return true;
}

// Reads the used part of the source range fresh on each call. The series are lines across, each
// with values along. For example, A1:C4 in columns, with text in B1:C1 and A2:A4, gives two named
// series of three points with labels from A2:A4.
charts::ChartData chartData(const Workbook &book, const SheetObject &chart, std::size_t maxPoints)
{
    charts::ChartData data;
    const RangeRef whole = chart.source.range;
    if (whole.sheet < 0 || whole.sheet >= book.sheetCount()) return data;
    const RangeRef r = usedPart(book, whole);
    if (r.r2 < r.r1 || r.c2 < r.c1) return data;
    const bool inColumns = chart.source.seriesInColumns;
    // Series run down columns (or along rows); the first line across holds
    // their names and the first line along holds category labels (or, for a
    // scatter, the x values) when it holds no numbers (or, for a scatter, when
    // there is more than one line along).
    const int along = inColumns ? r.rows() : r.cols();
    const int across = inColumns ? r.cols() : r.rows();
    auto cell = [&](int i, int j) { // i along a series, j across series
        return inColumns ? book.cellValue(r.sheet, r.r1 + i, r.c1 + j) : book.cellValue(r.sheet, r.r1 + j, r.c1 + i);
    };
    // A header line needs more than one line along and no number anywhere in the first line along.
    bool headerLine = along > 1;
    for (int j = 0; j < across && headerLine; ++j)
        if (cell(0, j).isNumber()) headerLine = false;
    const bool scatter = chart.chart.type == charts::ChartType::Scatter;
    bool labelLine = across > 1;
    // Only the first 1000 lines along are checked, so a number further down does not cancel the
    // label line. For a scatter chart, the first line across always becomes the x values when
    // there is more than one.
    if (!scatter)
        for (int i = headerLine ? 1 : 0; i < along && labelLine && i < 1000; ++i)
            if (cell(i, 0).isNumber()) labelLine = false;
    const int first = headerLine ? 1 : 0;
    const int firstSeries = labelLine ? 1 : 0;
    const std::size_t points = std::size_t(std::max(0, along - first));
    const std::size_t seriesCount = std::size_t(std::max(0, across - firstSeries));
    if (points == 0 || seriesCount == 0) return data;
    // maxPoints is split evenly across series, at least one point each and no more than the range
    // holds. For example, the default 2,000,000 with 4 series allows 500,000 each.
    const std::size_t perSeries = std::min(points, std::max<std::size_t>(1, maxPoints / seriesCount));
    // Non-number cells become NaN, so every series keeps the same positions as the labels.
    auto number = [](const Value &v) { return v.isNumber() ? v.number : std::numeric_limits<double>::quiet_NaN(); };
    if (labelLine) {
        if (scatter) {
            data.xValues.reserve(perSeries);
            for (std::size_t i = 0; i < perSeries; ++i) data.xValues.push_back(number(cell(first + int(i), 0)));
        } else {
            data.categories.reserve(int(perSeries));
            for (std::size_t i = 0; i < perSeries; ++i) {
                const Value v = cell(first + int(i), 0);
                // Empty cells give empty labels. Others are formatted with an empty format string.
                data.categories << (v.isEmpty() ? QString() : formatValue(v, QString()).text);
            }
        }
    }
    for (std::size_t j = 0; j < seriesCount; ++j) {
        charts::ChartSeries s;
        if (headerLine) {
            const Value v = cell(0, firstSeries + int(j));
            s.name = v.isEmpty() ? QString() : formatValue(v, QString()).text;
        }
        s.values.reserve(perSeries);
        for (std::size_t i = 0; i < perSeries; ++i) s.values.push_back(number(cell(first + int(i), firstSeries + int(j))));
        data.series.push_back(std::move(s));
    }
    return data;
}

// Charts on every sheet are scanned, since any of them may read cells of `sheet`.
void shiftChartRanges(Workbook &book, int sheet, bool rows, int at, int count, bool insert)
{
    const int last = (rows ? kMaxRows : kMaxCols) - 1;
    auto shift = [&](int v, bool end) {
        // On insert, indices at or after `at` move by `count`, capped at the last line.
        if (insert) return v >= at ? std::min(last, v + count) : v;
        if (v >= at + count) return v - count;
        // A start inside the deleted block moves to `at`, and an end moves to `at - 1`.
        if (v >= at) return end ? at - 1 : at; // inside the deleted lines
        return v;
    };
    for (int s = 0; s < book.sheetCount(); ++s) {
        SheetObjects &list = book.sheet(s).objects;
        for (int i = 0; i < list.size(); ++i) {
            SheetObject &o = list.at(i);
            if (o.kind != ObjectKind::Chart || o.source.range.sheet != sheet) continue;
            int &a = rows ? o.source.range.r1 : o.source.range.c1;
            int &b = rows ? o.source.range.r2 : o.source.range.c2;
            a = shift(a, false);
            // Keeps at least one line. Deleting rows 3..12 from a range of rows 5..9 gives a = 3
            // and a shifted end of 2, so the range becomes row 3 alone.
            b = std::max(a, shift(b, true));
        }
    }
}

namespace {

// Patterns 1 to 10 map to Qt brushes, and any other number falls to Dense5Pattern.
Qt::BrushStyle objectBrush(int pattern)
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

QPen objectPen(const ObjectFormat &f, double scale)
{
    // Width is lineWeight * 15 * scale, at least one device unit. For example, weight 2 at scale
    // 0.05 gives 1.5. Styles 2 to 4 are dashed, dotted and dash-dot, and others are solid.
    if (f.lineStyle == kNoLine || f.lineStyle <= 0) return QPen(Qt::NoPen);
    QPen pen(QColor::fromRgb(f.lineColour));
    pen.setWidthF(std::max(1.0, f.lineWeight * 15 * scale));
    switch (f.lineStyle) {
    case 2: pen.setStyle(Qt::DashLine); break;
    case 3: pen.setStyle(Qt::DotLine); break;
    case 4: pen.setStyle(Qt::DashDotLine); break;
    default: break;
    }
    return pen;
}

void setFill(QPainter &p, const ObjectFormat &f, const QRectF &box)
{
    if (f.fillPattern <= 0) { p.setBrush(Qt::NoBrush); return; }
    // Patterned fills first paint the background colour over the whole box, so the pattern's gaps
    // show it.
    if (f.fillPattern != 1) p.fillRect(box, QColor::fromRgb(f.fillBackground));
    p.setBrush(QBrush(QColor::fromRgb(f.fillForeground), objectBrush(f.fillPattern)));
}

// A picture scaled once to the size it is shown at, not on every paint.
QImage shownPicture(const QImage &picture, const QSize &size)
{
    // One cache is shared by all calls, with costs in kilobytes for 64 MB in total.
    static QCache<QString, QImage> cache(64 * 1024); // kilobytes
    if (size.isEmpty() || picture.isNull()) return {};
    // Only downscaling is cached. A picture that fits is returned as is and scaled by drawImage.
    if (size.width() >= picture.width() && size.height() >= picture.height()) return picture;
    // QImage's cache key changes when the image is altered, so an edited picture never finds an
    // old entry.
    const QString key = QStringLiteral("%1:%2x%3").arg(picture.cacheKey()).arg(size.width()).arg(size.height());
    if (const QImage *hit = cache.object(key)) return *hit;
    auto *scaled = new QImage(picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The copy is taken before insert, because QCache deletes an object at once when its cost
    // exceeds the capacity.
    const QImage copy = *scaled;
    cache.insert(key, scaled, int(std::max<qsizetype>(1, scaled->sizeInBytes() / 1024)));
    return copy;
}

// Polygon corners in device units, with runs of corners inside one pixel
// reduced to one, so a polygon of a million corners draws as what shows.
QPolygonF thinned(const QPolygonF &points)
{
    QPolygonF out;
    out.reserve(std::min<qsizetype>(points.size(), 65536));
    QPoint last(INT_MIN, INT_MIN);
    for (const QPointF &p : points) {
        const QPoint px(int(std::floor(p.x())), int(std::floor(p.y())));
        // Only consecutive corners in the same pixel are dropped. A corner that comes back to an
        // earlier pixel after leaving it is kept.
        if (px == last) continue;
        last = px;
        out << p;
    }
    // The last corner is always kept, so a closing repeat of the first corner survives and
    // paintObject still sees the polygon as closed.
    if (!points.isEmpty() && out.back() != points.back()) out << points.back();
    return out;
}

} // namespace

void paintObject(QPainter &p, const Workbook &book, const SheetObject &o, const QRectF &box, const QPolygonF &pts, double scale)
{
    // save/restore keeps the pen, brush, clip and font changes below from reaching the caller.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, o.kind == ObjectKind::Oval || o.kind == ObjectKind::Arc || o.kind == ObjectKind::Line || o.kind == ObjectKind::Polygon);
    const QPen pen = objectPen(o.format, scale);
    switch (o.kind) {
    case ObjectKind::Line:
        p.setPen(pen);
        if (pts.size() >= 2) p.drawLine(pts[0], pts[1]);
        break;
    case ObjectKind::Rectangle:
        setFill(p, o.format, box);
        p.setPen(pen);
        p.drawRect(box);
        break;
    case ObjectKind::Oval:
        setFill(p, o.format, box);
        p.setPen(pen);
        p.drawEllipse(box);
        break;
    case ObjectKind::Arc: {
        // A quarter of an ellipse from the top-left corner's side round to
        // the bottom-right, its centre at the bottom-left corner of the box.
        const QRectF ellipse(box.left() - box.width(), box.top(), box.width() * 2, box.height() * 2);
        p.setPen(pen);
        if (o.format.fillPattern > 0) {
            QPainterPath path;
            path.moveTo(box.bottomLeft());
            path.arcTo(ellipse, 90, -90);
            path.closeSubpath();
            p.fillPath(path, QBrush(QColor::fromRgb(o.format.fillForeground), objectBrush(o.format.fillPattern)));
        }
        // drawArc takes angles in sixteenths of a degree.
        p.drawArc(ellipse, 90 * 16, -90 * 16);
        break;
    }
    case ObjectKind::Polygon: {
        const QPolygonF shown = thinned(pts);
        setFill(p, o.format, box);
        p.setPen(pen);
        // Only a run of more than two corners whose ends meet is drawn filled. Any other run is
        // drawn as an open polyline.
        const bool closed = shown.size() > 2 && shown.front() == shown.back();
        if (closed) p.drawPolygon(shown);
        else p.drawPolyline(shown);
        break;
    }
    case ObjectKind::Chart: {
        const charts::ChartData data = chartData(book, o);
        charts::renderChart(p, box, o.chart, data, [](double v, const QString &format) {
            return formatValue(Value::fromNumber(v), format).text;
        });
        break;
    }
    case ObjectKind::Picture: {
        // The size in device pixels, taken through the world transform, is what the cache scales
        // to.
        const QRect device = p.worldTransform().mapRect(box).toAlignedRect();
        const QImage shown = shownPicture(o.picture, device.size());
        if (!shown.isNull()) p.drawImage(box, shown);
        if (pen.style() != Qt::NoPen) { p.setPen(pen); p.setBrush(Qt::NoBrush); p.drawRect(box); }
        break;
    }
    case ObjectKind::CheckButton: {
        setFill(p, o.format, box);
        p.setPen(pen);
        // The frame is drawn only when there is a fill or a line to show.
        if (o.format.fillPattern > 0 || pen.style() != Qt::NoPen) p.drawRect(box);
        // The box side is 70% of the height, capped at 195 twips scaled. The text starts 0.4 side
        // lengths to its right.
        const double side = std::min(box.height() * 0.7, 13 * 15 * scale);
        const QRectF tick(box.left() + side * 0.3, box.center().y() - side / 2, side, side);
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(Qt::white);
        p.drawRect(tick);
        if (o.checked) {
            p.setPen(QPen(Qt::black, std::max(1.0, side / 8)));
            p.drawLine(QPointF(tick.left() + side * 0.2, tick.center().y()), QPointF(tick.left() + side * 0.45, tick.bottom() - side * 0.2));
            p.drawLine(QPointF(tick.left() + side * 0.45, tick.bottom() - side * 0.2), QPointF(tick.right() - side * 0.15, tick.top() + side * 0.2));
        }
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(std::max(1, int(std::lround(160 * scale))));
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRectF(tick.right() + side * 0.4, box.top(), box.right() - tick.right() - side * 0.4, box.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, o.text);
        break;
    }
    case ObjectKind::ListBox: {
        p.setPen(pen);
        p.setBrush(Qt::white);
        p.drawRect(box);
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(std::max(1, int(std::lround(160 * scale))));
        p.setFont(f);
        // Each item takes 240 twips scaled. Rows stop once their top passes the box, and the clip
        // trims a partial last row.
        const double line = 240 * scale;
        p.setClipRect(box, Qt::IntersectClip);
        for (int i = 0; i < o.items.size() && line > 0 && i * line < box.height(); ++i) {
            const QRectF row(box.left() + 2, box.top() + i * line, box.width() - 4, line);
            if (i == o.selectedItem) p.fillRect(row, QColor(0, 120, 215));
            p.setPen(i == o.selectedItem ? Qt::white : Qt::black);
            p.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, o.items[i]);
        }
        break;
    }
    }
    p.restore();
}

void paintSheetObjects(QPainter &p, const Workbook &book, int sheet, const QPointF &deviceOrigin,
                       const QPointF &twipsOrigin, double scale, const QRectF &clip)
{
    if (sheet < 0 || sheet >= book.sheetCount()) return;
    const SheetObjects &objects = book.sheet(sheet).objects;
    // `!(scale > 0)` also rejects a NaN scale.
    if (objects.empty() || !(scale > 0)) return;
    auto toDevice = [&](const QPointF &t) { return deviceOrigin + (t - twipsOrigin) * scale; };
    for (const SheetObject &o : objects.all()) {
        const QRectF box(toDevice(o.box.topLeft()), toDevice(o.box.bottomRight()));
        // The box is padded by the pen width plus 2, so an object whose stroke alone meets the
        // clip still paints.
        const double reach = std::max(1.0, o.format.lineWeight * 15 * scale) + 2;
        if (!box.adjusted(-reach, -reach, reach, reach).intersects(clip)) continue;
        QPolygonF pts;
        if (!o.points.isEmpty()) {
            pts.reserve(o.points.size());
            for (const QPointF &t : o.points) pts << toDevice(t);
        }
        paintObject(p, book, o, box, pts, scale);
    }
}

} // namespace orvane::engine
