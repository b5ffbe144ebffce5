#pragma once
// Word and character counts of a whole document for the status bar, as the
// word count rule gives them for the document's plain text with CR LF line
// ends. Each paragraph keeps its own counts (with its revision), so a recount
// after an edit reads only the paragraphs that changed. The counts belong to
// the document's paragraphs, so a new document never inherits old counts.
#include "WordCount.h"

class QTextDocument;

namespace DocumentCounts {
WordCounts count(const QTextDocument &document);
}
