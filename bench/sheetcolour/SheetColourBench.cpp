// What the colour commands cost over 100,000 numeric cells (A1:E20000):
// a colour scale writing palette slots, one taking the nearest palette
// entries, a split scale, highlighting duplicates (counted in a hash
// table), and row stripes; each applied through the undo history, which
// snapshots the cells' formats and the palette first. The undo that puts
// them back is measured on its own.
#include "ColourCommands.h"
#include "CommandHistory.h"
#include "GridBook.h"

#include <benchmark/benchmark.h>

using namespace orvane::spreadsheet;
using orvane::engine::GridBook;

namespace {
constexpr int kRows = 20000, kCols = 5; // 100,000 cells

void fill(GridBook &g)
{
    auto &b = g.book();
    b.setAutoCalc(false);
    std::uint32_t seed = 12345;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            seed = seed * 1103515245u + 12345u;
            b.setNumber(0, r, c, double(seed % 50000) / 10); // repeats, so duplicates exist
        }
    b.setAutoCalc(true);
}
QRect all() { return QRect(QPoint(1, 1), QPoint(kCols, kRows)); }

Palette palette(const GridBook &g) { return paletteOf(g.book()); }

template <typename Make>
void applyAndUndo(benchmark::State &state, Make make)
{
    GridBook g;
    fill(g);
    const Palette saved = palette(g);
    CommandHistory history;
    for (auto _ : state) {
        auto command = make(saved);
        benchmark::DoNotOptimize(history.run(g, *command));
        state.PauseTiming();
        history.undo(g); // back to the plain cells, so each run starts alike
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
} // namespace

static void BM_GreenScale(benchmark::State &state)
{
    applyAndUndo(state, [](const Palette &p) {
        return std::make_unique<ColourScaleCommand>(std::vector<QRect>{all()}, p, ScaleKind::Green, false);
    });
}
BENCHMARK(BM_GreenScale)->Unit(benchmark::kMillisecond);

static void BM_GrayScaleNearestEntries(benchmark::State &state)
{
    applyAndUndo(state, [](const Palette &p) {
        return std::make_unique<ColourScaleCommand>(std::vector<QRect>{all()}, p, ScaleKind::LimitedGray, false);
    });
}
BENCHMARK(BM_GrayScaleNearestEntries)->Unit(benchmark::kMillisecond);

static void BM_ZeroSplitScale(benchmark::State &state)
{
    applyAndUndo(state, [](const Palette &p) {
        return std::make_unique<ColourScaleCommand>(std::vector<QRect>{all()}, p, ScaleKind::ZeroSplitRedBlue, false);
    });
}
BENCHMARK(BM_ZeroSplitScale)->Unit(benchmark::kMillisecond);

static void BM_DuplicateValues(benchmark::State &state)
{
    applyAndUndo(state, [](const Palette &p) {
        return std::make_unique<RepeatedValuesCommand>(std::vector<QRect>{all()}, p,
                                                       RepeatedValuesCommand::Mark::Duplicate);
    });
}
BENCHMARK(BM_DuplicateValues)->Unit(benchmark::kMillisecond);

static void BM_RowStripes(benchmark::State &state)
{
    applyAndUndo(state, [](const Palette &p) {
        return std::make_unique<StripeCommand>(std::vector<QRect>{all()}, p, StripeStyle::Rows, 0);
    });
}
BENCHMARK(BM_RowStripes)->Unit(benchmark::kMillisecond);

static void BM_UndoGreenScale(benchmark::State &state)
{
    GridBook g;
    fill(g);
    const Palette saved = palette(g);
    CommandHistory history;
    for (auto _ : state) {
        state.PauseTiming();
        ColourScaleCommand scale({all()}, saved, ScaleKind::Green, false);
        history.run(g, scale);
        state.ResumeTiming();
        benchmark::DoNotOptimize(history.undo(g));
    }
}
BENCHMARK(BM_UndoGreenScale)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
