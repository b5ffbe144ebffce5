// Template list files as any bytes: whole records or a refusal, never a read
// past the data; records that are read encode back to the same bytes.
#include "TTypeList.h"
#include "TemplateLibrary.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TTypeList records;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!TemplateLibrary::parseList(bytes, records))
        return 0;
    TTemplateRecord r;
    for (int i = 0; records.get(i, r); ++i) {
        const QByteArray again = TemplateRecord::encode(r);
        if (std::memcmp(again.constData(), data + size_t(i) * TemplateRecord::kSize, TemplateRecord::kSize) != 0)
            std::abort();
        (void)TemplateRecord::category(r);
        (void)TemplateRecord::path(r);
    }
    return 0;
}
