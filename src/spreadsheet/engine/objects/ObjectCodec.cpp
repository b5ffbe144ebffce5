/*
 * Serialises sheet drawing objects to CBOR and reads them back. Each object becomes a map with
 * short string keys: polygon points pack into a byte string of little-endian doubles, colours are
 * stored as 24-bit RGB, and pictures as PNG. Decoding checks each field against fixed ranges and
 * limits, and rejects the whole batch at the first bad object. Objects are added to the target
 * list only after every one has decoded.
 */
#include "ObjectCodec.h"

#include "SheetCells.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QImageReader>
#include <QtEndian>
#include <cmath>

namespace orvane::engine {

namespace {

// kind, name, box, fill and line are always written. Other keys are left out when empty or false,
// and decodeOne reads their absence as the default.
QCborValue encodeOne(const SheetObject &o)
{
    QCborMap m;
    m.insert(QStringLiteral("kind"), int(o.kind));
    m.insert(QStringLiteral("name"), o.name);
    m.insert(QStringLiteral("box"), QCborArray{o.box.x(), o.box.y(), o.box.width(), o.box.height()});
    if (!o.points.isEmpty()) {
        // Each point takes 16 bytes, x at offset 0 and y at offset 8, little-endian on any host.
        QByteArray raw(o.points.size() * 16, Qt::Uninitialized);
        char *p = raw.data();
        for (const QPointF &pt : o.points) {
            qToLittleEndian<double>(pt.x(), p);
            qToLittleEndian<double>(pt.y(), p + 8);
            p += 16;
        }
        m.insert(QStringLiteral("points"), raw);
    }
    // Alpha is masked off here, and colourOf restores it as opaque on reading.
    m.insert(QStringLiteral("fill"), QCborArray{o.format.fillPattern, qint64(o.format.fillForeground & 0xFFFFFF),
                                                qint64(o.format.fillBackground & 0xFFFFFF)});
    m.insert(QStringLiteral("line"), QCborArray{o.format.lineStyle, qint64(o.format.lineColour & 0xFFFFFF), o.format.lineWeight});
    if (o.kind == ObjectKind::Chart) {
        QCborMap c;
        c.insert(QStringLiteral("type"), int(o.chart.type));
        c.insert(QStringLiteral("title"), o.chart.title);
        c.insert(QStringLiteral("xTitle"), o.chart.categoryTitle);
        c.insert(QStringLiteral("yTitle"), o.chart.valueTitle);
        c.insert(QStringLiteral("legend"), o.chart.legend);
        c.insert(QStringLiteral("format"), o.chart.numberFormat);
        const RangeRef &r = o.source.range;
        c.insert(QStringLiteral("range"), QCborArray{r.sheet, r.r1, r.c1, r.r2, r.c2});
        c.insert(QStringLiteral("columns"), o.source.seriesInColumns);
        m.insert(QStringLiteral("chart"), c);
    }
    if (o.kind == ObjectKind::Picture && !o.picture.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        o.picture.save(&buffer, "PNG");
        m.insert(QStringLiteral("picture"), png);
    }
    if (!o.text.isEmpty()) m.insert(QStringLiteral("text"), o.text);
    if (o.checked) m.insert(QStringLiteral("checked"), true);
    if (!o.items.isEmpty()) m.insert(QStringLiteral("items"), QCborArray::fromStringList(o.items));
    // A negative selection means none and is not written.
    if (o.selectedItem >= 0) m.insert(QStringLiteral("selected"), o.selectedItem);
    return m;
}

// Rejects NaN, infinity and magnitudes beyond kMaxSheetTwips, for both box values and points.
bool finite(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxSheetTwips; }

// A non-integer value reads as 0, giving opaque black.
QRgb colourOf(const QCborValue &v) { return 0xFF000000u | QRgb(v.toInteger() & 0xFFFFFF); }

// Accepts CBOR integers only, so 3.0 stored as a double fails. out is written only on success.
bool intIn(const QCborValue &v, qint64 lo, qint64 hi, int &out)
{
    if (!v.isInteger()) return false;
    const qint64 x = v.toInteger();
    if (x < lo || x > hi) return false;
    out = int(x);
    return true;
}

// Returns false at the first bad field, leaving `o` partly filled. decodeObjects then drops the
// whole batch.
bool decodeOne(const QCborMap &m, SheetObject &o, int sheetCount)
{
    int kind = 0;
    if (!intIn(m.value(QStringLiteral("kind")), 1, 10, kind) || !isObjectKind(kind)) return false;
    o.kind = ObjectKind(kind);
    const QCborValue name = m.value(QStringLiteral("name"));
    if (name.isString()) o.name = name.toString().left(255);
    const QCborArray box = m.value(QStringLiteral("box")).toArray();
    if (box.size() != 4) return false;
    const double x = box[0].toDouble(), y = box[1].toDouble(), w = box[2].toDouble(), h = box[3].toDouble();
    // The box is stored as x, y, width and height, and a negative size is refused.
    if (!finite(x) || !finite(y) || !finite(w) || !finite(h) || w < 0 || h < 0) return false;
    o.box = QRectF(x, y, w, h);
    const QCborValue pts = m.value(QStringLiteral("points"));
    if (pts.isByteArray()) {
        const QByteArray raw = pts.toByteArray();
        // The bytes must form whole points, and no more than kMaxPolygonPoints of them.
        if (raw.size() % 16 != 0 || raw.size() / 16 > kMaxPolygonPoints) return false;
        o.points.reserve(raw.size() / 16);
        for (qsizetype i = 0; i < raw.size(); i += 16) {
            const double px = qFromLittleEndian<double>(raw.constData() + i), py = qFromLittleEndian<double>(raw.constData() + i + 8);
            if (!finite(px) || !finite(py)) return false;
            o.points << QPointF(px, py);
        }
    }
    // A line needs exactly two points and a polygon at least two. Points on other kinds are kept
    // as read.
    if ((o.kind == ObjectKind::Line && o.points.size() != 2) || (o.kind == ObjectKind::Polygon && o.points.size() < 2))
        return false;
    const QCborArray fill = m.value(QStringLiteral("fill")).toArray();
    // Fill and line arrays shorter than three leave the format's defaults.
    if (fill.size() >= 3) {
        if (!intIn(fill[0], 0, 18, o.format.fillPattern)) return false;
        o.format.fillForeground = colourOf(fill[1]);
        o.format.fillBackground = colourOf(fill[2]);
    }
    const QCborArray line = m.value(QStringLiteral("line")).toArray();
    if (line.size() >= 3) {
        if (!intIn(line[0], 0, kNoLine, o.format.lineStyle) || !intIn(line[2], 0, 100, o.format.lineWeight)) return false;
        o.format.lineColour = colourOf(line[1]);
    }
    if (o.kind == ObjectKind::Chart) {
        const QCborMap c = m.value(QStringLiteral("chart")).toMap();
        int type = 0;
        if (!intIn(c.value(QStringLiteral("type")), charts::kFirstChartType, charts::kLastChartType, type)) return false;
        o.chart.type = charts::ChartType(type);
        o.chart.title = c.value(QStringLiteral("title")).toString().left(kMaxObjectText);
        o.chart.categoryTitle = c.value(QStringLiteral("xTitle")).toString().left(kMaxObjectText);
        o.chart.valueTitle = c.value(QStringLiteral("yTitle")).toString().left(kMaxObjectText);
        // legend and columns default to true when absent or not booleans.
        o.chart.legend = c.value(QStringLiteral("legend")).toBool(true);
        o.chart.numberFormat = c.value(QStringLiteral("format")).toString().left(255);
        const QCborArray r = c.value(QStringLiteral("range")).toArray();
        RangeRef &range = o.source.range;
        // The lower bounds of r2 and c2 are the just-read r1 and c1, so an inverted range fails.
        // With sheetCount 0, only sheet 0 passes.
        if (r.size() != 5 || !intIn(r[0], 0, std::max(0, sheetCount - 1), range.sheet)
            || !intIn(r[1], 0, kMaxRows - 1, range.r1) || !intIn(r[2], 0, kMaxCols - 1, range.c1)
            || !intIn(r[3], range.r1, kMaxRows - 1, range.r2) || !intIn(r[4], range.c1, kMaxCols - 1, range.c2))
            return false;
        o.source.seriesInColumns = c.value(QStringLiteral("columns")).toBool(true);
    }
    const QCborValue picture = m.value(QStringLiteral("picture"));
    if (o.kind == ObjectKind::Picture && picture.isByteArray()) {
        QByteArray png = picture.toByteArray();
        QBuffer buffer(&png);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "PNG");
        // QImageReader::size reads only the header, so an oversized picture is refused before its
        // pixels are decoded.
        const QSize size = reader.size();
        if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide
            || qint64(size.width()) * size.height() > kMaxPicturePixels)
            return false;
        if (!reader.read(&o.picture)) return false;
    }
    const QCborValue text = m.value(QStringLiteral("text"));
    if (text.isString()) o.text = text.toString().left(kMaxObjectText);
    o.checked = m.value(QStringLiteral("checked")).toBool(false);
    const QCborArray items = m.value(QStringLiteral("items")).toArray();
    // Too many items refuse the object. Non-string items become empty strings.
    if (items.size() > kMaxListItems) return false;
    for (const QCborValue &item : items) o.items << item.toString().left(kMaxObjectText);
    const QCborValue selected = m.value(QStringLiteral("selected"));
    // An integer selection must lie in -1 .. items - 1. A non-integer selection is ignored and
    // keeps the default.
    if (selected.isInteger() && !intIn(selected, -1, o.items.size() - 1, o.selectedItem)) return false;
    return true;
}

} // namespace

