/*
 * Indexes which formulas read which cells, and keeps a list of non-formula watchers. add files
 * each cell reference under a packed cell key. Each range goes in a reusable slot of ranges_, with
 * its id placed in every bucket forEachBucket picks. Both are recorded in Links, which remove
 * needs to undo exactly those entries. forReaders checks the cell key and the three buckets a
 * covering range could sit in.
 */
#include "DependencyGraph.h"

#include "FormulaCode.h"

#include <algorithm>

namespace orvane::engine {

namespace {
// Fills a 20-bit field of a bucket key; as a column it means all columns, and as a block it means
// all blocks.
constexpr std::uint64_t kAll = 0xFFFFF;
}

std::uint64_t DependencyGraph::cellKey(int s, int r, int c)
{
    // The column takes the low 14 bits, the row starts at bit 14 and the sheet at bit 34. Keys
    // stay distinct while columns are below 16384 and rows below 2^20.
    return (std::uint64_t(std::uint32_t(s)) << 34) | (std::uint64_t(std::uint32_t(r)) << 14) | std::uint64_t(std::uint32_t(c));
}

std::uint64_t DependencyGraph::bucketKey(std::uint64_t sheet, std::uint64_t col, std::uint64_t block)
{
    return (sheet << 40) | (col << 20) | block;
}

// Ranges are filed per column and block of 1024 rows, per column when tall,
// per sheet when wide.
template <typename Fn>
void DependencyGraph::forEachBucket(const RangeRef &r, Fn fn)
{
    // Blocks are rows / 1024. A1:B2000 spans columns 0..1 and blocks 0..1, so it is filed in four
    // buckets. Ranges of 64 or more columns get one sheet bucket, and spans of 16 or more blocks
    // get one bucket per column.
    const int b1 = r.r1 >> 10, b2 = r.r2 >> 10;
    if (r.c2 - r.c1 >= 64) {
        fn(bucketKey(std::uint64_t(r.sheet), kAll, kAll));
        return;
    }
    for (int c = r.c1; c <= r.c2; ++c) {
        if (b2 - b1 >= 16) {
            fn(bucketKey(std::uint64_t(r.sheet), std::uint64_t(c), kAll));
            continue;
        }
        for (int b = b1; b <= b2; ++b)
            fn(bucketKey(std::uint64_t(r.sheet), std::uint64_t(c), std::uint64_t(b)));
    }
}

void DependencyGraph::add(FormulaId formula, const FormulaCode &code, Links &links)
{
    for (const FormulaItem &it : code.items) {
        // Only references and ranges not flagged Deleted are indexed.
        if ((it.op != Op::Ref && it.op != Op::Area) || (it.flags & Deleted))
            continue;
        if (it.op == Op::Ref) {
            const auto key = cellKey(it.sheet, it.r1, it.c1);
            // A cell read twice is filed twice, matching two Links entries, so remove takes out
            // both.
            cellReaders_[key].push_back(formula);
            links.cells.push_back(key);
            continue;
        }
        std::uint32_t rid;
        const RangeListener l{RangeRef{it.sheet, it.r1, it.c1, it.r2, it.c2}, formula, true};
        // Reuses a freed slot id so that ranges_ does not grow with every edit.
        if (!freeRanges_.empty()) {
            rid = freeRanges_.back();
            freeRanges_.pop_back();
            ranges_[rid] = l;
        } else {
            rid = std::uint32_t(ranges_.size());
            ranges_.push_back(l);
        }
        forEachBucket(l.range, [&](std::uint64_t key) { rangeBuckets_[key].push_back(rid); });
        links.ranges.push_back(rid);
    }
    if (code.isVolatile)
        volatiles_.insert(formula);
}

void DependencyGraph::remove(FormulaId formula, Links &links)
{
    // Removes one occurrence by swapping in the last element, so reader order is not kept; an
    // emptied list drops its key from the map.
    auto dropFrom = [](auto &map, std::uint64_t key, auto value) {
        auto it = map.find(key);
        if (it == map.end())
            return;
        auto &v = it->second;
        auto pos = std::find(v.begin(), v.end(), value);
        if (pos != v.end()) {
            *pos = v.back();
            v.pop_back();
        }
        if (v.empty())
            map.erase(it);
    };
    for (auto key : links.cells)
        dropFrom(cellReaders_, key, formula);
    for (auto rid : links.ranges) {
        forEachBucket(ranges_[rid].range, [&](std::uint64_t key) { dropFrom(rangeBuckets_, key, rid); });
        // The slot is marked dead and its id is queued for add to reuse.
        ranges_[rid].alive = false;
        freeRanges_.push_back(rid);
    }
    links.cells.clear();
    links.ranges.clear();
    volatiles_.erase(formula);
}

void DependencyGraph::clear()
{
    cellReaders_.clear();
    rangeBuckets_.clear();
    ranges_.clear();
    freeRanges_.clear();
    volatiles_.clear();
}

void DependencyGraph::forReaders(int s, int r, int c, const std::function<void(FormulaId)> &fn) const
{
    if (auto it = cellReaders_.find(cellKey(s, r, c)); it != cellReaders_.end()) {
        const auto readers = it->second; // fn may register formulas
        for (auto id : readers)
            fn(id);
    }
    // These are the three keys a covering range can be filed under, one per forEachBucket case.
    // Buckets are coarse, so contains checks each range. fn may receive the same formula several
    // times, once through each of its references.
    const std::uint64_t keys[3] = {bucketKey(std::uint64_t(s), std::uint64_t(c), std::uint64_t(r >> 10)),
                                   bucketKey(std::uint64_t(s), std::uint64_t(c), kAll),
                                   bucketKey(std::uint64_t(s), kAll, kAll)};
    for (auto key : keys) {
        auto it = rangeBuckets_.find(key);
        if (it == rangeBuckets_.end())
            continue;
        for (auto rid : it->second) {
            const RangeListener &l = ranges_[rid];
            if (l.alive && l.range.contains(s, r, c))
                fn(l.formula);
        }
    }
}

int DependencyGraph::watch(const RangeRef &range, std::function<void()> onChange)
{
    ++liveWatchers_;
    // Takes the first slot with no callback, so existing ids stay stable and freed ids are handed
    // out again.
    for (std::size_t i = 0; i < watchers_.size(); ++i)
        if (!watchers_[i].onChange) {
            watchers_[i] = Watcher{range, std::move(onChange)};
            return int(i);
        }
    watchers_.push_back(Watcher{range, std::move(onChange)});
    return int(watchers_.size()) - 1;
}

void DependencyGraph::unwatch(int id)
{
    // Out-of-range or already freed ids are ignored, which keeps liveWatchers_ equal to the number
    // of slots with callbacks.
    if (id >= 0 && id < int(watchers_.size()) && watchers_[std::size_t(id)].onChange) {
        watchers_[std::size_t(id)].onChange = nullptr;
        --liveWatchers_;
    }
}

void DependencyGraph::watchersOf(int s, int r, int c, std::unordered_set<int> &out) const
{
    for (std::size_t i = 0; i < watchers_.size(); ++i)
        if (watchers_[i].onChange && watchers_[i].range.contains(s, r, c))
            out.insert(int(i));
}

void DependencyGraph::notify(int id) const
{
    if (id >= 0 && id < int(watchers_.size()) && watchers_[std::size_t(id)].onChange)
        watchers_[std::size_t(id)].onChange();
}

} // namespace orvane::engine
