#pragma once
// Reads a document file into a new QTextDocument the way the word processor
// opens it: the method is chosen by the extension (DocumentFileType), RTF
// falls back to plain text when the bytes are not RTF, and a damaged ".rtc"
// is refused with a message. Nothing here touches a window.
#include "DocumentFileType.h"

#include <QString>
#include <QStringList>
#include <memory>

class QTextDocument;

struct DocumentReadResult {
    std::unique_ptr<QTextDocument> document;  // null on failure
    ReadMethod method = ReadMethod::Rtf;      // chosen by the extension
    bool readAsPlainText = false;  // plain text, by extension or by fallback
    bool opensUntitled = false;    // a template: the window keeps "Untitled"
    QString error;                 // user-facing message when document is null
    QStringList notices;           // what the document holds that is not shown

    bool ok() const { return document != nullptr; }
};

namespace DocumentReader {
inline constexpr const char *kFailedToLoad = "Failed to Load Stream";
// Files above this size are refused.
inline constexpr qsizetype kMaxSize = qsizetype(1) << 30;
// The most RTF a ".rtc" may inflate to: far more than the text and pictures
// of a real document, far less than what the reader and the view need
// several times over in memory.
inline constexpr qsizetype kMaxInflatedSize = qsizetype(128) << 20;

DocumentReadResult read(const QString &path);
// The same from bytes already in memory, for a file of `method`.
DocumentReadResult readBytes(QByteArrayView bytes, ReadMethod method);
}
