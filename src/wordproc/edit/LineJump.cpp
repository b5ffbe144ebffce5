/*
 * Turns the Goto Line answer into a number and finds where a visual line starts, counting the
 * wrapped lines of each block in document order.
 */
#include "LineJump.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace LineJump {

QString caption() { return QStringLiteral("Move to"); }
QString prompt(int lineCount) { return QStringLiteral("Goto Line Number? (1-%1)").arg(lineCount); }

std::optional<int> parse(const QString &answer)
{
    bool ok = false;
    // Surrounding blanks are ignored; negative or too-large numbers pass here and get -1 from
    // positionOfLine.
    const int n = answer.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

QString notAnIntegerText(const QString &answer) { return QStringLiteral("'%1' is not a valid integer value.").arg(answer); }

int positionOfLine(const QTextDocument &document, int line)
{
    if (line < 0)
        return -1;
    int first = 0; // number of the block's first line
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        const QTextLayout *layout = b.layout();
        // A block not yet laid out, or with no lines, still counts as one line that starts at the
        // block itself.
        const int lines = layout ? std::max(1, layout->lineCount()) : 1;
        if (line < first + lines) {
            if (!layout || layout->lineCount() == 0)
                return b.position();
            return b.position() + layout->lineAt(line - first).textStart();
        }
        first += lines;
    }
    return -1;
}

}
