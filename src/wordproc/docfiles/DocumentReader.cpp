/*
 * Turns file bytes into a fresh QTextDocument together with flags, an error and notices. read()
 * opens and loads the file, readBytes() turns memory exhaustion into a refusal, and
 * readBytesUnguarded() picks the decoding by method. RTF, templates and inflated ".rtc" data all
 * go through readRichOrPlain, which falls back to plain text when the RTF reader refuses. A failed
 * result carries the method and a message but no document.
 */
#include "DocumentReader.h"

#include "CompressedRtf.h"
#include "PlainTextCodec.h"
#include "RtfReader.h"

#include <QFile>
#include <QDir>
#include <QTextDocument>

#include <new>

namespace {
DocumentReadResult failure(ReadMethod method, QString message)
{
    DocumentReadResult r;
    r.method = method;
    r.error = std::move(message);
    return r;
}

// RTF when the bytes are RTF, plain text otherwise.
void readRichOrPlain(QByteArrayView bytes, DocumentReadResult &r)
{
    auto doc = std::make_unique<QTextDocument>();
    RtfReadNotes notes;
    // The same bytes are decoded as text instead, so a misnamed text file still opens.
    if (!RtfReader::read(bytes, *doc, notes)) {
        doc->setPlainText(PlainTextCodec::decode(bytes));
        r.readAsPlainText = true;
    } else if (const QString notice = notes.message(); !notice.isEmpty()) {
        r.notices.append(notice);
    }
    // A freshly opened document starts unmodified, whatever loading its content did to the flag.
    doc->setModified(false);
    r.document = std::move(doc);
}
}

namespace {
DocumentReadResult readBytesUnguarded(QByteArrayView bytes, ReadMethod method)
{
    DocumentReadResult r;
    r.method = method;
    // Repeated here because readBytes can be handed bytes that never passed the size test in
    // read().
    if (bytes.size() > DocumentReader::kMaxSize)
        return failure(method, QString::fromLatin1(DocumentReader::kFailedToLoad));
    switch (method) {
    case ReadMethod::PlainText: {
        auto doc = std::make_unique<QTextDocument>();
        doc->setPlainText(PlainTextCodec::decode(bytes));
        doc->setModified(false);
        r.document = std::move(doc);
        r.readAsPlainText = true;
        break;
    }
    case ReadMethod::CompressedRtf: {
        const CompressedRtf::Inflated inflated =
            CompressedRtf::decompress(bytes, DocumentReader::kMaxInflatedSize);
        if (!inflated.ok())
            return failure(method, QStringLiteral("The compressed document is damaged or too large "
                                                  "and cannot be opened (%1).").arg(inflated.error));
        // An ".rtc" holding something other than RTF opens as plain text once inflated.
        readRichOrPlain(inflated.data, r);
        break;
    }
    case ReadMethod::Template:
        readRichOrPlain(bytes, r);
        // Read exactly like RTF; only the flag tells the window to keep the document untitled.
        r.opensUntitled = true;
        break;
    case ReadMethod::Rtf:
        readRichOrPlain(bytes, r);
        break;
    }
    return r;
}
}

namespace DocumentReader {
DocumentReadResult readBytes(QByteArrayView bytes, ReadMethod method)
{
    // Whatever a file asks for, running out of memory is a refusal, never an abort.
    try {
        return readBytesUnguarded(bytes, method);
    } catch (const std::bad_alloc &) {
        return failure(method, QStringLiteral("There is not enough memory to open the document."));
    }
}

DocumentReadResult read(const QString &path)
{
    // Decided before opening, so even an open failure reports the method the extension chose.
    const ReadMethod method = DocumentFileType::readMethodFor(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(method, QStringLiteral("Cannot open file \"%1\". %2")
                                   .arg(QDir::toNativeSeparators(path), file.errorString()));
    // Tested before readAll, so an oversized file is never loaded into memory.
    if (file.size() > kMaxSize)
        return failure(method, QString::fromLatin1(kFailedToLoad));
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got even when reading fails, so the device error decides
    // success.
    if (file.error() != QFileDevice::NoError)
        return failure(method, QStringLiteral("Cannot read file \"%1\". %2")
                                   .arg(QDir::toNativeSeparators(path), file.errorString()));
    return readBytes(bytes, method);
}
}
