#pragma once
// Places of document windows tiled in the frame's window area.
#include <QRect>
#include <QVector>

namespace WindowTiling {
// Side by side: one full-height column per window, left to right, the
// leftover pixels going to the first columns.
QVector<QRect> sideBySide(const QRect &area, int count);
}
