#pragma once
// How one view shows its workbook: scroll position, frozen panes, zoom and
// what is drawn. The grid view and printing read these; the native file
// keeps them under the same names (GridBook::StoreViewSettings).

namespace orvane::engine {

struct GridViewSettings {
    int TopRow = 1, LeftCol = 1;               // first scrolled row and column shown
    int FixedRows = 0, FixedCols = 0;          // frozen rows and columns; 0 unfreezes
    int FixedRow = 1, FixedCol = 1;            // first frozen row and column
    int ViewScale = 100;                       // percent
    bool ShowFormulas = false, ShowTypeMarkers = false, ShowRowHeading = true, ShowColHeading = true;
    bool ShowGridLines = true, ShowEditBar = true, EnableProtection = false;
    int ShowTabs = 1;                          // 0 off, 1 bottom, 2 top
};

} // namespace orvane::engine
