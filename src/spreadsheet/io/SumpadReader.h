#pragma once
// Reads a Sumpad file into the first sheet of an empty workbook, one cell
// per line: its content as a typed entry, its font, alignment, font colour,
// fill and its column's width; rows whose font is larger than any before in
// the row are fitted to it. A line that names no cell is skipped and
// counted. Content holding line breaks (written as it stands) is put
// together again from the lines it spans.
#include "TextFileOutcome.h"

#include <QByteArray>
#include <QString>

namespace orvane::engine { class Workbook; }

namespace orvane::sheetfiles {

ReadOutcome readSumpadFile(engine::Workbook &book, const QString &path, const TextFileLimits &limits = engineLimits());
ReadOutcome readSumpadBytes(engine::Workbook &book, const QByteArray &data,
                            const TextFileLimits &limits = engineLimits());

} // namespace orvane::sheetfiles
