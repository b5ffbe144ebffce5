#pragma once
// Small pictures for tool buttons and menu items: one to three characters
// on a tinted rounded square, so every command has a picture of its own
// without shipping image files.
#include <QColor>
#include <QIcon>

namespace GlyphIcon {
QIcon make(const QString &glyph, const QColor &tint, int size = 24);
}
