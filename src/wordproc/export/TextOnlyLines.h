#pragma once
// The lines of the text-only PDF: each paragraph of the document broken
// into lines no wider than the PDF page's text width in the chosen standard
// font (measured with its metric twin), so no line runs off the page.
#include <QString>
#include <QStringList>

class QTextDocument;

namespace TextOnlyLines {
// The usable width of a text-only page in PDF units (596 less 45 on each side).
constexpr double kLineWidth = 506;
// "Times-Roman", "Helvetica" or "Courier" at `size` points.
QStringList lines(const QTextDocument &document, const QString &font, double size, double width = kLineWidth);
// The twin of a standard font among the installed fonts.
QString twinFamily(const QString &standardFont);
}
