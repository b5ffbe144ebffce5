#pragma once
// Which formulas read which cells, and who else wants to know when cells
// change. Single cells are looked up directly; ranges through buckets by
// column and block of rows, so finding the formulas a changed cell feeds
// costs little however many ranges there are.
#include "CellValue.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace orvane::engine {

struct FormulaCode;

class DependencyGraph {
public:
    using FormulaId = std::uint32_t;
    // Where one formula is registered, so that it can be taken out again.
    struct Links {
        std::vector<std::uint64_t> cells;
        std::vector<std::uint32_t> ranges;
    };

    void add(FormulaId formula, const FormulaCode &code, Links &links);
    void remove(FormulaId formula, Links &links);
    void clear(); // formulas only; watchers stay

    // Calls fn(formula) for each formula that reads the cell, through a
    // reference or a range.
    void forReaders(int sheet, int row, int col, const std::function<void(FormulaId)> &fn) const;
    // Formulas computed again at every recalculation.
    const std::unordered_set<FormulaId> &volatiles() const { return volatiles_; }

    // Someone other than a formula (a chart, a summary) to be told when a
    // cell of a range changes, by value or by recalculation.
    int watch(const RangeRef &range, std::function<void()> onChange);
    void unwatch(int id);
    bool hasWatchers() const { return liveWatchers_ > 0; }
    // Adds to `out` the watchers whose range holds the cell.
    void watchersOf(int sheet, int row, int col, std::unordered_set<int> &out) const;
    void notify(int id) const;

private:
    struct RangeListener {
        RangeRef range;
        FormulaId formula;
        bool alive;
    };
    struct Watcher {
        RangeRef range;
        std::function<void()> onChange;
    };
    static std::uint64_t cellKey(int s, int r, int c);
    static std::uint64_t bucketKey(std::uint64_t sheet, std::uint64_t col, std::uint64_t block);
    template <typename Fn>
    static void forEachBucket(const RangeRef &r, Fn fn);

    std::unordered_map<std::uint64_t, std::vector<FormulaId>> cellReaders_;
    std::vector<RangeListener> ranges_;
    std::vector<std::uint32_t> freeRanges_;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> rangeBuckets_;
    std::unordered_set<FormulaId> volatiles_;
    std::vector<Watcher> watchers_; // by id; an empty callback is a freed slot
    int liveWatchers_ = 0;
};

} // namespace orvane::engine
