// Feeds arbitrary bytes to the Sumpad reader under small sheet limits, then
// writes the sheet back out.
#include "GridBook.h"
#include "SumpadReader.h"
#include "SumpadWriter.h"

#include <QBuffer>
#include <cstdint>

using namespace orvane::sheetfiles;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 200000)
        return 0;
    TextFileLimits limits;
    limits.maxRows = 200;
    limits.maxCellChars = 50;
    orvane::engine::GridBook grid;
    const ReadOutcome r = readSumpadBytes(grid, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), limits);
    if (r.ok() && grid.LastRow() > limits.maxRows)
        __builtin_trap();
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    bool beyondZ = false;
    writeSumpad(grid, out, beyondZ);
    return 0;
}
