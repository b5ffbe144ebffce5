/*
 * A thin bar that can be dragged. A press records the pointer's global x and the width to the
 * right of the bar. Each move with the left button down then emits dragged with that width minus
 * the distance moved, so dragging left proposes a wider right panel.
 */
#include "SideSplitter.h"

#include <QMouseEvent>

SideSplitter::SideSplitter(QWidget *parent) : QWidget(parent)
{
    setFixedWidth(3);
    setCursor(Qt::SplitHCursor);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xA0, 0xA0, 0xA0));
    setPalette(pal);
}

void SideSplitter::mousePressEvent(QMouseEvent *event)
{
    pressX_ = event->globalPosition().toPoint().x();
    QWidget *parent = parentWidget();
    // Without a parent the starting width is 0.
    startWidth_ = parent ? parent->width() - (x() + width()) : 0;
}

void SideSplitter::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const int dx = event->globalPosition().toPoint().x() - pressX_;
    emit dragged(startWidth_ - dx);
}
