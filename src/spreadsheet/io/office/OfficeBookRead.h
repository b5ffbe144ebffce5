#pragma once
// What both exchange-format readers do around their own parsing.
#include "TextFileOutcome.h"

#include <QByteArrayView>
#include <QString>
#include <functional>

namespace orvane::sheetfiles {

// Fills `book` through `load`: formulas are worked out once, after every
// cell is in; a read that fails (an error in the outcome, or running out of
// memory) leaves the book empty.
ReadOutcome readIntoBook(engine::Workbook &book, const std::function<void(ReadOutcome &)> &load);
// Maps the file at `path` and hands its bytes to `readBytes`.
ReadOutcome readMappedFile(const QString &path, const std::function<ReadOutcome(QByteArrayView)> &readBytes);

} // namespace orvane::sheetfiles
