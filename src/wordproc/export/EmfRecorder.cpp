/*
 * Turns painter calls into enhanced-metafile records. The paint engine appends each shape, text
 * run and picture to one body buffer as little-endian records. As it goes, it counts the records,
 * hands out object handles and widens a bounding box. EmfRecorder is the paint device that owns
 * this engine and gives the painter a 96-per-inch size. Painting runs begin, then the draw calls,
 * then finish, which builds the header from the gathered counts and writes it before the body and
 * an end record. Each pen, brush or font is created, selected, used and deleted around the record
 * that needs it.
 */
#include "EmfRecorder.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QTextItem>
#include <QtEndian>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Stock objects that are selected in place of a created pen or brush, so the created object is no
// longer selected when it is deleted.
constexpr quint32 kNullBrush = 0x80000005, kNullPen = 0x80000008;

// One record under construction: type, a size filled in at the end, and
// little-endian fields; records are padded to four bytes.
class Record {
public:
    // Writes the type and a zero size as the first eight bytes; done() later overwrites the zero
    // at byte offset 4.
    explicit Record(quint32 type) { u32(type); u32(0); }
    // Fields are little-endian whatever the host order is, and each helper returns the record so
    // calls can be chained.
    Record &u32(quint32 v) { char b[4]; qToLittleEndian(v, b); bytes_.append(b, 4); return *this; }
    Record &i32(qint32 v) { return u32(quint32(v)); }
    Record &u16(quint16 v) { char b[2]; qToLittleEndian(v, b); bytes_.append(b, 2); return *this; }
    Record &i16(qint16 v) { return u16(quint16(v)); }
    // Stores the float's raw 32-bit pattern, copied bytewise, not a converted integer.
    Record &f32(float v) { quint32 u; std::memcpy(&u, &v, 4); return u32(u); }
    Record &u8(quint8 v) { bytes_.append(char(v)); return *this; }
    Record &raw(const QByteArray &b) { bytes_.append(b); return *this; }
    // QRect's right() and bottom() are inclusive, so QRect(0, 0, 10, 5) is written as 0, 0, 9, 4.
    Record &rect(const QRect &r) { return i32(r.left()).i32(r.top()).i32(r.right()).i32(r.bottom()); }
    qsizetype size() const { return bytes_.size(); }
    QByteArray done()
    {
        // The size covers the eight-byte type and size prefix plus padding; for example, a 3-byte
        // payload gives 11 bytes, padded to 12.
        while (bytes_.size() % 4)
            bytes_.append('\0');
        qToLittleEndian(quint32(bytes_.size()), bytes_.data() + 4);
        return bytes_;
    }

private:
    QByteArray bytes_;
};

// Red goes in the low byte and blue in the third: QColor(0, 128, 192) gives 0xC08000.
quint32 colorRef(const QColor &c) { return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16; }

// The 16-bit point records cannot hold larger coordinates, so values are rounded and then clamped:
// 40000.2 becomes 32767.
qint16 clamp16(double v) { return qint16(std::clamp(std::lround(v), -32768L, 32767L)); }

} // namespace

// body holds every record except the header and end record, and records counts what add()
// appended. handles is the next index to hand out; finish writes its final value as the header's
// handle count.
class EmfPaintEngine : public QPaintEngine {
public:
    EmfPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    QByteArray body;
    quint32 records = 0;
    quint32 handles = 1; // index 0 is the metafile itself
    QRect bounds;

