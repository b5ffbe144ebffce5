#pragma once
// How a workbook is printed: centring, orientation, what is drawn besides
// the cells, margins and the area. The native file keeps them under the same
// names (GridBook::StoreViewSettings).
#include <QString>
#include <QtGlobal>

namespace orvane::engine {

struct GridPrintSettings {
    bool PrintHCenter = false, PrintVCenter = false, PrintLandscape = false, PrintGridLines = false;
    bool PrintRowHeading = false, PrintColHeading = false;
    // Margins in inches.
    double PrintTopMargin = 1, PrintBottomMargin = 1, PrintLeftMargin = 0.75, PrintRightMargin = 0.75;
    QString PrintArea;                         // empty prints the used range
    quintptr PrintDevMode = 0;                 // printer set-up kept for this workbook; 0 the default printer
    QString TableName;                         // the workbook's name; names the print job
};

} // namespace orvane::engine
