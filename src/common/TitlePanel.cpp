/*
 * Paints a fixed 45-pixel strip with a three-stop GradientFill, edge to middle to edge, and a
 * centred white caption, and lets WindowDrag move the window from it.
 */
#include "TitlePanel.h"

#include "GradientFill.h"
#include "WindowDrag.h"

#include <QPainter>

TitlePanel::TitlePanel(const QString &caption, QWidget *parent) : QWidget(parent), caption_(caption)
{
    setFixedHeight(45);
    setCursor(Qt::SizeAllCursor);
    WindowDrag::install(this);
}

void TitlePanel::setCaption(const QString &caption)
{
    caption_ = caption;
    update();
}

void TitlePanel::setColours(const QColor &edge, const QColor &middle)
{
    edge_ = edge;
    middle_ = middle;
    update();
}

void TitlePanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    GradientFill::fill(p, rect(), {edge_, middle_, edge_}, GradientFill::Direction::Horizontal);
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    // A pixel size rather than a point size keeps the 24-pixel caption inside the fixed 45-pixel
    // height at any screen DPI.
    f.setPixelSize(24);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, caption_);
}
