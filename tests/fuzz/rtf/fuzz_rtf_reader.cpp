// Any bytes through the RTF reader, and what it read through the writer and
// the reader again.
#include "FuzzApplication.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QTextDocument>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    QTextDocument doc;
    if (!RtfReader::read(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), doc))
        return 0;
    const QByteArray written = RtfWriter::write(doc);
    QTextDocument again;
    if (!RtfReader::read(written, again))
        __builtin_trap();
    return 0;
}
