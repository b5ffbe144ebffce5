/*
 * Paints program artwork at run time from one accent colour and one letter per Program value. icon
 * draws a rounded square with a vertical gradient and a centred white letter. background draws a
 * radial wash, a faint 200-pixel copy of the icon and the program's name, all on a 512-square
 * canvas.
 */
#include "ProgramArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

QColor accent(Program p)
{
    switch (p) {
    case Program::Quillmark: return QColor(0x2B, 0x57, 0x9A);
    case Program::Tabulon: return QColor(0x21, 0x73, 0x46);
    case Program::Startdeck: return QColor(0x80, 0x80, 0x80);
    }
    // Reached only for a value outside the enum, which yields grey art.
    return Qt::gray;
}

QString letter(Program p)
{
    switch (p) {
    case Program::Quillmark: return QStringLiteral("Q");
    case Program::Tabulon: return QStringLiteral("T");
    case Program::Startdeck: return QStringLiteral("O");
    }
    return {};
}

}

namespace ProgramArt {

QString name(Program p)
{
    switch (p) {
    case Program::Quillmark: return QStringLiteral("Quillmark");
    case Program::Tabulon: return QStringLiteral("Tabulon");
    case Program::Startdeck: return QStringLiteral("Startdeck");
    }
    return {};
}

QPixmap icon(Program program, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A 4% margin on each side keeps the antialiased outline inside the pixmap. At size 72 the
    // square spans 2.88 to 69.12.
    const QRectF r(size * 0.04, size * 0.04, size * 0.92, size * 0.92);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, accent(program).lighter(150));
    g.setColorAt(1, accent(program));
    p.setBrush(g);
    // The outline scales as size / 36 but is never thinner than 1 pixel. For example, 72 gives 2
    // and 16 gives 1.
    p.setPen(QPen(accent(program).darker(130), std::max(1.0, size / 36.0)));
    p.drawRoundedRect(r, size * 0.18, size * 0.18);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // The letter is 62% of the icon's size, in pixels; at size 16 that is 9.
    f.setPixelSize(int(size * 0.62));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, letter(program));
    return pm;
}

QPixmap background(Program program)
{
    QPixmap pm(512, 512);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(256, 256, 256);
    g.setColorAt(0, accent(program).lighter(185));
    g.setColorAt(0.7, QColor(0xF4, 0xF4, 0xF4));
    g.setColorAt(1, Qt::white);
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(6, 6, 500, 500));
    p.setOpacity(0.25);
    // The 200-pixel icon is centred horizontally, since 156 + 100 = 256, and drawn at 25% opacity.
    p.drawPixmap(156, 116, icon(program, 200));
    p.setOpacity(0.55);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(40);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x60, 0x60, 0x60));
    // The caption is drawn at 55% opacity in a 60-pixel band below the icon.
    p.drawText(QRect(0, 340, 512, 60), Qt::AlignCenter, QStringLiteral("Orvane ") + name(program));
    return pm;
}

}
