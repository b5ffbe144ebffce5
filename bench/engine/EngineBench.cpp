// Speed and memory of the grid engine on large sheets.
#include "Workbook.h"

#include <benchmark/benchmark.h>
#include <random>

using namespace orvane::engine;

// 1,000,000 numbers in 1,000 rows by 1,000 columns.
static void LoadNumericCells(benchmark::State &state)
{
    // Only the last iteration's book sets bytesPerCell, read while that book still exists. It is
    // total bytes over cells, so 16,000,000 bytes over 1,000,000 cells would report 16.
    double bytesPerCell = 0;
    for (auto _ : state) {
        // A new book each iteration, so the timing covers filling a million cells and also freeing
        // them when the book leaves scope at the end of the loop body.
        Workbook book;
        for (int r = 0; r < 1000; ++r)
            for (int c = 0; c < 1000; ++c)
                book.setNumber(0, r, c, r * 0.5 + c);
        bytesPerCell = double(book.memoryBytes()) / double(book.cellCount());
        benchmark::DoNotOptimize(book.cellCount());
    }
    state.counters["bytes_per_cell"] = bytesPerCell;
}
// Three repetitions, reporting only their mean, median and spread rather than each run.
BENCHMARK(LoadNumericCells)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// Row r (zero-based) gets A=r, B=2r and C="A(r+1)*2+B(r+1)", since the formula text uses one-based
// rows, so C evaluates to 4r. Auto-calculation is off during the build, and one recalcAll runs at
// the end.
static void buildArithmetic(Workbook &book, int n)
{
    book.setAutoCalc(false);
    for (int r = 0; r < n; ++r) {
        book.setNumber(0, r, 0, r);
        book.setNumber(0, r, 1, r * 2);
        book.setFormula(0, r, 2, QStringLiteral("A%1*2+B%1").arg(r + 1));
    }
    book.setAutoCalc(true);
    book.recalcAll();
}

