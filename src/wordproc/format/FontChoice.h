#pragma once
// What a font dialog's answer changes: only the attributes the user changed
// from the font the dialog started with, so ticking Strikeout alone leaves
// the family, size and the rest of the selection's formatting alone.
#include <QFont>
#include <QTextCharFormat>

namespace FontChoice {
// The font shown for a character format: its own attributes over the document's default font.
QFont fontOf(const QTextCharFormat &format, const QFont &documentDefault);
// Point size of a font given in points or in pixels (at 96 pixels per inch).
double pointSizeOf(const QFont &font);
// The format to merge into the selection; empty when nothing changed.
QTextCharFormat changes(const QFont &initial, const QFont &chosen);
}
