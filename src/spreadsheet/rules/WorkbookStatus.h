#pragma once
// Texts of the workbook window's status panels and its zoom rule.
#include <QString>
#include <optional>

namespace WorkbookStatus {
QString rowColumn(int row, int column); // "Row: %3d   Col: %3d"
// The spreadsheet's "0.00#" number format: two to three decimals.
QString twoToThreeDecimals(double value);
QString sizeMillimetres(qint64 heightTwips, qint64 widthTwips); // panel 7
QString sizeInches(qint64 heightTwips, qint64 widthTwips);      // panel 8
QString activeSelection(const QString &selection);              // panel 9
QString rangeSize(qint64 rows, qint64 columns);                 // panel 10
QString cellKind(int kind);                                     // panel 11

// Zoom in and out by 5 within 10 to 390; the message when a limit stops it.
struct ZoomStep {
    int zoom;
    std::optional<QString> warning;
};
ZoomStep zoomIn(int zoom);
ZoomStep zoomOut(int zoom);
}
