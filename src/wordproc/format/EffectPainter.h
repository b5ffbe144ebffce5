#pragma once
// Draws the attributes Qt's text layout does not: shadowed, embossed,
// engraved and outlined characters, thick underlines, disabled and hidden
// text, and paragraph boxes and shading. The underlay goes before the text
// is drawn, the overlay after; both look only at what is exposed.
#include <QRectF>

class QPainter;
class QTextDocument;

namespace EffectPainter {
void paintUnder(QPainter &painter, const QTextDocument &document, const QRectF &exposed);
// Hidden text is marked when shown; otherwise it is drawn as nothing.
void paintOver(QPainter &painter, const QTextDocument &document, const QRectF &exposed, bool showHiddenText = true);
}
