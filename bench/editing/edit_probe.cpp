// Opens the benchmark document (60,000 paragraphs unless told otherwise) in
// a Quillmark window on a private program folder and prints, in milliseconds:
//   find_near_end  Find of a word that stands only near the end, from the
//                  start, with the match selected and painted
//   replace_all    Replace All of a word with 10,000 hits through the
//                  Replace dialog, painted
//   undo           the one Undo that puts all of them back
#include "BigRtf.h"
#include "DocumentEditor.h"
#include "EditingCommands.h"
#include "FindReplaceDialog.h"
#include "OptionsRecord.h"
#include "ProgramFolder.h"
#include "QuillmarkFrame.h"
#include "RecordingLauncher.h"
#include "RtfReader.h"
#include "ScriptedPrompter.h"
#include "TEditForm.h"
#include "TextSearch.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// CPU of this thread: on a shared machine wall time says more about the
// other programs than about this one.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int paragraphs = argc > 1 ? std::max(100, std::atoi(argv[1])) : 60000;
    QTemporaryDir folder;
    ProgramFolder::setOverride(folder.path());
    QuillmarkOptions o = OptionsRecord::defaultQuillmark(1920);
    o.textWidth = 1000;
    OptionsRecord::write(ProgramFolder::file(QuillmarkOptions::fileName()), OptionsRecord::encode(o));
    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    QuillmarkFrame frame(prompter, launcher);
    frame.setScreenSizeForTesting(QSize(1920, 1080));
    frame.resize(1960, 1040);
    frame.show();
    while (frame.documentCount() < 1)
        QCoreApplication::processEvents();
    auto *window = static_cast<TEditForm *>(frame.activeDocument());
    DocumentEditor *editor = window->editor();

    // The benchmark text, with a word of its own near the end and one in
    // every sixth paragraph, 10,000 of them in 60,000 paragraphs.
    auto document = std::make_unique<QTextDocument>();
    RtfReader::read(BigRtf::generate(paragraphs), *document);
    const int every = std::max(1, paragraphs / 10000);
    int needles = 0;
    {
        QTextCursor c(document.get());
        for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
            if (b.blockNumber() % every == 0 && needles < 10000) {
                c.setPosition(b.position());
                c.insertText(QStringLiteral("needle "));
                ++needles;
            }
        }
        c.setPosition(document->findBlockByNumber(document->blockCount() - 5).position());
        c.insertText(QStringLiteral("finchbird "));
    }
    editor->setDocument(std::move(document));
    editor->finishLayout();
    editor->clearUndo();
    settle();

    // Find through the dialog's Find Next, as the user does: search,
    // select, scroll to the match and paint.
    auto *editing = window->findChild<EditingCommands *>();
    editing->find();
    while (!editing->findDialog())
        QCoreApplication::processEvents();
    FindReplaceDialog *dialog = editing->findDialog();
    dialog->setFindText(QStringLiteral("finchbird"));
    std::vector<double> finds, searchOnly, findCpu;
    for (int i = 0; i < 5; ++i) {
        editor->setTextCursor(QTextCursor(editor->document()));
        settle();
        QElapsedTimer t;
        t.start();
        const QTextCursor hit = TextSearch::find(*editor->document(), QStringLiteral("finchbird"), editor->textCursor(), {});
        searchOnly.push_back(t.nsecsElapsed() / 1e6);
        if (hit.isNull())
            std::fprintf(stderr, "the word was not found\n");
        editor->setTextCursor(QTextCursor(editor->document()));
        settle();
        t.restart();
        const double cpu = threadCpuMs();
        dialog->findNextButton()->click();
        settle();
        finds.push_back(t.nsecsElapsed() / 1e6);
        findCpu.push_back(threadCpuMs() - cpu);
        if (editor->textCursor().selectedText() != QLatin1String("finchbird"))
            std::fprintf(stderr, "Find Next did not select the word\n");
    }
    std::printf("paragraphs     %d\n", editor->document()->blockCount());
    std::printf("find_near_end  median %8.1f ms   (cpu %.1f ms; search alone %.1f ms)\n", median(finds), median(findCpu),
                median(searchOnly));
    {
        // The same Replace All on a copy of the text that no window shows.
        std::unique_ptr<QTextDocument> copy(editor->document()->clone());
        QElapsedTimer t;
        t.start();
        const double cpu = threadCpuMs();
        const auto r = TextSearch::replaceAll(*copy, QStringLiteral("needle"), QStringLiteral("pin"), {true, true, false, false});
        std::printf("replace_rule   %8.1f ms   (cpu %.1f ms; %d hits, no window)\n", t.nsecsElapsed() / 1e6, threadCpuMs() - cpu,
                    r.replaced);
    }

    editing->findAndReplace();
    while (!dialog->replaceMode())
        QCoreApplication::processEvents();
    dialog->setFindText(QStringLiteral("needle"));
    dialog->setReplaceText(QStringLiteral("pin"));
    dialog->setOptions({true, true, false, false});
    const QString before = editor->document()->toPlainText();
    QElapsedTimer t;
    t.start();
    double cpu = threadCpuMs();
    dialog->replaceAllButton()->click();
    settle();
    const double replaceMs = t.nsecsElapsed() / 1e6;
    const double replaceCpu = threadCpuMs() - cpu;
    const int left = editor->document()->toPlainText().count(QStringLiteral("needle"));
    std::printf("replace_all    %8.1f ms   (cpu %.1f ms; %d hits, %d left)\n", replaceMs, replaceCpu, needles, left);

    t.restart();
    cpu = threadCpuMs();
    window->action(QStringLiteral("Undo"))->trigger();
    settle();
    const double undoMs = t.nsecsElapsed() / 1e6;
    const double undoCpu = threadCpuMs() - cpu;
    const bool restored = editor->document()->toPlainText() == before;
    std::printf("undo           %8.1f ms   (cpu %.1f ms; one step %s)\n", undoMs, undoCpu,
                restored ? "restores all" : "DID NOT restore");
    std::fflush(stdout);
    frame.close();
    return restored && left == 0 ? 0 : 1;
}
