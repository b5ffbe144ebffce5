/*
 * Wraps a format reader's own parsing. readIntoBook turns automatic calculation off while load
 * fills the book, restores it, and recalculates once only on success. readMappedFile maps the file
 * first and returns its open error without calling the reader.
 */
#include "OfficeBookRead.h"

#include "MappedInput.h"
#include "Workbook.h"

#include <new>

namespace orvane::sheetfiles {

ReadOutcome readIntoBook(engine::Workbook &book, const std::function<void(ReadOutcome &)> &load)
{
    ReadOutcome out;
    const bool autoCalc = book.autoCalc();
    book.setAutoCalc(false);
    try {
        load(out);
        if (!out.error.isEmpty()) book.reset();
    } catch (const std::bad_alloc &) {
        book.reset();
        out.error = QStringLiteral("There is not enough memory to open the file.");
    }
    book.setAutoCalc(autoCalc);
    if (out.ok()) book.recalcAll();
    return out;
}

ReadOutcome readMappedFile(const QString &path, const std::function<ReadOutcome(QByteArrayView)> &readBytes)
{
    MappedInput in;
    ReadOutcome out;
    if (!in.open(path, out.error)) return out;
    return readBytes(in.bytes());
}

} // namespace orvane::sheetfiles
