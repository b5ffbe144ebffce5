/*
 * Splits an area into full-height columns whose widths differ by at most one. For example, a width
 * of 10 split three ways gives columns 4, 3 and 3 wide, starting at the area's left edge.
 */
#include "WindowTiling.h"

namespace WindowTiling {

QVector<QRect> sideBySide(const QRect &area, int count)
{
    QVector<QRect> places;
    if (count <= 0 || area.isEmpty())
        return places;
    const int base = area.width() / count, extra = area.width() % count;
    int x = area.left();
    for (int i = 0; i < count; ++i) {
        const int width = base + (i < extra ? 1 : 0);
        places << QRect(x, area.top(), width, area.height());
        x += width;
    }
    return places;
}

}
