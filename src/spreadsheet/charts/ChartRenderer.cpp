/*
 * Draws a chart into a box with a QPainter: renderChart lays out the title, legend, axis margins
 * and tick and category labels in turn, then draws each series as columns or bars, scatter marks,
 * lines or a filled area, or hands pies to drawPie. Value and scatter x ranges come from
 * niceScale, and labels go through the caller's NumberText or, without one, defaultText. When
 * points outnumber the plot's device pixels, they are gathered per pixel into Buckets, so drawing
 * work follows the plot's size rather than the data's. Painter state is saved after the size check
 * and restored before each later return.
 */
#include "ChartRenderer.h"

#include "ChartAxis.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane::charts {

// A number outside the enum, such as one read from a file, falls through the switch to an empty
// string.
QString chartTypeName(ChartType type)
{
    switch (type) {
    case ChartType::Column: return QStringLiteral("Column");
    case ChartType::Bar: return QStringLiteral("Bar");
    case ChartType::Line: return QStringLiteral("Line");
    case ChartType::Area: return QStringLiteral("Area");
    case ChartType::Pie: return QStringLiteral("Pie");
    case ChartType::Scatter: return QStringLiteral("Scatter");
    }
    return {};
}

// Only finite values count, so series of NaN gaps or infinities alone make renderChart show the
// no-numbers message instead of a chart.
bool ChartData::hasNumbers() const
{
    for (const ChartSeries &s : series)
        for (double v : s.values)
            if (std::isfinite(v)) return true;
    return false;
}

std::size_t ChartData::pointCount() const
{
    // With no series the count is 0; shorter series simply end before the longest one.
    std::size_t n = 0;
    for (const ChartSeries &s : series) n = std::max(n, s.values.size());
    return n;
}

QString noNumbersText() { return QStringLiteral("The chart's cells hold no numbers."); }

QColor seriesColour(int index)
{
    // Ten fixed colours are used in turn.
    static const QRgb colours[] = {0x4472C4, 0xED7D31, 0xA5A5A5, 0xFFC000, 0x5B9BD5, 0x70AD47,
                                   0x264478, 0x9E480E, 0x636363, 0x997300};
    // Indexes wrap after the tenth colour, so index 12 takes the third; a negative index takes the
    // first.
    return QColor::fromRgb(colours[std::size_t(std::max(0, index)) % std::size(colours)]);
}

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Lowest, highest, first and last value of the points of one pixel column.
struct Bucket {
    // NaN marks an empty bucket; any() tests only low because add always sets low and high
    // together.
    double low = kNaN, high = kNaN;
    bool any() const { return !std::isnan(low); }
    void add(double v)
    {
        // Non-finite values are skipped, so a bucket of gaps alone stays empty and the drawing
        // leaves its pixel blank.
        if (!std::isfinite(v)) return;
        if (!any()) { low = high = v; return; }
        low = std::min(low, v);
        high = std::max(high, v);
    }
};

// Puts the values into `count` buckets by their index.
std::vector<Bucket> bucketsOf(const std::vector<double> &values, std::size_t total, int count)
{
    // There is always at least one bucket, even for a count of 0 or less; with a total of 0 all of
    // them stay empty.
    std::vector<Bucket> out(std::size_t(std::max(1, count)));
    if (total == 0) return out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Point i goes to bucket floor(i / total * count), clamped to the last. For example, 10
        // points in 4 buckets put points 0 to 2 in bucket 0, 3 and 4 in bucket 1, 5 to 7 in bucket
        // 2, and 8 and 9 in bucket 3.
        const std::size_t b = std::min(out.size() - 1, std::size_t(double(i) / double(total) * double(out.size())));
        out[b].add(values[i]);
    }
    return out;
}

// Ten significant digits, used only when the caller passes no NumberText.
QString defaultText(double v) { return QString::number(v, 'g', 10); }

struct Fonts {
    QFont title, label;
};

