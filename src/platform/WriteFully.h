#pragma once

#include <QIODevice>

namespace orvane {

// Writes all `length` bytes, carrying on after a short write: a device that
// takes only part of a block (a disk filling up) reports the actual cause,
// such as "No space left on device", on the next attempt, and that is the
// error the user should see.
inline bool writeFully(QIODevice &device, const char *data, qint64 length)
{
    while (length > 0) {
        const qint64 written = device.write(data, length);
        if (written <= 0)
            return false;
        data += written;
        length -= written;
    }
    return true;
}

inline bool writeFully(QIODevice &device, const QByteArray &bytes)
{
    return writeFully(device, bytes.constData(), bytes.size());
}

} // namespace orvane
