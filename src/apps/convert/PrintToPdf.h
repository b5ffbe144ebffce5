#pragma once
// orvane-convert --print-to-pdf OUT.pdf IN: prints a document or a workbook
// into a PDF file through the editors' print path (page setup, header and
// footer, page breaks), so printing can be scripted on a machine without a
// printer.
#include "Conversion.h"

namespace PrintToPdf {
ConversionResult print(const QString &input, const QString &output);
}