    // These two records come before any drawing, so every text position written later is read as a
    // baseline point.
    bool begin(QPaintDevice *) override
    {
        add(Record(EmfRecorder::SetBkMode).u32(1)); // transparent
        add(Record(EmfRecorder::SetTextAlign).u32(24)); // TA_BASELINE | TA_LEFT
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Only caches the state; pens, brushes and fonts are created per draw call from these values.
    void updateState(const QPaintEngineState &state) override
    {
        const auto flags = state.state();
        if (flags & DirtyPen) pen_ = state.pen();
        if (flags & DirtyBrush) brush_ = state.brush();
        if (flags & DirtyFont) font_ = state.font();
        if (flags & DirtyTransform) transform_ = state.transform();
        if (flags & DirtyBrushOrigin) {}
    }

    // Points are mapped through the transform because the records hold device coordinates.
    // Polyline mode is stroked only; every other mode is a closed polygon that is both filled and
    // stroked.
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        QPolygonF poly;
        for (int i = 0; i < count; ++i)
            poly << transform_.map(points[i]);
        if (mode == PolylineMode) {
            shape(EmfRecorder::PolyLine16, poly, false, true);
        } else {
            shape(EmfRecorder::Polygon16, poly, true, true);
        }
    }
    void drawPath(const QPainterPath &path) override
    {
        // The fill and the outline are two separate passes, so a path with both a brush and a pen
        // yields polygon records followed by polyline records.
        if (brush_.style() != Qt::NoBrush)
            for (const QPolygonF &p : path.toFillPolygons(transform_))
                shape(EmfRecorder::Polygon16, p, true, false);
        if (pen_.style() != Qt::NoPen)
            for (const QPolygonF &p : path.toSubpathPolygons(transform_))
                shape(EmfRecorder::PolyLine16, p, false, true);
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QPolygonF poly = transform_.map(QPolygonF(rects[i]));
            shape(EmfRecorder::Polygon16, poly, true, true);
        }
    }
    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            QPolygonF poly;
            poly << transform_.map(lines[i].p1()) << transform_.map(lines[i].p2());
            shape(EmfRecorder::PolyLine16, poly, false, true);
        }
    }
    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override
    {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }
    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags) override
    {
        // The source rectangle is cut out and converted to 32-bit pixels; an empty result writes
        // nothing.
        const QImage part = image.copy(sr.toAlignedRect()).convertToFormat(QImage::Format_RGB32);
        if (part.isNull())
            return;
        const QRect dest = transform_.mapRect(r).toAlignedRect();
        const int w = part.width(), h = part.height();
        QByteArray info;
        Record header(0); // built only for its little-endian helpers
        // A 40-byte bitmap info header with a positive height, one plane, 32 bits and the pixel
        // byte count; mid(8) strips the type and size prefix that Record adds.
        header.u32(40).i32(w).i32(h).u16(1).u16(32).u32(0).u32(quint32(w * h * 4)).i32(3780).i32(3780).u32(0).u32(0);
        info = header.done().mid(8);
        QByteArray bits;
        bits.reserve(qsizetype(w) * h * 4);
        // Rows are written from the last to the first, because a positive height stores the
        // picture bottom-up.
        for (int y = h - 1; y >= 0; --y) {
            const auto *row = reinterpret_cast<const quint32 *>(part.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                char b[4];
                qToLittleEndian(row[x], b);
                bits.append(b, 4);
            }
        }
        // 80 is the number of bytes the record writes before the info header, so the info starts
        // at 80 and the pixels follow directly after it.
        const quint32 fixed = 80;
        Record rec(EmfRecorder::StretchDiBits);
        rec.rect(dest).i32(dest.x()).i32(dest.y()).i32(0).i32(0).i32(w).i32(h)
            .u32(fixed).u32(quint32(info.size())).u32(fixed + quint32(info.size())).u32(quint32(bits.size()))
            .u32(0).u32(0x00CC0020).i32(dest.width()).i32(dest.height());
        rec.raw(info).raw(bits);
        add(std::move(rec));
        bounds |= dest;
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QString text = item.text();
        if (text.isEmpty())
            return;
        const QFont font = item.font();
        const QPointF at = transform_.map(p);
        // Square root of the transform's area factor, used as a uniform scale: a 2x scaling has a
        // determinant of 4 and gives 2.
        const double scale = std::sqrt(std::abs(transform_.determinant()));
        // Point sizes are converted at 96 per inch, so 12 points becomes 16 pixels.
        const double pixelSize = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
        const quint32 fontHandle = handles++;
        Record f(EmfRecorder::ExtCreateFontIndirectW);
        f.u32(fontHandle).i32(-qint32(std::lround(pixelSize * scale))).i32(0).i32(0).i32(0)
            .i32(font.bold() ? 700 : 400).u8(font.italic()).u8(font.underline()).u8(font.strikeOut())
            .u8(1).u8(0).u8(0).u8(0).u8(0); // DEFAULT_CHARSET, default precisions and quality
        // At most 31 characters, so the 32-unit face field always ends in a zero.
        QString face = font.family().left(31);
        for (int i = 0; i < 32; ++i)
            f.u16(i < face.size() ? face.at(i).unicode() : 0);
        add(std::move(f));
        add(Record(EmfRecorder::SelectObject).u32(fontHandle));
        add(Record(EmfRecorder::SetTextColor).u32(colorRef(pen_.color())));

        // Each character's advance, so a reader places the run as it was laid out.
        QFont measured = font;
        // The metrics are taken at the unscaled pixel size and multiplied by scale afterwards.
        measured.setPixelSize(std::max(1, int(std::lround(pixelSize))));
        const QFontMetricsF metrics(measured);
        QVector<quint32> dx;
        double sum = 0;
        int placed = 0;
        // Rounding the running sum, rather than each advance, keeps the positions from drifting.
        // With 6.4 per character the sums round to 6, 13 and 19, giving steps of 6, 7 and 6.
        for (qsizetype i = 0; i < text.size(); ++i) {
            sum += metrics.horizontalAdvance(text.at(i)) * scale;
            const int next = int(std::lround(sum));
            dx << quint32(std::max(0, next - placed));
            placed = next;
        }
        // The baseline point sits ascent below the box top, which matches the baseline text
        // alignment set in begin.
        const QRect box = QRectF(at.x(), at.y() - metrics.ascent() * scale, item.width() * scale,
                                 (metrics.ascent() + metrics.descent()) * scale).toAlignedRect();
        const quint32 chars = quint32(text.size());
        // 76 is the number of bytes the record writes before the string, so the string starts
        // there and the advances follow after stringBytes.
        const quint32 offString = 76;
        // UTF-16 length rounded up to four bytes: 3 characters take 6 bytes, which become 8.
        const quint32 stringBytes = (chars * 2 + 3) / 4 * 4;
        Record t(EmfRecorder::ExtTextOutW);
        t.rect(box).u32(1).f32(0).f32(0)
            .i32(std::lround(at.x())).i32(std::lround(at.y())).u32(chars).u32(offString).u32(0)
            .rect(QRect()).u32(offString + stringBytes);
        for (QChar c : text)
            t.u16(c.unicode());
        // Pads an odd-length string so the advances start where the offset written above says they
        // do.
        if (chars % 2)
            t.u16(0);
        for (quint32 d : dx)
            t.u32(d);
        add(std::move(t));
        add(Record(EmfRecorder::SelectObject).u32(0x8000000D)); // SYSTEM_FONT, so the font can go
        add(Record(EmfRecorder::DeleteObject).u32(fontHandle));
        bounds |= box;
    }

