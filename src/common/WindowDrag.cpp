/*
 * Drags a handle's top-level window with the left button. It first asks the native window to start
 * a system move, and follows the mouse itself only when there is no native window or the move is
 * refused. In that case it keeps the cursor's offset from the frame corner from press through move
 * to release.
 */
#include "WindowDrag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

void WindowDrag::install(QWidget *handle)
{
    handle->installEventFilter(new WindowDrag(handle));
}

bool WindowDrag::eventFilter(QObject *watched, QEvent *event)
{
    auto *handle = qobject_cast<QWidget *>(watched);
    if (!handle)
        return false;
    QWidget *window = handle->window();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (QWindow *w = window->windowHandle(); w && w->startSystemMove())
            return true;
        following_ = true;
        // Example: a press at (500, 300) with the frame corner at (400, 280) stores (100, 20), so
        // a move to (520, 350) places the window at (420, 330).
        grabOffset_ = mouse->globalPosition().toPoint() - window->frameGeometry().topLeft();
        return true;
    }
    case QEvent::MouseMove:
        if (following_) {
            window->move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - grabOffset_);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (following_) {
            following_ = false;
            return true;
        }
        return false;
    default:
        return false;
    }
}
