#pragma once
// The engine's object operations: creating drawing objects from a
// rectangle in cell units, stacking, the numbers a chart shows, and painting
// a sheet's objects into any QPainter (DrawCellBlock calls it, so the grid,
// previews and printing show objects alike).
#include "SheetObjects.h"

#include <QPainter>

namespace orvane::engine {

class GridBook;
class Workbook;

// Distance in twips from the sheet's first column (row) to the edge at `at`,
// counted in columns (rows) from 1: 2.0 is the left edge of column B, 2.5
// its middle. Hidden columns and rows take no room.
double columnEdgeTwips(const Workbook &book, int sheet, double at);
double rowEdgeTwips(const Workbook &book, int sheet, double at);
// The column (row), zero-based, at a distance in twips, and the twips left within it.
int columnAtTwips(const Workbook &book, int sheet, double twips, double *within = nullptr);
int rowAtTwips(const Workbook &book, int sheet, double twips, double *within = nullptr);

// Why a chart of this range cannot be made; empty when it can.
QString chartRefusal(const Workbook &book, const RangeRef &range);
QString noCellsToChartText();
QString noNumbersToChartText();

// A new object of `type` (ObjectKind) on the book's current sheet, its
// rectangle in cell units (x columns, y rows, as columnEdgeTwips counts).
// A chart (type 5) charts the first selected range. The new object's id,
// or 0 when the type is unknown, a chart's range is refused (chartRefusal
// says why) or the sheet holds the most objects it may.
int CreateDrawingObject(GridBook &book, int type, double x1, double y1, double x2, double y2);
// Adds an object drawn in twips on the book's current sheet; its id or 0.
int addDrawingObject(GridBook &book, SheetObject object);
bool BringObjectToFront(GridBook &book, int id);
bool SendObjectToBack(GridBook &book, int id);
SheetObjects &sheetObjects(GridBook &book);
const SheetObjects &sheetObjects(const GridBook &book);

// The series of a chart read from its cells now, so a chart follows its
// cells. At most `maxPoints` values are read (the rest of a longer range is
// left out of the chart).
charts::ChartData chartData(const Workbook &book, const SheetObject &chart, std::size_t maxPoints = 2'000'000);

// Moves the ranges charts read when rows (or columns) `at` .. `at + count - 1`
// of sheet `sheet` are inserted or deleted, as formula references move. A
// range whose lines are all deleted keeps one line at the place they were.
void shiftChartRanges(Workbook &book, int sheet, bool rows, int at, int count, bool insert);

// Paints the objects of `sheet` that meet `clip` (device units): a point
// (x, y) in sheet twips lands at deviceOrigin + ((x, y) - twipsOrigin) * scale.
void paintSheetObjects(QPainter &painter, const Workbook &book, int sheet, const QPointF &deviceOrigin,
                       const QPointF &twipsOrigin, double scale, const QRectF &clip);
// One object into a device rectangle, as the grid paints it.
void paintObject(QPainter &painter, const Workbook &book, const SheetObject &object, const QRectF &deviceBox,
                 const QPolygonF &devicePoints, double scale);

} // namespace orvane::engine
