#pragma once
// The pixel rulers on the side panels' edges that face the document: white
// ticks every 2 pixels, longer ones every 10, 50 and 100 with numbers.
#include <QPixmap>

namespace RulerPainter {
enum class Edge { Left /* ticks start at x = 0 */, Right /* ticks start at the right edge */ };
QPixmap paint(int width, int height, Edge ticksFrom, const QColor &background);
// Length of the tick at y (0 for none).
int tickLength(int y);
}
