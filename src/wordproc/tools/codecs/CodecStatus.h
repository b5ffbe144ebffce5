#pragma once

#include <QString>

namespace orvane {

// Outcome of a codec operation. `message` is the exact text shown to the
// user; `detail` carries the underlying cause (libpng's or the file
// system's wording) for diagnostics and tests.
struct CodecStatus {
    QString message;
    QString detail;

    bool ok() const { return message.isEmpty(); }

    static CodecStatus success() { return {}; }
    static CodecStatus failure(const QString &message, const QString &detail = {})
    {
        return {message, detail};
    }
};

} // namespace orvane
