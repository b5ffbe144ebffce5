#pragma once
// The document window's link to the document file formats: reading a file
// into a text document and writing one out, chosen by extension.
#include "Result.h"

#include <QString>

class QTextDocument;

namespace DocumentFileAdapter {
struct Loaded {
    QString html;       // rich content, when the file held rich text
    QString plainText;  // plain content otherwise
    bool rich = false;
    bool untitled = false; // templates open as new untitled documents
};
Result<Loaded> read(const QString &path);
void apply(const Loaded &loaded, QTextDocument &document);
Status write(const QTextDocument &document, const QString &path, int saveFilterIndex);
QString saveFilters();
}
