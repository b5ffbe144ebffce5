/*
 * Paints the stored picture centred on the MDI viewport over Qt's own white background, and
 * repaints the whole viewport after each scroll so the picture is redrawn at the centre.
 */
#include "BackgroundMdiArea.h"

#include <QPainter>

BackgroundMdiArea::BackgroundMdiArea(QPixmap picture, QWidget *parent) : QMdiArea(parent), picture_(std::move(picture))
{
    setBackground(Qt::white);
}

// Example: client 100x80 and picture 60x100 give (20, -10); a picture larger than the client gets
// a negative origin and is clipped on both sides.
QPoint BackgroundMdiArea::pictureOrigin(const QSize &client, const QSize &picture)
{
    // Integer division rounds toward zero, also when the client is smaller.
    return QPoint((client.width() - picture.width()) / 2, (client.height() - picture.height()) / 2);
}

void BackgroundMdiArea::paintEvent(QPaintEvent *event)
{
    QMdiArea::paintEvent(event);
    QPainter painter(viewport());
    painter.drawPixmap(pictureOrigin(viewport()->size(), picture_.size()), picture_);
}

void BackgroundMdiArea::scrollContentsBy(int dx, int dy)
{
    QMdiArea::scrollContentsBy(dx, dy);
    viewport()->update();
}
