#pragma once
// Pictures of commands from the desktop's icon theme. A command whose
// caption has a freedesktop icon name (document-new, edit-undo, zoom-in ...)
// shows the theme's picture, so the suite looks like the rest of the
// desktop; the others keep the glyph pictures we draw (GlyphIcon).
#include <QColor>
#include <QIcon>
#include <QList>

class QMenu;

namespace CommandIcon {
// The freedesktop icon name of a command, by its caption or tool tip
// ("Save", "Zoom In", "Print..."); empty when it has none.
QString themeName(const QString &command);
// The theme's picture of the command, or the drawn glyph when the command
// has no standard name or the theme has no picture for it.
QIcon make(const QString &command, const QString &glyph, const QColor &tint, int size = 24);
// Uses the desktop's icon theme; where the desktop names none (a bare X
// session, the offscreen tests), falls back to breeze or Adwaita when
// installed. Call once before the first window is built.
void chooseTheme();
// Gives every menu item with a standard name the theme's picture.
void decorate(const QList<QMenu *> &menus);
}
