/*
 * Routes a read or write through the format table to one reader or writer and turns its result
 * into the window's Outcome. A read fills a separate Workbook and hands it to the GridBook through
 * TakeLoadedWorkbook only on success. A write works from the GridBook's current sheet, adds a
 * notice when drawing objects were left out, and clears the modified flag only on success.
 */
#include "WorkbookIO.h"

#include "CsvReader.h"
#include "CsvWriter.h"
#include "GridBook.h"
#include "NativeWorkbookFile.h"
#include "SumpadReader.h"
#include "SumpadWriter.h"
#include "TabTextWorkbookFile.h"
#include "OdsReader.h"
#include "OdsWriter.h"
#include "WorkbookFiles.h"
#include "XlsFile.h"
#include "XlsxReader.h"
#include "XlsxWriter.h"

#include <QFile>

namespace WorkbookIO {

using namespace orvane::sheetfiles;
using orvane::engine::GridBook;
using orvane::engine::Workbook;

namespace {
// Only the first 64 KiB are read. A file that cannot be opened gives an empty head, which sniff
// takes as TabText.
QByteArray headOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(65536) : QByteArray();
}

// The reader's sentences become one newline-separated notice; fileType comes from the caller, not
// from the ReadOutcome.
Outcome fromRead(const ReadOutcome &read, int fileType)
{
    Outcome out;
    out.ok = read.ok();
    out.error = read.error;
    out.notice = read.droppedText();
    out.fileType = fileType;
    return out;
}

Outcome fromWrite(const WriteOutcome &written, int fileType)
{
    Outcome out;
    out.ok = written.ok();
    out.error = written.error;
    out.notice = written.notice;
    out.fileType = fileType;
    return out;
}
// Stops at the first sheet that holds any drawing object.
bool holdsObjects(const Workbook &book)
{
    for (int i = 0; i < book.sheetCount(); ++i)
        if (!book.sheet(i).objects.empty())
            return true;
    return false;
}
} // namespace

Outcome read(GridBook &book, const QString &path, int fileType)
{
    const WorkbookFiles::Type type = WorkbookFiles::readTypeFor(path, headOf(path), fileType);
    Outcome out;
    out.fileType = fileType;
    // Unknown extensions are refused here, before any reader runs.
    if (WorkbookFiles::typeOfName(path) == WorkbookFiles::Unknown) {
        out.error = QStringLiteral("\"%1\" is not a workbook file.").arg(path);
        return out;
    }
    // Each reader fills a workbook of its own; the book takes it over only
    // when the file was read.
    Workbook loaded;
    switch (type) {
    case WorkbookFiles::Native: {
        int active = 0;
        out = fromRead(readNativeFile(loaded, path, active), WorkbookFiles::Native);
        // Native and Excel files pass the active sheet their reader found; only the native file
        // passes true.
        if (out.ok) book.TakeLoadedWorkbook(loaded, active, true);
        return out;
    }
    case WorkbookFiles::TabText:
    case WorkbookFiles::TabValues:
        out = fromRead(readTabTextFile(loaded, path), type);
        if (out.ok) book.TakeLoadedWorkbook(loaded, 0, false);
        return out;
    case WorkbookFiles::Csv:
        // CSV and Sumpad files report Native, as the dialogs' entries for them do; writeTypeFor
        // still picks their writers by extension.
        out = fromRead(readCsvFile(loaded, path), WorkbookFiles::Native);
        if (out.ok) book.TakeLoadedWorkbook(loaded, 0, false);
        return out;
    case WorkbookFiles::Sumpad:
        out = fromRead(readSumpadFile(loaded, path), WorkbookFiles::Native);
        if (out.ok) book.TakeLoadedWorkbook(loaded, 0, false);
        return out;
    case WorkbookFiles::Xlsx:
    case WorkbookFiles::Ods:
        out = fromRead(type == WorkbookFiles::Xlsx ? readXlsxFile(loaded, path) : readOdsFile(loaded, path), type);
        if (out.ok) book.TakeLoadedWorkbook(loaded, 0, false);
        return out;
    case WorkbookFiles::Excel50:
    case WorkbookFiles::Excel40:
    case WorkbookFiles::Excel97: {
        // The file says which Excel wrote it; saving writes that version again.
        int active = 0;
        biff::Version version = biff::Version::Biff5;
        out = fromRead(readXlsFile(loaded, path, active, version), WorkbookFiles::Excel50);
        // The version the reader found replaces the Excel50 given to fromRead: Biff8 reports
        // Excel97, Biff4 reports Excel40, and anything else reports Excel50.
        out.fileType = version == biff::Version::Biff8 ? WorkbookFiles::Excel97
                       : version == biff::Version::Biff4 ? WorkbookFiles::Excel40 : WorkbookFiles::Excel50;
        if (out.ok) book.TakeLoadedWorkbook(loaded, active, false);
        return out;
    }
    case WorkbookFiles::Unknown:
        break;
    }
    // Reached when sniff gives Unknown, as for an ".xls" or ".vts" name whose binary content
    // matches no signature.
    out.error = QStringLiteral("The file is not a workbook Tabulon can read.");
    return out;
}

Outcome write(GridBook &book, const QString &path, int fileType)
{
    const WorkbookFiles::Type type = WorkbookFiles::writeTypeFor(path, fileType);
    // Sheet() is taken as one-based, and every writer gets the zero-based index of the current
    // sheet.
    const int sheet = book.Sheet() - 1;
    Outcome out;
    switch (type) {
    case WorkbookFiles::Csv:
        // On a write, fileType stays the caller's number: "a.csv" saved as 5 still reports 5.
        out = fromWrite(writeCsvFile(book.book(), sheet, path), fileType);
        break;
    case WorkbookFiles::Sumpad:
        out = fromWrite(writeSumpadFile(book.book(), sheet, path), fileType);
        break;
    case WorkbookFiles::TabText:
    case WorkbookFiles::TabValues:
        // Only tab-text and native writes call StoreViewSettings first.
        book.StoreViewSettings();
        out = fromWrite(writeTabTextFile(book.book(), sheet, type == WorkbookFiles::TabValues, path), fileType);
        break;
    case WorkbookFiles::Xlsx:
        out = fromWrite(writeXlsxFile(book.book(), sheet, path), fileType);
        break;
    case WorkbookFiles::Ods:
        out = fromWrite(writeOdsFile(book.book(), sheet, path), fileType);
        break;
    case WorkbookFiles::Excel40:
    case WorkbookFiles::Excel50:
    case WorkbookFiles::Excel97: {
        const biff::Version version = type == WorkbookFiles::Excel40 ? biff::Version::Biff4
                                      : type == WorkbookFiles::Excel50 ? biff::Version::Biff5 : biff::Version::Biff8;
        out = fromWrite(writeXlsFile(book.book(), sheet, path, version), fileType);
        break;
    }
    case WorkbookFiles::Native:
    case WorkbookFiles::Unknown:
        book.StoreViewSettings();
        out = fromWrite(writeNativeFile(book.book(), sheet, path), fileType);
        break;
    }
    // Only the native file keeps drawing objects; no other format may drop them unsaid.
    const bool native = type == WorkbookFiles::Native || type == WorkbookFiles::Unknown;
    // The objects notice goes after any notice from the writer, on a new line, and only after a
    // successful save.
    if (out.ok && !native && holdsObjects(book.book())) {
        if (!out.notice.isEmpty())
            out.notice += u'\n';
        out.notice += kObjectsNotSaved;
    }
    // A failed write leaves the modified flag as it was.
    if (out.ok) book.setModified(false);
    return out;
}

}
