// The data tools on large sheets, each as the user runs it (the command
// with its undo snapshot): a value filter over a million rows, removing
// duplicate rows, a three-key sort, filling a date series and the
// statistics of Instant Numbers over a million cells.
#include "DuplicateCommands.h"
#include "GridBook.h"
#include "InstantNumbers.h"
#include "SeriesFill.h"
#include "SortRowsCommand.h"
#include "ValueFilters.h"

#include <benchmark/benchmark.h>
#include <random>

using namespace orvane::spreadsheet;
using orvane::engine::GridBook;

namespace {
QRect cells(int r1, int c1, int r2, int c2) { return QRect(QPoint(c1, r1), QPoint(c2, r2)); }

// Column A (and B, C when `cols` > 1) from row 1: random whole numbers below `range`.
void numbers(GridBook &g, int rows, int cols, int range, unsigned seed = 7)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pick(0, range - 1);
    auto &b = g.book();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            b.setNumber(0, r, c, pick(random));
}
} // namespace

static void BM_ValueFilter(benchmark::State &state)
{
    const int rows = int(state.range(0));
    GridBook g;
    numbers(g, rows, 1, 1000);
    const auto test = FilterTest::read(FilterRule::TopPercent, QStringLiteral("30"));
    for (auto _ : state) {
        ValueFilterCommand filter(cells(1, 1, 1, 1), *test);
        benchmark::DoNotOptimize(filter.execute(g));
    }
}
BENCHMARK(BM_ValueFilter)->Arg(1000000)->Unit(benchmark::kMillisecond);

static void BM_RemoveDuplicateRows(benchmark::State &state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        GridBook g;
        numbers(g, rows, 3, rows / 2);
        state.ResumeTiming();
        RemoveDuplicateRowsCommand command(cells(1, 1, 1, 1));
        benchmark::DoNotOptimize(command.execute(g));
        state.PauseTiming();
        g.book().reset(); // freeing the sheet is not part of the command
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemoveDuplicateRows)->Arg(100000)->Unit(benchmark::kMillisecond);

static void BM_SortThreeKeys(benchmark::State &state)
{
    const int rows = int(state.range(0));
    GridBook g;
    unsigned seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        numbers(g, rows, 3, 100, ++seed);
        state.ResumeTiming();
        SortRowsCommand command(cells(1, 1, rows, 3), {1, -2, 3});
        benchmark::DoNotOptimize(command.execute(g));
    }
}
BENCHMARK(BM_SortThreeKeys)->Arg(100000)->Unit(benchmark::kMillisecond);

static void BM_FillDateSeries(benchmark::State &state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        GridBook g;
        g.setCellEntryAt(1, 1, QStringLiteral("2024-01-01"));
        auto command = fillSeries(g, cells(1, 1, rows, 1));
        state.ResumeTiming();
        benchmark::DoNotOptimize(command->execute(g));
    }
}
BENCHMARK(BM_FillDateSeries)->Arg(100000)->Unit(benchmark::kMillisecond);

static void BM_InstantNumbers(benchmark::State &state)
{
    const int rows = int(state.range(0));
    GridBook g;
    numbers(g, rows, 1, 1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(instant::rowTexts(g, cells(1, 1, rows, 1)));
}
BENCHMARK(BM_InstantNumbers)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
