/*
 * Computes menu item sizes from font metrics. An item is as wide as the wider of its caption line
 * and its hint line, plus padding and the image gutter. An untitled separator is a fixed 10 by 3.
 */
#include "MenuMetrics.h"

namespace MenuMetrics {

QSize item(const QFontMetrics &bold, const QFontMetrics &regular, const QString &caption,
           const QString &shortcut, const QString &hint, bool hasImages)
{
    int wc = bold.horizontalAdvance(caption);
    const int hc = bold.lineSpacing();
    if (!shortcut.isEmpty())
        wc += bold.horizontalAdvance(shortcut) + 14;
    const int wh = hint.isEmpty() ? 0 : regular.horizontalAdvance(hint);
    const int hh = hint.isEmpty() ? 0 : regular.lineSpacing();
    // For example, caption 80, shortcut 40 and hint 100 give wc 134, so the width is 148, or 193
    // with the 45-pixel gutter.
    int width = std::max(wc, wh) + 14;
    if (hasImages)
        width += kGutter;
    return QSize(width, hh + hc + 17);
}

QSize separator(const QFontMetrics &bold, const QString &hint)
{
    if (hint.isEmpty())
        return QSize(10, 3);
    return QSize(bold.horizontalAdvance(hint) + 20, bold.lineSpacing() + 12);
}

}
