#pragma once
// The emoticon picker's table: 29 pictures, each with the name the label
// shows while the mouse is over it, laid out in three rows, and the six
// divider lines of the word processor. The pictures are drawn here with
// QPainter, so they scale to any size.
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace Emoticons {
constexpr int kCount = 29;
constexpr int kFirstDivider = 30;
constexpr int kLastDivider = 35;

// The name of tag 1 .. 29 ("Angry   :x" ...), empty for any other tag.
QString name(int tag);
// Tags in the picker's rows, left to right.
QList<QList<int>> rows();
// The text of divider tag 30 .. 35, empty for any other tag.
QString dividerText(int tag);

// Draws tag's picture to fill the rectangle.
void paint(QPainter &painter, const QRectF &box, int tag);
// The picture as an image: 21 x 21 for the small ones, 54 x 45 for the last row, at scale.
QImage image(int tag, qreal scale = 2.0);
QSize baseSize(int tag);
}
