/*
 * Splits a document's text into the lines of the text-only PDF by letting Qt lay each paragraph
 * out in an installed font whose metrics match the chosen standard font, at ten times the size and
 * width. Each laid-out line is copied back as a plain string, in document order.
 */
#include "TextOnlyLines.h"

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace TextOnlyLines {

QString twinFamily(const QString &standardFont)
{
    // Any name other than Helvetica or Courier gets the serif twin.
    if (standardFont == QLatin1String("Helvetica")) return QStringLiteral("Liberation Sans");
    if (standardFont == QLatin1String("Courier")) return QStringLiteral("Liberation Mono");
    return QStringLiteral("Liberation Serif");
}

QStringList lines(const QTextDocument &document, const QString &font, double size, double width)
{
    // Measured ten times larger, so advances rounded to whole pixels stay close.
    QFont measured(twinFamily(font));
    // 12 points become 120 pixels against a width of 5060; max keeps tiny sizes at 1 pixel.
    // Kerning is off because the PDF text is drawn without kerning.
    measured.setPixelSize(std::max(1, int(size * 10)));
    measured.setKerning(false);
    QStringList out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString text = block.text();
        text.replace(QChar::ObjectReplacementCharacter, QString());
        text.replace(u'\t', QStringLiteral("    "));
        // Soft line breaks end a line, as they do on screen.
        const QStringList parts = text.split(QChar::LineSeparator);
        for (const QString &part : parts) {
            // Empty parts stay as blank lines.
            if (part.isEmpty()) {
                out << QString();
                continue;
            }
            QTextLayout layout(part, measured);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width * 10);
                out << part.mid(line.textStart(), line.textLength()).trimmed();
            }
            layout.endLayout();
        }
    }
    if (out.isEmpty())
        out << QString();
    return out;
}

}
