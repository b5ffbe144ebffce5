/*
 * Lays out the lines of one axis of a grid view in pixels, using the twip positions that
 * AxisMetrics gives. build clears the previous layout, fixes the heading and the frozen band, and
 * then calls layBand once for the frozen band and once for the scrolling band. lines_ and runs_
 * end up sorted by pixel, which lineAt depends on for its binary search. find and fullScrollLines
 * read only the last layout built, so build must run again after metrics, scale, size or scroll
 * change.
 */
#include "AxisLayout.h"

#include <algorithm>
#include <cmath>

namespace orvane::spreadsheet {

void AxisLayout::build(const AxisLayoutInput &in)
{
    lines_.clear();
    runs_.clear();
    heading_ = std::max(0, in.heading);
    extent_ = std::max(heading_, in.extent);
    // Without a frozen band the scrolling band begins right after the heading.
    frozenEnd_ = heading_;
    // metrics must not be null, since it is dereferenced here.
    const AxisMetrics &m = *in.metrics;
    if (in.frozenCount > 0 && in.frozenFirst >= 1 && in.frozenFirst <= m.count()) {
        const int last = std::min(m.count(), in.frozenFirst + in.frozenCount - 1);
        const double px = double(m.offset(last + 1) - m.offset(in.frozenFirst)) * in.scale;
        frozenEnd_ = std::min(extent_, heading_ + int(std::lround(px)));
        layBand(in, in.frozenFirst, last, heading_, frozenEnd_, true);
    }
    // The scrolling band runs to the sheet's last line and is cut at the view's edge by layBand.
    layBand(in, std::max(1, in.scrollFirst), m.count(), frozenEnd_, extent_, false);
}

void AxisLayout::layBand(const AxisLayoutInput &in, int first, int lastAllowed, int bandStart, int bandEnd,
                         bool frozen)
{
    const AxisMetrics &m = *in.metrics;
    // A band with no room, such as a frozen band that already fills the view, lays out nothing.
    if (bandEnd <= bandStart) return;
    int line = m.nextShown(first, 1);
    while (line && line <= lastAllowed) {
        // A run of consecutive shown lines, placed from a whole pixel as the cell painter places blocks.
        const double exact = bandStart + double(m.offset(line) - m.offset(first)) * in.scale;
        // The first run of a band starts exactly at the band's edge. Later runs, the ones that
        // follow hidden lines, start at their exact position rounded to a whole pixel.
        const int runStart = runs_.empty() || runs_.back().frozen != frozen ? bandStart : int(std::lround(exact));
        if (runStart >= bandEnd) break;
        AxisRun run{line, 0, runStart, runStart, frozen};
        const long long base = m.offset(line);
        // Hidden lines have size 0 and end the run, and each line inside the run is placed from
        // the run's whole-pixel start so that fractions do not build up across runs.
        while (line <= lastAllowed && m.size(line) > 0) {
            const double s = runStart + double(m.offset(line) - base) * in.scale;
            if (s >= bandEnd) break;
            const double e = runStart + double(m.offset(line + 1) - base) * in.scale;
            // Frozen lines are clipped to their band. A scrolling line may reach past the view's
            // edge, where it is shown in part.
            lines_.push_back({line, s, frozen ? std::min<double>(e, bandEnd) : e, frozen});
            ++run.count;
            ++line;
        }
        if (run.count == 0) break;
        run.end = std::min(bandEnd, int(std::ceil(lines_.back().end)));
        runs_.push_back(run);
        // The band is done once a line reaches its end; otherwise nextShown skips the hidden lines
        // to the next run.
        if (lines_.back().end >= bandEnd || line > lastAllowed) break;
        line = m.nextShown(line, 1);
    }
}

int AxisLayout::lineAt(double pixel) const
{
    // In the heading band the result is 0, below the -1 that means no line.
    if (pixel < heading_) return 0;
    auto it = std::upper_bound(lines_.begin(), lines_.end(), pixel,
                               [](double p, const AxisLine &l) { return p < l.start; });
    // Before the first laid-out line, for instance when no line was laid out at all, the result is
    // -1.
    if (it == lines_.begin()) return -1;
    --it;
    // Inside the frozen band only frozen lines count, and the reverse.
    const bool inFrozen = pixel < frozenEnd_;
    if (it->frozen != inFrozen) {
        // In the scrolling band with the nearest earlier line frozen, the pixel is given to the
        // first scrolling line.
        if (inFrozen) return -1;
        auto first = std::find_if(lines_.begin(), lines_.end(), [](const AxisLine &l) { return !l.frozen; });
        return first == lines_.end() ? -1 : first->line;
    }
    // Between a line's end and the next start, or past the last line, the result is -1.
    return pixel < it->end ? it->line : -1;
}

const AxisLine *AxisLayout::find(int line) const
{
    // A linear scan; the result is null for a line that is not on screen.
    for (const AxisLine &l : lines_)
        if (l.line == line) return &l;
    return nullptr;
}

int AxisLayout::fullScrollLines() const
{
    int n = 0;
    for (const AxisLine &l : lines_)
        if (!l.frozen && l.end <= extent_ + 0.5) ++n;
    return std::max(1, n);
}

} // namespace orvane::spreadsheet
