#pragma once
// Owner-drawn menus of both editors: white items with a bold caption, an
// optional hint line under it, gradient highlights and titled separators.
// An action's hint is its "hint" property; a menu has an image column when
// any of its actions has an icon.
#include <QProxyStyle>

class QAction;

class MenuStyle : public QProxyStyle {
public:
    explicit MenuStyle(QStyle *base = nullptr);

    static void setHint(QAction *action, const QString &hint);
    static QString hint(const QAction *action);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override;

    static QFont captionFont(); // bold 10-point Arial
    static QFont hintFont();

private:
    void drawMenuItem(const class QStyleOptionMenuItem *item, QPainter *p, const QWidget *widget) const;
    void drawMenuBarItem(const QStyleOptionMenuItem *item, QPainter *p) const;
    void drawSeparator(const QStyleOptionMenuItem *item, QPainter *p, bool hasImages) const;
};