private:
    // Finalises the size and padding, then counts the record for the header.
    void add(Record rec)
    {
        body.append(rec.done());
        ++records;
    }

    // A polygon or line with the current brush and pen made for it and
    // dropped afterwards, so the handle table stays small.
    void shape(quint32 type, const QPolygonF &poly, bool fill, bool stroke)
    {
        // Fewer than two points cannot form a line or an area, so nothing is written.
        if (poly.size() < 2)
            return;
        const bool useBrush = fill && brush_.style() != Qt::NoBrush;
        const bool usePen = stroke && pen_.style() != Qt::NoPen;
        if (!useBrush && !usePen)
            return;
        quint32 brushHandle = 0, penHandle = 0;
        // Only polygons are filled; polylines leave whatever brush is selected untouched.
        if (type == EmfRecorder::Polygon16) {
            if (useBrush) {
                brushHandle = handles++;
                add(Record(EmfRecorder::CreateBrushIndirect).u32(brushHandle).u32(0).u32(colorRef(brush_.color())).u32(0));
                add(Record(EmfRecorder::SelectObject).u32(brushHandle));
            } else {
                add(Record(EmfRecorder::SelectObject).u32(kNullBrush));
            }
        }
        if (usePen) {
            penHandle = handles++;
            // The pen width is scaled like text but never drops below 1.
            const double width = pen_.widthF() * std::sqrt(std::abs(transform_.determinant()));
            add(Record(EmfRecorder::CreatePen).u32(penHandle).u32(0).i32(std::max(1, int(std::lround(width)))).i32(0)
                    .u32(colorRef(pen_.color())));
            add(Record(EmfRecorder::SelectObject).u32(penHandle));
        } else {
            add(Record(EmfRecorder::SelectObject).u32(kNullPen));
        }
        const QRect box = poly.boundingRect().toAlignedRect();
        Record rec(type);
        rec.rect(box).u32(quint32(poly.size()));
        for (const QPointF &pt : poly)
            rec.i16(clamp16(pt.x())).i16(clamp16(pt.y()));
        add(std::move(rec));
        // The stock object is selected back first, so the object being deleted is no longer in
        // use.
        if (penHandle) {
            add(Record(EmfRecorder::SelectObject).u32(kNullPen));
            add(Record(EmfRecorder::DeleteObject).u32(penHandle));
        }
        if (brushHandle) {
            add(Record(EmfRecorder::SelectObject).u32(kNullBrush));
            add(Record(EmfRecorder::DeleteObject).u32(brushHandle));
        }
        bounds |= box;
    }

    QPen pen_;
    QBrush brush_;
    QFont font_;
    QTransform transform_;
};

