#pragma once
// The drawing objects of one sheet: lines, rectangles, ovals, arcs,
// polygons, charts, pictures, check buttons and list boxes, kept in
// stacking order (the first is at the back). Positions are in twips from
// the sheet's top-left corner, so they do not depend on zoom or device.
#include "CellValue.h"
#include "ChartModel.h"

#include <QImage>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

namespace orvane::engine {

// The numbers are the drawing modes of the window and the kinds kept in files.
enum class ObjectKind : int {
    Line = 1, Rectangle = 2, Oval = 3, Arc = 4, Chart = 5, Picture = 6, Polygon = 8, CheckButton = 9, ListBox = 10
};
bool isObjectKind(int kind);
QString objectKindName(ObjectKind kind);

// Bounds on what one object, and one sheet, may hold; files are checked against them.
constexpr int kMaxObjectsPerSheet = 100'000;
constexpr int kMaxPolygonPoints = 1'000'000;
constexpr int kMaxPictureSide = 20'000;            // pixels
constexpr qint64 kMaxPicturePixels = 100'000'000;  // width x height
constexpr int kMaxObjectText = 32'767;
constexpr int kMaxListItems = 10'000;
constexpr double kMaxSheetTwips = 2.0e9;           // further than any sheet reaches

// No line: the style Remove Border writes.
constexpr int kNoLine = 255;

struct ObjectFormat {
    int fillPattern = 1;             // 0 none (transparent), 1 solid, 2.. the cell patterns
    QRgb fillForeground = 0xFFFFFFFF;
    QRgb fillBackground = 0xFF000000;
    int lineStyle = 1;               // 1 solid, 2 dash, 3 dot, 4 dash-dot, kNoLine none
    QRgb lineColour = 0xFF000000;
    int lineWeight = 1;              // in pixels at 100 %, 0 the thinnest
};

struct ChartSource {
    RangeRef range;                  // zero-based, on its sheet
    bool seriesInColumns = true;
};

struct SheetObject {
    int id = 0;                      // unique within its workbook while it is open
    ObjectKind kind = ObjectKind::Rectangle;
    QString name;
    QRectF box;                      // twips; for lines and polygons the bounds of `points`
    QPolygonF points;                // twips: a line's two ends, a polygon's corners
    ObjectFormat format;
    // Charts.
    charts::ChartStyle chart;
    ChartSource source;
    // Pictures.
    QImage picture;
    // Check buttons and list boxes.
    QString text;
    bool checked = false;
    QStringList items;
    int selectedItem = -1;

    // Moves by (dx, dy) twips.
    void moveBy(double dx, double dy);
    // Sets the bounds; points scale with them.
    void setBox(const QRectF &newBox);
};

// The handles of a selected object: 0..7 clockwise from the top-left corner.
enum class Handle : int { None = -1, TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };
// The box after dragging handle `h` by (dx, dy); never narrower or lower than `minimum`.
QRectF resizedBox(const QRectF &box, Handle h, double dx, double dy, double minimum = 30);
QPointF handlePoint(const QRectF &box, Handle h);

class SheetObjects {
public:
    bool empty() const { return list_.empty(); }
    int size() const { return int(list_.size()); }
    const std::vector<SheetObject> &all() const { return list_; }
    // Back to front.
    const SheetObject &at(int index) const { return list_[std::size_t(index)]; }
    SheetObject &at(int index) { return list_[std::size_t(index)]; }

    // Adds on top; gives the object an id and, when it has none, a name
    // ("Rectangle 3"). False when the sheet holds the most objects it may.
    bool add(SheetObject object);
    bool remove(int id);
    void clear() { list_.clear(); }
    int indexOf(int id) const;
    SheetObject *find(int id);
    const SheetObject *find(int id) const;
    const SheetObject *findByName(const QString &name) const;
    // Stacking.
    bool bringToFront(int id);
    bool sendToBack(int id);
    // The topmost object under a point (twips), within `slop` twips of a line or edge; 0 when none.
    int hitTest(const QPointF &at, double slop) const;
    // Whether `name` may be given to object `id`: not empty, not another object's (case ignored).
    bool nameAllowed(int id, const QString &name) const;

    static int nextId();

private:
    std::vector<SheetObject> list_;
};

} // namespace orvane::engine
