/*
 * Draws and sizes owner-drawn menus and menu bars on top of a base style, which is Fusion when
 * none is given. sizeFromContents and drawMenuItem take the same steps: they split the item text
 * at its tab into caption and shortcut, find the option's QAction, and read its "hint" property.
 * They also scan the whole menu to decide whether the image gutter is present. The item heights
 * come from MenuMetrics, and the painting offsets (8, hc + 12, 52) assume those heights. Sections
 * are enabled as a style hint, so their titles reach drawSeparator as separator text.
 */
#include "MenuStyle.h"

#include "GradientFill.h"
#include "MenuMetrics.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace {

using GradientFill::rgb;

// Colour stops handed to GradientFill::fill. Each list is built once, on first use, and shared by
// every paint.
const QVector<QColor> &greyBar() { static const QVector<QColor> c{rgb(0xE2E2E2), rgb(0xB9B9B9), rgb(0xE2E2E2)}; return c; }
const QVector<QColor> &whiteToGrey()
{
    static const QVector<QColor> c{rgb(0xFFFFFF), rgb(0xFFFFFF), rgb(0xD8D8D8), rgb(0xE8E8E8), rgb(0xF8F8F8), rgb(0xC8C8C8)};
    return c;
}
const QVector<QColor> &gutterBar()
{
    static const QVector<QColor> c{rgb(0xE2E2E2), rgb(0xD2D2D2), rgb(0xC2C2C2), rgb(0xB9B9B9),
                                   rgb(0xC2C2C2), rgb(0xD2D2D2), rgb(0xE2E2E2)};
    return c;
}

// Qt puts an item's shortcut after a tab in its text. Without a tab the whole text is the caption
// and the shortcut is empty.
void splitText(const QString &text, QString *caption, QString *shortcut)
{
    const int tab = text.indexOf(u'\t');
    *caption = tab < 0 ? text : text.left(tab);
    *shortcut = tab < 0 ? QString() : text.mid(tab + 1);
}

// The action an option stands for: matched by caption in the menu's actions.
const QAction *actionFor(const QStyleOptionMenuItem *item, const QWidget *widget)
{
    // Options that do not come from a QMenu have no action, so their hint is empty.
    const auto *menu = qobject_cast<const QMenu *>(widget);
    if (!menu)
        return nullptr;
    QString caption, shortcut;
    splitText(item->text, &caption, &shortcut);
    // The action under the item's centre is tried first. It is accepted only if its text equals
    // the caption, which still carries its '&' markers, just as QAction::text() does.
    if (const QAction *at = menu->actionAt(item->rect.center()); at && at->text() == caption)
        return at;
    // Fallback: the first action with the same caption and the same separator-ness. Of two actions
    // with identical captions, this loop always returns the earlier one.
    for (const QAction *a : menu->actions())
        if (a->text() == caption && a->isSeparator() == (item->menuItemType == QStyleOptionMenuItem::Separator))
            return a;
    return nullptr;
}

// The rounded grey outline around a highlighted item.
void drawSelectionOutline(QPainter &p, const QRect &r)
{
    // save/restore keeps the antialiasing, pen and brush from leaking into the rest of the item's
    // painting.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(rgb(0xB5B5B5));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the 1-pixel pen on pixel rows inside r, so the outline is not
    // clipped on the right or bottom.
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
    p.restore();
}

// Runs on every size query and every item paint, scanning all of the menu's actions each time.
bool menuHasImages(const QWidget *widget)
{
    const auto *menu = qobject_cast<const QMenu *>(widget);
    if (!menu)
        return false;
    // Menus with pictures or ticks get the picture column, so ticks never cover a caption.
    for (const QAction *a : menu->actions())
        if (!a->icon().isNull() || a->isCheckable())
            return true;
    return false;
}

// Callers pass 2 here and fill r widened by 2, so the right-hand rounded corners of the clip lie
// outside r.
QPainterPath roundedClip(const QRect &r, int extendRight)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(r.adjusted(0, 0, extendRight, 0)), 2.5, 2.5);
    return path;
}

}

// QProxyStyle takes ownership of the base style, including the Fusion style created here when none
// is passed.
MenuStyle::MenuStyle(QStyle *base) : QProxyStyle(base ? base : QStyleFactory::create(QStringLiteral("Fusion"))) {}

// Stored as a dynamic property, so any QAction can carry a hint without subclassing.
void MenuStyle::setHint(QAction *action, const QString &hint) { action->setProperty("hint", hint); }

// A null action, or one without the property, gives an empty string, which means no hint line is
// drawn or measured.
QString MenuStyle::hint(const QAction *action) { return action ? action->property("hint").toString() : QString(); }

QFont MenuStyle::captionFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(10);
    f.setBold(true);
    return f;
}

QFont MenuStyle::hintFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    return f;
}

int MenuStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                         QStyleHintReturn *returnData) const
{
    // With sections enabled, QMenu::addSection produces separators whose text is the section
    // title, and drawSeparator draws that title as a heading.
    if (hint == SH_Menu_SupportsSections)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

int MenuStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_MenuHMargin:
    case PM_MenuVMargin:
        return 1;
    // The 1-pixel panel width matches the single-pixel frame drawn in drawPrimitive.
    case PM_MenuPanelWidth:
        return 1;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize MenuStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                  const QWidget *widget) const
{
    // The incoming size is ignored; menu items are sized entirely from the caption and hint fonts.
    if (type == CT_MenuItem) {
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            const QFontMetrics bold(captionFont()), regular(hintFont());
            // For separators, item->text is the section title; an empty title gives the thin 10 by
            // 3 line.
            if (item->menuItemType == QStyleOptionMenuItem::Separator)
                return MenuMetrics::separator(bold, item->text);
            QString caption, shortcut;
            splitText(item->text, &caption, &shortcut);
            // Mnemonic markers are not drawn, so they are removed before measuring. The shortcut
            // and the action lookup still use the unstripped text.
            caption.remove(u'&');
            QSize s = MenuMetrics::item(bold, regular, caption, shortcut, hint(actionFor(item, widget)),
                                        menuHasImages(widget));
            if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
                s.rwidth() += 14; // room for the submenu arrow
            return s;
        }
    }
    if (type == CT_MenuBarItem) {
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            QString caption = item->text;
            caption.remove(u'&');
            const QFontMetrics bold(captionFont());
            // The menu bar entry is one bold line with 14 pixels of horizontal and 8 of vertical
            // padding.
            return QSize(bold.horizontalAdvance(caption) + 14, bold.lineSpacing() + 8);
        }
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void MenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    if (element == PE_PanelMenu || element == PE_FrameMenu) {
        painter->fillRect(option->rect, Qt::white);
        painter->setPen(rgb(0xB5B5B5));
        // The rectangle is shrunk by one pixel because a 1-pixel pen draws the right and bottom
        // edges one pixel outside it.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void MenuStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                            const QWidget *widget) const
{
    // qstyleoption_cast yields null for other option types. Those fall through to the base style,
    // except for the empty areas, which need no menu-item option.
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (element == CE_MenuItem && item) {
        drawMenuItem(item, painter, widget);
        return;
    }
    if (element == CE_MenuBarItem && item) {
        drawMenuBarItem(item, painter);
        return;
    }
    if (element == CE_MenuBarEmptyArea || element == CE_MenuEmptyArea) {
        painter->fillRect(option->rect, Qt::white);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void MenuStyle::drawMenuBarItem(const QStyleOptionMenuItem *item, QPainter *p) const
{
    const QRect r = item->rect;
    p->save();
    p->setFont(captionFont());
    p->fillRect(r, Qt::white);
    // A bar entry is highlighted only when it is both selected and either pressed or hovered.
    const bool selected = (item->state & State_Selected) && (item->state & (State_Sunken | State_MouseOver));
    if (selected) {
        p->save();
        p->setClipPath(roundedClip(r, 2));
        GradientFill::fill(*p, r.adjusted(0, 0, 2, 0), greyBar(), GradientFill::Direction::Horizontal);
        p->restore();
        drawSelectionOutline(*p, r);
    }
    const bool enabled = item->state & State_Enabled;
    p->setPen(enabled ? QColor(Qt::black) : rgb(0xC0C0C0));
    p->drawText(QRect(r.left() + 4, r.top() + 1, r.width() - 11, r.height() - 1),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, item->text);
    p->restore();
}

// A titled separator becomes a grey band with a bold heading. An untitled one is white, with the
// gutter bar when images are present, and a grey line one pixel above the bottom, starting at the
// gutter edge.
void MenuStyle::drawSeparator(const QStyleOptionMenuItem *item, QPainter *p, bool hasImages) const
{
    const QRect r = item->rect;
    if (!item->text.isEmpty()) {
        p->fillRect(r, rgb(0xD8D8D8));
        p->setFont(captionFont());
        p->setPen(Qt::black);
        // Headings are indented 13 pixels in menus with images and 7 in menus without.
        const int left = r.left() + (hasImages ? 13 : 7);
        p->drawText(QRect(left, r.top(), r.right() - 7 - left, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    item->text);
        return;
    }
    p->fillRect(r, Qt::white);
    if (hasImages)
        GradientFill::fill(*p, QRect(r.left(), r.top(), MenuMetrics::kGutter, r.height()), gutterBar(),
                           GradientFill::Direction::Vertical);
    p->setPen(rgb(0xB5B5B5));
    p->drawLine(r.left() + MenuMetrics::kGutter, r.bottom() - 1, r.right(), r.bottom() - 1);
}

void MenuStyle::drawMenuItem(const QStyleOptionMenuItem *item, QPainter *p, const QWidget *widget) const
{
    // This is decided per menu, so every item of a menu shares the same text indent.
    const bool hasImages = menuHasImages(widget);
    p->save();
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        drawSeparator(item, p, hasImages);
        p->restore();
        return;
    }
    const QRect r = item->rect;
    const QAction *action = actionFor(item, widget);
    const QString hintText = hint(action);
    QString caption, shortcut;
    splitText(item->text, &caption, &shortcut);
    const QFontMetrics bold(captionFont());
    const int hc = bold.lineSpacing();
    const bool enabled = item->state & State_Enabled;
    // Disabled items never get the highlight, even while selected.
    const bool selected = (item->state & State_Selected) && enabled;
    const bool checked = item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked;

    p->fillRect(r, Qt::white);
    const QRect gutter(r.left(), r.top(), MenuMetrics::kGutter, r.height());
    if (hasImages) {
        // A checked item shows a horizontal white-to-grey gutter in place of the vertical gutter
        // bar.
        if (checked)
            GradientFill::fill(*p, gutter, whiteToGrey(), GradientFill::Direction::Horizontal);
        else
            GradientFill::fill(*p, gutter, gutterBar(), GradientFill::Direction::Vertical);
    }
    if (selected) {
        p->save();
        p->setClipPath(roundedClip(r, 2));
        const QRect wide = r.adjusted(0, 0, 2, 0);
        // With a hint, the highlight is filled in two bands: the caption band is hc + 10 high, and
        // the hint band covers the rest. For example, hc 16 gives a 26-row upper band.
        if (!hintText.isEmpty()) {
            const QRect upper(wide.left(), wide.top(), wide.width(), hc + 10);
            GradientFill::fill(*p, upper, whiteToGrey(), GradientFill::Direction::Horizontal);
            GradientFill::fill(*p, QRect(wide.left(), upper.bottom() + 1, wide.width(), wide.bottom() - upper.bottom()),
                               whiteToGrey(), GradientFill::Direction::Horizontal);
        } else {
            GradientFill::fill(*p, wide, whiteToGrey(), GradientFill::Direction::Horizontal);
        }
        p->restore();
        drawSelectionOutline(*p, r);
    }

    const QColor ink = enabled ? QColor(Qt::black) : rgb(0xC0C0C0);
    // 52 is the 45-pixel gutter plus the same 7-pixel indent used when there is no gutter.
    const int left = r.left() + (hasImages ? 52 : 7);
    // The shortcut is drawn right-aligned in this same box, so a long caption and its shortcut can
    // overlap.
    const QRect captionBox(left, r.top() + 8, r.right() - 7 - left, hc);
    // The caption is drawn in a non-bold copy of the caption font, while MenuMetrics measured it
    // with the bold one.
    QFont regular = captionFont();
    regular.setBold(false);
    p->setFont(regular);
    p->setPen(ink);
    p->drawText(captionBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, caption);

    if (checked) {
        const QRect box(r.left(), r.top(), MenuMetrics::kGutter, r.height());
        p->setPen(rgb(0x9E9E9E));
        p->drawRect(box.adjusted(1, 1, -2, -2));
        // The drawn tick is used only when the item has no icon; an icon is drawn over the same
        // gutter box later.
        if (item->icon.isNull()) {
            const QPointF c = QRectF(box).center();
            QPainterPath tick;
            // The tick is three points relative to the box centre, from left-middle down to a low
            // point and up to the upper right.
            tick.moveTo(c.x() - 5, c.y());
            tick.lineTo(c.x() - 1.5, c.y() + 4);
            tick.lineTo(c.x() + 5.5, c.y() - 4.5);
            p->save();
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(QPen(ink, 2));
            p->drawPath(tick);
            p->restore();
        }
    }
    if (!shortcut.isEmpty())
        p->drawText(captionBox, Qt::AlignRight | Qt::AlignVCenter, shortcut);
    if (!hintText.isEmpty()) {
        p->setFont(hintFont());
        // The hint line starts 12 pixels below the caption line, at the caption's indent and
        // width.
        p->drawText(QRect(left, r.top() + hc + 12, captionBox.width(), r.bottom() - (r.top() + hc + 12)),
                    Qt::AlignLeft | Qt::AlignTop, hintText);
    }
    if (!item->icon.isNull())
        p->drawPixmap(r.left() + 13, r.top() + 9,
                      item->icon.pixmap(20, 20, enabled ? QIcon::Normal : QIcon::Disabled));
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        QStyleOption arrow;
        // The 10 by 10 arrow box sits 14 pixels from the right edge, in the 14 pixels that
        // sizeFromContents adds for submenus, and is centred vertically.
        arrow.rect = QRect(r.right() - 14, r.top() + (r.height() - 10) / 2, 10, 10);
        arrow.state = item->state;
        arrow.palette = item->palette;
        // The arrow takes the text colour, so disabled submenus get the grey arrow.
        arrow.palette.setColor(QPalette::ButtonText, ink);
        QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, p, widget);
    }
    p->restore();
}
