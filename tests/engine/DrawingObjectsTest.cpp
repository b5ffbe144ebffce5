// Drawing objects and charts in the engine: geometry and stacking rules,
// every kind kept by the native file, hostile object records, charts that
// follow their cells, the chart renderer's pictures and its reduction of
// long series to what the pixels show.
#include "ChartRenderer.h"
#include "DrawingObjects.h"
#include "GridBook.h"
#include "ObjectCodec.h"
#include "VtsFile.h"
#include "Workbook.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTest>
#include <cmath>

using namespace orvane::engine;
using orvane::charts::ChartType;

// Registering Handle and ChartType as metatypes lets QTest data columns and QFETCH carry them;
// without these lines addColumn<Handle> and addColumn<ChartType> do not compile.
Q_DECLARE_METATYPE(Handle)
Q_DECLARE_METATYPE(ChartType)

namespace {

// Counts what reaches the device: path elements, polygon corners, rectangles.
class ShapeCounter : public QPaintDevice {
public:
    // The counters are mutable because the nested engine reaches them through a const reference.
    // pathElements counts path elements, polygonPoints counts polygon corners (two per line),
    // rects counts rectangles, and calls counts draw calls. The tests add up the first three.
    mutable long long pathElements = 0, polygonPoints = 0, rects = 0, calls = 0;
    // This returns the single engine the device owns. engine_ is mutable so this const override
    // can hand out a non-const pointer.
    QPaintEngine *paintEngine() const override { return &engine_; }

protected:
    // The device reports an 800 by 600 surface at 96 dpi with a pixel ratio of 1, so QPainter sets
    // itself up as it would for an ordinary screen-sized target. Metrics it does not know fall
    // through to 0.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 800;
        case PdmHeight: return 600;
        case PdmWidthMM: return 211;
        case PdmHeightMM: return 158;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    // The engine claims AllFeatures, so QPainter hands shapes to these overrides whole instead of
    // breaking them into other primitives. Pixmaps and text items are accepted and ignored, so
    // they never add to the counts.
    class Engine : public QPaintEngine {
    public:
        explicit Engine(const ShapeCounter &owner) : QPaintEngine(AllFeatures), o(owner) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPolygon(const QPointF *, int n, PolygonDrawMode) override { o.polygonPoints += n; ++o.calls; }
        void drawPolygon(const QPoint *, int n, PolygonDrawMode) override { o.polygonPoints += n; ++o.calls; }
        // Each line counts as two corners, so n segments weigh the same as a 2n-corner polygon in
        // the test totals.
        void drawLines(const QLineF *, int n) override { o.polygonPoints += 2 * n; ++o.calls; }
        void drawRects(const QRectF *, int n) override { o.rects += n; ++o.calls; }
        void drawPath(const QPainterPath &path) override { o.pathElements += path.elementCount(); ++o.calls; }
        void drawTextItem(const QPointF &, const QTextItem &) override {}
        Type type() const override { return User; }
    private:
        const ShapeCounter &o;
    };
    // The engine is built with a reference to this device, so everything drawn through it adds to
    // this object's counters.
    mutable Engine engine_{*this};
};

// This builds an object of the given kind inside box. Only a Line gets points: the diagonal from
// top-left to bottom-right. For box (0,0,1000,1000), the line therefore runs through (500,500),
// which the hit test relies on.
SheetObject shape(ObjectKind kind, QRectF box)
{
    SheetObject o;
    o.kind = kind;
    o.box = box;
    if (kind == ObjectKind::Line) o.points = QPolygonF({box.topLeft(), box.bottomRight()});
    return o;
}

// Every chart is drawn on the same 240 by 160 white RGB32 image, so pictures match their fixtures
// pixel for pixel in size.
QImage renderToImage(const orvane::charts::ChartStyle &style, const orvane::charts::ChartData &data)
{
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    orvane::charts::renderChart(p, QRectF(0, 0, 240, 160), style, data);
    return image;
}

// Share of pixels whose colour differs by more than `tolerance` in a channel.
double differingShare(const QImage &a, const QImage &b, int tolerance)
{
    // Images of different sizes count as wholly different (share 1), so a fixture of the wrong
    // size always fails the 0.03 check.
    if (a.size() != b.size()) return 1;
    long long differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // A pixel counts as differing when any single channel moves by more than tolerance.
            // With tolerance 40, a red of 200 against 245 differs even when green and blue match.
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance
                || std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++differ;
        }
    // The result is a fraction of all pixels. On 240 by 160 (38,400 pixels), a share under 0.03
    // allows at most 1,151 differing pixels.
    return double(differ) / (a.width() * a.height());
}

