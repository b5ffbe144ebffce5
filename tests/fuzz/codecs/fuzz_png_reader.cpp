// Feeds arbitrary bytes to the PNG reader. Run with the seed files:
//   build-fuzz/fuzz/fuzz_png_reader -max_total_time=300 tests/fuzz/codecs/corpus
#include "PngUnit.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);

    // Smaller than the program's limits, so big claimed sizes stay within
    // the fuzzer's memory budget while still exercising the size checks.
    orvane::PngLimits limits;
    limits.maxSide = 2048;
    limits.maxPixels = quint64(1) << 20;
    const orvane::PngUnit::LoadResult result = orvane::PngUnit::decodePng(buffer, limits);

    if (result.ok() == result.bitmap.isNull())
        std::abort();
    if (result.ok() && (quint64(result.bitmap.width()) * quint64(result.bitmap.height()) > limits.maxPixels
                        || result.bitmap.hasAlphaChannel()))
        std::abort();
    return 0;
}
