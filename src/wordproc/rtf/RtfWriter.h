#pragma once
// Writes a QTextDocument as RTF: Windows-1252 as the declared code page,
// every other character as \uN with a one-byte fallback, tables, lists,
// pictures and links, and the attributes kept in RtfFormatProperties. The
// same document always gives the same bytes.
#include <QByteArray>

class QTextDocument;

class RtfWriter {
public:
    static QByteArray write(const QTextDocument &doc);
};