// The fixture PNGs are drawn from these two series over three categories, so changing any value
// here makes every chart fixture stale.
orvane::charts::ChartData threeMonths()
{
    orvane::charts::ChartData d;
    d.categories = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar")};
    d.series.push_back({QStringLiteral("North"), {3, 7, 5}});
    d.series.push_back({QStringLiteral("South"), {4, 2, 6}});
    return d;
}

} // namespace

class DrawingObjectsTest : public QObject {
    Q_OBJECT
private slots:
    void resizingKeepsTheOppositeSides_data();
    void resizingKeepsTheOppositeSides();
    void hitTestingFindsTheTopmostShapeUnderThePoint();
    void stackingAndNaming();
    void everyKindSurvivesTheNativeFile();
    void hostileObjectRecordsAreRefused_data();
    void hostileObjectRecordsAreRefused();
    void chartsFollowTheirCells();
    void chartsOfNothingAreRefused();
    void objectsPaintThroughTheCellBlockPainter();
    void chartPicturesMatchTheirFixtures_data();
    void chartPicturesMatchTheirFixtures();
    void longSeriesAreReducedToThePixels_data();
    void longSeriesAreReducedToThePixels();
    void hugePolygonsDrawWhatShows();
};

// Each row drags one handle of the box (100,100,400,200) by dx, dy with a minimum size of 30. The
// "right edge only" row's dy of 999 shows that a side handle ignores the other axis.
void DrawingObjectsTest::resizingKeepsTheOppositeSides_data()
{
    QTest::addColumn<Handle>("handle");
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::addColumn<QRectF>("expected");
    const QRectF box(100, 100, 400, 200);
    QTest::newRow("bottom-right grows") << Handle::BottomRight << 50.0 << 20.0 << QRectF(100, 100, 450, 220);
    QTest::newRow("top-left shrinks") << Handle::TopLeft << 40.0 << 10.0 << QRectF(140, 110, 360, 190);
    QTest::newRow("right edge only") << Handle::Right << 100.0 << 999.0 << QRectF(100, 100, 500, 200);
    QTest::newRow("bottom edge only") << Handle::Bottom << 999.0 << -50.0 << QRectF(100, 100, 400, 150);
    // Dragging the left edge 1000 to the right would pass the right edge at 500. The left edge
    // stops where the width is the minimum 30, so left = 500 - 30 = 470.
    QTest::newRow("left past the right stops short") << Handle::Left << 1000.0 << 0.0 << QRectF(470, 100, 30, 200);
    // The top edge is dragged down 500, which would pass the bottom edge at 300. It stops at 300 -
    // 30 = 270, leaving a height of 30.
    QTest::newRow("top past the bottom stops short") << Handle::Top << 0.0 << 500.0 << QRectF(100, 270, 400, 30);
    Q_UNUSED(box);
}

void DrawingObjectsTest::resizingKeepsTheOppositeSides()
{
    QFETCH(Handle, handle);
    QFETCH(double, dx);
    QFETCH(double, dy);
    QFETCH(QRectF, expected);
    // The box passed here must equal the one the rows were worked from, and the last argument is
    // the minimum size that the stop-short rows expect.
    QCOMPARE(resizedBox(QRectF(100, 100, 400, 200), handle, dx, dy, 30), expected);
    // A polygon's corners scale with its bounds.
    SheetObject poly;
    poly.kind = ObjectKind::Polygon;
    poly.points = QPolygonF({QPointF(100, 100), QPointF(500, 300), QPointF(100, 300)});
    // The box must hold the points' true bounds before setBox, because the corners are scaled from
    // the old box to the new one.
    poly.box = poly.points.boundingRect();
    // Each corner maps from the old box to the new one. Against the "bottom-right grows" row
    // (100,100,450,220), the corner (500,300) moves to (550,320).
    poly.setBox(expected);
    QCOMPARE(poly.points.boundingRect(), expected);
}

