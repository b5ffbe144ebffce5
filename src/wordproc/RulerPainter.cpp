/*
 * Draws a side-panel ruler: tickLength picks each row's tick length from what the row number
 * divides by, and paint draws that tick from the chosen edge on a filled pixmap, labelling every
 * 50th row and setting every 100th in bold. Both functions are free and keep no state.
 */
#include "RulerPainter.h"

#include <QPainter>

namespace RulerPainter {

int tickLength(int y)
{
    // The tests run from the coarsest step down, so y = 200 gets 15, y = 150 gets 12, y = 30 gets
    // 8, y = 4 gets 5 and any odd y gets none.
    if (y % 100 == 0) return 15;
    if (y % 50 == 0) return 12;
    if (y % 10 == 0) return 8;
    if (y % 2 == 0) return 5;
    return 0;
}

QPixmap paint(int width, int height, Edge edge, const QColor &background)
{
    // Each size is raised to at least 1, so a zero or negative width or height still gives a
    // pixmap that can be filled.
    QPixmap pm(std::max(1, width), std::max(1, height));
    pm.fill(background);
    QPainter p(&pm);
    p.setPen(Qt::white);
    QFont regular(QStringLiteral("Arial"));
    regular.setPixelSize(10);
    QFont bold = regular;
    bold.setBold(true);
    for (int y = 1; y <= height; ++y) {
        const int len = tickLength(y);
        if (len == 0)
            continue;
        if (edge == Edge::Left)
            p.drawLine(0, y, len - 1, y);
        else
            p.drawLine(width - 1, y, width - len, y);
        if (y % 50 != 0)
            continue;
        const bool hundred = y % 100 == 0;
        p.setFont(hundred ? bold : regular);
        const QFontMetrics fm(p.font());
        const QString label = QString::number(y);
        int x;
        if (edge == Edge::Left)
            x = hundred ? 19 : 14;
        else
            x = hundred ? width - 41 : width - 33;
        const int top = hundred ? y - fm.height() / 2 : y - fm.horizontalAdvance(label) / 2;
        p.drawText(x, top + fm.ascent(), label);
    }
    return pm;
}

}
