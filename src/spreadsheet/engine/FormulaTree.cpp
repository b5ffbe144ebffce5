/*
 * Works on a compiled formula whose items are in reverse Polish order, where each operator or
 * function follows the run of items that computes its operands. subtreeStarts replays the value
 * stack with item indices instead of values, giving the first index of every subtree.
 * markArrayContexts uses those starts to find each function's argument runs and sets or clears
 * InArrayContext on operators and functions inside array-kind arguments. shiftRelativeReferences
 * moves the non-absolute corners of Ref and Area items and marks those pushed off the sheet.
 */
#include "FormulaTree.h"

#include "FunctionTable.h"
#include "SheetCells.h"

#include <algorithm>

namespace orvane::engine {

// Every op not listed, such as a reference or constant, is a leaf that takes no operand.
int operandCount(const FormulaItem &item)
{
    switch (item.op) {
    case Op::Func: return item.argc;
    case Op::Neg: case Op::Pos: case Op::Percent: case Op::Paren: return 1;
    case Op::Add: case Op::Sub: case Op::Mul: case Op::Div: case Op::Pow: case Op::Concat:
    case Op::Eq: case Op::Ne: case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge: case Op::RangeOp:
        return 2;
    default: return 0;
    }
}

std::vector<std::size_t> subtreeStarts(const FormulaCode &code)
{
    // For A, B, Add the result is [0, 1, 0]: Add pops B's run (start 1), then A's (start 0).
    std::vector<std::size_t> start(code.items.size());
    std::vector<std::size_t> roots; // roots of the subtrees computed so far
    for (std::size_t i = 0; i < code.items.size(); ++i) {
        std::size_t first = i;
        // When too few roots remain, the loop stops early and the item's run begins at its
        // earliest available operand.
        for (int n = operandCount(code.items[i]); n > 0 && !roots.empty(); --n) {
            first = start[roots.back()];
            roots.pop_back();
        }
        start[i] = first;
        roots.push_back(i);
    }
    return start;
}

void markArrayContexts(FormulaCode &code)
{
    const std::size_t n = code.items.size();
    const std::vector<std::size_t> start = subtreeStarts(code);
    // +1 where an array argument's run begins, -1 after it ends; a running
    // sum above zero means the item lies inside one.
    std::vector<int> depth(n + 1, 0);
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        const FormulaItem &it = code.items[i];
        if (it.op != Op::Func || it.fn < 0 || it.argc == 0)
            continue;
        const FunctionInfo &info = functionInfo(it.fn);
        // Walk the arguments from the last one back to the first.
        std::size_t end = i; // one past the current argument's last item
        // Arguments are contiguous runs ending just before the function, so each argument's start
        // is the end of the one before it.
        for (int a = it.argc - 1; a >= 0 && end > 0; --a) {
            const std::size_t root = end - 1;
            const std::size_t first = start[root];
            // argKind repeats the last letter, so "aavv" treats arguments 2 onwards as 'v'.
            if (argKind(info, a) == ArgKind::Array) {
                // Difference array: an argument spanning items 2 to 4 adds 1 at depth[2] and
                // subtracts 1 at depth[5]; root + 1 never exceeds i.
                ++depth[first];
                --depth[root + 1];
                any = true;
            }
            end = first;
        }
    }
    if (!any)
        return;
    int running = 0;
    for (std::size_t i = 0; i < n; ++i) {
        running += depth[i];
        FormulaItem &it = code.items[i];
        // Only operators and functions take or lose the flag; leaves are left as they are.
        if (operandCount(it) > 0) {
            if (running > 0)
                it.flags |= InArrayContext;
            else
                it.flags &= std::uint8_t(~InArrayContext);
        }
    }
}

void shiftRelativeReferences(FormulaCode &code, int rows, int cols)
{
    for (FormulaItem &it : code.items) {
        if (it.op != Op::Ref && it.op != Op::Area)
            continue;
        if (!(it.flags & RowAbs1)) it.r1 += rows;
        if (!(it.flags & RowAbs2)) it.r2 += rows;
        if (!(it.flags & ColAbs1)) it.c1 += cols;
        if (!(it.flags & ColAbs2)) it.c2 += cols;
        // A single-cell reference keeps its second corner equal to the first, whatever its
        // absolute flags say.
        if (it.op == Op::Ref) {
            it.r2 = it.r1;
            it.c2 = it.c1;
        }
        // A relative row 2 shifted by -5 becomes -3, so the item is flagged Deleted and clamped to
        // 0, keeping the coordinates within the sheet's bounds.
        if (it.r1 < 0 || it.c1 < 0 || it.r2 >= kMaxRows || it.c2 >= kMaxCols || it.r1 > it.r2 || it.c1 > it.c2) {
            it.flags |= Deleted;
            it.r1 = std::clamp(it.r1, 0, kMaxRows - 1);
            it.r2 = std::clamp(it.r2, 0, kMaxRows - 1);
            it.c1 = std::clamp(it.c1, 0, kMaxCols - 1);
            it.c2 = std::clamp(it.c2, 0, kMaxCols - 1);
        }
    }
}

} // namespace orvane::engine
