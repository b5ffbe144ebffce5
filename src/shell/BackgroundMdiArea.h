#pragma once
// The MDI client area: after the usual erase it shows the background picture
// centred, and it repaints fully after scrolling so the picture stays there.
#include <QMdiArea>
#include <QPixmap>

class BackgroundMdiArea : public QMdiArea {
public:
    explicit BackgroundMdiArea(QPixmap picture, QWidget *parent = nullptr);
    static QPoint pictureOrigin(const QSize &client, const QSize &picture);

protected:
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QPixmap picture_;
};
