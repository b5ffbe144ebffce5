// Feeds arbitrary bytes to the ".vts" reader, both raw and wrapped in a
// valid header around a zlib stream, so the CBOR walk is reached often.
#include "VtsFile.h"
#include "Workbook.h"

#include <QByteArray>
#include <QtEndian>
#include <cstdint>
#include <zlib.h>

using namespace orvane::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray raw(reinterpret_cast<const char *>(data), qsizetype(size));
    Workbook book;
    (void)readVts(raw, book);

    if (size > 1 << 20)
        return 0;
    uLongf bound = compressBound(uLong(size));
    QByteArray wrapped(12 + qsizetype(bound), '\0');
    memcpy(wrapped.data(), "OVTS", 4);
    qToBigEndian<quint16>(1, wrapped.data() + 4);
    qToBigEndian<quint32>(quint32(size), wrapped.data() + 8);
    if (compress2(reinterpret_cast<Bytef *>(wrapped.data() + 12), &bound, data, uLong(size), 1) != Z_OK)
        return 0;
    wrapped.resize(12 + qsizetype(bound));
    Workbook other;
    if (readVts(wrapped, other).ok())
        (void)writeVts(other, 0); // whatever was read can be written again
    return 0;
}
