#pragma once
// The word processor's character and paragraph formatting commands as rules
// on a text cursor; the document window only gathers the choice and shows
// the result. Sizes and indents are in points.
#include <QColor>
#include <QString>
#include <QTextCursor>
#include <optional>

namespace FormatRules {

// Editor-only properties that have no place in the file formats' vocabulary.
enum Property : int {
    UnderlineByte = QTextFormat::UserProperty + 0x5300, // int, the underline type byte last applied
};

// ---- character formatting
void setBold(QTextCursor &caret, bool on);
void setItalic(QTextCursor &caret, bool on);
// The underline type byte: type in the low four bits, colour index in the high four.
int underlineByte(int type, int colour);
void applyUnderline(QTextCursor &caret, int type, int colour);
void removeUnderline(QTextCursor &caret);
QColor underlineColour(int colourIndex); // invalid for "Automatic"
enum class Script { Normal, Super, Sub };
void setScript(QTextCursor &caret, Script script);
// Emboss, imprint, outline, shadow, hidden, disabled, protected (RtfProperty ids).
void setFlag(QTextCursor &caret, int property, bool on);
bool flagOf(const QTextCharFormat &format, int property);
void setAnimation(QTextCursor &caret, int animation);
void setFontName(QTextCursor &caret, const QString &family, bool symbolFont);
void setFontSize(QTextCursor &caret, int points);
void markRevised(QTextCursor &caret, bool revised);

// Case conversions on single characters: All Caps lowers 97-122 and 224-253
// by 32, Small Caps raises 65-90 and 192-221 by 32; all else is kept.
QString allCaps(const QString &text);
QString smallCaps(const QString &text);

// ---- paragraph formatting
// The paragraph's first-line indent and its hanging indent, as the commands count them.
struct Indents {
    double first = 0;   // where the first line starts
    double hanging = 0; // how much further the other lines start
};
Indents indentsOf(const QTextBlockFormat &format);
void setIndents(QTextCursor &caret, const Indents &indents);
// The message when a limit stops the change, nothing when it was applied.
std::optional<QString> increaseIndent(QTextCursor &caret, Indents &remembered);
std::optional<QString> decreaseIndent(QTextCursor &caret, Indents &remembered);
std::optional<QString> increaseHangingIndent(QTextCursor &caret, Indents &remembered);
std::optional<QString> decreaseHangingIndent(QTextCursor &caret, Indents &remembered);

void setAlignment(QTextCursor &caret, Qt::Alignment alignment);
void singleLineSpacing(QTextCursor &caret);
void oneAndHalfLineSpacing(QTextCursor &caret, double fontPoints);
void doubleLineSpacing(QTextCursor &caret);
int roundHalfEven(double value);
void setPageBreakBefore(QTextCursor &caret);
void setRightToLeft(QTextCursor &caret, bool rtl);
void setBox(QTextCursor &caret, bool on);
void setShading(QTextCursor &caret, bool on);
bool hasBox(const QTextBlockFormat &format);
int shadingWeight(const QTextBlockFormat &format);

void headingPreset(QTextCursor &caret, int level);
// Ends a heading or applies "Normal Default Text": keep-with-next off, the
// default character format, no extra space.
void normalText(QTextCursor &caret, const QTextCharFormat &defaultFormat, bool resetKerning);

// ---- numbering: kinds 0 none, 1 bullet, 2 decimal, 3 a b c, 4 A B C,
// 5 i ii iii, 6 I II III, 7 hollow block, 8 small bullet.
void setNumbering(QTextCursor &caret, int kind);
int numberingOf(const QTextCursor &caret);
// Styles: 0 plain number, 1 "1.", 2 "1)", 3 "(1)".
void setNumberingStyle(QTextCursor &caret, int style);

// ---- protected text
// True when changing the text between the cursor's anchor and position
// (or the character a key would delete) touches protected characters.
bool touchesProtected(const QTextCursor &cursor, int deleteDirection = 0);
bool rangeIsProtected(const QTextDocument *document, int start, int end);
}
