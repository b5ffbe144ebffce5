#pragma once
// Scramble, Unscramble and Reverse/Forward on selected text. Each character
// is taken as its Windows-1252 byte; paragraph ends count as byte 13 and
// line breaks as byte 11, so the paragraph structure moves with the text.
// Scramble adds 1 to each byte and Unscramble subtracts 1, cycling over the
// bytes 1 to 255 (byte 0 cannot stand in a document): 255 becomes 1 and 1
// becomes 255. Characters outside the code page stay as they are, so
// Unscramble always undoes Scramble and reversing twice restores the text.
#include <QString>

namespace TextTransforms {
enum class Kind { Scramble, Unscramble, Reverse };

// The selection as QTextCursor::selectedText() gives it, transformed, in
// the same form (paragraph ends as U+2029).
QString apply(Kind kind, const QString &selectedText);

// True when the text holds an embedded picture or object: it cannot be
// turned into characters and back, so the command leaves the selection alone.
bool holdsObject(const QString &selectedText);

QString emptySelectionText();  // "Make a Selection First!"
QString wrongSelectionText();  // "Try Again, Wrong Selection"
}