EmfRecorder::EmfRecorder(const QSize &size, const QString &application, const QString &description)
    : size_(size), application_(application), description_(description), engine_(std::make_unique<EmfPaintEngine>())
{
}

EmfRecorder::~EmfRecorder() = default;

QPaintEngine *EmfRecorder::paintEngine() const { return engine_.get(); }

int EmfRecorder::metric(PaintDeviceMetric m) const
{
    switch (m) {
    case PdmWidth: return size_.width();
    case PdmHeight: return size_.height();
    // Millimetres at 96 pixels per inch: 960 pixels gives 254 mm.
    case PdmWidthMM: return size_.width() * 254 / 960;
    case PdmHeightMM: return size_.height() * 254 / 960;
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return 96;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return 0;
    }
}

QByteArray EmfRecorder::finish()
{
    EmfPaintEngine &e = *engine_;
    Record eof(Eof);
    eof.u32(0).u32(16).u32(20);
    const QByteArray eofBytes = eof.done();

    // The description: the application, NUL, the second text, NUL, NUL.
    QByteArray description;
    // Written as UTF-16; the count written in the header includes all three NULs.
    const QString text = application_ + QChar(0) + description_ + QChar(0) + QChar(0);
    for (QChar c : text) {
        char b[2];
        qToLittleEndian(c.unicode(), b);
        description.append(b, 2);
    }
    const quint32 headerFixed = 108;
    // The description is padded so the header, and therefore the body after it, starts on a
    // four-byte boundary.
    while ((headerFixed + description.size()) % 4)
        description.append('\0');
    const quint32 headerSize = headerFixed + quint32(description.size());
    const quint32 total = headerSize + quint32(e.body.size()) + quint32(eofBytes.size());
    const int w = size_.width(), h = size_.height();
    // Frame in hundredths of a millimetre at 96 per inch; the reference
    // device is given as 96 per inch too (1024 x 768 pixels, 270.93 x 203.2 mm).
    const QRect frame(0, 0, w * 2540 / 96, h * 2540 / 96);
    Record header(Header);
    // The record count adds 2 for the header and the end record. The handle count is capped to fit
    // its 16-bit field.
    header.rect(QRect(0, 0, w, h)).rect(frame)
        .u32(0x464D4520).u32(0x10000).u32(total).u32(e.records + 2).u16(quint16(std::min<quint32>(e.handles, 0xFFFF))).u16(0)
        .u32(quint32(text.size())).u32(headerFixed).u32(0)
        .i32(1024).i32(768).i32(271).i32(203)
        .u32(0).u32(0).u32(0)                 // no pixel format, not OpenGL
        .u32(270933).u32(203200);             // the reference device in micrometres
    header.raw(description);
    QByteArray out = header.done();
    out.append(e.body);
    out.append(eofBytes);
    // The body is emptied once it has been copied into the result.
    e.body.clear();
    return out;
}
