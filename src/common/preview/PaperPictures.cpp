/*
 * Two square tool buttons that draw a small sheet over their normal button look and step to their
 * next choice when clicked. Each setter ignores a value it already holds; otherwise it stores the
 * value, repaints and emits its changed signal. The click handlers go through the same setters.
 */
#include "PaperPictures.h"

#include <QPainter>

namespace {
void drawSheet(QPainter &p, const QRect &sheet)
{
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(sheet);
}
}

OrientationPicture::OrientationPicture(QWidget *parent) : QToolButton(parent)
{
    setToolTip(QStringLiteral("Page Orientation"));
    setObjectName(QStringLiteral("Page Orientation"));
    setFixedSize(56, 56);
    connect(this, &QToolButton::clicked, this, [this] {
        setOrientation(orientation_ == QPageLayout::Portrait ? QPageLayout::Landscape : QPageLayout::Portrait);
    });
}

void OrientationPicture::setOrientation(QPageLayout::Orientation orientation)
{
    if (orientation == orientation_)
        return;
    orientation_ = orientation;
    update();
    emit orientationChanged(orientation_);
}

void OrientationPicture::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    QPainter p(this);
    // Both sheets are centred in the 56-pixel button at (28, 26); only the width and height swap.
    const QRect sheet = orientation_ == QPageLayout::Portrait ? QRect(16, 8, 24, 36) : QRect(10, 14, 36, 24);
    drawSheet(p, sheet);
    p.drawText(rect().adjusted(0, 0, 0, -1), Qt::AlignBottom | Qt::AlignHCenter, QStringLiteral("A"));
}

PagesPerSheetPicture::PagesPerSheetPicture(QWidget *parent) : QToolButton(parent)
{
    setToolTip(QStringLiteral("Multi-Page Econo Printing"));
    setObjectName(QStringLiteral("Multi-Page Econo Printing"));
    setFixedSize(56, 56);
    // A click steps through 1, 2, 4 and back to 1.
    connect(this, &QToolButton::clicked, this, [this] { setPagesPerSheet(pages_ == 1 ? 2 : pages_ == 2 ? 4 : 1); });
}

void PagesPerSheetPicture::setPagesPerSheet(int pages)
{
    // Any other count becomes 1, so 3 or 0 sets 1.
    pages = pages == 2 || pages == 4 ? pages : 1;
    if (pages == pages_)
        return;
    pages_ = pages;
    update();
    emit pagesPerSheetChanged(pages_);
}

void PagesPerSheetPicture::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    QPainter p(this);
    const QRect sheet(16, 8, 24, 36);
    drawSheet(p, sheet);
    p.setPen(Qt::gray);
    // Two pages split the sheet with a horizontal line; four add a vertical line as well.
    if (pages_ >= 2)
        p.drawLine(sheet.left(), sheet.center().y(), sheet.right(), sheet.center().y());
    if (pages_ == 4)
        p.drawLine(sheet.center().x(), sheet.top(), sheet.center().x(), sheet.bottom());
    p.setPen(Qt::black);
    p.drawText(rect().adjusted(0, 0, 0, -1), Qt::AlignBottom | Qt::AlignHCenter, QString::number(pages_));
}
