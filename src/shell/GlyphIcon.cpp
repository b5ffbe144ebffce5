/*
 * Draws one pixmap of the requested size: a rounded square filled with a lightened tint and
 * outlined in a darker one, then the glyph centred in a still darker tint.
 */
#include "GlyphIcon.h"

#include <QPainter>
#include <QPixmap>

namespace GlyphIcon {

QIcon make(const QString &glyph, const QColor &tint, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QPen(tint.darker(140), 1));
    p.setBrush(tint.lighter(175));
    p.drawRoundedRect(QRectF(1.5, 1.5, size - 3, size - 3), size / 6.0, size / 6.0);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // The font shrinks with glyph length: at size 24, one character (or none) gets 15 px, two get
    // 10 px, three or more get 8 px.
    f.setPixelSize(glyph.size() <= 1 ? size * 5 / 8 : glyph.size() == 2 ? size * 4 / 9 : size * 1 / 3);
    p.setFont(f);
    p.setPen(tint.darker(170));
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    return QIcon(pm);
}

}
