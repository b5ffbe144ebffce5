#include "TabulonFrame.h"

#include "FrameHistory.h"
#include "ProgramFolder.h"
#include "Prompter.h"
#include "StartupRules.h"
#include "TWorkbookForm.h"
#include "WorkbookFiles.h"
#include "WorkbookIO.h"
#include "GridBook.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>

namespace tabulon {

TabulonFrame::TabulonFrame(Prompter &prompter, Launcher &launcher, QStringList arguments)
    : TFrameForm(Program::Tabulon, prompter, launcher), arguments_(std::move(arguments))
{
    // The frame reads the options record for the Open dialog's folder in the
    // same guard as the settings file.
    const auto settings = SettingsFile::traylet().read();
    const auto options = OptionsRecord::readTabulon(ProgramFolder::file(TabulonOptions::fileName()));
    if (!settings || !options) {
        prompter.message(QStringLiteral("Options File not Found"));
    } else {
        openFolder_ = options->folder;
        newWorkbookZoom_ = options->viewScale;
    }
    history_ = std::make_unique<FrameHistory>(*this, HistoryFlavour::tabulon(), [this](const QString &path) {
        return readIntoNewWindow(path, HistoryFlavour::tabulonFileType(path)) != nullptr;
    });
}

TabulonFrame::~TabulonFrame() = default;

HistoryLists &TabulonFrame::history() { return history_->lists(); }

TWorkbookForm *TabulonFrame::createWorkbookWindow()
{
    RedrawLock lock(*this);
    auto *window = new TWorkbookForm(*this);
    QMdiSubWindow *sub = addDocumentWindow(window);
    // Ctrl+W is the workbook's "Normal View - 100%"; the sub-window's own
    // Close keeps its other keys (Ctrl+F4).
    for (QAction *a : sub->systemMenu() ? sub->systemMenu()->actions() : QList<QAction *>()) {
        QList<QKeySequence> keys = a->shortcuts();
        if (keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_W)) > 0)
            a->setShortcuts(keys);
    }
    return window;
}

void TabulonFrame::newDocument()
{
    setNextTabCaption(QStringLiteral("New Workbook"));
    TWorkbookForm *window = nullptr;
    {
        RedrawLock lock(*this);
        window = createWorkbookWindow();
    }
    window->startNewWorkbook();
}

void TabulonFrame::openDocument()
{
    Prompter::FileDialog dialog;
    dialog.title = QStringLiteral("Open File");
    dialog.folder = openFolder_;
    dialog.defaultSuffix = QStringLiteral("vts");
    dialog.filters = WorkbookFiles::openFilters();
    const auto choice = prompter().openFile(dialog);
    if (!choice)
        return;
    // Only a workbook that opened goes into the history.
    if (openInNewWindow(choice->path, WorkbookFiles::typeForOpenFilter(choice->filterIndex)))
        history().enterOpened(choice->path);
}

TWorkbookForm *TabulonFrame::readIntoNewWindow(const QString &path, int fileType)
{
    // Read before any window is made: a file that cannot be read leaves the frame as it was.
    orvane::engine::GridBook loaded;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const WorkbookIO::Outcome read = WorkbookIO::read(loaded, path, fileType);
    QApplication::restoreOverrideCursor();
    if (!read.ok) {
        prompter().ask(WorkbookIO::kCannotOpen, Prompter::Icon::Information, Prompter::Buttons::Ok);
        return nullptr;
    }
    setNextTabCaption(QFileInfo(path).fileName());
    TWorkbookForm *window = createWorkbookWindow();
    window->showOpenedWorkbook(loaded, path, read);
    return window;
}

TWorkbookForm *TabulonFrame::openInNewWindow(const QString &path, int fileType)
{
    TWorkbookForm *window = readIntoNewWindow(path, fileType);
    if (!window)
        prompter().ask(QStringLiteral("Unable to Open Document or Incompatible Document Type."),
                       Prompter::Icon::Information, Prompter::Buttons::Ok);
    return window;
}

void TabulonFrame::firstShow()
{
    firstShowDone_ = true;
    const QString path = StartupRules::documentToOpen(arguments_);
    if (!path.isEmpty())
        openInNewWindow(path, StartupRules::workbookKindForArgument(path));
    if (createNewAtFirstActivation_ && isActiveWindow()) {
        createNewAtFirstActivation_ = false;
        newDocument();
        return;
    }
    // Without a window manager the frame may never be activated; the first
    // workbook then comes a moment later all the same.
    activateWindow();
    QTimer::singleShot(500, this, [this] {
        if (createNewAtFirstActivation_) {
            createNewAtFirstActivation_ = false;
            newDocument();
        }
    });
}

bool TabulonFrame::event(QEvent *event)
{
    const bool handled = TFrameForm::event(event);
    // The first empty workbook comes with the first activation, on top of
    // any workbook the command line opened.
    if (event->type() == QEvent::WindowActivate && createNewAtFirstActivation_ && firstShowDone_) {
        createNewAtFirstActivation_ = false;
        newDocument();
    }
    return handled;
}

}
