#pragma once
// The active cell and the selected ranges of one view of a workbook,
// one-based. A selection holds at most kMaxRanges ranges; the active cell
// lies in the first one.
#include <QRect>
#include <QString>
#include <vector>

namespace orvane::engine {

class GridSelection {
public:
    // The most ranges a selection holds, and so the most a command applies itself to.
    static constexpr int kMaxRanges = 256;

    int row() const { return row_; }
    int col() const { return col_; }
    // One cell: it becomes the active cell and the whole selection.
    void place(int row, int col);
    // One range, corners in any order, clamped to the sheet; the active cell
    // stays when it lies inside, else moves to the top-left corner.
    void select(int r1, int c1, int r2, int c2);
    // A further range; false when the selection already holds kMaxRanges.
    bool add(int r1, int c1, int r2, int c2);

    int count() const { return int(ranges_.size()); }
    const std::vector<QRect> &ranges() const { return ranges_; } // left/top/right/bottom = c1/r1/c2/r2
    // "A1", "B2:C5,E1" as the name box shows it.
    QString text() const;

private:
    int row_ = 1, col_ = 1;
    std::vector<QRect> ranges_{QRect(QPoint(1, 1), QPoint(1, 1))};
};

} // namespace orvane::engine
