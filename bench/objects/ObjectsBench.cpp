// Drawing objects, charts and data sources: a 10,000-point line chart
// painted (renderer alone, and as a chart object over its cells through the
// cell-block painter), a 1920x1080 grid view over a sheet of 500 objects
// scrolled a row a frame, and an ODBC query of 100,000 rows placed into a
// sheet through the SQLite driver.
#include "ChartRenderer.h"
#include "DrawingObjects.h"
#include "GridBook.h"
#include "GridView.h"
#include "OdbcImport.h"
#include "OdbcSession.h"
#include "Workbook.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

using namespace orvane::engine;
using orvane::spreadsheet::GridView;

namespace {

// One series of 10,000 values: a sine with a period near 1,885 points scaled to ±50, plus a
// sawtooth of 0–12, so values lie between −50 and 62.
orvane::charts::ChartData tenThousand()
{
    orvane::charts::ChartData d;
    orvane::charts::ChartSeries s;
    for (int i = 0; i < 10'000; ++i) s.values.push_back(std::sin(i / 300.0) * 50 + (i % 13));
    d.series.push_back(std::move(s));
    return d;
}

void BM_LineChart10kRenderer(benchmark::State &state)
{
    // Data, style and image are made once, so the loop times only rendering.
    const orvane::charts::ChartData data = tenThousand();
    orvane::charts::ChartStyle style;
    style.type = orvane::charts::ChartType::Line;
    style.title = QStringLiteral("Ten thousand points");
    QImage image(800, 500, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // A new painter over the same uncleared image each iteration. end() finishes painting
        // before the bits are read.
        QPainter p(&image);
        orvane::charts::renderChart(p, QRectF(0, 0, 800, 500), style, data);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The chart as the grid paints it: its 10,000 cells read, then drawn.
void BM_LineChart10kFromCells(benchmark::State &state)
{
    GridBook book;
    // The same curve as tenThousand, shifted by one step because r starts at 1.
    for (int r = 1; r <= 10'000; ++r) book.setCellNumberAt(r, 1, std::sin(r / 300.0) * 50 + (r % 13));
    // The selection is set to the 10,000 cells before the object is created, as viewWithObjects
    // also does for kind 5.
    book.SelectRange(1, 1, 10'000, 1);
    const int id = CreateDrawingObject(book, 5, 2, 1, 12, 25);
    // The lookup result is dereferenced without a check; the type is changed before the const
    // reference below is taken.
    sheetObjects(book).find(id)->chart.type = orvane::charts::ChartType::Line;
    const SheetObject &chart = *sheetObjects(book).find(id);
    QImage image(800, 500, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        // 96.0/1440 turns twips (1,440 an inch) into pixels at 96 dpi.
        paintObject(p, book.book(), chart, QRectF(0, 0, 800, 500), {}, 96.0 / 1440);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// 500 objects over 400 rows: shapes, lines, small charts and polygons.
GridView &viewWithObjects()
{
    // A function-local static: the view and its 500 objects are built on first use and then kept.
    static std::unique_ptr<GridView> v = [] {
        auto g = std::make_unique<GridView>();
        g->resize(1920, 1080);
        g->show();
        GridBook &b = g->book();
        for (int r = 1; r <= 400; ++r)
            for (int c = 1; c <= 4; ++c) b.setCellNumberAt(r, c, r * c);
        const int kinds[] = {2, 3, 1, 4, 8, 9, 10, 5};
        for (int i = 0; i < 500; ++i) {
            const int kind = kinds[i % 8];
            // x runs 2–18, and y = 1 + 4i mod 400 repeats every 100 objects (i = 0 and i = 100
            // both give 1). Each of the 100 y positions therefore carries five objects.
            const double x = 2 + (i % 17), y = 1 + (i * 4) % 400;
            // For kind 5 the selection is rows 1 + i mod 300 through 20 + i mod 300 in columns
            // 1–3; i = 5 gives rows 6–25.
            if (kind == 5) b.SelectRange(1 + i % 300, 1, 20 + i % 300, 3);
            CreateDrawingObject(b, kind, x, y, x + 2.5, y + 6);
        }
        g->refresh();
        return g;
    }();
    return *v;
}

void BM_Scroll500Objects(benchmark::State &state)
{
    GridView &v = viewWithObjects();
    QImage image(v.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int top = 1;
    for (auto _ : state) {
        // Top steps 2, 3, … 350 and then wraps to 1, one row a frame.
        top = top >= 350 ? 1 : top + 1;
        v.setTopRow(top);
        v.viewport()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["objects"] = sheetObjects(v.book()).size();
}

// An SQLite database of 100,000 rows behind a data source of a private odbc.ini.
struct OdbcFixture {
    // dir is declared before session, so the session is destroyed first while its database file
    // still exists.
    QTemporaryDir dir;
    orvane::odbc::OdbcSession session;
    // Stays false on every early return, so the benchmark skips rather than fails.
    bool ok = false;
    OdbcFixture()
    {
        const char *driver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
        if (!QFile::exists(QString::fromLatin1(driver))) return;
        QFile inst(dir.filePath(QStringLiteral("odbcinst.ini"))), ini(dir.filePath(QStringLiteral("odbc.ini")));
        if (!inst.open(QIODevice::WriteOnly) || !ini.open(QIODevice::WriteOnly)) return;
        inst.write(QByteArray("[Bench SQLite]\nDriver=") + driver + "\n");
        ini.write("[OrvaneBench]\nDriver=Bench SQLite\nDatabase=" + dir.filePath(QStringLiteral("b.db")).toUtf8() + "\n");
        inst.close();
        ini.close();
        // Points the driver manager at the private ini files; this must happen before connect.
        qputenv("ODBCSYSINI", dir.path().toUtf8());
        qputenv("ODBCINI", ini.fileName().toUtf8());
        orvane::odbc::Failure f;
        if (!session.connect(QStringLiteral("DSN=OrvaneBench;"), &f)) return;
        // Accepts and discards any rows, for statements that return none.
        auto none = [](const std::vector<QVariant> &) { return true; };
        // The insert runs only if the create succeeded. The recursive query yields x = 1…100,000,
        // so x = 4 inserts (4, "name 4", 5.0).
        ok = session.run(QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT, amount REAL)"), {}, none, &f)
             && session.run(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000) "
                                           "INSERT INTO t SELECT x, 'name ' || x, x * 1.25 FROM c"), {}, none, &f);
    }
};

void BM_OdbcQuery100kRows(benchmark::State &state)
{
    // Built once, on first call, before the timed loop.
    static OdbcFixture fixture;
    if (!fixture.ok) {
        state.SkipWithError("the SQLite ODBC driver is not available");
        return;
    }
    for (auto _ : state) {
        Workbook book;
        const auto out = orvane::odbc::importQuery(fixture.session, QStringLiteral("SELECT id, name, amount FROM t"), book, 0, 0, 0);
        // A partial import also counts as failure: exactly 100,000 rows are required.
        if (!out.ok || out.rows != 100'000) state.SkipWithError("the query failed");
        benchmark::DoNotOptimize(book.cellCount());
    }
}

} // namespace

BENCHMARK(BM_LineChart10kRenderer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineChart10kFromCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scroll500Objects)->Unit(benchmark::kMillisecond);
// Fixed at three iterations.
BENCHMARK(BM_OdbcQuery100kRows)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    // Created before any benchmark makes a GridView.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
