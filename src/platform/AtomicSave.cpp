#include "AtomicSave.h"

#include "WriteFully.h"

#include <cerrno>
#include <cstring>

namespace orvane {

bool AtomicSave::failed()
{
    // Qt keeps errno's text for most failures; where it has none, errno
    // still holds the cause of the system call that just failed.
    const int code = errno;
    if (reason_.isEmpty()) {
        reason_ = file_.error() != QFileDevice::NoError ? file_.errorString() : QString();
        if ((reason_.isEmpty() || reason_ == QLatin1String("Unknown error")) && code != 0)
            reason_ = QString::fromLocal8Bit(std::strerror(code));
    }
    return false;
}

bool AtomicSave::open()
{
    errno = 0;
    return file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || failed();
}

bool AtomicSave::write(QByteArrayView bytes)
{
    errno = 0;
    return writeFully(file_, bytes.data(), bytes.size()) || failed();
}

bool AtomicSave::commit()
{
    errno = 0;
    return file_.commit() || failed();
}

QString AtomicSave::errorString() const
{
    if (!reason_.isEmpty())
        return reason_;
    const QString own = file_.errorString();
    return own;
}

} // namespace orvane
