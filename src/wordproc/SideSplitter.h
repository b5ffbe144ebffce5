#pragma once
// The 3-pixel bar between the document and the right side panel. Dragging
// it proposes a new width for the right panel; the window decides.
#include <QWidget>

class SideSplitter : public QWidget {
    Q_OBJECT
public:
    explicit SideSplitter(QWidget *parent = nullptr);

signals:
    void dragged(int rightPanelWidth);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int pressX_ = 0;
    int startWidth_ = 0;
};
