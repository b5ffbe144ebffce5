#include "DocumentWriter.h"

#include "PlainTextCodec.h"
#include "RtfWriter.h"

#include <QDir>
#include <QSaveFile>
#include <QTextDocument>

namespace DocumentWriter {
QByteArray encode(const QTextDocument &doc, WriteFormat format, CompressionLevel level)
{
    switch (format) {
    case WriteFormat::Rtf: return RtfWriter::write(doc);
    case WriteFormat::CompressedRtf: return CompressedRtf::compress(RtfWriter::write(doc), level);
    case WriteFormat::AnsiText: return PlainTextCodec::encodeAnsi(doc.toPlainText());
    case WriteFormat::Utf16Text: return PlainTextCodec::encodeUtf16(doc.toPlainText());
    }
    return QByteArray();
}

DocumentWriteResult write(const QTextDocument &doc, const QString &path, WriteFormat format,
                          CompressionLevel level)
{
    DocumentWriteResult r;
    r.format = format;
    const QByteArray bytes = encode(doc, format, level);
    if (bytes.isEmpty() && format == WriteFormat::CompressedRtf) {
        r.error = QStringLiteral("Cannot compress the document.");
        return r;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        r.error = QStringLiteral("Cannot create file \"%1\". %2")
                      .arg(QDir::toNativeSeparators(path), file.errorString());
        return r;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        r.error = QStringLiteral("Cannot write file \"%1\". %2")
                      .arg(QDir::toNativeSeparators(path), file.errorString());
        file.cancelWriting();
    }
    return r;
}

DocumentWriteResult write(const QTextDocument &doc, const QString &path, int filterEntry,
                          CompressionLevel level)
{
    return write(doc, path, DocumentFileType::writeFormatFor(path, filterEntry), level);
}
}
