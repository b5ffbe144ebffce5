// What the undo snapshot costs: typing one entry into a large workbook,
// clearing a block of numbers and formulas with its undo, and inserting a
// row (a structural command, undone from a copy of the workbook).
#include "CellCommands.h"
#include "CellSnapshot.h"
#include "CommandHistory.h"
#include "GridBook.h"
#include "LineCommands.h"

#include <benchmark/benchmark.h>

using namespace orvane::spreadsheet;
using orvane::engine::GridBook;

namespace {
// `rows` rows of five numbers and a formula summing them.
void fill(GridBook &g, int rows)
{
    auto &b = g.book();
    b.setAutoCalc(false);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 5; ++c)
            b.setNumber(0, r, c, r * 5 + c);
        b.setFormula(0, r, 5, QStringLiteral("SUM(A%1:E%1)").arg(r + 1));
    }
    b.setAutoCalc(true);
    b.recalcAll();
}
QRect cells(int r1, int c1, int r2, int c2) { return QRect(QPoint(c1, r1), QPoint(c2, r2)); }
} // namespace

static void BM_TypeOneEntry(benchmark::State &state)
{
    GridBook g;
    fill(g, int(state.range(0)));
    CommandHistory history;
    int i = 0;
    for (auto _ : state) {
        EntryCommand typing(1, 1, QString::number(++i));
        benchmark::DoNotOptimize(history.run(g, typing));
    }
}
BENCHMARK(BM_TypeOneEntry)->Arg(100000)->Unit(benchmark::kMicrosecond);

static void BM_ClearBlockAndUndo(benchmark::State &state)
{
    GridBook g;
    const int rows = int(state.range(0));
    fill(g, rows);
    CommandHistory history;
    for (auto _ : state) {
        ClearCommand clear({cells(1, 1, rows, 6)}, ClearCommand::What::Contents);
        history.run(g, clear);
        history.undo(g);
    }
    state.SetItemsProcessed(state.iterations() * rows * 6);
}
BENCHMARK(BM_ClearBlockAndUndo)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

static void BM_InsertRowAndUndo(benchmark::State &state)
{
    GridBook g;
    fill(g, int(state.range(0)));
    CommandHistory history;
    for (auto _ : state) {
        InsertLinesCommand insert({cells(2, 1, 2, 1)}, Lines::Rows);
        history.run(g, insert);
        history.undo(g);
    }
}
BENCHMARK(BM_InsertRowAndUndo)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Inserting one row above `rows` rows of formulas: references adjusted and
// the whole-workbook undo copy taken, as the menu's Rows item does it.
static void BM_InsertRowAboveFormulas(benchmark::State &state)
{
    GridBook g;
    fill(g, int(state.range(0)));
    for (auto _ : state) {
        CommandHistory history;
        InsertLinesCommand insert({cells(1, 1, 1, 1)}, Lines::Rows);
        benchmark::DoNotOptimize(history.run(g, insert));
        state.PauseTiming();
        history.undo(g);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsertRowAboveFormulas)->Arg(100000)->Unit(benchmark::kMillisecond);

// The engine's own row insertion alone, without the undo copy.
static void BM_InsertRowEngineOnly(benchmark::State &state)
{
    GridBook g;
    fill(g, int(state.range(0)));
    for (auto _ : state) {
        g.book().insertRows(0, 0, 1);
        state.PauseTiming();
        g.book().deleteRows(0, 0, 1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsertRowEngineOnly)->Arg(100000)->Unit(benchmark::kMillisecond);

// An undo snapshot of `n` cells (numbers and formulas) and its restore.
static void BM_SnapshotTake(benchmark::State &state)
{
    GridBook g;
    const int rows = int(state.range(0)) / 6;
    fill(g, rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(CellSnapshot::take(g.book(), {SheetArea{0, cells(1, 1, rows, 6)}}));
    state.SetItemsProcessed(state.iterations() * rows * 6);
}
BENCHMARK(BM_SnapshotTake)->Arg(100000)->Unit(benchmark::kMillisecond);

static void BM_SnapshotRestore(benchmark::State &state)
{
    GridBook g;
    const int rows = int(state.range(0)) / 6;
    fill(g, rows);
    auto snap = CellSnapshot::take(g.book(), {SheetArea{0, cells(1, 1, rows, 6)}});
    for (auto _ : state)
        snap->restore(g);
    state.SetItemsProcessed(state.iterations() * rows * 6);
}
BENCHMARK(BM_SnapshotRestore)->Arg(100000)->Unit(benchmark::kMillisecond);

// The whole-workbook copy structural commands keep, and its restore.
static void BM_BookSnapshotTake(benchmark::State &state)
{
    GridBook g;
    fill(g, int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(BookSnapshot::take(g));
}
BENCHMARK(BM_BookSnapshotTake)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
