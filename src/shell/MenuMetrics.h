#pragma once
// Sizes of the owner-drawn menu items: a bold caption line (with the
// shortcut beside it) over an optional regular hint line, and separators
// that show their hint as a heading.
#include <QFontMetrics>
#include <QSize>
#include <QString>

namespace MenuMetrics {
constexpr int kGutter = 45; // width of the image column when the menu has images

QSize item(const QFontMetrics &bold, const QFontMetrics &regular, const QString &caption,
           const QString &shortcut, const QString &hint, bool hasImages);
QSize separator(const QFontMetrics &bold, const QString &hint);
}
