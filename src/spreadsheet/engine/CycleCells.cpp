#include "CycleCells.h"

#include "FormulaCode.h"
#include "Workbook.h"

#include <algorithm>
#include <map>
#include <set>

namespace orvane::engine {

namespace {

// The formula cells a cell's formula reads through cell and area references.
std::vector<CellKey> formulaPrecedents(const Workbook &book, const CellKey &cell)
{
    std::vector<CellKey> out;
    const auto &[s, r, c] = cell;
    const FormulaCode *code = book.formulaCode(s, r, c);
    if (!code)
        return out;
    for (const FormulaItem &it : code->items) {
        if ((it.op != Op::Ref && it.op != Op::Area) || (it.flags & Deleted))
            continue;
        if (it.sheet < 0 || it.sheet >= book.sheetCount())
            continue;
        const int r2 = it.op == Op::Ref ? it.r1 : it.r2, c2 = it.op == Op::Ref ? it.c1 : it.c2;
        book.sheet(it.sheet).cells.forEach(std::min(it.r1, r2), std::min(it.c1, c2), std::max(it.r1, r2), std::max(it.c1, c2),
                                           [&](int row, int col, const CellRecord &rec) {
                                               if (rec.kind == StoredKind::Formula)
                                                   out.emplace_back(it.sheet, row, col);
                                           });
    }
    return out;
}

} // namespace

std::vector<CellKey> cycleThrough(const Workbook &book, const CellKey &cell, int limit)
{
    // Forward: every formula cell reachable from the cell, with the edges met.
    std::map<CellKey, std::vector<CellKey>> readers; // precedent -> the cells reading it
    std::set<CellKey> seen{cell};
    std::vector<CellKey> todo{cell};
    while (!todo.empty() && int(seen.size()) <= limit) {
        const CellKey at = todo.back();
        todo.pop_back();
        for (const CellKey &next : formulaPrecedents(book, at)) {
            readers[next].push_back(at);
            if (seen.insert(next).second)
                todo.push_back(next);
        }
    }
    // Backward from the cell along those edges: the ones that lead to it.
    std::set<CellKey> members{cell};
    std::vector<CellKey> back{cell};
    while (!back.empty()) {
        const CellKey at = back.back();
        back.pop_back();
        const auto found = readers.find(at);
        if (found == readers.end())
            continue;
        for (const CellKey &reader : found->second)
            if (members.insert(reader).second)
                back.push_back(reader);
    }
    return {members.begin(), members.end()};
}

} // namespace orvane::engine
