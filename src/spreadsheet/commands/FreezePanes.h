#pragma once
// Freezing the rows above and the columns left of the active cell, as the
// View menu's three freeze items do. Each item has a check mark (the
// context menu's items share them); a row or column freeze is refused while
// the panes are frozen and the panes while either alone is.
#include <QString>

namespace orvane::spreadsheet {

struct FrozenLines {
    int fixedRow = 1, fixedRows = 0, fixedCol = 1, fixedCols = 0;
};

class FreezePanes {
public:
    enum class Item { Panes, Row, Column };
    static inline const QString kUnfreezePanes = QStringLiteral("Unfreeze Panes first before selecting this option.");
    static inline const QString kUnfreezeRow = QStringLiteral("Unfreeze Row first before selecting this option.");
    static inline const QString kUnfreezeColumn = QStringLiteral("Unfreeze Column first before selecting this option.");

    // Flips the item's check mark and updates `lines` from the view's first
    // shown row and column and the active cell; a refusal's text otherwise.
    QString toggle(Item item, FrozenLines &lines, int topRow, int leftCol, int activeRow, int activeCol);

    bool panes() const { return panes_; }
    bool row() const { return row_; }
    bool column() const { return column_; }

private:
    bool panes_ = false, row_ = false, column_ = false;
};

} // namespace orvane::spreadsheet
