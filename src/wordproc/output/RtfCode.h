#pragma once
// The RTF code view's rules: the code shown is the document as our RTF
// writer writes it; edited code is loaded back only when it changed, and
// only when it is RTF whose groups close, so a typing slip never empties or
// mangles the document.
#include "Result.h"

#include <QString>

class QTextDocument;

namespace RtfCode {
QString codeOf(const QTextDocument &doc);

enum class Outcome { Unchanged, Reloaded };
// Loads `edited` into `doc` when it differs from `original`. Invalid code
// is refused with a message and the document stays as it was.
Result<Outcome> reload(QTextDocument &doc, const QString &original, const QString &edited);

// The control word each spacing button puts in.
QString spacingWord(int button); // 0 single, 1 "1.0", 2 "1.5", 3 double
QString tutorial();
}
