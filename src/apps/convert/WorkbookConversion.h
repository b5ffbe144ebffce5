#pragma once
// Workbooks: the spreadsheet's own extensions, and tab-delimited ".txt"
// when the output is a workbook file. Read and written as the workbook
// window reads and writes them; the output type follows its extension.
#include "Conversion.h"

class WorkbookConversion : public Conversion {
public:
    // The engine type an ".xls" output is written as (Excel 5.0 unless chosen).
    int xlsType = 4;
    bool claims(const QString &input, const QString &output) const override;
    ConversionResult convert(const QString &input, const QString &output) const override;
};
