// Reads a comma-separated or Sumpad file and writes it again, by extension,
// through the same readers and writers the workbook window uses; for timing
// beside other suites' converters on the same file.
#include "CsvReader.h"
#include "CsvWriter.h"
#include "GridBook.h"
#include "SumpadReader.h"
#include "SumpadWriter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

using namespace orvane::sheetfiles;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: sheetfiles_convert INPUT.csv|.spd OUTPUT.csv|.spd\n");
        return 1;
    }
    const QString in = QString::fromLocal8Bit(argv[1]), out = QString::fromLocal8Bit(argv[2]);
    orvane::engine::GridBook g;
    const bool inSpd = QFileInfo(in).suffix().toLower() == QLatin1String("spd");
    const ReadOutcome r = inSpd ? readSumpadFile(g, in) : readCsvFile(g, in);
    if (!r.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(r.error));
        return 1;
    }
    for (const QString &d : r.dropped) std::fprintf(stderr, "%s\n", qPrintable(d));
    const bool outSpd = QFileInfo(out).suffix().toLower() == QLatin1String("spd");
    const WriteOutcome w = outSpd ? writeSumpadFile(g, out) : writeCsvFile(g, out);
    if (!w.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(w.error));
        return 1;
    }
    if (!w.notice.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(w.notice));
    return 0;
}
