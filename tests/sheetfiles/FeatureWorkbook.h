/*
 * Fills a workbook that starts with one sheet, so that writing it and reading it back exercises
 * each part of the exchange formats. It renames sheet 0 to "Data" and adds two sheets that the
 * formulas on "Data" point at. On "Data", each column holds one kind of content, addressed as
 * zero-based (sheet, row, column): numbers in column 0, texts in 1, logicals and errors in 2,
 * formulas in 3, number formats in 5 and cell styles in 6. Layout comes next: widths, heights,
 * hidden rows and columns, and a merge. A final recalculation gives every formula a value before
 * the tests write the book.
 */
#pragma once
// One workbook that uses every feature the exchange formats carry: several
// sheets (one named with a space), numbers, texts that need escaping,
// logicals, errors, formulas across sheets and an array formula, number
// formats of every kind, fonts, fills, borders, alignment, column widths,
// row heights, hidden rows and columns, merged cells and names.
#include "CellStyle.h"
#include "Workbook.h"

#include <QString>

inline void fillFeatureWorkbook(orvane::engine::Workbook &b)
{
    using namespace orvane::engine;
    b.renameSheet(0, QStringLiteral("Data"));
    b.insertSheet(1, QStringLiteral("Other sheet"));
    b.insertSheet(2, QStringLiteral("Sums"));
    const int s = 0;
    b.setNumber(s, 0, 0, 1.5);
    b.setNumber(s, 1, 0, -2.25);
    b.setNumber(s, 2, 0, 1e-7);
    b.setNumber(s, 3, 0, 123456789.125);
    b.setText(s, 0, 1, QStringLiteral("plain"));
    b.setText(s, 1, 1, QStringLiteral("  <tag> & \"quotes\"  "));
    b.setText(s, 2, 1, QStringLiteral("two\nlines\twith tab"));
    b.setText(s, 3, 1, QString::fromUtf8(u8"\u00fc\u20ac\u4e2d _x0041_"));
    b.setText(s, 4, 1, QStringLiteral("123"));
    b.setLogical(s, 0, 2, true);
    b.setLogical(s, 1, 2, false);
    b.setError(s, 2, 2, ErrorCode::NA);
    b.setError(s, 3, 2, ErrorCode::Div0);
    b.setFormula(s, 0, 3, u"SUM(A1:A4)*2");
    b.setFormula(s, 1, 3, u"IF(C1,\"yes; or, no\",\"no\")&B1");
    b.setFormula(s, 2, 3, u"'Other sheet'!B2+Sums!$A$1");
    b.setFormula(s, 3, 3, u"1/0");
    b.setFormula(s, 4, 3, u"STDEV.S(A1:A4)+ROUND(A1,0)");
    b.setFormula(s, 5, 3, u"SUM(Total)");
    b.setFormula(s, 6, 3, u"-A1^2+50%");
    b.setFormula(s, 7, 3, u"SUMPRODUCT(A1:A2,{1;2})");
    b.setArrayFormula(RangeRef{s, 8, 3, 9, 4}, u"A1:B2");
    b.setNumber(1, 1, 1, 42);
    b.setNumber(2, 0, 0, 7);
    b.defineName(QStringLiteral("Total"), u"Data!$A$1:$A$4");

    const struct { int row; const char *format; double value; } formats[] = {
        {0, "0.00", 3.14159}, {1, "#,##0", 1234567}, {2, "0%", 0.25}, {3, "dd/mm/yyyy", 45000},
        {4, "h:mm:ss", 0.75}, {5, "0.00E+00", 12345}, {6, "# ?/?", 1.5},
        {7, "#,##0.00;[Red]-#,##0.00", -5}, {8, "@", 17}, {9, "yyyy-mm-dd hh:mm", 45000.5},
    };
    for (const auto &f : formats) {
        CellStyle st;
        st.numberFormat = QString::fromLatin1(f.format);
        if (QLatin1String(f.format) == QLatin1String("@")) b.setText(s, f.row, 5, QStringLiteral("as typed"));
        else b.setNumber(s, f.row, 5, f.value);
        b.setCellStyle(s, f.row, 5, st);
    }
    CellStyle font;
    font.fontName = QStringLiteral("Courier New");
    font.fontTwips = 280;
    font.bold = font.italic = font.underline = font.strikeout = true;
    font.fontColour = 3; // red in the default palette
    b.setText(s, 0, 6, QStringLiteral("font"));
    b.setCellStyle(s, 0, 6, font);
    CellStyle fill;
    fill.fillPattern = 1;
    fill.fillFg = 6; // yellow
    fill.hAlign = 3;
    fill.vAlign = 1;
    fill.wrap = true;
    b.setText(s, 1, 6, QStringLiteral("filled"));
    b.setCellStyle(s, 1, 6, fill);
    CellStyle borders;
    borders.border[0] = 1;
    borders.border[1] = 2;
    borders.border[2] = 5;
    borders.border[3] = 6;
    borders.borderColour[0] = 5;
    borders.hAlign = 4;
    borders.vAlign = 2;
    borders.orientation = 2;
    b.setNumber(s, 2, 6, 9);
    b.setCellStyle(s, 2, 6, borders);
    CellStyle dashes;
    dashes.border[0] = 3;
    dashes.border[1] = 4;
    dashes.border[2] = 7;
    dashes.hAlign = 2;
    dashes.locked = false;
    b.setCellStyle(s, 3, 6, dashes);
    b.setText(s, 3, 6, QStringLiteral("dashes"));

    b.setColTwips(s, 1, 2400);
    b.setColTwips(s, 6, 1800);
    b.setRowTwips(s, 2, 600);
    b.sheet(s).hiddenRows.insert(12);
    b.setNumber(s, 12, 0, 99);
    b.sheet(s).hiddenCols.insert(9);
    b.setText(s, 14, 0, QStringLiteral("merged"));
    b.sheet(s).mergedCells.push_back(RangeRef{s, 14, 0, 15, 2});
    b.recalcAll();
}
