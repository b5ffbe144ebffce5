// Any bytes read as a compressed document: refused with a message, or read.
#include "DocumentReader.h"
#include "FuzzApplication.h"

#include <QTextDocument>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    const DocumentReadResult r = DocumentReader::readBytes(
        QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), ReadMethod::CompressedRtf);
    if (r.ok() == !r.error.isEmpty())
        __builtin_trap();  // exactly one of document and message
    return 0;
}
