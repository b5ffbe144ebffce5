#pragma once
// Reads comma-separated values into the current sheet of an empty workbook,
// one line per row from row 1, fields into columns from column 1, each field
// written as a typed entry. A comma always ends a field and a quote inside a
// field is an ordinary character, except that a field starting with a double
// quote is read as RFC 4180 quotes it: up to the closing quote, with doubled
// quotes standing for one and commas and line breaks kept. Lines end with
// CR LF, LF or CR.
#include "TextFileOutcome.h"

#include <QByteArray>
#include <QString>

namespace orvane::engine { class GridBook; class Workbook; }

namespace orvane::sheetfiles {

// Into sheet 1 of `book`, as a file is opened.
ReadOutcome readCsvFile(engine::Workbook &book, const QString &path, const TextFileLimits &limits = engineLimits());
// Into the current sheet of the grid's workbook.
ReadOutcome readCsvFile(engine::GridBook &grid, const QString &path, const TextFileLimits &limits = engineLimits());
ReadOutcome readCsvBytes(engine::GridBook &grid, const QByteArray &data, const TextFileLimits &limits = engineLimits());

} // namespace orvane::sheetfiles
