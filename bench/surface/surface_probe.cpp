// Opens the document named on the command line in a Quillmark frame (on a
// private program folder with default options, answering every prompt with
// Cancel) and prints, one line each in milliseconds:
//   first_screen   process start to the first painted screen of the text
//   idle           process start to the moment the process stops using CPU
//   idle_cpu       CPU used over three seconds of idling, in percent
//   keystroke      median and worst of 20 typed characters, painted
//   page_down      median and worst of 20 Page Down presses, painted
//   ctrl_end       Ctrl+End, painted
//   zoom_step      one Zoom In, painted
#include "DocumentEditor.h"
#include "OptionsRecord.h"
#include "ProgramFolder.h"
#include "QuillmarkFrame.h"
#include "RecordingLauncher.h"
#include "ScriptedPrompter.h"
#include "TEditForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

QElapsedTimer clock_;

double cpuSeconds()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_utime.tv_sec + use.ru_stime.tv_sec + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

double processAgeMs()
{
    // Time since the kernel started the process, so start-up costs count.
    FILE *f = std::fopen("/proc/self/stat", "r");
    if (!f)
        return 0;
    char buffer[2048] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[n] = 0;
    const char *p = std::strrchr(buffer, ')');
    unsigned long long start = 0;
    int field = 2;
    for (; p && *p && field < 22; ++p)
        if (*p == ' ' && ++field == 22)
            start = std::strtoull(p + 1, nullptr, 10);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (now.tv_sec + now.tv_nsec / 1e9 - start / ticks) * 1000.0;
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Notes the end of the first paint of a document viewport holding text.
class ProbeApp : public QApplication {
public:
    using QApplication::QApplication;
    DocumentEditor *editor = nullptr;
    double firstScreen = -1;
    double firstScreenCpu = -1; // CPU of the window's thread by then
    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool result = QApplication::notify(receiver, event);
        if (firstScreen < 0 && event->type() == QEvent::Paint && editor && receiver == editor->viewport()
            && editor->showsText())
        {
            firstScreen = processAgeMs();
            firstScreenCpu = threadCpuMs();
        }
        return result;
    }
};

// Runs the event loop for a while, sleeping when nothing happens.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

std::vector<double> cpuTimes; // CPU of the window's thread for each timed step

double timed(DocumentEditor *editor, int key, Qt::KeyboardModifiers modifiers, const QString &text = {})
{
    QElapsedTimer t;
    t.start();
    const double cpu = threadCpuMs();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(editor, &press);
    QApplication::sendEvent(editor, &release);
    settle();
    cpuTimes.push_back(threadCpuMs() - cpu);
    return t.nsecsElapsed() / 1e6;
}

void report(const char *name, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::vector<double> cpu(cpuTimes.end() - values.size(), cpuTimes.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%-13s median %8.1f ms   worst %8.1f ms   (cpu median %6.1f ms)\n", name, values[values.size() / 2],
                values.back(), cpu[cpu.size() / 2]);
}

}

int main(int argc, char *argv[])
{
    ProbeApp app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: surface_probe DOCUMENT\n");
        return 1;
    }
    QTemporaryDir folder;
    ProgramFolder::setOverride(folder.path());
    QuillmarkOptions o = OptionsRecord::defaultQuillmark(1920);
    OptionsRecord::write(ProgramFolder::file(QuillmarkOptions::fileName()), OptionsRecord::encode(o));
    ScriptedPrompter prompter;
    RecordingLauncher launcher;

    QuillmarkFrame frame(prompter, launcher, {QString::fromLocal8Bit(argv[1])});
    frame.setScreenSizeForTesting(QSize(1280, 1024));
    frame.resize(1320, 980);
    QObject::connect(&frame, &TFrameForm::documentCountChanged, &frame, [&] {
        if (auto *w = qobject_cast<TEditForm *>(frame.activeDocument()))
            app.editor = w->editor();
    });
    frame.show();

    // Idle: the first 200 ms in which the process used under 2 % of a core.
    double idleAt = -1, idleCpu = -1;
    while (idleAt < 0) {
        QElapsedTimer window;
        window.start();
        const double cpu = cpuSeconds();
        wait(200);
        if (app.firstScreen >= 0 && (cpuSeconds() - cpu) / (window.elapsed() / 1000.0) < 0.02)
        {
            idleAt = processAgeMs() - window.elapsed();
            idleCpu = cpuSeconds() * 1000.0;
        }
        if (processAgeMs() > 180000)
            break;
    }
    std::printf("first_screen  %8.1f ms   (cpu of the window's thread %6.1f ms)\n", app.firstScreen, app.firstScreenCpu);
    std::printf("idle          %8.1f ms   (cpu of the process %6.1f ms)\n", idleAt, idleCpu);

    const double cpuBefore = cpuSeconds();
    QElapsedTimer idle;
    idle.start();
    wait(3000);
    std::printf("idle_cpu      %8.2f %%\n", 100.0 * (cpuSeconds() - cpuBefore) / (idle.elapsed() / 1000.0));

    auto *window = qobject_cast<TEditForm *>(frame.activeDocument());
    DocumentEditor *editor = window->editor();
    editor->focusText();
    settle();

    std::vector<double> keys, pages;
    for (int i = 0; i < 20; ++i)
        keys.push_back(timed(editor, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
    report("keystroke", keys);
    for (int i = 0; i < 20; ++i)
        pages.push_back(timed(editor, Qt::Key_PageDown, Qt::NoModifier));
    report("page_down", pages);
    std::vector<double> middle;
    for (int i = 0; i < 20; ++i)
        middle.push_back(timed(editor, Qt::Key_Y, Qt::NoModifier, QStringLiteral("y")));
    report("key_paged", middle);
    const double end0 = timed(editor, Qt::Key_End, Qt::ControlModifier);
    std::printf("ctrl_end      %8.1f ms   (cpu %6.1f ms)\n", end0, cpuTimes.back());
    std::vector<double> end;
    for (int i = 0; i < 10; ++i)
        end.push_back(timed(editor, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z")));
    report("key_at_end", end);
    QElapsedTimer z;
    z.start();
    window->zoomIn();
    settle();
    std::printf("zoom_step     %8.1f ms\n", z.nsecsElapsed() / 1e6);
    std::printf("status        %s | %s | %s\n", qPrintable(window->statusText(0)), qPrintable(window->statusText(8)),
                qPrintable(window->statusText(9)));
    std::fflush(stdout);
    return 0;
}
