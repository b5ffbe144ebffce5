// Times a whole spell-check pass the way Check Spelling runs it, without
// the popup: the snapshot of the document, every word through the checker,
// misspelled words counted. Prints one line per figure.
// Usage: bench_spell [FILE.rtf] [LANGUAGE]; without a file it checks the RTF
// benchmark's 60,000-paragraph document in British English.
#include "BigRtf.h"
#include "RtfReader.h"
#include "SpellRun.h"
#include "TSpellCheck.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>
#include <cstdio>
#include <ctime>

namespace {
// CPU time of this thread: the machine may be shared, so both are shown.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Words stay where they are: the pass only counts.
class CountingTarget : public SpellTarget {
public:
    bool replace(qsizetype, qsizetype, const QString &) override { return false; }
};
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QByteArray rtf;
    if (args.size() > 1) {
        QFile f(args[1]);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(args[1]));
            return 1;
        }
        rtf = f.readAll();
    } else {
        rtf = BigRtf::generate();
    }
    QTextDocument document;
    RtfReader::read(rtf, document);
    std::printf("document: %d paragraphs, %d characters\n", document.blockCount(), document.characterCount());

    QElapsedTimer t;
    t.start();
    double cpu = cpuMs();
    TSpellCheck control;
    if (!control.setLanguage(args.value(2))) {
        std::fprintf(stderr, "%s\n", qPrintable(control.lastError()));
        return 1;
    }
    std::printf("%-28s %6lld ms wall %6.0f ms cpu\n", "dictionary load", static_cast<long long>(t.elapsed()), cpuMs() - cpu);

    for (const char *what : {"pass 1 (fresh word memory)", "pass 2 (words remembered)"}) {
        t.restart();
        cpu = cpuMs();
        const QString snapshot = spellSnapshotOfRawText(document.toRawText());
        CountingTarget target;
        SpellRun run(control, target);
        run.run(snapshot);
        std::printf("%-28s %6lld ms wall %6.0f ms cpu  %d words, %d misspelled\n", what,
                    static_cast<long long>(t.elapsed()), cpuMs() - cpu, control.WordCount(), control.MisspelledCount());
    }
    return 0;
}
