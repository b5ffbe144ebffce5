/*
 * Draws the pictures for the window selector. pageImage paints a plain sheet with a folded corner
 * and grey text lines, and layout decides where the number and file name go. thumbnail puts both
 * on the sheet, using the same bold font that measured the name. The result is kPageWidth by
 * kPageHeight, with the number and name in the band below the sheet.
 */
#include "SelectorLabel.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>

namespace SelectorLabel {

Layout layout(int position, const QString &fileName, int nameWidth)
{
    Layout l;
    l.number = QStringLiteral("- %1 -").arg(position);
    // Names narrower than kMaxNameWidth are centred in full; longer ones keep their first 10
    // characters plus "..." and start at x 2, and position 3 gives "- 3 -".
    if (nameWidth < kMaxNameWidth) {
        l.numberAt = QPoint(15, kPageHeight - 70);
        l.name = fileName;
        l.centred = true;
    } else {
        l.numberAt = QPoint(12, kPageHeight - 70);
        l.name = fileName.left(10) + QStringLiteral("...");
        l.nameX = 2;
    }
    return l;
}

QFont font()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(12);
    f.setBold(true);
    return f;
}

QImage pageImage()
{
    QImage image(kPageWidth, kPageHeight, QImage::Format_RGB888);
    image.fill(QColor(0xE8, 0xEC, 0xF2));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A sheet with a folded corner and grey text lines.
    const QRectF sheet(14, 8, kPageWidth - 28, kPageHeight - 90);
    QPolygonF outline;
    outline << sheet.topLeft() << QPointF(sheet.right() - 16, sheet.top()) << QPointF(sheet.right(), sheet.top() + 16)
            << sheet.bottomRight() << sheet.bottomLeft();
    p.setPen(QPen(QColor(0x70, 0x80, 0x90), 1));
    p.setBrush(Qt::white);
    p.drawPolygon(outline);
    p.drawLine(QPointF(sheet.right() - 16, sheet.top()), QPointF(sheet.right() - 16, sheet.top() + 16));
    p.drawLine(QPointF(sheet.right() - 16, sheet.top() + 16), QPointF(sheet.right(), sheet.top() + 16));
    p.setPen(QPen(QColor(0xB0, 0xB8, 0xC4), 2));
    // Lines run every 8 pixels, and those at a y divisible by 3 stop 24 pixels short, giving
    // uneven line ends.
    for (qreal y = sheet.top() + 24; y < sheet.bottom() - 6; y += 8)
        p.drawLine(QPointF(sheet.left() + 8, y), QPointF(sheet.right() - (int(y) % 3 == 0 ? 24 : 8), y));
    return image;
}

QImage thumbnail(int position, const QString &path)
{
    QImage image = pageImage().convertToFormat(QImage::Format_RGB888);
    const QString fileName = QFileInfo(path).fileName();
    const QFont f = font();
    const QFontMetrics metrics(f);
    // The name is measured in the font it is drawn with, so the chosen layout matches what is
    // painted.
    const Layout l = layout(position, fileName, metrics.horizontalAdvance(fileName));
    QPainter p(&image);
    p.setFont(f);
    p.setPen(Qt::black);
    p.setBackgroundMode(Qt::TransparentMode);
    p.drawText(QRect(l.numberAt, QSize(kPageWidth, metrics.height())), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               l.number);
    // The name box covers the bottom text line, across the full width when centred, otherwise from
    // nameX to the right edge.
    const QRect nameBox(l.centred ? 0 : l.nameX, kPageHeight - metrics.height(), l.centred ? kPageWidth : kPageWidth - l.nameX,
                        metrics.height());
    p.drawText(nameBox, (l.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignBottom | Qt::TextSingleLine, l.name);
    return image;
}

}
