/*
 * Implements the Scramble, Unscramble and Reverse text commands on a selection's text. Scramble
 * and Unscramble map each character to its code-page byte, shift it one place around a cycle of 1
 * to 255, and map it back. Reverse turns the code-point order around.
 */
#include "TextTransforms.h"

#include "Windows1252.h"

#include <QList>

#include <algorithm>

namespace {

constexpr char16_t kParagraph = 0x2029;
constexpr char16_t kLine = 0x2028;

// A result of -1 from here leaves the character unchanged.
int byteOf(QChar c)
{
    if (c.unicode() == kParagraph)
        return 13;
    if (c.unicode() == kLine)
        return 11;
    if (c.unicode() == 13 || c.unicode() == 11)
        return -1; // a stray control character is left as it is (it would read back as a break)
    return Windows1252::byteOf(c);
}

// The inverse of byteOf: 13 and 11 turn back into the paragraph and line separators.
QChar charOf(int byte)
{
    if (byte == 13)
        return QChar(kParagraph);
    if (byte == 11)
        return QChar(kLine);
    return Windows1252::charOf(static_cast<unsigned char>(byte));
}

QChar shifted(QChar c, int step)
{
    const int b = byteOf(c);
    if (b <= 0)
        return c;
    // The byte is moved into the range 0..254, shifted, and moved back. 255 with step 1 gives (255
    // - 1 + 1 + 255) % 255 + 1 = 1. 1 with step -1 gives (1 - 1 - 1 + 255) % 255 + 1 = 255.
    const int next = (b - 1 + step + 255) % 255 + 1; // 1..255 in a cycle
    return charOf(next);
}

}

namespace TextTransforms {

QString apply(Kind kind, const QString &text)
{
    QString out = text;
    switch (kind) {
    case Kind::Scramble:
        for (QChar &c : out)
            c = shifted(c, 1);
        break;
    case Kind::Unscramble:
        for (QChar &c : out)
            c = shifted(c, -1);
        break;
    case Kind::Reverse:
        // Code points, not UTF-16 units: a surrogate pair stays in its order.
        {
            const QList<uint> points = text.toUcs4();
            QList<uint> reversed(points.rbegin(), points.rend());
            out = QString::fromUcs4(reinterpret_cast<const char32_t *>(reversed.constData()), reversed.size());
        }
        break;
    }
    return out;
}

bool holdsObject(const QString &text) { return text.contains(QChar::ObjectReplacementCharacter); }

QString emptySelectionText() { return QStringLiteral("Make a Selection First!"); }
QString wrongSelectionText() { return QStringLiteral("Try Again, Wrong Selection"); }

}