void DrawingObjectsTest::hitTestingFindsTheTopmostShapeUnderThePoint()
{
    SheetObjects list;
    // All three shapes cover the same square and are added bottom to top, so a later one wins
    // wherever it is hit.
    QVERIFY(list.add(shape(ObjectKind::Rectangle, QRectF(0, 0, 1000, 1000))));
    QVERIFY(list.add(shape(ObjectKind::Oval, QRectF(0, 0, 1000, 1000))));
    QVERIFY(list.add(shape(ObjectKind::Line, QRectF(0, 0, 1000, 1000))));
    const int rect = list.at(0).id, oval = list.at(1).id, line = list.at(2).id;
    QCOMPARE(list.hitTest(QPointF(500, 500), 10), line);  // on the line, which is on top
    // The point (300,600) is about 212 from the diagonal, well beyond the tolerance of 10. It is
    // about 224 from the oval's centre (500,500), inside its radius of 500.
    QCOMPARE(list.hitTest(QPointF(300, 600), 10), oval);  // inside the oval, off the line
    // The point (30,950) is about 651 from the oval's centre, so it is outside the oval, and about
    // 650 from the line. Only the rectangle contains it.
    QCOMPARE(list.hitTest(QPointF(30, 950), 10), rect);   // a corner outside the oval
    // A point outside every shape gives 0, so 0 is never a valid object id.
    QCOMPARE(list.hitTest(QPointF(1500, 500), 10), 0);
    QVERIFY(list.sendToBack(line));
    QCOMPARE(list.hitTest(QPointF(500, 500), 10), oval);
}

void DrawingObjectsTest::stackingAndNaming()
{
    SheetObjects list;
    for (ObjectKind k : {ObjectKind::Rectangle, ObjectKind::Rectangle, ObjectKind::Oval})
        QVERIFY(list.add(shape(k, QRectF(0, 0, 10, 10))));
    // Default names join the kind to a counter shared by all kinds, which is why the oval is
    // numbered 3 rather than 1.
    QCOMPARE(list.at(0).name, QStringLiteral("Rectangle 1"));
    QCOMPARE(list.at(1).name, QStringLiteral("Rectangle 2"));
    QCOMPARE(list.at(2).name, QStringLiteral("Oval 3"));
    const int a = list.at(0).id, b = list.at(1).id, c = list.at(2).id;
    QVERIFY(list.bringToFront(a));
    // The list is in stacking order, bottom first. bringToFront moves a to the end, and sendToBack
    // then moves c to the start.
    QCOMPARE((std::vector<int>{list.at(0).id, list.at(1).id, list.at(2).id}), (std::vector<int>{b, c, a}));
    QVERIFY(list.sendToBack(c));
    QCOMPARE((std::vector<int>{list.at(0).id, list.at(1).id, list.at(2).id}), (std::vector<int>{c, b, a}));
    // An id the list does not hold is refused with false.
    QVERIFY(!list.bringToFront(987654));
    // Names clash regardless of case, but an object may keep its own name. A name of only blanks
    // is refused.
    QVERIFY(!list.nameAllowed(a, QStringLiteral("oval 3")));   // another object's, case ignored
    QVERIFY(list.nameAllowed(c, QStringLiteral("Oval 3")));    // its own
    QVERIFY(!list.nameAllowed(a, QStringLiteral("  ")));
}

