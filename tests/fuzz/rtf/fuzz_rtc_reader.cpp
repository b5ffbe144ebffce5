// Any bytes read as a compressed document: refused with a message, or read.
// Mutated deflate streams mostly fail zlib's own checks, so the input is
// also wrapped in a valid stream, which takes the fuzzer into the RTF reader.
#include "DocumentReader.h"
#include "FuzzApplication.h"

#include <QByteArray>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <zlib.h>

namespace {
void readAsCompressedDocument(QByteArrayView bytes)
{
    const DocumentReadResult r = DocumentReader::readBytes(bytes, ReadMethod::CompressedRtf);
    if (r.ok() == !r.error.isEmpty())
        __builtin_trap();  // exactly one of document and message
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    readAsCompressedDocument(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));

    if (size > (1 << 20))
        return 0;
    uLongf bound = compressBound(uLong(size));
    QByteArray wrapped(qsizetype(bound), '\0');
    if (compress2(reinterpret_cast<Bytef *>(wrapped.data()), &bound, data, uLong(size), 1) != Z_OK)
        return 0;
    wrapped.resize(qsizetype(bound));
    readAsCompressedDocument(wrapped);
    return 0;
}