Fonts fontsFor(const QRectF &box)
{
    Fonts f;
    f.label = QFont(QStringLiteral("Arial"));
    // The label size is a 22nd of the box's shorter side, kept within 6 to 14 pixels, and the
    // title is 1.3 times that, within 7 to 20. For example, a 300 by 200 box gives labels of 9 and
    // a title of 11.
    f.label.setPixelSize(std::clamp(int(std::min(box.height(), box.width()) / 22), 6, 14));
    f.title = f.label;
    f.title.setBold(true);
    f.title.setPixelSize(std::clamp(int(f.label.pixelSize() * 1.3), 7, 20));
    return f;
}

// The device pixels the painter gives a length of `logical` units along x (or y).
double devicePixels(const QPainter &p, double logical, bool horizontal)
{
    const QTransform &t = p.worldTransform();
    // The scale is the length of the transformed unit vector along that axis, so zoom and rotation
    // both count; a degenerate transform counts as 1, and the result is never under 1.
    const double s = horizontal ? std::hypot(t.m11(), t.m12()) : std::hypot(t.m21(), t.m22());
    return std::max(1.0, logical * (s > 0 ? s : 1.0));
}

struct Legend {
    QStringList names;
    std::vector<QColor> colours;
};

void drawLegend(QPainter &p, const QRectF &area, const Legend &legend, const QFont &font)
{
    p.setFont(font);
    const QFontMetricsF fm(font, p.device());
    const double line = fm.height() * 1.2;
    const int fits = std::max(1, int(area.height() / line));
    // The lines drawn are centred vertically in the legend area; once they overflow, the block
    // starts at the top.
    double y = area.top() + std::max(0.0, (area.height() - line * std::min<int>(fits, legend.names.size())) / 2);
    for (int i = 0; i < legend.names.size() && i < fits; ++i) {
        // When more names exist than lines fit, the last line that fits shows an ellipsis with no
        // swatch. For example, 5 names with room for 3 lines show two names and the ellipsis.
        const bool last = i == fits - 1 && legend.names.size() > fits;
        const QRectF swatch(area.left(), y + (line - fm.ascent()) / 2, fm.ascent(), fm.ascent());
        if (!last) p.fillRect(swatch, legend.colours[std::size_t(i)]);
        p.setPen(Qt::black);
        const QString text = last ? QStringLiteral("\u2026") : legend.names[i];
        p.drawText(QRectF(swatch.right() + fm.ascent() / 2, y, area.right() - swatch.right(), line),
                   Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(text, Qt::ElideRight, area.right() - swatch.right()));
        y += line;
    }
}

void drawPie(QPainter &p, const QRectF &plot, const ChartData &data, Legend &legend)
{
    // Only the first series is drawn; renderChart calls this only after hasNumbers, so at least
    // one series exists.
    const ChartSeries &s = data.series.front();
    double total = 0;
    for (double v : s.values)
        if (std::isfinite(v) && v > 0) total += v;
    // If the first series has no positive value, nothing is drawn and the legend stays empty.
    if (!(total > 0)) return;
    const double side = std::min(plot.width(), plot.height()) * 0.9;
    const QRectF disc(plot.center().x() - side / 2, plot.center().y() - side / 2, side, side);
    p.setPen(QPen(Qt::white, 0));
    // Slices too thin to see are gathered into one "Other" slice.
    constexpr double kThinnest = 0.5; // degrees
    // Qt angles are in sixteenths of a degree, counted counter-clockwise from three o'clock, so a
    // start of 90 is twelve o'clock and the negative spans below run clockwise.
    double start = 90, other = 0;
    int shown = 0;
    for (std::size_t i = 0; i < s.values.size(); ++i) {
        const double v = s.values[i];
        // Zero, negative and non-finite values get no slice and no legend entry.
        if (!std::isfinite(v) || v <= 0) continue;
        const double span = v / total * 360.0;
        // For example, a value of 1 in a total of 1000 spans 0.36 degrees, under kThinnest, so it
        // joins Other.
        if (span < kThinnest) { other += span; continue; }
        // Colours are numbered by slices actually shown, so values gathered into Other leave no
        // gap in the colour order.
        const QColor c = seriesColour(shown++);
        p.setBrush(c);
        p.drawPie(disc, int(std::lround(start * 16)), -int(std::lround(span * 16)));
        start -= span;
        // A slice without a category label is named by its 1-based position in the series.
        legend.names << (int(i) < data.categories.size() ? data.categories[int(i)] : QString::number(i + 1));
        legend.colours.push_back(c);
    }
    // Other is drawn last, from where the shown slices end, so together they close the circle.
    if (other > 0) {
        p.setBrush(QColor(190, 190, 190));
        p.drawPie(disc, int(std::lround(start * 16)), -int(std::lround(other * 16)));
        legend.names << QStringLiteral("Other");
        legend.colours.push_back(QColor(190, 190, 190));
    }
    p.setBrush(Qt::NoBrush);
}

} // namespace

