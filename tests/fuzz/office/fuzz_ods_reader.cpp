// Feeds arbitrary bytes to the .ods reader under small limits (inflated
// bytes, cells), then writes what was read back out, so both sides of the
// format meet whatever a damaged file leaves in a workbook.
#include "OdsReader.h"
#include "OdsWriter.h"
#include "Workbook.h"

#include <QBuffer>
#include <cstdint>

using namespace orvane::sheetfiles;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 1000000)
        return 0;
    OfficeReadLimits limits;
    limits.inflateBudget = 8 << 20;
    limits.maxCells = 20000;
    orvane::engine::Workbook book;
    const ReadOutcome r = readOdsBytes(book, QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), limits);
    if (r.ok()) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QString notice;
        writeOds(book, 0, out, notice);
    }
    return 0;
}
