// Feeds arbitrary bytes to the Sumpad reader under small sheet limits, then
// writes the sheet back out.
#include "SumpadReader.h"
#include "SumpadWriter.h"
#include "Workbook.h"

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
    orvane::engine::Workbook book;
    const ReadOutcome r = readSumpadBytes(book, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), limits);
    if (r.ok() && book.sheet(0).cells.lastRow() + 1 > limits.maxRows)
        __builtin_trap();
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    bool beyondZ = false;
    writeSumpad(book, 0, out, beyondZ);
    return 0;
}
