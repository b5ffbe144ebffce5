#pragma once
// Writes an engine Workbook as an OpenDocument spreadsheet (".ods"): the
// "mimetype" part first and stored, then content.xml (sheets, cells,
// OpenFormula formulas with their last results, automatic styles with data
// styles for the number formats), styles.xml, meta.xml and the manifest.
// The file replaces the old one only when everything was written.
#include "TextFileOutcome.h"

#include <QString>

class QIODevice;

namespace orvane::engine { class Workbook; }

namespace orvane::sheetfiles {

WriteOutcome writeOdsFile(const engine::Workbook &book, int activeSheet, const QString &path);
bool writeOds(const engine::Workbook &book, int activeSheet, QIODevice &out, QString &notice);

} // namespace orvane::sheetfiles
