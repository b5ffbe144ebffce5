#pragma once
// Startdeck's title band: a diamond gradient from its edge colour to its
// centre colour, whose balance (shift) and turn (rotation) the title
// animation swings between -100 and 100.
#include <QColor>
#include <QImage>
#include <QWidget>

class DiamondBand : public QWidget {
    Q_OBJECT
public:
    explicit DiamondBand(QWidget *parent = nullptr);
    void setShiftAndRotation(int shift, int rotation);
    int shift() const { return shift_; }
    int rotation() const { return rotation_; }

    // The band's picture at a size, for painting and for checks.
    static QImage render(QSize size, const QColor &edge, const QColor &centre, int shift, int rotation);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor edge_{185, 186, 185};
    QColor centre_{234, 234, 234};
    int shift_ = 0, rotation_ = 0;
};
