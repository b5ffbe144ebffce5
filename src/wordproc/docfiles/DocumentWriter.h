#pragma once
// Writes a QTextDocument to a document file the way the word processor
// saves it: the format comes from the extension and the Save dialog's filter
// entry (DocumentFileType::writeFormatFor), and the file is replaced
// atomically, so a failed write leaves the old file as it was.
#include "CompressedRtf.h"
#include "DocumentFileType.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QTextCursor;
class QTextDocument;

struct DocumentWriteResult {
    WriteFormat format = WriteFormat::Rtf;
    QString error;  // user-facing message; empty on success
    bool ok() const { return error.isEmpty(); }
};

namespace DocumentWriter {
// `level` applies to ".rtc" only: Best for Save, Fastest for Save Selected
// Text and the save before an e-mail hand-over.
DocumentWriteResult write(const QTextDocument &doc, const QString &path, int filterEntry,
                          CompressionLevel level = CompressionLevel::Best);
DocumentWriteResult write(const QTextDocument &doc, const QString &path, WriteFormat format,
                          CompressionLevel level = CompressionLevel::Best);
// The bytes of the file, without writing it.
QByteArray encode(const QTextDocument &doc, WriteFormat format, CompressionLevel level);
// The text a plain-text file gets: the document's text without object characters.
QString plainTextOf(const QTextDocument &doc);

// A document holding only the selection of `cursor`, with the pictures and
// page setup of its document, for Save Selected Text.
std::unique_ptr<QTextDocument> selectionDocument(const QTextCursor &cursor);
}