void renderChart(QPainter &p, const QRectF &box, const ChartStyle &style, const ChartData &data,
                 const NumberText &numberText)
{
    // Boxes under 2 units on either side draw nothing, and this return comes before the painter
    // state is saved.
    if (box.width() < 2 || box.height() < 2) return;
    p.save();
    // IntersectClip keeps any clip the caller already set, so drawing stays inside both.
    p.setClipRect(box, Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(box, Qt::white);
    p.setPen(QPen(QColor(128, 128, 128), 0));
    // The frame is pulled in by a thousandth of a unit so its right and bottom lines lie within
    // the box rather than on its clipped edge.
    p.drawRect(box.adjusted(0, 0, -1e-3, -1e-3));
    const Fonts fonts = fontsFor(box);
    const QFontMetricsF lm(fonts.label, p.device()), tm(fonts.title, p.device());
    // Padding is half a label line around the content, and half of that between parts.
    const double pad = lm.height() * 0.5;
    QRectF inner = box.adjusted(pad, pad, -pad, -pad);
    // Every tick label uses the value axis's number format, including the scatter x ticks.
    auto label = [&](double v) { return numberText ? numberText(v, style.numberFormat) : defaultText(v); };

    if (!style.title.isEmpty()) {
        p.setFont(fonts.title);
        p.setPen(Qt::black);
        const QRectF r(inner.left(), inner.top(), inner.width(), tm.height());
        p.drawText(r, Qt::AlignCenter, tm.elidedText(style.title, Qt::ElideRight, r.width()));
        // The title takes one title line off the top, plus a quarter-line gap.
        inner.setTop(r.bottom() + pad / 2);
    }
    // Without a finite number, the chart shows only the frame, the title and this message, with no
    // legend or axes.
    if (!data.hasNumbers()) {
        p.setFont(fonts.label);
        p.setPen(QColor(96, 96, 96));
        p.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, noNumbersText());
        p.restore();
        return;
    }

    // The legend takes up to a quarter of the width on the right.
    const bool pie = style.type == ChartType::Pie;
    // For non-pie charts the legend lists one entry per series, named "Series 1", "Series 2" and
    // so on where the name is empty; pie entries are added later by drawPie.
    Legend legend;
    if (!pie)
        for (std::size_t i = 0; i < data.series.size(); ++i) {
            legend.names << (data.series[i].name.isEmpty() ? QStringLiteral("Series %1").arg(i + 1) : data.series[i].name);
            legend.colours.push_back(seriesColour(int(i)));
        }
    QRectF legendArea;
    if (style.legend) {
        double widest = 0;
        // Pie names are not known yet, so the width is measured from the first 50 categories, with
        // room for four digits when none of them has any width.
        if (pie)
            for (int i = 0; i < std::min<int>(data.categories.size(), 50); ++i)
                widest = std::max(widest, lm.horizontalAdvance(data.categories[i]));
        for (const QString &n : legend.names) widest = std::max(widest, lm.horizontalAdvance(n));
        if (pie && widest == 0) widest = lm.horizontalAdvance(QStringLiteral("0000"));
        // The legend width is the widest name plus two ascents for swatch and gap, capped at a
        // quarter of the space. For example, names 120 wide with ascent 9 ask for 138, and an
        // inner width of 400 caps that at 100.
        const double w = std::min(inner.width() / 4, widest + lm.ascent() * 2);
        legendArea = QRectF(inner.right() - w, inner.top(), w, inner.height());
        inner.setRight(legendArea.left() - pad);
    }

    if (pie) {
        // The pie is drawn before the legend, because drawPie fills in the legend's names and
        // colours.
        drawPie(p, inner, data, legend);
        if (style.legend) drawLegend(p, legendArea, legend, fonts.label);
        p.restore();
        return;
    }

    const bool bar = style.type == ChartType::Bar;
    const bool scatter = style.type == ChartType::Scatter;
    // Value range.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    // lo and hi start at +inf and -inf, and hasNumbers has already ensured that some finite value
    // narrows them.
    for (const ChartSeries &s : data.series)
        for (double v : s.values)
            if (std::isfinite(v)) { lo = std::min(lo, v); hi = std::max(hi, v); }
    const bool fromZero = style.type == ChartType::Column || bar || style.type == ChartType::Area;
    // Column, bar and area charts keep zero on the value axis because they grow from it; line and
    // scatter charts fit the data.
    const AxisScale vs = niceScale(lo, hi, 5, fromZero);
    AxisScale xs;
    if (scatter) {
        double xlo = std::numeric_limits<double>::infinity(), xhi = -xlo;
        for (double x : data.xValues)
            if (std::isfinite(x)) { xlo = std::min(xlo, x); xhi = std::max(xhi, x); }
        // Without any finite x, points are placed at 1, 2, and so on, as the scatter loop does, so
        // the x axis spans 1 to the longest series.
        if (!std::isfinite(xlo)) { xlo = 1; xhi = double(data.pointCount()); }
        xs = niceScale(xlo, xhi, 5, false);
    }

    // Margins for tick labels and axis titles.
    const std::vector<double> valueTicks = vs.ticks();
    // Tick labels are measured before the plot is sized, because the widest one sets the left
    // margin of non-bar charts.
    double valueLabelWidth = 0;
    for (double t : valueTicks) valueLabelWidth = std::max(valueLabelWidth, lm.horizontalAdvance(label(t)));
    QRectF plot = inner;
    // The side title takes one line plus a gap on the left: the value title for most charts, the
    // category title for bars.
    if (!style.valueTitle.isEmpty() && !bar) plot.setLeft(plot.left() + lm.height() + pad / 2);
    if (!style.categoryTitle.isEmpty() && bar) plot.setLeft(plot.left() + lm.height() + pad / 2);
    if (!bar) plot.setLeft(plot.left() + valueLabelWidth + pad / 2);
    else {
        double catWidth = 0;
        for (int i = 0; i < std::min<int>(data.categories.size(), 200); ++i)
            catWidth = std::max(catWidth, lm.horizontalAdvance(data.categories[i]));
        // Bars reserve the widest of the first 200 category names on the left, but no more than a
        // quarter of the inner width.
        plot.setLeft(plot.left() + std::min(catWidth, inner.width() / 4) + pad / 2);
    }
    // One line at the bottom holds tick or category labels, and a bottom title takes one line
    // more.
    plot.setBottom(plot.bottom() - lm.height() - pad / 2);
    if ((!style.categoryTitle.isEmpty() && !bar) || (!style.valueTitle.isEmpty() && bar))
        plot.setBottom(plot.bottom() - lm.height());
    // Half a label's width is kept on the right so a label centred on the last tick is not cut:
    // bars measure vs.high's label, and other charts measure the label of 0.
    plot.setRight(plot.right() - lm.horizontalAdvance(label(bar ? vs.high : 0)) / 2);
    // A plot under 4 units either way draws nothing more, legend included.
    if (plot.width() < 4 || plot.height() < 4) { p.restore(); return; }

    p.setFont(fonts.label);
    const QPen axisPen(QColor(64, 64, 64), 0), gridPen(QColor(217, 217, 217), 0);
    // Value axis: where value v falls, along y (or x for bars).
    auto valuePos = [&](double v) {
        // The value axis maps vs.low to the plot's bottom (its left for bars) and vs.high to its
        // top (right). For example, on a 0 to 50 scale, 10 lands 40 units above the bottom of a
        // plot 200 high.
        const double f = (v - vs.low) / (vs.high - vs.low);
        return bar ? plot.left() + f * plot.width() : plot.bottom() - f * plot.height();
    };
    for (double t : valueTicks) {
        const double at = valuePos(t);
        p.setPen(gridPen);
        if (bar) p.drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom()));
        else p.drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
        p.setPen(Qt::black);
        const QString text = label(t);
        // A box 100 lines wide, centred on the tick, lets a label of any realistic length centre
        // on it.
        if (bar) p.drawText(QRectF(at - 50 * lm.height(), plot.bottom() + pad / 4, 100 * lm.height(), lm.height()), Qt::AlignHCenter | Qt::AlignTop, text);
        else p.drawText(QRectF(inner.left(), at - lm.height() / 2, plot.left() - inner.left() - pad / 2, lm.height()), Qt::AlignRight | Qt::AlignVCenter, text);
    }
    std::vector<double> xTicks;
    if (scatter) {
        xTicks = xs.ticks();
        for (double t : xTicks) {
            // Scatter x ticks get labels only; grid lines are drawn just for the value axis.
            const double x = plot.left() + (t - xs.low) / (xs.high - xs.low) * plot.width();
            p.setPen(Qt::black);
            p.drawText(QRectF(x - 50 * lm.height(), plot.bottom() + pad / 4, 100 * lm.height(), lm.height()), Qt::AlignHCenter | Qt::AlignTop, label(t));
        }
    }

    // Categories: their labels, as many as fit without overlapping.
    const std::size_t n = std::max<std::size_t>(1, data.pointCount());
    // n is at least 1, so the slot width never divides by zero; for example, 12 points on a plot
    // 600 wide get 50-unit slots.
    const double slot = (bar ? plot.height() : plot.width()) / double(n);
    if (!scatter && !data.categories.isEmpty()) {
        double widest = 0;
        for (int i = 0; i < std::min<int>(data.categories.size(), 200); ++i)
            widest = std::max(widest, bar ? lm.height() : lm.horizontalAdvance(data.categories[i]) + pad);
        // Only every k-th category is labelled, k being how many slots the widest label needs. For
        // example, labels 120 wide in 50-unit slots give k = 3, so categories 0, 3, 6 and so on
        // are labelled; bars stack their labels, so there a line's height is what must fit.
        const std::size_t every = std::max<std::size_t>(1, std::size_t(std::ceil(widest / std::max(1e-9, slot))));
        p.setPen(Qt::black);
        for (std::size_t i = 0; i < n && i < std::size_t(data.categories.size()); i += every) {
            const QString &text = data.categories[int(i)];
            if (bar) {
                const double y = plot.top() + (double(i) + 0.5) * slot;
                p.drawText(QRectF(inner.left(), y - lm.height() / 2, plot.left() - inner.left() - pad / 2, lm.height()),
                           Qt::AlignRight | Qt::AlignVCenter, lm.elidedText(text, Qt::ElideRight, plot.left() - inner.left()));
            } else {
                const double x = plot.left() + (double(i) + 0.5) * slot;
                // Each drawn label gets the width of the k slots it stands for and is elided to
                // fit it.
                const double w = slot * double(every);
                p.drawText(QRectF(x - w / 2, plot.bottom() + pad / 4, w, lm.height()), Qt::AlignHCenter | Qt::AlignTop,
                           lm.elidedText(text, Qt::ElideRight, w));
            }
        }
    }
    // Axis titles.
    p.setPen(Qt::black);
    // Bars swap the axes: values run along the bottom and categories up the side.
    const QString bottomTitle = bar ? style.valueTitle : style.categoryTitle;
    const QString sideTitle = bar ? style.categoryTitle : style.valueTitle;
    if (!bottomTitle.isEmpty())
        p.drawText(QRectF(plot.left(), inner.bottom() - lm.height(), plot.width(), lm.height()), Qt::AlignCenter,
                   lm.elidedText(bottomTitle, Qt::ElideRight, plot.width()));
    if (!sideTitle.isEmpty()) {
        p.save();
        // The side title is turned a quarter turn counter-clockwise, so it reads upward, centred
        // on the plot's height at the left edge of the inner area.
        p.translate(inner.left() + lm.height() / 2, plot.center().y());
        p.rotate(-90);
        p.drawText(QRectF(-plot.height() / 2, -lm.height() / 2, plot.height(), lm.height()), Qt::AlignCenter,
                   lm.elidedText(sideTitle, Qt::ElideRight, plot.height()));
        p.restore();
    }

    // The series, reduced to the plot's pixels.
    p.save();
    // The clip is the plot plus half a line on each side, so marks and thick lines at the edges
    // still show while anything beyond them is cut.
    p.setClipRect(plot.adjusted(-lm.height() / 2, -lm.height() / 2, lm.height() / 2, lm.height() / 2), Qt::IntersectClip);
    // The plot's length along the category axis, in device pixels between 1 and 8192, decides when
    // points are bucketed.
    const int pixels = std::clamp(int(devicePixels(p, bar ? plot.height() : plot.width(), !bar)), 1, 8192);
    const int seriesCount = int(data.series.size());
    // Bars, columns and areas start from this line; the clamp keeps it on the plot even if 0 lies
    // outside the scale.
    const double zeroAt = valuePos(std::clamp(0.0, vs.low, vs.high));
    for (int si = 0; si < seriesCount; ++si) {
        const ChartSeries &s = data.series[std::size_t(si)];
        const QColor colour = seriesColour(si);
        if (style.type == ChartType::Column || bar) {
            std::vector<QRectF> rects;
            // Each point gets its own bar only while every series' bars fit the pixels. For
            // example, 3 series of 100 points need 300 pixels.
            if (n * std::size_t(seriesCount) <= std::size_t(pixels)) {
                // One bar per point, side by side within its category.
                const double width = slot * 0.8 / seriesCount;
                // Bars fill 80% of a slot, shared between the series after a 10% margin. For
                // example, a slot of 50 with 2 series gives 20-wide bars at offsets 5 and 25.
                rects.reserve(s.values.size());
                for (std::size_t i = 0; i < s.values.size(); ++i) {
                    const double v = s.values[i];
                    if (!std::isfinite(v)) continue;
                    const double at = double(i) * slot + slot * 0.1 + width * si;
                    const double a = valuePos(v);
                    // Each bar runs between the zero line and its value, so negative values hang
                    // below zero.
                    rects.push_back(bar ? QRectF(std::min(a, zeroAt), plot.top() + at, std::fabs(a - zeroAt), width)
                                        : QRectF(plot.left() + at, std::min(a, zeroAt), width, std::fabs(a - zeroAt)));
                }
            } else {
                // More bars than pixels: each pixel shows the extent of its points.
                const std::vector<Bucket> buckets = bucketsOf(s.values, n, pixels);
                // Each pixel's bar runs from the lower of its low and 0 to the higher of its high
                // and 0, so it covers zero and every value gathered there.
                const double w = (bar ? plot.height() : plot.width()) / double(buckets.size());
                for (std::size_t b = 0; b < buckets.size(); ++b) {
                    if (!buckets[b].any()) continue;
                    const double a = valuePos(std::max(buckets[b].high, 0.0)), z = valuePos(std::min(buckets[b].low, 0.0));
                    rects.push_back(bar ? QRectF(std::min(a, z), plot.top() + double(b) * w, std::fabs(a - z), w)
                                        : QRectF(plot.left() + double(b) * w, std::min(a, z), w, std::fabs(a - z)));
                }
            }
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawRects(rects.data(), int(rects.size()));
            p.setBrush(Qt::NoBrush);
        } else if (scatter) {
            const int w = std::clamp(int(devicePixels(p, plot.width(), true)), 1, 4096);
            const int h = std::clamp(int(devicePixels(p, plot.height(), false)), 1, 4096);
            // Each scatter series gets one flag per device pixel, up to 4096 a side, and a point
            // is skipped when an earlier point of the same series already took its pixel.
            std::vector<bool> taken(std::size_t(w) * std::size_t(h), false);
            std::vector<QRectF> marks;
            // Marks are at least 4 units square, and larger with larger labels.
            const double mark = std::max(4.0, lm.height() / 2.5);
            for (std::size_t i = 0; i < s.values.size(); ++i) {
                const double y = s.values[i];
                // Points beyond xValues take their 1-based position as x, matching the x range
                // built above.
                const double x = i < data.xValues.size() ? data.xValues[i] : double(i + 1);
                if (!std::isfinite(x) || !std::isfinite(y)) continue;
                const double fx = (x - xs.low) / (xs.high - xs.low), fy = (y - vs.low) / (vs.high - vs.low);
                // Pixel cells come from the fractions scaled to w - 1 and h - 1. For example, fx
                // 0.5 in a width of 201 is column 100.
                const int px = std::clamp(int(fx * (w - 1)), 0, w - 1), py = std::clamp(int(fy * (h - 1)), 0, h - 1);
                const std::size_t key = std::size_t(py) * std::size_t(w) + std::size_t(px);
                if (taken[key]) continue;
                taken[key] = true;
                const QPointF c(plot.left() + fx * plot.width(), plot.bottom() - fy * plot.height());
                marks.emplace_back(c.x() - mark / 2, c.y() - mark / 2, mark, mark);
            }
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawRects(marks.data(), int(marks.size()));
            p.setBrush(Qt::NoBrush);
        } else {
            // Line and area: one path, at most four points a pixel column.
            QPainterPath path;
            // The first point of a run starts a subpath; an area's subpath starts on the zero line
            // and rises to the point, so the fill later closes along zero.
            bool open = false;
            const bool area = style.type == ChartType::Area;
            double firstX = 0, lastX = 0;
            auto add = [&](double x, double v) {
                const QPointF pt(x, valuePos(v));
                if (!open) { path.moveTo(area ? QPointF(x, zeroAt) : pt); if (area) path.lineTo(pt); firstX = x; open = true; }
                else path.lineTo(pt);
                lastX = x;
            };
            // Every point is drawn while there are at most two per pixel column; beyond that, each
            // column contributes its bucket's low and high.
            if (n <= std::size_t(pixels) * 2) {
                for (std::size_t i = 0; i < s.values.size(); ++i) {
                    // A missing value breaks a line, so the next point starts a new subpath; areas
                    // carry straight on across gaps.
                    if (!std::isfinite(s.values[i])) { if (!area) open = false; continue; }
                    add(plot.left() + (double(i) + 0.5) * slot, s.values[i]);
                }
            } else {
                const std::vector<Bucket> buckets = bucketsOf(s.values, n, pixels);
                const double w = plot.width() / double(buckets.size());
                for (std::size_t b = 0; b < buckets.size(); ++b) {
                    if (!buckets[b].any()) { if (!area) open = false; continue; }
                    const double x = plot.left() + (double(b) + 0.5) * w;
                    // An area takes only each column's high as its top edge; a line adds low and
                    // then high, so a column's spread shows as a vertical stroke and spikes are
                    // kept.
                    add(x, area ? buckets[b].high : buckets[b].low);
                    if (!area && buckets[b].high != buckets[b].low) add(x, buckets[b].high);
                }
            }
            Q_UNUSED(firstX);
            // The area drops from its last point to zero and closes back to its start on zero,
            // then fills at alpha 200 so earlier series show through.
            if (area && open) {
                path.lineTo(lastX, zeroAt);
                path.closeSubpath();
                QColor fill = colour;
                fill.setAlpha(200);
                p.fillPath(path, fill);
            }
            // The line width is a sixth of a label line but at least 1.5, and it is not cosmetic,
            // so it scales with the painter's transform.
            QPen pen(colour, std::max(1.5, lm.height() / 6));
            pen.setCosmetic(false);
            p.setPen(pen);
            // Areas are filled only and get no outline.
            if (!area) p.drawPath(path);
        }
    }
    p.restore();
    // Axes over the series.
    p.setPen(axisPen);
    // The axes are drawn after the plot clip is lifted and over the series, so bars never hide
    // them.
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    // The legend comes last and lies outside the plot's clip.
    if (style.legend) drawLegend(p, legendArea, legend, fonts.label);
    p.restore();
}

} // namespace orvane::charts
