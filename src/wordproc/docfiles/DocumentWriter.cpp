/*
 * Turns a QTextDocument into the bytes of a file format and writes them through AtomicSave. encode
 * picks RTF, compressed RTF or one of the two text encodings. write resolves the format, encodes
 * first and opens the file only afterwards, so a compression failure leaves the disk alone.
 * selectionDocument builds a separate document from a selection for Save Selected Text, with the
 * source's font, page setup and pictures.
 */
#include "DocumentWriter.h"

#include "PlainTextCodec.h"
#include "RtfWriter.h"

#include "RtfPageSetup.h"

#include "AtomicSave.h"

#include <QDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QUrl>

namespace DocumentWriter {
QString plainTextOf(const QTextDocument &doc)
{
    // Pictures and objects have no text: their object characters stay out.
    QString text = doc.toPlainText();
    // U+FFFC stands for each picture or object in the document's text.
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

QByteArray encode(const QTextDocument &doc, WriteFormat format, CompressionLevel level)
{
    switch (format) {
    case WriteFormat::Rtf: return RtfWriter::write(doc);
    case WriteFormat::CompressedRtf: return CompressedRtf::compress(RtfWriter::write(doc), level);
    case WriteFormat::AnsiText: return PlainTextCodec::encodeAnsi(plainTextOf(doc));
    case WriteFormat::Utf16Text: return PlainTextCodec::encodeUtf16(plainTextOf(doc));
    }
    // Reached only for a value outside the enum.
    return QByteArray();
}

DocumentWriteResult write(const QTextDocument &doc, const QString &path, WriteFormat format,
                          CompressionLevel level)
{
    DocumentWriteResult r;
    r.format = format;
    const QByteArray bytes = encode(doc, format, level);
    // Only compressed RTF treats empty bytes as failure, because an empty text document properly
    // encodes to nothing.
    if (bytes.isEmpty() && format == WriteFormat::CompressedRtf) {
        r.error = QStringLiteral("Cannot compress the document.");
        return r;
    }
    orvane::AtomicSave file(path);
    if (!file.open()) {
        r.error = QStringLiteral("Cannot create file \"%1\". %2")
                      .arg(QDir::toNativeSeparators(path), file.errorString());
        return r;
    }
    // commit is tried only after a successful write. On either failure, cancel discards the
    // pending file so the old one stays as it was.
    if (!file.write(bytes) || !file.commit()) {
        r.error = QStringLiteral("Cannot write file \"%1\". %2")
                      .arg(QDir::toNativeSeparators(path), file.errorString());
        file.cancel();
    }
    return r;
}

namespace {
void copyImageResources(const QTextFrame *frame, const QTextDocument &from, QTextDocument &to)
{
    // Nested frames such as tables are walked recursively, so pictures inside them are found too.
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame *child = it.currentFrame()) {
            copyImageResources(child, from, to);
            continue;
        }
        for (QTextBlock::iterator f = it.currentBlock().begin(); !f.atEnd(); ++f) {
            const QTextCharFormat cf = f.fragment().charFormat();
            if (!cf.isImageFormat())
                continue;
            // The image format names its picture. The resource stored under that name in the
            // source is copied under the same name, and a name with nothing stored is skipped.
            const QUrl name(cf.toImageFormat().name());
            const QVariant image = from.resource(QTextDocument::ImageResource, name);
            if (image.isValid())
                to.addResource(QTextDocument::ImageResource, name, image);
        }
    }
}
}

std::unique_ptr<QTextDocument> selectionDocument(const QTextCursor &cursor)
{
    auto doc = std::make_unique<QTextDocument>();
    // The document is built only to be saved, so it keeps no undo history.
    doc->setUndoRedoEnabled(false);
    const QTextDocument *source = cursor.document();
    if (source) {
        // Font and page setup are set before the fragment goes in, so the inserted text sits on
        // the source's defaults.
        doc->setDefaultFont(source->defaultFont());
        RtfPageSetup::of(*source).applyTo(*doc);
    }
    QTextCursor(doc.get()).insertFragment(cursor.selection());
    // Runs after insertion because it walks the new document to learn which pictures the selection
    // uses.
    if (source)
        copyImageResources(doc->rootFrame(), *source, *doc);
    return doc;
}

DocumentWriteResult write(const QTextDocument &doc, const QString &path, int filterEntry,
                          CompressionLevel level)
{
    return write(doc, path, DocumentFileType::writeFormatFor(path, filterEntry), level);
}
}
