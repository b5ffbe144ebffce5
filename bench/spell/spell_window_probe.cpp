// Times Check Spelling as the window runs it on a long document: a
// Quillmark frame opens the document (on a private program folder), waits
// until the text is laid out, then runs the check with a popup that answers
// "Ignore All" at once, so every misspelled word is selected and shown once
// and the rest of the run is the scan. Prints the time and the summary.
// Usage: spell_window_probe DOCUMENT
#include "DocumentEditor.h"
#include "OptionsRecord.h"
#include "ProgramFolder.h"
#include "QuillmarkFrame.h"
#include "RecordingLauncher.h"
#include "ScriptedPrompter.h"
#include "TEditForm.h"
#include "TSpellCheck.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <ctime>

namespace {
class IgnoreAllPopup : public SpellPopup {
public:
    int shown = 0;
    SpellChoice ask(const QString &, const QStringList &) override
    {
        ++shown;
        return {SpellChoice::IgnoreAll, {}};
    }
};

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: spell_window_probe DOCUMENT\n");
        return 1;
    }
    QTemporaryDir folder;
    ProgramFolder::setOverride(folder.path());
    OptionsRecord::write(ProgramFolder::file(QuillmarkOptions::fileName()),
                         OptionsRecord::encode(OptionsRecord::defaultQuillmark(1920)));
    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    QuillmarkFrame frame(prompter, launcher, {QString::fromLocal8Bit(argv[1])});
    frame.setScreenSizeForTesting(QSize(1280, 1024));
    frame.resize(1320, 980);
    frame.show();

    TEditForm *window = nullptr;
    QElapsedTimer opening;
    opening.start();
    while (opening.elapsed() < 180000) {
        window = qobject_cast<TEditForm *>(frame.activeDocument());
        if (window && window->editor()->document()->characterCount() > 1 && !window->editor()->isLayingOut())
            break;
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!window) {
        std::fprintf(stderr, "the document did not open\n");
        return 1;
    }
    IgnoreAllPopup popup;
    SpellPopups::install(&popup);
    QElapsedTimer t;
    t.start();
    const double cpu = threadCpuMs();
    window->checkSpelling();
    std::printf("check_spelling %8lld ms wall %8.0f ms cpu  (%d words shown in the popup)\n",
                static_cast<long long>(t.elapsed()), threadCpuMs() - cpu, popup.shown);
    std::printf("summary        %s\n", qPrintable(window->spellSummary().simplified()));
    SpellPopups::install(nullptr);
    return 0;
}