void DrawingObjectsTest::everyKindSurvivesTheNativeFile()
{
    Workbook book;
    // A cell value is written alongside the objects so the round trip shows cells survive too.
    book.setNumber(0, 0, 0, 5);
    SheetObjects &list = book.sheet(0).objects;
    SheetObject line = shape(ObjectKind::Line, QRectF(10, 20, 300, 400));
    line.format.lineStyle = 2;
    line.format.lineColour = qRgb(255, 0, 0);
    line.format.lineWeight = 3;
    list.add(line);
    SheetObject rect = shape(ObjectKind::Rectangle, QRectF(5, 5, 50, 60));
    rect.format.fillPattern = 7;
    rect.format.fillForeground = qRgb(0, 255, 0);
    rect.format.fillBackground = qRgb(0, 0, 255);
    rect.name = QStringLiteral("Box");
    list.add(rect);
    list.add(shape(ObjectKind::Oval, QRectF(1, 2, 3, 4)));
    SheetObject arc = shape(ObjectKind::Arc, QRectF(7, 8, 90, 100));
    arc.format.lineStyle = kNoLine;
    list.add(arc);
    SheetObject poly = shape(ObjectKind::Polygon, {});
    poly.points = QPolygonF({QPointF(0, 0), QPointF(100, 50.5), QPointF(20, 80), QPointF(0, 0)});
    poly.box = poly.points.boundingRect();
    list.add(poly);
    SheetObject chart = shape(ObjectKind::Chart, QRectF(1000, 1000, 4000, 3000));
    chart.chart.type = ChartType::Scatter;
    chart.chart.title = QStringLiteral("Sales");
    chart.chart.categoryTitle = QStringLiteral("Month");
    chart.chart.valueTitle = QStringLiteral("Units");
    chart.chart.legend = false;
    chart.chart.numberFormat = QStringLiteral("0.00");
    // The RangeRef fields are sheet, r1, c1, r2, c2, as the r1, r2, c1 and c2 checks below read
    // them. This range is rows 0 to 9 and columns 0 to 2 of sheet 0.
    chart.source.range = RangeRef{0, 0, 0, 9, 2};
    chart.source.seriesInColumns = false;
    list.add(chart);
    SheetObject pic = shape(ObjectKind::Picture, QRectF(0, 0, 150, 150));
    // A 3 by 2 picture with one distinct pixel lets the round trip be checked pixel by pixel.
    pic.picture = QImage(3, 2, QImage::Format_ARGB32);
    pic.picture.fill(qRgba(10, 20, 30, 255));
    pic.picture.setPixel(1, 1, qRgba(200, 100, 50, 255));
    list.add(pic);
    SheetObject check = shape(ObjectKind::CheckButton, QRectF(0, 0, 900, 255));
    check.text = QStringLiteral("Paid");
    check.checked = true;
    list.add(check);
    SheetObject box = shape(ObjectKind::ListBox, QRectF(0, 0, 900, 900));
    box.items = {QStringLiteral("One"), QStringLiteral("Two")};
    box.selectedItem = 1;
    list.add(box);

    Workbook back;
    // The whole workbook is written to a byte array and read into a fresh one. readVts reports
    // failure through ok().
    QVERIFY(readVts(writeVts(book, 0), back).ok());
    const SheetObjects &read = back.sheet(0).objects;
    QCOMPARE(read.size(), list.size());
    for (int i = 0; i < list.size(); ++i) {
        const SheetObject &a = list.at(i), &b = read.at(i);
        QCOMPARE(b.kind, a.kind);
        QCOMPARE(b.name, a.name);
        QCOMPARE(b.box, a.box);
        QCOMPARE(b.points, a.points);
        QCOMPARE(b.format.fillPattern, a.format.fillPattern);
        QCOMPARE(b.format.fillForeground, a.format.fillForeground);
        QCOMPARE(b.format.fillBackground, a.format.fillBackground);
        QCOMPARE(b.format.lineStyle, a.format.lineStyle);
        QCOMPARE(b.format.lineColour, a.format.lineColour);
        QCOMPARE(b.format.lineWeight, a.format.lineWeight);
        QCOMPARE(b.chart.type, a.chart.type);
        QCOMPARE(b.chart.title, a.chart.title);
        QCOMPARE(b.chart.categoryTitle, a.chart.categoryTitle);
        QCOMPARE(b.chart.valueTitle, a.chart.valueTitle);
        QCOMPARE(b.chart.legend, a.chart.legend);
        QCOMPARE(b.chart.numberFormat, a.chart.numberFormat);
        if (a.kind == ObjectKind::Chart) {
            QCOMPARE(b.source.range.r2, a.source.range.r2);
            QCOMPARE(b.source.range.c2, a.source.range.c2);
            QCOMPARE(b.source.seriesInColumns, a.source.seriesInColumns);
        }
        // Both images are converted to ARGB32 before comparing, so a picture read back in another
        // pixel format still compares equal when its pixels match.
        QCOMPARE(b.picture.convertToFormat(QImage::Format_ARGB32), a.picture.convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(b.text, a.text);
        QCOMPARE(b.checked, a.checked);
        QCOMPARE(b.items, a.items);
        QCOMPARE(b.selectedItem, a.selectedItem);
    }
    QCOMPARE(back.cellValue(0, 0, 0).number, 5.0);
}

void DrawingObjectsTest::hostileObjectRecordsAreRefused_data()
{
    QTest::addColumn<QByteArray>("item");
    // The helper wraps a single map in a one-element array, the shape decodeObjects reads. The
    // "not an array" row checks that a bare map is refused.
    auto one = [](const QCborMap &m) { return QCborValue(QCborArray{m}).toCbor(); };
    const QCborArray box{0, 0, 100, 100};
    QTest::newRow("not an array") << QCborValue(QCborMap{}).toCbor();
    QTest::newRow("unknown kind") << one(QCborMap{{QStringLiteral("kind"), 7}, {QStringLiteral("box"), box}});
    QTest::newRow("box of infinite width") << one(QCborMap{{QStringLiteral("kind"), 2}, {QStringLiteral("box"), QCborArray{0, 0, qInf(), 1}}});
    QTest::newRow("negative height") << one(QCborMap{{QStringLiteral("kind"), 2}, {QStringLiteral("box"), QCborArray{0, 0, 1, -1}}});
    // The points bytes come in 16-byte pairs, by these rows: 24 bytes leaves half a pair, and 16
    // bytes makes a single point, which is too few for a line.
    QTest::newRow("points not in pairs") << one(QCborMap{{QStringLiteral("kind"), 8}, {QStringLiteral("box"), box}, {QStringLiteral("points"), QByteArray(24, '\0')}});
    QTest::newRow("line with one point") << one(QCborMap{{QStringLiteral("kind"), 1}, {QStringLiteral("box"), box}, {QStringLiteral("points"), QByteArray(16, '\0')}});
    QTest::newRow("chart on a missing sheet") << one(QCborMap{{QStringLiteral("kind"), 5}, {QStringLiteral("box"), box},
        {QStringLiteral("chart"), QCborMap{{QStringLiteral("type"), 1}, {QStringLiteral("range"), QCborArray{3, 0, 0, 1, 1}}}}});
    QTest::newRow("chart range upside down") << one(QCborMap{{QStringLiteral("kind"), 5}, {QStringLiteral("box"), box},
        {QStringLiteral("chart"), QCborMap{{QStringLiteral("type"), 1}, {QStringLiteral("range"), QCborArray{0, 5, 0, 1, 1}}}}});
    QTest::newRow("chart type unknown") << one(QCborMap{{QStringLiteral("kind"), 5}, {QStringLiteral("box"), box},
        {QStringLiteral("chart"), QCborMap{{QStringLiteral("type"), 99}, {QStringLiteral("range"), QCborArray{0, 0, 0, 1, 1}}}}});
    QTest::newRow("fill pattern out of range") << one(QCborMap{{QStringLiteral("kind"), 2}, {QStringLiteral("box"), box}, {QStringLiteral("fill"), QCborArray{400, 0, 0}}});
    QTest::newRow("picture that is not a picture") << one(QCborMap{{QStringLiteral("kind"), 6}, {QStringLiteral("box"), box}, {QStringLiteral("picture"), QByteArray("\x89PNG garbage")}});
    QTest::newRow("selected item past the list") << one(QCborMap{{QStringLiteral("kind"), 10}, {QStringLiteral("box"), box},
        {QStringLiteral("items"), QCborArray{QStringLiteral("a")}}, {QStringLiteral("selected"), 5}});
    // A PNG header claiming a picture 30,000 pixels wide.
    QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const char dims[] = {0, 0, 0x75, 0x30, 0, 0, 0, 1, 8, 6, 0, 0, 0};
    png.append(dims, sizeof dims);
    png.append(QByteArray(4, '\0'));
    QTest::newRow("picture 30,000 pixels wide") << one(QCborMap{{QStringLiteral("kind"), 6}, {QStringLiteral("box"), box}, {QStringLiteral("picture"), png}});
}

void DrawingObjectsTest::hostileObjectRecordsAreRefused()
{
    QFETCH(QByteArray, item);
    SheetObjects list;
    QVERIFY(list.add(shape(ObjectKind::Rectangle, QRectF(0, 0, 1, 1))));
    // Each malformed record must make decodeObjects return false.
    QVERIFY(!decodeObjects(item, list, 1));
    // The rectangle added above is still the only object, so a refused record never leaves part of
    // itself in the list.
    QCOMPARE(list.size(), 1); // nothing half-read is added
}

void DrawingObjectsTest::chartsFollowTheirCells()
{
    GridBook grid;
    Workbook &b = grid.book();
    // Row 0 holds the series names in B1 and C1, and column A holds the months. Column B holds 10,
    // 20, 30, and column C holds formulas doubling column B.
    b.setText(0, 0, 1, QStringLiteral("North"));
    b.setText(0, 0, 2, QStringLiteral("South"));
    const char *months[] = {"Jan", "Feb", "Mar"};
    for (int r = 1; r <= 3; ++r) {
        b.setText(0, r, 0, QString::fromLatin1(months[r - 1]));
        b.setNumber(0, r, 1, r * 10);
        QVERIFY(b.setFormula(0, r, 2, QStringLiteral("B%1*2").arg(r + 1)).ok());
    }
    // The GridBook selection is 1-based and covers A1:C4. The object created next is the chart
    // looked up below, with its rectangle given in cell units.
    grid.SelectRange(1, 1, 4, 3);
    const int id = CreateDrawingObject(grid, 5, 2.0, 2.0, 7.0, 15.0);
    QVERIFY(id > 0);
    const SheetObject *chart = sheetObjects(grid).find(id);
    QVERIFY(chart);
    // The wizard's rectangle in cell units: columns B..G, rows 2..15.
    QCOMPARE(chart->box.left(), double(kDefaultColTwips));
    QCOMPARE(chart->box.width(), 5.0 * kDefaultColTwips);
    QCOMPARE(chart->box.height(), 13.0 * kDefaultRowTwips);
    // chartData reads the cells again on each call. The first column gives the categories and the
    // first row gives the series names, so series[1] is column C: 20, 40, 60.
    orvane::charts::ChartData d = chartData(b, *chart);
    QCOMPARE(d.categories, QStringList({"Jan", "Feb", "Mar"}));
    QCOMPARE(int(d.series.size()), 2);
    QCOMPARE(d.series[0].name, QStringLiteral("North"));
    QCOMPARE(d.series[1].values, (std::vector<double>{20, 40, 60}));
    // An edit reaches the chart, through the formulas that depend on it too.
    b.setNumber(0, 2, 1, 100);
    d = chartData(b, *chart);
    QCOMPARE(d.series[0].values, (std::vector<double>{10, 100, 30}));
    QCOMPARE(d.series[1].values, (std::vector<double>{20, 200, 60}));
    // A text cell inside a series reads as NaN, not as 0.
    b.setText(0, 3, 1, QStringLiteral("n/a"));
    d = chartData(b, *chart);
    QVERIFY(std::isnan(d.series[0].values[2]));
    // Rows inserted above and inside the range: the chart keeps its cells and takes the new row.
    b.insertRows(0, 0, 2);
    b.insertRows(0, 4, 1);
    b.setText(0, 4, 0, QStringLiteral("Jan2"));
    b.setNumber(0, 4, 1, 55);
    d = chartData(b, *chart);
    QCOMPARE(chart->source.range.r1, 2);
    QCOMPARE(chart->source.range.r2, 6);
    QCOMPARE(d.categories, QStringList({"Jan", "Jan2", "Feb", "Mar"}));
    QCOMPARE(d.series[0].values[1], 55.0);
    // Columns deleted before it, and one of its own.
    b.insertCols(0, 0, 1);
    b.deleteCols(0, 0, 1);
    b.deleteCols(0, 2, 1);
    QCOMPARE(chart->source.range.c1, 0);
    QCOMPARE(chart->source.range.c2, 1);
    QCOMPARE(int(chartData(b, *chart).series.size()), 1);
    // Every row of it deleted: one row stays where they were.
    b.deleteRows(0, 0, 20);
    QCOMPARE(chart->source.range.r1, 0);
    QCOMPARE(chart->source.range.r2, 0);
}

void DrawingObjectsTest::chartsOfNothingAreRefused()
{
    GridBook grid;
    grid.SelectRange(1, 1, 5, 5);
    // An empty range and a range of text only give two different refusal texts. While a refusal
    // stands, CreateDrawingObject returns 0 and adds nothing.
    QCOMPARE(chartRefusal(grid.book(), RangeRef{0, 0, 0, 4, 4}), noCellsToChartText());
    QCOMPARE(CreateDrawingObject(grid, 5, 2, 2, 7, 15), 0);
    grid.book().setText(0, 1, 1, QStringLiteral("only words"));
    QCOMPARE(chartRefusal(grid.book(), RangeRef{0, 0, 0, 4, 4}), noNumbersToChartText());
    QCOMPARE(CreateDrawingObject(grid, 5, 2, 2, 7, 15), 0);
    QVERIFY(sheetObjects(grid).empty());
    grid.book().setNumber(0, 2, 1, 1);
    // A single number is enough for the refusal text to become empty.
    QVERIFY(chartRefusal(grid.book(), RangeRef{0, 0, 0, 4, 4}).isEmpty());
    // A whole column is read only as far as the sheet is used.
    grid.SelectRange(1, 2, 1048576, 2);
    // The selection is all of column B, over a million rows. The point count is bounded by the
    // sheet's used area, not by the selection.
    const int id = CreateDrawingObject(grid, 5, 2, 2, 7, 15);
    QVERIFY(id > 0);
    QCOMPARE(chartData(grid.book(), *sheetObjects(grid).find(id)).pointCount(), std::size_t(2));
}

void DrawingObjectsTest::objectsPaintThroughTheCellBlockPainter()
{
    GridBook grid;
    // At a view scale of 100, one twip maps to logicalDpiX/1440 pixels, which gives the scale
    // factor below.
    grid.view().ViewScale = 100;
    // The object spans from one column width and one row height in, to three column widths and
    // five row heights, by the same cell-unit rule as the chart above.
    const int id = CreateDrawingObject(grid, 2, 2.0, 2.0, 4.0, 6.0);
    QVERIFY(id > 0);
    SheetObject *o = sheetObjects(grid).find(id);
    o->format.fillForeground = qRgb(255, 0, 0);
    QImage image(800, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    grid.DrawCellBlock(p, image.rect(), 1, 1, 40, 10, true, false);
    p.end();
    const double scale = image.logicalDpiX() / 1440.0;
    // The point lies two columns and three rows from the block's origin, which is inside the
    // object.
    const QPoint inside(int((kDefaultColTwips * 2) * scale), int((kDefaultRowTwips * 3) * scale));
    QCOMPARE(image.pixel(inside), qRgb(255, 0, 0));
    // The same object, drawn from a block that starts further down and right.
    image.fill(Qt::white);
    QPainter q(&image);
    // Starting the block at row 3, column 3 moves the origin two columns right and two rows down.
    // The object then covers from -1 to 1 column widths, so half a cell in is red and 2.5 columns
    // in is not.
    grid.DrawCellBlock(q, image.rect(), 3, 3, 40, 10, true, false);
    q.end();
    QCOMPARE(image.pixel(QPoint(int(kDefaultColTwips * 0.5 * scale), int(kDefaultRowTwips * 0.5 * scale))), qRgb(255, 0, 0));
    QVERIFY(image.pixel(QPoint(int(kDefaultColTwips * 2.5 * scale), int(kDefaultRowTwips * 0.5 * scale))) != qRgb(255, 0, 0));
}

void DrawingObjectsTest::chartPicturesMatchTheirFixtures_data()
{
    QTest::addColumn<ChartType>("type");
    QTest::addColumn<QString>("fixture");
    QTest::newRow("column") << ChartType::Column << "column.png";
    QTest::newRow("bar") << ChartType::Bar << "bar.png";
    QTest::newRow("line") << ChartType::Line << "line.png";
    QTest::newRow("area") << ChartType::Area << "area.png";
    QTest::newRow("pie") << ChartType::Pie << "pie.png";
    QTest::newRow("scatter") << ChartType::Scatter << "scatter.png";
}

void DrawingObjectsTest::chartPicturesMatchTheirFixtures()
{
    QFETCH(ChartType, type);
    QFETCH(QString, fixture);
    orvane::charts::ChartStyle style;
    style.type = type;
    style.title = QStringLiteral("Quarter");
    style.categoryTitle = QStringLiteral("Month");
    style.valueTitle = QStringLiteral("Units");
    const QImage drawn = renderToImage(style, threeMonths());
    // ORVANE_FIXTURES names the fixture folder at build time. When ORVANE_WRITE_CHART_FIXTURES is
    // set, the current picture overwrites its fixture before the comparison, so that run always
    // matches.
    const QString path = QStringLiteral(ORVANE_FIXTURES "/charts/") + fixture;
    if (qEnvironmentVariableIsSet("ORVANE_WRITE_CHART_FIXTURES")) drawn.save(path);
    const QImage expected = QImage(path).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!expected.isNull(), qPrintable(path));
    // Text may be drawn a little differently by another font renderer; shapes may not.
    const double share = differingShare(drawn, expected, 40);
    QVERIFY2(share < 0.03, qPrintable(QStringLiteral("%1 of the pixels differ").arg(share)));
    // The series colours are there.
    bool first = false;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) == orvane::charts::seriesColour(0).rgb()) first = true;
    QVERIFY(first);
}

