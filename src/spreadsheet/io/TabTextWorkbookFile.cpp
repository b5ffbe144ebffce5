/*
 * Reads and writes tab-delimited text by passing whole byte arrays to the engine's tab text reader
 * and writer. Reading loads the file into memory, refusing files over 2^31 bytes, and fills sheet
 * 0; running out of memory empties the workbook. Writing builds the whole text first, then writes
 * it through writeFileAtomically.
 */
#include "TabTextWorkbookFile.h"

#include "WriteFully.h"

#include "AtomicFileWrite.h"
#include "OpenForReading.h"
#include "TabTextFile.h"
#include "Workbook.h"

#include <QFile>
#include <new>

namespace orvane::sheetfiles {

ReadOutcome readTabTextFile(engine::Workbook &book, const QString &path)
{
    ReadOutcome out;
    QFile f;
    if (!openForReading(f, path, out.error))
        return out;
    if (f.size() > (qint64(1) << 31)) {
        out.error = QStringLiteral("The file is too large to open.");
        return out;
    }
    try {
        const engine::EngineStatus st = engine::readTabText(f.readAll(), book, 0);
        if (!st.ok()) out.error = st.error();
    } catch (const std::bad_alloc &) {
        book.reset();
        out.error = QStringLiteral("There is not enough memory to open the file.");
    }
    return out;
}

WriteOutcome writeTabTextFile(const engine::Workbook &book, int sheet, bool valuesOnly, const QString &path)
{
    return writeFileAtomically(path, [&](QIODevice &dev) {
        const QByteArray data = engine::writeTabText(book, sheet, valuesOnly);
        return orvane::writeFully(dev, data);
    });
}

} // namespace orvane::sheetfiles
