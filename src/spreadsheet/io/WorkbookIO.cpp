#include "WorkbookIO.h"

#include "CsvReader.h"
#include "CsvWriter.h"
#include "GridBook.h"
#include "SumpadReader.h"
#include "SumpadWriter.h"
#include "WorkbookFiles.h"

namespace WorkbookIO {

using namespace orvane::sheetfiles;

Outcome read(orvane::engine::GridBook &book, const QString &path, int fileType)
{
    Outcome out;
    out.fileType = fileType;
    book.NewWorkbook();
    switch (WorkbookFiles::writerFor(path)) {
    case WorkbookFiles::Writer::Engine: {
        const auto status = book.ReadWorkbookFile(path, out.fileType);
        out.ok = status.ok();
        out.error = status.error();
        break;
    }
    case WorkbookFiles::Writer::Csv:
    case WorkbookFiles::Writer::Sumpad: {
        const ReadOutcome read = WorkbookFiles::writerFor(path) == WorkbookFiles::Writer::Csv ? readCsvFile(book, path)
                                                                                               : readSumpadFile(book, path);
        out.ok = read.ok();
        out.error = read.error;
        out.notice = read.droppedText();
        out.fileType = WorkbookFiles::Native;
        break;
    }
    case WorkbookFiles::Writer::None:
        out.error = QStringLiteral("\"%1\" is not a workbook file.").arg(path);
        break;
    }
    if (!out.ok)
        book.NewWorkbook(); // nothing half-read stays behind
    return out;
}

Outcome write(orvane::engine::GridBook &book, const QString &path, int fileType)
{
    Outcome out;
    out.fileType = fileType;
    switch (WorkbookFiles::writerFor(path)) {
    case WorkbookFiles::Writer::Csv:
    case WorkbookFiles::Writer::Sumpad: {
        const WriteOutcome written = WorkbookFiles::writerFor(path) == WorkbookFiles::Writer::Csv
                                         ? writeCsvFile(book, path)
                                         : writeSumpadFile(book, path);
        out.ok = written.ok();
        out.error = written.error;
        out.notice = written.notice;
        break;
    }
    case WorkbookFiles::Writer::Engine:
    case WorkbookFiles::Writer::None: {
        const auto status = book.WriteWorkbookFile(path, fileType);
        out.ok = status.ok();
        out.error = status.error();
        break;
    }
    }
    return out;
}

}