void DrawingObjectsTest::longSeriesAreReducedToThePixels_data()
{
    QTest::addColumn<ChartType>("type");
    QTest::newRow("line") << ChartType::Line;
    QTest::newRow("area") << ChartType::Area;
    QTest::newRow("column") << ChartType::Column;
    QTest::newRow("bar") << ChartType::Bar;
    QTest::newRow("scatter") << ChartType::Scatter;
    QTest::newRow("pie") << ChartType::Pie;
}

void DrawingObjectsTest::longSeriesAreReducedToThePixels()
{
    QFETCH(ChartType, type);
    orvane::charts::ChartData d;
    orvane::charts::ChartSeries s;
    // There are 100,000 values: a slow sine plus a 0 to 6 step from i % 7, so neighbouring values
    // differ. Scatter charts also need x values of the same length.
    for (int i = 0; i < 100'000; ++i) s.values.push_back(std::sin(i / 500.0) * 100 + (i % 7));
    d.series.push_back(std::move(s));
    if (type == ChartType::Scatter)
        for (int i = 0; i < 100'000; ++i) d.xValues.push_back(i);
    orvane::charts::ChartStyle style;
    style.type = type;
    ShapeCounter device;
    QPainter p(&device);
    orvane::charts::renderChart(p, QRectF(0, 0, 400, 300), style, d);
    p.end();
    // A plot under 400 pixels wide: a few shapes per pixel column at most.
    const long long drawn = device.pathElements + device.polygonPoints + device.rects;
    // The first bound is 400 * 300 / 4 = 30,000, so the 20,000 cap is the one that binds. The
    // drawn > 0 check stops a renderer that draws nothing from passing.
    QVERIFY2(drawn < 400 * 300 / 4 && drawn < 20'000, qPrintable(QString::number(drawn)));
    QVERIFY(drawn > 0);
}

void DrawingObjectsTest::hugePolygonsDrawWhatShows()
{
    Workbook book;
    SheetObject poly;
    poly.kind = ObjectKind::Polygon;
    for (int i = 0; i < 100'000; ++i)
        poly.points << QPointF(2000 + 1500 * std::cos(i * 2 * M_PI / 100'000), 2000 + 1500 * std::sin(i * 2 * M_PI / 100'000));
    poly.points << poly.points.front();
    poly.box = poly.points.boundingRect();
    book.sheet(0).objects.add(poly);
    ShapeCounter device;
    QPainter p(&device);
    // At a scale of 96/1440, the circle's radius of 1500 becomes 100 pixels, so the whole polygon
    // fits on the 800 by 600 device.
    paintSheetObjects(p, book, 0, QPointF(0, 0), QPointF(0, 0), 96.0 / 1440, QRectF(0, 0, 800, 600));
    p.end();
    // Fewer than 5,000 corners may reach the device, yet more than 100, so the circle is reduced
    // but still drawn.
    QVERIFY2(device.polygonPoints + device.pathElements < 5'000, qPrintable(QString::number(device.polygonPoints)));
    QVERIFY(device.polygonPoints + device.pathElements > 100);
    // The file keeps every corner.
    Workbook back;
    QVERIFY(readVts(writeVts(book, 0), back).ok());
    // Reducing corners applies only to painting: all 100,001 points are written and read back.
    QCOMPARE(back.sheet(0).objects.at(0).points.size(), poly.points.size());
}

QTEST_MAIN(DrawingObjectsTest)
#include "DrawingObjectsTest.moc"
