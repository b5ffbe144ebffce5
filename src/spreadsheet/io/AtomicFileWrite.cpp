#include "AtomicFileWrite.h"

#include <QSaveFile>
#include <new>

namespace orvane::sheetfiles {

WriteOutcome writeFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &write)
{
    WriteOutcome out;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        out.error = QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, file.errorString());
        return out;
    }
    bool written = false;
    try {
        written = write(file);
    } catch (const std::bad_alloc &) {
        file.cancelWriting();
        out.error = QStringLiteral("There is not enough memory to write \"%1\".").arg(path);
        return out;
    }
    if (!written) {
        const QString why = file.errorString();
        file.cancelWriting();
        out.error = QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, why);
        return out;
    }
    if (!file.commit())
        out.error = QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, file.errorString());
    return out;
}

} // namespace orvane::sheetfiles
