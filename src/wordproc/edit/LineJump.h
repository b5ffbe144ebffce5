#pragma once
// "Goto Line #...": the prompt and the answer, and the start of a line as
// the text is laid out (a wrapped paragraph has several lines).
#include <QString>
#include <optional>

class QTextDocument;

namespace LineJump {
QString caption();                 // "Move to"
QString prompt(int lineCount);     // "Goto Line Number? (1-<n>)"
// The answer as a number, or nothing when it is not an integer.
std::optional<int> parse(const QString &answer);
QString notAnIntegerText(const QString &answer); // "'<answer>' is not a valid integer value."
// The document position where line (from 0) starts, or -1 when there is no such line.
int positionOfLine(const QTextDocument &document, int line);
}
