// Times the page renderer on a long document the way the print preview and
// printing use it, and prints one line per figure.
// Usage: bench_pages [FILE.rtf] [OUT.pdf]; without a file it renders the RTF
// benchmark's 60,000-paragraph document.
#include "BigRtf.h"
#include "DocumentPageSource.h"
#include "DocumentReader.h"
#include "PagePrinting.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cstdio>
#include <ctime>

namespace {
// A page painted the way the preview shows it: 35 % on screen pixels.
void paintPreviewPage(PageSource &source, int index)
{
    const QSizeF page = source.pageSize() * 0.35;
    QImage img(page.toSize(), QImage::Format_RGB32);
    QPainter p(&img);
    p.scale(0.35, 0.35);
    source.paintPage(p, index);
}

// CPU time of this thread: the machine may be shared, so both are shown.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Clock {
    QElapsedTimer wall;
    double cpu = 0;
    void restart() { wall.restart(); cpu = cpuMs(); }
    qint64 elapsed() const { return wall.elapsed(); }
    double cpuElapsed() const { return cpuMs() - cpu; }
};

Clock *current = nullptr;
void report(const char *what, qint64 ms)
{
    std::printf("%-46s %8lld ms wall %8.0f ms cpu\n", what, static_cast<long long>(ms), current ? current->cpuElapsed() : 0.0);
}
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTemporaryDir dir;
    QString input = args.value(1);
    if (input.isEmpty()) {
        input = dir.filePath(QStringLiteral("big.rtf"));
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly) || f.write(BigRtf::generate()) < 0)
            return 1;
    }
    const QString pdf = args.value(2, dir.filePath(QStringLiteral("big.pdf")));

    Clock t;
    current = &t;
    t.restart();
    const DocumentReadResult read = DocumentReader::read(input);
    if (!read.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(read.error));
        return 1;
    }
    report("open the document (read the RTF)", t.elapsed());
    const PageSetup setup = PageSetup::wordProcessor();

    // Opening the preview: copy, lay out as far as page 1, paint it.
    t.restart();
    auto source = DocumentPageSource::create(*read.document, setup).value();
    std::printf("%-46s %8lld ms wall %8.0f ms cpu\n", "  copying the document", static_cast<long long>(t.elapsed()), t.cpuElapsed());
    paintPreviewPage(*source, 0);
    report("preview open -> page 1 painted", t.elapsed());

    t.restart();
    const bool has1000 = source->hasPage(999);
    if (has1000)
        paintPreviewPage(*source, 999);
    report(has1000 ? "jump to page 1,000 (first time)" : "jump to the last page (no page 1,000)", t.elapsed());

    t.restart();
    const int pages = source->pageCount();
    report("count every page", t.elapsed());
    std::printf("%-46s %8d\n", "pages", pages);

    qint64 worst = 0;
    for (int page : {1, pages / 4, pages / 2, 999, pages - 1}) {
        if (page < 0 || page >= pages)
            continue;
        t.restart();
        paintPreviewPage(*source, page);
        worst = std::max(worst, t.elapsed());
    }
    report("any page after that (slowest of five)", worst);

    t.restart();
    PrintChoices choices;
    choices.jobTitle = QStringLiteral("big");
    const auto printed = PagePrinting::printToPdf(*source, setup, choices, pdf);
    if (!printed) {
        std::fprintf(stderr, "%s\n", qPrintable(printed.error()));
        return 1;
    }
    report("print every page to PDF", t.elapsed());
    std::printf("%-46s %8d\n", "pages printed", printed.value());
    return 0;
}
