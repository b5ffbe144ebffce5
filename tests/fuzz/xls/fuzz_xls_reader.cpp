// Feeds arbitrary bytes to the Excel workbook reader (a compound file or a
// bare record stream), then writes what was read in every version and reads
// the Excel 97-2003 result again, which must succeed.
#include "BiffReader.h"
#include "BiffWriter.h"
#include "Workbook.h"

#include <cstdint>

using namespace orvane::sheetfiles::biff;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 300000)
        return 0;
    orvane::engine::Workbook book;
    const BiffRead r = readBiffWorkbook(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), book);
    if (!r.ok())
        return 0;
    for (Version v : {Version::Biff4, Version::Biff5, Version::Biff8}) {
        const BiffWrite w = writeBiffWorkbook(book, r.activeSheet, v);
        if (v != Version::Biff8) continue;
        orvane::engine::Workbook again;
        if (!readBiffWorkbook(w.bytes, again).ok())
            __builtin_trap();
    }
    return 0;
}
