/*
 * lines() does all the gradient arithmetic, yielding offsets with colours, so it can be checked
 * without painting; fill() only turns each offset into a one-pixel row or column of the rectangle.
 */
#include "GradientFill.h"

#include <QPainter>

namespace {

// Rounds a quotient of positive operands to nearest, ties to even: 10/4 gives q 2 and r 2, a tie
// with even q, so 2; 14/4 gives q 3, a tie with odd q, so 4.
int roundHalfEven(int numerator, int denominator)
{
    const int q = numerator / denominator;
    const int r = numerator % denominator;
    if (2 * r > denominator || (2 * r == denominator && (q % 2) != 0))
        return q + 1;
    return q;
}

int channel(int from, int to, int k, int length)
{
    return from + (to - from) * k / length; // integer division truncates toward zero
}

}

namespace GradientFill {

QColor rgb(unsigned hex)
{
    return QColor((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF);
}

QVector<GradientLine> lines(int extent, const QVector<QColor> &stops)
{
    QVector<GradientLine> out;
    const int segments = int(stops.size()) - 1;
    if (segments < 1 || extent <= 0)
        return out;
    // Example: extent 10 and three stops give segmentLength 5; segment 0 emits offsets 0 to 5 (k
    // runs to length inclusive), and the last segment has length 10-5-1=4 and emits 5 to 9, so
    // offset 5 appears twice and the later colour is painted over it.
    const int segmentLength = roundHalfEven(extent, segments);
    for (int i = 0; i < segments; ++i) {
        const int length = (i == segments - 1) ? extent - i * segmentLength - 1 : segmentLength;
        // Many stops on a short extent can leave the last segment empty: extent 3 with four stops
        // gives segmentLength 1 and a last length of 3-2-1=0, which is skipped.
        if (length <= 0)
            continue;
        const QColor &a = stops[i];
        const QColor &b = stops[i + 1];
        for (int k = 0; k <= length; ++k)
            out.append({i * segmentLength + k,
                        QColor(channel(a.red(), b.red(), k, length), channel(a.green(), b.green(), k, length),
                               channel(a.blue(), b.blue(), k, length))});
    }
    return out;
}

void fill(QPainter &painter, const QRect &rect, const QVector<QColor> &stops, Direction direction)
{
    const bool horizontal = direction == Direction::Horizontal;
    // Horizontal lines stack down the rectangle, so the extent is its height; each line runs from
    // left() to right().
    const auto all = lines(horizontal ? rect.height() : rect.width(), stops);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const GradientLine &line : all) {
        painter.setPen(QPen(line.colour, 1));
        if (horizontal)
            painter.drawLine(rect.left(), rect.top() + line.offset, rect.right(), rect.top() + line.offset);
        else
            painter.drawLine(rect.left() + line.offset, rect.top(), rect.left() + line.offset, rect.bottom());
    }
    painter.restore();
}

}
