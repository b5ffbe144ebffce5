// Feeds arbitrary bytes to the compound file reader; whatever stream it
// finds must come back the same through the writer and the reader.
#include "CompoundFile.h"

#include <cstdint>

using namespace orvane::sheetfiles::biff;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const CompoundRead r = readCompoundStream(bytes, {QStringLiteral("Workbook"), QStringLiteral("Book")});
    if (!r.ok())
        return 0;
    const QByteArray file = writeCompoundFile({{r.name, r.data}});
    const CompoundRead again = readCompoundStream(file, {r.name});
    if (!again.ok() || again.data != r.data)
        __builtin_trap();
    return 0;
}
