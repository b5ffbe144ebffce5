// Times the thumbnail strip's update after one keystroke on a 200-page
// document: the rebuild that runs once typing pauses (the edits replayed on
// the strip's copy, page breaks measured again) plus painting the slots in
// view. Prints one line per figure, for a keystroke near the start, in the
// middle and at the end of the document, in each strip mode.
// Usage: bench_thumbs [PAGES]
#include "StripPages.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Slots a strip of 900 rows shows at once.
constexpr int kSlotsInView = 6;

void run(StripGeometry::Mode mode, const char *name, QTextDocument &doc, int pages)
{
    StripPages strip(doc);
    strip.setMode(mode);
    QElapsedTimer wall;
    wall.start();
    double cpu = cpuMs();
    if (!strip.rebuild()) {
        std::printf("%s: refused\n", name);
        return;
    }
    std::printf("%-6s first build, %d pages: %lld ms wall %.0f ms cpu\n", name, strip.pageCount(),
                static_cast<long long>(wall.elapsed()), cpuMs() - cpu);
    for (int page = 1; page <= std::min(kSlotsInView, strip.pageCount()); ++page)
        strip.picture(page);
    for (const auto &[where, fraction] : {std::pair{"start", 0.02}, std::pair{"middle", 0.5}, std::pair{"end", 0.98}}) {
        const int target = std::clamp(int(pages * fraction), 1, strip.pageCount());
        // The strip shows the page being typed on.
        for (int page = target; page < target + kSlotsInView && page <= strip.pageCount(); ++page)
            strip.picture(page);
        QTextCursor c(&doc);
        c.setPosition(strip.pageStarts()[target - 1] + 5);
        c.insertText(QStringLiteral("x"));
        wall.restart();
        cpu = cpuMs();
        strip.rebuild();
        for (int page = target; page < target + kSlotsInView && page <= strip.pageCount(); ++page)
            strip.picture(page);
        std::printf("%-6s keystroke at page %3d to strip updated: %4lld ms wall %4.0f ms cpu (%d pictures kept)\n", name,
                    target, static_cast<long long>(wall.elapsed()), cpuMs() - cpu, strip.keptPictures());
    }
}
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int pages = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    // About 66 of these paragraphs fill a PDF page.
    QStringList paragraphs;
    for (int i = 0; i < pages * 66; ++i)
        paragraphs << QStringLiteral("Paragraph %1 of a long report, with enough words in it to wrap now and then.").arg(i);
    for (const auto &[mode, name] : {std::pair{StripGeometry::Mode::Pdf, "PDF"}, std::pair{StripGeometry::Mode::Image, "Image"},
                                     std::pair{StripGeometry::Mode::Print, "Print"}}) {
        QTextDocument doc;
        doc.setPlainText(paragraphs.join(u'\n'));
        run(mode, name, doc, pages);
    }
    return 0;
}
