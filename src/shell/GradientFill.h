#pragma once
// The suite's gradient fill: a rectangle filled with lines whose colours run
// through two or more stops. The extent is split into equal segments
// (rounded to nearest, ties to even); within a segment every line's colour
// is interpolated and truncated. A segment of no length draws nothing.
#include <QColor>
#include <QRect>
#include <QVector>

class QPainter;

struct GradientLine {
    int offset;
    QColor colour;
    bool operator==(const GradientLine &o) const { return offset == o.offset && colour == o.colour; }
};

namespace GradientFill {
enum class Direction { Horizontal /* lines top to bottom */, Vertical /* lines left to right */ };

QVector<GradientLine> lines(int extent, const QVector<QColor> &stops);
void fill(QPainter &painter, const QRect &rect, const QVector<QColor> &stops, Direction direction);
QColor rgb(unsigned hex); // 0xRRGGBB
}
