// Speed of the comma-separated and Sumpad readers and writers on a sheet of
// 100,000 rows by 4 columns (an id, a name, an amount, a date-like text).
#include "CsvReader.h"
#include "CsvWriter.h"
#include "GridBook.h"
#include "NativeWorkbookFile.h"
#include "Workbook.h"
#include "SumpadReader.h"
#include "SumpadWriter.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orvane::engine;
using namespace orvane::sheetfiles;

namespace {

constexpr int kRows = 100000;

// Each row holds an id, a name cycling through 997 values, a two-decimal amount and a quoted field
// containing a comma, and ends with CRLF. For r = 3 the row is 3,Customer 3,3.75,"Street 3, Town"
// and then CRLF.
QByteArray bigCsv()
{
    QByteArray out;
    out.reserve(kRows * 40);
    for (int r = 1; r <= kRows; ++r) {
        out += QByteArray::number(r) + ",Customer " + QByteArray::number(r % 997) + ","
             + QByteArray::number(r * 1.25, 'f', 2) + ",\"Street " + QByteArray::number(r % 50) + ", Town\"\r\n";
    }
    return out;
}

QTemporaryDir &tempDir()
{
    // A function-local static, so every benchmark shares one directory for the life of the
    // program.
    static QTemporaryDir d;
    return d;
}

QString bigCsvPath()
{
    // The lambda runs only on the first call, so the 100,000-row file is written once and the
    // later benchmarks reuse it.
    static const QString path = [] {
        const QString p = tempDir().filePath(QStringLiteral("big.csv"));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(bigCsv());
        return p;
    }();
    return path;
}

} // namespace

static void ReadCsv100k(benchmark::State &state)
{
    const QString path = bigCsvPath();
    for (auto _ : state) {
        // A new GridBook each iteration, so every read fills an empty sheet.
        GridBook g;
        const ReadOutcome r = readCsvFile(g, path);
        if (!r.ok()) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(g.LastRow());
    }
    // Throughput is taken against the file's size on disk.
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
// Three repetitions, with only their aggregate statistics reported.
BENCHMARK(ReadCsv100k)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

static void WriteCsv100k(benchmark::State &state)
{
    GridBook g;
    // The sheet is loaded before timing. Each iteration overwrites the same output file, and that
    // file's final size sets the byte count.
    readCsvFile(g, bigCsvPath());
    const QString out = tempDir().filePath(QStringLiteral("out.csv"));
    for (auto _ : state) {
        if (!writeCsvFile(g, out).ok()) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(out).size());
}
BENCHMARK(WriteCsv100k)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

static void WriteSumpad100k(benchmark::State &state)
{
    GridBook g;
    readCsvFile(g, bigCsvPath());
    const QString out = tempDir().filePath(QStringLiteral("out.spd"));
    for (auto _ : state) {
        if (!writeSumpadFile(g.book(), 0, out).ok()) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(out).size());
}
BENCHMARK(WriteSumpad100k)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

static void ReadSumpad100k(benchmark::State &state)
{
    // The Sumpad input comes from reading the CSV and writing it out. This happens in its own
    // scope, so the setup workbook is gone before the timed loop.
    const QString spd = tempDir().filePath(QStringLiteral("in.spd"));
    {
        GridBook g;
        readCsvFile(g, bigCsvPath());
        writeSumpadFile(g.book(), 0, spd);
    }
    for (auto _ : state) {
        GridBook g;
        if (!readSumpadFile(g.book(), spd).ok()) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(g.LastRow());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(spd).size());
}
BENCHMARK(ReadSumpad100k)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The two halves of a CSV to native conversion, and their sum, with the
// memory the loaded workbook holds per cell.
static void ReadCsvIntoWorkbook100k(benchmark::State &state)
{
    const QString path = bigCsvPath();
    for (auto _ : state) {
        // Reads into a plain Workbook rather than a GridBook, the same target the native writer
        // takes below.
        Workbook book;
        if (!readCsvFile(book, path).ok()) state.SkipWithError("read failed");
        // Set on every iteration, so the reported value comes from the last read: the workbook's
        // memory divided by its cell count.
        state.counters["bytes/cell"] = double(book.memoryBytes()) / double(book.cellCount());
        benchmark::DoNotOptimize(book.cellCount());
    }
}
BENCHMARK(ReadCsvIntoWorkbook100k)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

static void WriteNative100k(benchmark::State &state)
{
    Workbook book;
    readCsvFile(book, bigCsvPath());
    const QString out = tempDir().filePath(QStringLiteral("out.vts"));
    for (auto _ : state) {
        if (!writeNativeFile(book, 0, out).ok()) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(out).size());
}
BENCHMARK(WriteNative100k)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

static void CsvToNative100k(benchmark::State &state)
{
    const QString path = bigCsvPath();
    const QString out = tempDir().filePath(QStringLiteral("out2.vts"));
    for (auto _ : state) {
        Workbook book;
        // Both halves run in each iteration, and a failure of either one skips the benchmark.
        if (!readCsvFile(book, path).ok() || !writeNativeFile(book, 0, out).ok()) state.SkipWithError("failed");
    }
}
BENCHMARK(CsvToNative100k)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
