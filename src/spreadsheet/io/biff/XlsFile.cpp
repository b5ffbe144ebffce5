/*
 * Reads and writes .xls workbooks on disk by passing bytes to the BIFF reader and writer. A read
 * maps the file, refusing anything over 1 GiB, and copies the BIFF result's error, notices,
 * selected sheet and version back to the caller. A write first builds the whole file image in
 * memory, turning an allocation failure into a message, then replaces the file atomically. Notices
 * are reported only after the file was written.
 */
#include "XlsFile.h"

#include "BiffReader.h"
#include "BiffWriter.h"
#include "AtomicFileWrite.h"
#include "MappedInput.h"
#include "Workbook.h"

#include <QFileInfo>
#include <new>

namespace orvane::sheetfiles {

namespace {
// The largest workbook stream the formats allow is far below this.
constexpr qint64 kMaxFileBytes = qint64(1) << 30;
}

ReadOutcome readXlsFile(engine::Workbook &book, const QString &path, int &activeSheet, biff::Version &version)
{
    ReadOutcome out;
    MappedInput input;
    if (!input.open(path, out.error, kMaxFileBytes))
        return out;
    // fromRawData does not copy, so `data` points into the mapping and is valid only while `input`
    // stays open, which it does until the function returns.
    const QByteArray data = QByteArray::fromRawData(input.bytes().data(), input.bytes().size());
    const biff::BiffRead read = biff::readBiffWorkbook(data, book);
    out.error = read.error;
    out.dropped = read.notices;
    activeSheet = read.activeSheet;
    version = read.version;
    // An Excel 4.0 worksheet is named after its file, as Excel shows it.
    if (read.ok() && version == biff::Version::Biff4)
        book.renameSheet(0, QFileInfo(path).completeBaseName().left(31));
    return out;
}

WriteOutcome writeXlsFile(const engine::Workbook &book, int activeSheet, const QString &path, biff::Version version)
{
    WriteOutcome out;
    biff::BiffWrite written;
    try {
        written = biff::writeBiffWorkbook(book, activeSheet, version);
    } catch (const std::bad_alloc &) {
        out.error = QStringLiteral("There is not enough memory to write \"%1\".").arg(path);
        return out;
    }
    out = writeFileAtomically(path, [&](QIODevice &dev) { return writeFully(dev, written.bytes); });
    if (!out.ok())
        return out;
    out.notice = written.notices.join(u'\n');
    return out;
}

} // namespace orvane::sheetfiles
