#pragma once
// Borderless suite windows move when the left mouse button is pressed on
// their title panel or title label: the handle asks the window system to
// move the window, or follows the mouse itself where that is not offered.
#include <QObject>
#include <QPoint>

class QWidget;

class WindowDrag : public QObject {
    Q_OBJECT
public:
    // Makes handle drag its top-level window; the filter lives as long as the handle.
    static void install(QWidget *handle);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowDrag(QObject *parent) : QObject(parent) {}
    bool following_ = false;
    QPoint grabOffset_;
};
