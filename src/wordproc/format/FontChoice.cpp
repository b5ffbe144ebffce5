/*
 * Turns character formats into fonts, and a font dialog's answer back into a minimal character
 * format, comparing sizes in points whether a font carries points or pixels.
 */
#include "FontChoice.h"

namespace FontChoice {

QFont fontOf(const QTextCharFormat &format, const QFont &documentDefault)
{
    QFont font = format.font().resolve(documentDefault);
    // When the format names no size of its own, the default's size is set explicitly in points, so
    // a default given in pixels still yields a point size.
    if (format.fontPointSize() <= 0 && !format.hasProperty(QTextFormat::FontPixelSize))
        font.setPointSizeF(pointSizeOf(documentDefault));
    return font;
}

double pointSizeOf(const QFont &font)
{
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    // Pixels convert at 96 per inch, so 16 px gives 12 pt, and a font with neither size counts as
    // 12 pt. The result is therefore always above zero, which keeps the fuzzy compare in changes
    // meaningful.
    return font.pixelSize() > 0 ? font.pixelSize() * 72.0 / 96.0 : 12.0;
}

QTextCharFormat changes(const QFont &initial, const QFont &chosen)
{
    QTextCharFormat f;
    if (chosen.family() != initial.family())
        f.setFontFamilies(QStringList{chosen.family()});
    // Sizes are compared in points, so 16 px against 12 pt counts as unchanged.
    if (!qFuzzyCompare(pointSizeOf(chosen), pointSizeOf(initial)))
        f.setFontPointSize(pointSizeOf(chosen));
    if (chosen.weight() != initial.weight())
        f.setFontWeight(chosen.weight());
    if (chosen.italic() != initial.italic())
        f.setFontItalic(chosen.italic());
    if (chosen.underline() != initial.underline())
        f.setFontUnderline(chosen.underline());
    if (chosen.strikeOut() != initial.strikeOut())
        f.setFontStrikeOut(chosen.strikeOut());
    return f;
}

}