QByteArray encodeObjects(const std::vector<const SheetObject *> &objects)
{
    QCborArray list;
    for (const SheetObject *o : objects) list.append(encodeOne(*o));
    return QCborValue(list).toCbor();
}

QByteArray encodeObjects(const SheetObjects &objects)
{
    std::vector<const SheetObject *> all;
    for (const SheetObject &o : objects.all()) all.push_back(&o);
    return encodeObjects(all);
}

// Objects already in `into` count toward kMaxObjectsPerSheet. Everything decodes into `read`
// first, so a failure leaves `into` untouched.
bool decodeObjects(const QByteArray &cbor, SheetObjects &into, int sheetCount)
{
    QCborParserError error;
    const QCborValue root = QCborValue::fromCbor(cbor, &error);
    if (error.error != QCborError::NoError || !root.isArray()) return false;
    const QCborArray list = root.toArray();
    if (list.size() + into.size() > kMaxObjectsPerSheet) return false;
    std::vector<SheetObject> read;
    read.reserve(std::size_t(list.size()));
    for (const QCborValue &v : list) {
        if (!v.isMap()) return false;
        SheetObject o;
        if (!decodeOne(v.toMap(), o, sheetCount)) return false;
        read.push_back(std::move(o));
    }
    for (SheetObject &o : read) into.add(std::move(o));
    return true;
}

} // namespace orvane::engine
