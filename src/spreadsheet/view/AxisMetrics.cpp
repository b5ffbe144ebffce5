/*
 * Keeps twip positions along one axis of a sheet. rebuild merges the workbook's sparse sizes and
 * hidden set into one sorted list of exceptions, each carrying the sum of the size differences
 * before it. offset, size and find binary-search that list. lineAt searches over offset and then
 * uses nextShown to settle on a shown line. Every query reads only the state set by the last
 * rebuild.
 */
#include "AxisMetrics.h"

#include <algorithm>

namespace orvane::spreadsheet {

void AxisMetrics::rebuild(int count, int defaultSize, const std::map<int, int> &sizes, const std::set<int> &hidden)
{
    count_ = std::max(0, count);
    // A default of at least 1 keeps hidden lines, which have size 0, always different from the
    // default, so they are always stored.
    default_ = std::max(1, defaultSize);
    exceptions_.clear();
    // Merge the two sorted sources; a hidden line counts as size 0.
    auto s = sizes.begin();
    auto h = hidden.begin();
    long long running = 0;
    auto add = [&](int zeroBased, int size) {
        // Sizes equal to the default are not stored, and keys outside the axis are dropped.
        if (zeroBased < 0 || zeroBased >= count_ || size == default_) return;
        exceptions_.push_back({zeroBased + 1, std::max(0, size), running});
        running += std::max(0, size) - default_;
    };
    while (s != sizes.end() || h != hidden.end()) {
        if (h == hidden.end() || (s != sizes.end() && s->first < *h)) {
            add(s->first, s->second);
            ++s;
        } else {
            // When a line is both sized and hidden, the hidden entry wins and its size is skipped.
            if (s != sizes.end() && s->first == *h) ++s;
            add(*h, 0);
            ++h;
        }
    }
}

const AxisMetrics::Exception *AxisMetrics::find(int line) const
{
    auto it = std::lower_bound(exceptions_.begin(), exceptions_.end(), line,
                               [](const Exception &e, int l) { return e.line < l; });
    return it != exceptions_.end() && it->line == line ? &*it : nullptr;
}

int AxisMetrics::size(int line) const
{
    if (line < 1 || line > count_) return 0;
    const Exception *e = find(line);
    return e ? e->size : default_;
}

long long AxisMetrics::offset(int line) const
{
    line = std::clamp(line, 1, count_ + 1);
    auto it = std::lower_bound(exceptions_.begin(), exceptions_.end(), line,
                               [](const Exception &e, int l) { return e.line < l; });
    // The first exception at or after `line` carries the sum of the differences before it. With
    // none left, the sum over all exceptions is used: in the rebuild example offset(4) is 3*300 +
    // 200 = 1100, and offset(6) is 5*300 - 100 = 1400.
    const long long extra = it == exceptions_.end()
                                ? (exceptions_.empty() ? 0
                                                       : exceptions_.back().before + exceptions_.back().size - default_)
                                : it->before;
    return (long long)(line - 1) * default_ + extra;
}

int AxisMetrics::lineAt(long long twips) const
{
    if (count_ == 0) return 0;
    // The last line whose start is at or before `twips`; hidden lines share
    // their start with the next line, so the search lands on a shown one.
    int lo = 1, hi = count_;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (offset(mid) <= twips) lo = mid;
        else hi = mid - 1;
    }
    // When the found line and every line before it are hidden, the search goes forward instead; 0
    // comes only when no line is shown.
    return nextShown(lo, -1) ? nextShown(lo, -1) : nextShown(lo, 1);
}

int AxisMetrics::nextShown(int line, int step) const
{
    // Any step that is not negative, 0 included, walks forward.
    step = step < 0 ? -1 : 1;
    // A walk over a long run of hidden lines costs one search per line, and a start outside 1 to
    // count_ gives 0 at once.
    for (; line >= 1 && line <= count_; line += step) {
        const Exception *e = find(line);
        if (!e || e->size > 0) return line;
    }
    return 0;
}

} // namespace orvane::spreadsheet
