#include "XlsFile.h"

#include "BiffReader.h"
#include "BiffWriter.h"
#include "OpenForReading.h"
#include "Workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <new>

namespace orvane::sheetfiles {

namespace {
// The largest workbook stream the formats allow is far below this.
constexpr qint64 kMaxFileBytes = qint64(1) << 30;
}

ReadOutcome readXlsFile(engine::Workbook &book, const QString &path, int &activeSheet, biff::Version &version)
{
    ReadOutcome out;
    QFile f;
    if (!openForReading(f, path, out.error))
        return out;
    if (f.size() > kMaxFileBytes) {
        out.error = QStringLiteral("The file is too large to open.");
        return out;
    }
    QByteArray owned;
    QByteArray data;
    if (uchar *m = f.size() > 0 ? f.map(0, f.size()) : nullptr) {
        data = QByteArray::fromRawData(reinterpret_cast<const char *>(m), f.size());
    } else {
        owned = f.readAll();
        data = owned;
    }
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
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(written.bytes) != written.bytes.size() || !f.commit()) {
        out.error = QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, f.errorString());
        f.cancelWriting();
        return out;
    }
    out.notice = written.notices.join(u'\n');
    return out;
}

} // namespace orvane::sheetfiles
