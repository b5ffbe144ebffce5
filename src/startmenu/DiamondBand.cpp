#include "DiamondBand.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

DiamondBand::DiamondBand(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DiamondBand::setShiftAndRotation(int shift, int rotation)
{
    shift_ = std::clamp(shift, -100, 100);
    rotation_ = std::clamp(rotation, -100, 100);
    update();
}

QImage DiamondBand::render(QSize size, const QColor &edge, const QColor &centre, int shift, int rotation)
{
    QImage image(size, QImage::Format_RGB32);
    if (size.isEmpty())
        return image;
    const double halfW = size.width() / 2.0, halfH = size.height() / 2.0;
    // Rotation turns the diamond by up to 45 degrees either way; shift bends
    // the colour run towards the centre or the edge colour.
    const double angle = rotation * 0.45 * M_PI / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    const double bias = std::exp2(shift / 100.0);
    const int r0 = edge.red(), g0 = edge.green(), b0 = edge.blue();
    const int dr = centre.red() - r0, dg = centre.green() - g0, db = centre.blue() - b0;
    // Colours by distance from the centre, in steps finer than a colour level.
    constexpr int kSteps = 1024;
    QRgb colours[kSteps + 1];
    for (int i = 0; i <= kSteps; ++i) {
        const double t = std::pow(1.0 - double(i) / kSteps, bias); // 1 at the centre
        colours[i] = qRgb(r0 + int(dr * t), g0 + int(dg * t), b0 + int(db * t));
    }
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const double v = (y + 0.5 - halfH) / halfH;
        for (int x = 0; x < size.width(); ++x) {
            const double u = (x + 0.5 - halfW) / halfW;
            const double ru = u * c - v * s, rv = u * s + v * c;
            const double distance = std::min(1.0, std::abs(ru) + std::abs(rv));
            line[x] = colours[int(distance * kSteps)];
        }
    }
    return image;
}

void DiamondBand::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, render(size(), edge_, centre_, shift_, rotation_));
}
