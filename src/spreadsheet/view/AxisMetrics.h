#pragma once
// Positions along one axis of a sheet (rows or columns) in twips. Most lines
// keep the default size, so only the lines that differ are stored, sorted,
// with running sums of their differences: finding where line n starts or
// which line lies at an offset costs a binary search, never a walk over a
// million rows. Lines are one-based; a hidden line has size 0.
#include <map>
#include <set>
#include <vector>

namespace orvane::spreadsheet {

class AxisMetrics {
public:
    // `sizes` and `hidden` are zero-based, as the workbook keeps them.
    void rebuild(int count, int defaultSize, const std::map<int, int> &sizes, const std::set<int> &hidden);

    int count() const { return count_; }
    int size(int line) const;
    bool shown(int line) const { return size(line) > 0; }
    // Twips before `line` (line 1 starts at 0); `count() + 1` gives the total.
    long long offset(int line) const;
    // The shown line holding `twips`, counted from the start of line 1; the
    // last shown line for offsets past the end, 0 when nothing is shown.
    int lineAt(long long twips) const;
    // The nearest shown line from `line` going by `step` (+1 or -1), `line`
    // itself included; 0 when there is none before the edge.
    int nextShown(int line, int step) const;

private:
    struct Exception {
        int line;            // one-based
        int size;            // twips, 0 when hidden
        long long before;    // sum of (size - default) over the exceptions before this one
    };
    int count_ = 0;
    int default_ = 1;
    std::vector<Exception> exceptions_;
    const Exception *find(int line) const;
};

} // namespace orvane::spreadsheet
