// export_first_pages INPUT OUTPUT PAGES: exports the first PAGES pages of a
// document by the output's extension and stops, through the same code as
// the editor's export commands (a stopped export removes its files, so the
// figures cover reading, rendering, encoding and writing those pages).
// Prints the pages done and the seconds spent exporting (reading apart).
#include "DocumentExport.h"
#include "DocumentReader.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextDocument>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: export_first_pages INPUT OUTPUT PAGES\n");
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    DocumentReadResult in = DocumentReader::read(args.at(1));
    if (!in.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(in.error));
        return 1;
    }
    const double readSeconds = clock.nsecsElapsed() / 1e9;
    const auto kind = ExportKinds::kindForExtension(args.at(2));
    if (!kind) {
        std::fprintf(stderr, "unknown output type\n");
        return 1;
    }
    ExportSettings settings;
    settings.kind = *kind;
    settings.target = args.at(2);
    const int wanted = args.at(3).toInt();
    int done = 0;
    clock.restart();
    const ExportOutcome out = DocumentExport::runAdopting(std::move(in.document), settings, [&](int) {
        return ++done < wanted;
    });
    const double exportSeconds = clock.nsecsElapsed() / 1e9;
    if (!out.status) {
        std::fprintf(stderr, "%s\n", qPrintable(out.status.error()));
        return 1;
    }
    std::printf("pages %d read %.2f s export %.2f s (%.1f ms a page)\n", done, readSeconds, exportSeconds,
                done ? exportSeconds * 1000 / done : 0.0);
    return 0;
}
