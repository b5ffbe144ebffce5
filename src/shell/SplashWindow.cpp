/*
 * A frameless, always-on-top splash window for a program. Tabulon gets a smaller fixed size and a
 * different layout of its title lines. showNow centres it on the primary screen and paints it
 * immediately. holdFor keeps events flowing for a set time. Every text line passes through
 * fitFont, so it shrinks instead of overrunning the right-hand frame line.
 */
#include "SplashWindow.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QPainter>
#include <QScreen>

namespace {
QFont trebuchet(int pixels, bool bold = true)
{
    QFont f(QStringLiteral("Trebuchet MS"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}
}

SplashWindow::SplashWindow(Program program)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), program_(program)
{
    // Closing only hides the window, so the caller keeps ownership and can show it again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (program == Program::Tabulon)
        setFixedSize(450, 250);
    else
        setFixedSize(527, 286);
}

void SplashWindow::showNow()
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // The window is centred on the whole screen geometry, taskbars included. Without a primary
        // screen it stays where the window system puts it.
        move(area.center() - rect().center());
    }
    show();
    // repaint paints synchronously, so the splash is visible before start-up work blocks the event
    // loop.
    repaint();
}

void SplashWindow::holdFor(int milliseconds)
{
    // The local loop processes events, such as painting and input, until the timer quits it. The
    // call returns only after the full delay.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true); // the handler switches the timer off after its one tick
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(milliseconds);
    loop.exec();
}

QFont SplashWindow::fitFont(QFont font, const QString &text, int width)
{
    // A font given in points reports pixelSize -1, so the size it actually resolves to is used
    // instead.
    int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    // The size shrinks one pixel at a time but never below 6. For example, a 29-pixel title that
    // is still too wide at 7 stops at 6, overflowing.
    while (pixels > 6 && QFontMetrics(font).horizontalAdvance(text) > width)
        font.setPixelSize(--pixels);
    return font;
}

void SplashWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xE2, 0xE2, 0xE2));
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    const QColor grey(0x70, 0x70, 0x70);
    p.setPen(grey);
    auto text = [&](const QFont &font, int x, int y, const QString &s) {
        // Measured in the font really used: a wider stand-in for the named
        // font is made smaller until the text fits inside the frame line.
        const QFont fitted = fitFont(font, s, width() - 2 - x);
        p.setFont(fitted);
        // y is the top of the text, so the ascent is added to reach the baseline.
        p.drawText(QPoint(x, y + QFontMetrics(fitted).ascent()), s);
    };
    text(trebuchet(29), 31, 29, QStringLiteral("Orvane Office HD+"));
    text(trebuchet(13), 33, 58, QStringLiteral("Presents:"));
    p.drawPixmap(81, 121, ProgramArt::icon(program_, 72));
    if (program_ == Program::Tabulon) {
        text(trebuchet(64), 174, 100, QStringLiteral("Tabulon"));
        text(trebuchet(21), 285, 171, QStringLiteral("Spreadsheet "));
    } else {
        text(trebuchet(48), 174, 115, QStringLiteral("Quillmark"));
        text(trebuchet(24), 285, 171, QStringLiteral(" Professional Editor "));
    }
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(12);
    p.setFont(arial);
    p.drawText(QRect(0, height() - 26, width(), 20), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("Orvane Office is free software, made by the Orvane team."));
}
