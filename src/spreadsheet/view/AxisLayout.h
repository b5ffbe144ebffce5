#pragma once
// Where the lines of one axis (rows down, or columns across) land in a grid
// view: a heading band, an optional frozen band that never scrolls, then the
// scrolling band from the first scrolled line to the edge of the view. Only
// the lines on screen are laid out, so the cost follows the view's size, not
// the sheet's.
#include "AxisMetrics.h"

#include <vector>

namespace orvane::spreadsheet {

struct AxisLine {
    int line;            // one-based row or column
    double start, end;   // pixels along the axis
    bool frozen;
};

// Consecutive shown lines painted as one block (hidden lines split runs).
struct AxisRun {
    int first, count;
    int start;           // whole pixel where the block starts
    int end;             // pixel just past the block, within its band
    bool frozen;
};

struct AxisLayoutInput {
    const AxisMetrics *metrics = nullptr;
    double scale = 1.0 / 15;   // pixels per twip
    int heading = 0;           // pixels taken by the heading band
    int extent = 0;            // pixels available, heading included
    int frozenFirst = 1, frozenCount = 0;
    int scrollFirst = 1;
};

class AxisLayout {
public:
    void build(const AxisLayoutInput &in);

    int heading() const { return heading_; }
    int frozenEnd() const { return frozenEnd_; }  // where the scrolling band starts
    int extent() const { return extent_; }
    const std::vector<AxisLine> &lines() const { return lines_; }
    const std::vector<AxisRun> &runs() const { return runs_; }

    // The line under `pixel`: 0 inside the heading band, -1 past the last line laid out.
    int lineAt(double pixel) const;
    const AxisLine *find(int line) const;
    // Scrolled lines that fit wholly in the view (at least 1).
    int fullScrollLines() const;
    int lastLine() const { return lines_.empty() ? 0 : lines_.back().line; }

private:
    int heading_ = 0, frozenEnd_ = 0, extent_ = 0;
    std::vector<AxisLine> lines_;
    std::vector<AxisRun> runs_;
    void layBand(const AxisLayoutInput &in, int first, int lastAllowed, int bandStart, int bandEnd, bool frozen);
};

} // namespace orvane::spreadsheet
