/*
 * Opens a file and exposes its bytes, mapping them when the file is non-empty and mapping
 * succeeds, otherwise reading them into `owned_`; either way `bytes_` is valid only while this
 * object lives.
 */
#include "MappedInput.h"

#include "OpenForReading.h"

namespace orvane::sheetfiles {

bool MappedInput::open(const QString &path, QString &error, qint64 maxBytes)
{
    if (!openForReading(file_, path, error)) return false;
    if (file_.size() > maxBytes) {
        error = QStringLiteral("The file is too large to open.");
        return false;
    }
    if (uchar *m = file_.size() > 0 ? file_.map(0, file_.size()) : nullptr) {
        bytes_ = QByteArrayView(reinterpret_cast<const char *>(m), file_.size());
    } else {
        owned_ = file_.readAll();
        bytes_ = owned_;
    }
    return true;
}

} // namespace orvane::sheetfiles
