// The cell-block painter that the grid view, printing and previews share:
// what it writes into cells too narrow for their numbers.
#include "GridBook.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <QTextItem>
#include <cmath>

using namespace orvane::engine;

namespace {

// A paint device that keeps the texts drawn on it and where they were drawn.
class TextRecorder : public QPaintDevice {
public:
    struct Drawn {
        QString text;
        QFont font;
        QPointF at;
    };
    QList<Drawn> texts;

    QPaintEngine *paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 2000;
        case PdmHeight: return 1000;
        case PdmWidthMM: return 529;
        case PdmHeightMM: return 265;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder &owner) : QPaintEngine(AllFeatures), owner_(owner) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        // Only texts are kept; shapes are dropped.
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
        void drawLines(const QLineF *, int) override {}
        void drawRects(const QRectF *, int) override {}
        void drawPath(const QPainterPath &) override {}
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            owner_.texts.append({item.text(), item.font(), painter()->transform().map(p)});
        }
        Type type() const override { return User; }

    private:
        TextRecorder &owner_;
    };
    mutable Engine engine_{*this};
};

} // namespace

class GridPainterTest : public QObject {
    Q_OBJECT
private slots:
    void numbersNeverCut_data();
    void numbersNeverCut();
};

void GridPainterTest::numbersNeverCut_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("shown"); // a pattern the whole text drawn must match
    QTest::addColumn<double>("value");  // what the drawn text reads as (NaN: not a number)
    QTest::newRow("a seventh") << "=1/7" << "^0\\.1\\d*$" << 1.0 / 7;
    QTest::newRow("thirteen digits") << "1234567890123" << "^1(\\.\\d+)?E\\+12$" << 1234567890123.0;
    QTest::newRow("negative") << "-98765.4321" << "^-9\\d*(\\.\\d+)?$" << -98765.4321;
    QTest::newRow("date") << "2024-03-15" << "^#+$" << qQNaN();
    QTest::newRow("date from a formula") << "=DATE(2024,3,15)+1" << "^#+$" << qQNaN();
}

void GridPainterTest::numbersNeverCut()
{
    QFETCH(QString, entry);
    QFETCH(QString, shown);
    QFETCH(double, value);
    GridBook grid;
    grid.setCellEntryAt(1, 1, entry);
    grid.setColumnSize(1, 20 * 50); // 50 pixels (units of 1/20 pixel): room for a few digits only
    TextRecorder device;
    QPainter p(&device);
    grid.DrawCellBlock(p, QRect(0, 0, 400, 100), 1, 1, 2, 3, true, false);
    p.end();
    QCOMPARE(device.texts.size(), 1);
    const auto &drawn = device.texts.front();
    QVERIFY2(QRegularExpression(shown).match(drawn.text).hasMatch(), qPrintable(drawn.text));
    // The whole text lies inside the cell.
    const double cellRight = grid.ColumnSizeTwips(1) / 15.0;
    QVERIFY(drawn.at.x() >= 0);
    QVERIFY(drawn.at.x() + QFontMetricsF(drawn.font, &device).horizontalAdvance(drawn.text) <= cellRight + 0.5);
    if (!qIsNaN(value)) {
        // Rounded to its last shown digit, never another number.
        const QString mantissa = drawn.text.section(u'E', 0, 0);
        const int exponent = drawn.text.contains(u'E') ? drawn.text.section(u'E', 1).toInt() : 0;
        const int decimals = mantissa.contains(u'.') ? int(mantissa.size() - mantissa.indexOf(u'.') - 1) : 0;
        const double halfUnit = 0.5 * std::pow(10.0, exponent - decimals) * (1 + 1e-9);
        QVERIFY2(std::fabs(drawn.text.toDouble() - value) <= halfUnit, qPrintable(drawn.text));
    }
}

QTEST_MAIN(GridPainterTest)
#include "GridPainterTest.moc"
