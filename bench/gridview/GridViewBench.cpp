// One full repaint of a 1920x1080 grid view over a sheet of a million
// numbers, at the top, deep down, zoomed out, and over rows of many sizes.
#include "GridBook.h"
#include "GridView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>

using orvane::spreadsheet::GridView;

namespace {

constexpr int kRows = 50'000, kCols = 20; // 1,000,000 numbers

GridView &view()
{
    static std::unique_ptr<GridView> v = [] {
        auto g = std::make_unique<GridView>();
        g->resize(1920, 1080);
        g->show();
        auto &b = g->book();
        for (int c = 1; c <= kCols; ++c)
            for (int r = 1; r <= kRows; ++r) b.setCellNumberAt(r, c, r * 0.25 + c);
        b.SelectRange(10, 2, 40, 6);
        g->refresh();
        return g;
    }();
    return *v;
}

void repaint(benchmark::State &state, int topRow, int zoom, bool sizedRows)
{
    GridView &v = view();
    auto &b = v.book();
    if (sizedRows)
        for (int r = 1; r <= kRows; r += 3) b.setRowSizeTwips(r, 300 + r % 200);
    v.setViewScale(zoom);
    v.setTopRow(topRow);
    QImage image(v.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        v.viewport()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["cells"] = double(v.visibleRows()) * v.visibleCols();
    if (sizedRows)
        for (int r = 1; r <= kRows; r += 3) b.setRowSizeTwips(r, orvane::engine::kDefaultRowTwips);
    v.setViewScale(100);
    v.setTopRow(1);
}

void BM_RepaintTop(benchmark::State &s) { repaint(s, 1, 100, false); }
void BM_RepaintDeep(benchmark::State &s) { repaint(s, 40'000, 100, false); }
void BM_RepaintZoomedOut(benchmark::State &s) { repaint(s, 20'000, 50, false); }
void BM_RepaintManyRowSizes(benchmark::State &s) { repaint(s, 45'000, 100, true); }

// Jumping far down and back (Ctrl+End, Ctrl+Home) with 16,667 sized rows.
void BM_ScrollFar(benchmark::State &state)
{
    GridView &v = view();
    auto &b = v.book();
    for (int r = 1; r <= kRows; r += 3) b.setRowSizeTwips(r, 300);
    bool far = false;
    for (auto _ : state) {
        far = !far;
        b.PlaceActiveCell(far ? kRows : 1, far ? kCols : 1);
        v.ScrollToActiveCell();
        benchmark::DoNotOptimize(v.TopRow());
    }
    for (int r = 1; r <= kRows; r += 3) b.setRowSizeTwips(r, orvane::engine::kDefaultRowTwips);
    v.setTopRow(1);
}

// The engine's cell painter alone over the same block, to show what the view adds.
void BM_CellPainterOnly(benchmark::State &state)
{
    GridView &v = view();
    QImage image(v.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(3780); // 96 dpi, as the screen
    image.setDotsPerMeterY(3780);
    const int rows = v.visibleRows() + 1, cols = v.visibleCols() + 1;
    for (auto _ : state) {
        QPainter p(&image);
        v.book().DrawCellBlock(p, QRect(QPoint(0, 0), image.size()), 1, 1, rows, cols, true, false);
    }
}

// A command writing 10,000 cells one by one while the view watches: the
// view must not redo its layout for every write.
void BM_TenThousandWritesWhileShown(benchmark::State &state)
{
    GridView &v = view();
    auto &b = v.book();
    for (auto _ : state) {
        for (int r = 1; r <= 10'000; ++r) b.setCellNumberAt(r, 1, r * 2.0);
        QCoreApplication::processEvents();
    }
}

// Typing one entry and seeing it: the edit plus the repaint it causes.
void BM_EditAndRepaint(benchmark::State &state)
{
    GridView &v = view();
    auto &b = v.book();
    QImage image(v.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int n = 0;
    for (auto _ : state) {
        b.setCellEntryAt(5, 3, QString::number(++n));
        QCoreApplication::processEvents();
        v.viewport()->render(&image);
    }
}

} // namespace

BENCHMARK(BM_TenThousandWritesWhileShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditAndRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellPainterOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintTop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintDeep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintZoomedOut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintManyRowSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollFar)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
