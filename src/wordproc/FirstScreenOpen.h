#pragma once
// Opens a long RTF file so that its first screen shows at once: the whole
// file is read on a worker thread while the beginning of it (the first part
// of the bytes, its open groups closed) is read here and shown, read-only,
// in the editor. The window keeps painting but takes no input until the
// whole document is there; then the result is what DocumentReader::read
// gives, and the editor shows its own document again until the caller
// hands it the new one (a failed read leaves everything as it was).
#include "DocumentReader.h"

class DocumentEditor;

namespace FirstScreenOpen {
// Files smaller than this are read at once, as before.
inline constexpr qint64 kBackgroundSize = 1 << 20;
// How much of the file the first screen is read from.
inline constexpr qsizetype kFirstPartBytes = 160 * 1024;

DocumentReadResult read(const QString &path, DocumentEditor &editor);
// The beginning of an RTF text as a document of its own; empty when the
// bytes are not RTF.
std::unique_ptr<QTextDocument> firstPart(const QByteArray &head);
}
