/*
 * Pure geometry for printing: margins become an area, a block is placed in it, and a path gives a
 * job name.
 */
#include "PrintLayout.h"

#include <QFileInfo>
#include <algorithm>

namespace PrintLayout {

QRectF printableArea(const QSizeF &paperPixels, double dpi, const Setup &setup)
{
    // Negative margins count as 0; with the default margins an 816 by 1056 paper at 96 dpi gives
    // an area at 72, 96 that is 672 by 864.
    const auto px = [dpi](double inches) { return std::max(0.0, inches) * dpi; };
    const QRectF area(px(setup.left), px(setup.top), paperPixels.width() - px(setup.left) - px(setup.right),
                      paperPixels.height() - px(setup.top) - px(setup.bottom));
    return area.width() > 0 && area.height() > 0 ? area : QRectF();
}

QRectF placeBlock(const QRectF &area, const QSizeF &block, const Setup &setup)
{
    QPointF at = area.topLeft();
    if (setup.centreAcross)
        at.rx() += std::max(0.0, (area.width() - block.width()) / 2);
    if (setup.centreDown)
        at.ry() += std::max(0.0, (area.height() - block.height()) / 2);
    return QRectF(at, block);
}

QString jobName(const QString &documentPath)
{
    const QString base = QFileInfo(documentPath).completeBaseName();
    return base.isEmpty() ? QStringLiteral("Workbook") : base;
}

}