static void RecalcArithmetic100k(benchmark::State &state)
{
    Workbook book;
    buildArithmetic(book, 100000);
    for (auto _ : state)
        book.recalcAll();
    // C100000 should read 4 × 99,999 = 399,996, a check that the recalculation really ran.
    state.counters["check"] = book.cellValue(0, 99999, 2).number;
}
BENCHMARK(RecalcArithmetic100k)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void RecalcSumRanges100k(benchmark::State &state)
{
    Workbook book;
    book.setAutoCalc(false);
    // A is filled nine rows past the formulas, so the last formula, SUM(A100000:A100009), still
    // covers ten filled cells.
    for (int r = 0; r < 100009; ++r)
        book.setNumber(0, r, 0, r % 97);
    for (int r = 0; r < 100000; ++r)
        book.setFormula(0, r, 1, QStringLiteral("SUM(A%1:A%2)").arg(r + 1).arg(r + 10));
    book.setAutoCalc(true);
    book.recalcAll();
    for (auto _ : state)
        book.recalcAll();
    // B1 is SUM(A1:A10) = 0+1+…+9 = 45.
    state.counters["check"] = book.cellValue(0, 0, 1).number;
}
BENCHMARK(RecalcSumRanges100k)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One edit in a sheet of 100,000 formulas; the edited cell has one dependent.
static void IncrementalEdit(benchmark::State &state)
{
    Workbook book;
    buildArithmetic(book, 100000);
    double v = 0;
    for (auto _ : state) {
        // v grows each iteration, so every write stores a new number with auto-calculation on.
        // Afterwards C50001 holds twice the last value written plus 100,000 (B50001 is 2 ×
        // 50,000).
        book.setNumber(0, 50000, 0, v);
        v += 1;
    }
    state.counters["check"] = book.cellValue(0, 50000, 2).number;
}
BENCHMARK(IncrementalEdit)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same edit when 100,000 SUM ranges listen for changes.
static void IncrementalEditAmongRanges(benchmark::State &state)
{
    // Same sheet as RecalcSumRanges100k. The formula in zero-based row r sums A(r+1):A(r+10), so
    // A50001 lies in the ten ranges of rows 49,991 to 50,000.
    Workbook book;
    book.setAutoCalc(false);
    for (int r = 0; r < 100009; ++r)
        book.setNumber(0, r, 0, r % 97);
    for (int r = 0; r < 100000; ++r)
        book.setFormula(0, r, 1, QStringLiteral("SUM(A%1:A%2)").arg(r + 1).arg(r + 10));
    book.setAutoCalc(true);
    book.recalcAll();
    double v = 0;
    for (auto _ : state) {
        book.setNumber(0, 50000, 0, v);
        v += 1;
    }
}
BENCHMARK(IncrementalEditAmongRanges)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void SortThreeKeys100k(benchmark::State &state)
{
    // The generator lives outside the loop, so each iteration sorts fresh data; building it is
    // left out of the timing.
    std::mt19937 gen(7);
    // A and B take only ten values each, so they tie often and the later keys decide the order.
    std::uniform_int_distribution<int> small(0, 9), big(0, 99999);
    for (auto _ : state) {
        state.PauseTiming();
        Workbook book;
        book.setAutoCalc(false);
        for (int r = 0; r < 100000; ++r) {
            book.setNumber(0, r, 0, small(gen));
            book.setNumber(0, r, 1, small(gen));
            book.setNumber(0, r, 2, big(gen));
        }
        book.setAutoCalc(true);
        state.ResumeTiming();
        // Only this one sortRange call is timed.
        book.sortRange(0, 0, 0, 99999, 2, true, {1, -2, 3});
        benchmark::DoNotOptimize(book.cellValue(0, 0, 0));
    }
}
BENCHMARK(SortThreeKeys100k)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// 20,000 running totals (=SUM($A$1:A1) filled down): one edit at the top
// changes every total.
static void EditUnderRunningTotals(benchmark::State &state)
{
    Workbook book;
    book.setAutoCalc(false);
    for (int r = 0; r < 20000; ++r) {
        book.setNumber(0, r, 0, r % 13);
        book.setFormula(0, r, 1, QStringLiteral("SUM($A$1:A%1)").arg(r + 1));
    }
    book.setAutoCalc(true);
    book.recalcAll();
    double v = 0;
    for (auto _ : state) {
        book.setNumber(0, 0, 0, v);
        v += 1;
    }
    // A holds r mod 13, and rows 0–19,999 sum to 119,979 with A1 at 0. A1 holds the last v
    // written, so B20000 reads 119,979 plus that value.
    state.counters["check"] = book.cellValue(0, 19999, 1).number;
}
BENCHMARK(EditUnderRunningTotals)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// 10,000 SUMPRODUCT formulas, each over 1,000 rows with a function
// applied element by element inside it.
static void RecalcSumProductOfFunctions(benchmark::State &state)
{
    Workbook book;
    book.setAutoCalc(false);
    for (int r = 0; r < 1000; ++r) {
        // Text "item n" with n = r mod 37, so LEN gives 6 for n below 10 and 7 otherwise.
        book.setText(0, r, 0, QStringLiteral("item %1").arg(r % 37));
        book.setNumber(0, r, 1, r % 11);
    }
    // Odd i get the LEN formula and even i the MOD one, 5,000 of each.
    for (int i = 0; i < 10000; ++i)
        book.setFormula(0, i, 3, i % 2 ? QStringLiteral("SUMPRODUCT(LEN($A$1:$A$1000))")
                                       : QStringLiteral("SUMPRODUCT((MOD($B$1:$B$1000,3)=1)*$B$1:$B$1000)"));
    book.setAutoCalc(true);
    book.recalcAll();
    for (auto _ : state)
        book.recalcAll();
    // D2 (i = 1) sums LEN over 1,000 texts: 27 full cycles of 249 plus row 999 ("item 0", 6) gives
    // 6,729.
    state.counters["check"] = book.cellValue(0, 1, 3).number;
}
BENCHMARK(RecalcSumProductOfFunctions)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// A sheet of 1,000,000 cells: 500,000 numbers and 500,000 formulas of
// several kinds (arithmetic, IF, ROUND, text, small ranges).
static void RecalcMixedMillion(benchmark::State &state)
{
    Workbook book;
    book.setAutoCalc(false);
    const QString kinds[] = {QStringLiteral("A%1*2+B%1"), QStringLiteral("IF(A%1>B%1,A%1-B%1,B%1-A%1)"),
                             QStringLiteral("ROUND(A%1/7,2)"), QStringLiteral("SUM(A%1:B%1)"),
                             QStringLiteral("LEN(\"x\"&A%1)"), QStringLiteral("MAX(A%1,B%1,10)")};
    for (int r = 0; r < 100000; ++r) {
        for (int c = 0; c < 5; ++c)
            book.setNumber(0, r, c, (r * 7 + c * 13) % 101);
        for (int c = 5; c < 10; ++c)
            book.setFormula(0, r, c, kinds[(r + c) % 6].arg(r + 1));
    }
    book.setAutoCalc(true);
    book.recalcAll();
    for (auto _ : state)
        book.recalcAll();
    // Five numbers plus five formulas in each of 100,000 rows should report 1,000,000.
    state.counters["cells"] = double(book.cellCount());
}
BENCHMARK(RecalcMixedMillion)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
