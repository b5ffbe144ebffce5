/*
 * Maps grid cells to codes: (3, 5) gives 20 x 3 + 5 = 65, and (12, 16) gives 256 mod 256 = 0.
 */
#include "CharacterMapRules.h"

#include "Windows1252.h"

namespace CharacterMapRules {

int codeAt(int row, int column) { return (kColumns * row + column) % 256; }

QChar characterOf(int code) { return Windows1252::charOf(static_cast<unsigned char>(code & 0xFF)); }

QString altLabel(int code) { return QStringLiteral("ALT + 0") + QString::number(code); }

}
