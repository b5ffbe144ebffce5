/*
 * Takes an AtomicSave through open, one call of the writer, then commit or cancel, turning each
 * failure into a message in the outcome. Its error stays empty only when open, the write and
 * commit all succeed.
 */
#include "AtomicFileWrite.h"

#include "AtomicSave.h"
#include <new>

namespace orvane::sheetfiles {

WriteOutcome writeFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &write)
{
    WriteOutcome out;
    AtomicSave file(path);
    if (!file.open()) {
        out.error = QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, file.errorString());
        return out;
    }
    bool written = false;
    try {
        written = write(file.device());
    } catch (const std::bad_alloc &) {
        file.cancel();
        out.error = QStringLiteral("There is not enough memory to write \"%1\".").arg(path);
        return out;
    }
    if (!written) {
        // The writer goes through writeFully, so the device holds the
        // system's reason for the write that failed.
        file.failed();
        // The reason is read before cancel is called.
        const QString why = file.errorString();
        file.cancel();
        out.error = QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, why);
        return out;
    }
    // Commit is the step that replaces the target, so its failure is reported too.
    if (!file.commit())
        out.error = QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, file.errorString());
    return out;
}

} // namespace orvane::sheetfiles
