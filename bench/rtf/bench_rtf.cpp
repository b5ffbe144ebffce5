// Reading and writing a 60,000-paragraph RTF document with mixed formatting.
#include "BigRtf.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {
const QByteArray &bigRtf()
{
    // Built once on the first call and shared by both benchmarks, so generation is never inside a
    // timed loop.
    static const QByteArray data = BigRtf::generate();
    return data;
}

void BM_ReadRtf(benchmark::State &state)
{
    const QByteArray &data = bigRtf();
    for (auto _ : state) {
        // A fresh document each iteration makes every read start from empty.
        QTextDocument doc;
        RtfReader::read(data, doc);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}
BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMillisecond);

void BM_WriteRtf(benchmark::State &state)
{
    QTextDocument doc;
    // The document is read once before timing, so only writing is measured; bytes sums every
    // output's size.
    RtfReader::read(bigRtf(), doc);
    int64_t bytes = 0;
    for (auto _ : state) {
        const QByteArray out = RtfWriter::write(doc);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_WriteRtf)->Unit(benchmark::kMillisecond);
}

int main(int argc, char **argv)
{
    // Falls back to the offscreen platform so the benchmark runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
