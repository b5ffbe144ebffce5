/*
 * Creates Quillmark's document windows and decides what New, Open and start-up put in them. The
 * options record is read into defaults_, which newDocument uses for the font. Windows come from
 * createDocumentWindow under a RedrawLock, with the tab caption set beforehand so the new tab
 * takes it, and the history gets a callback that opens a path the same way.
 */
#include "QuillmarkFrame.h"

#include "DocumentEditor.h"
#include "FrameHistory.h"
#include "ProgramFolder.h"
#include "Prompter.h"
#include "StartupRules.h"
#include "TEditForm.h"
#include "THistoryForm.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTextDocument>

QuillmarkFrame::QuillmarkFrame(Prompter &prompter, Launcher &launcher, QStringList arguments)
    : TFrameForm(Program::Quillmark, prompter, launcher), arguments_(std::move(arguments))
{
    // The history's open callback: the redraw lock covers only the window's creation, and
    // openFile's result goes back to the history.
    history_ = std::make_unique<FrameHistory>(*this, HistoryFlavour::quillmark(), [this](const QString &path) {
        setNextTabCaption(QFileInfo(path).fileName());
        TEditForm *window = nullptr;
        {
            RedrawLock lock(*this);
            window = createDocumentWindow();
        }
        return window->openFile(path);
    });
}

QuillmarkFrame::~QuillmarkFrame() = default;

HistoryLists &QuillmarkFrame::history() { return history_->lists(); }

THistoryForm *QuillmarkFrame::historyForm() const { return history_->form(); }

void QuillmarkFrame::showHistory() { history_->show(); }

QSize QuillmarkFrame::screenSize() const
{
    // Order: test override, primary screen, then 1920 by 1080 when no screen is known.
    if (screenOverride_.isValid())
        return screenOverride_;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->size();
    return QSize(1920, 1080);
}

bool QuillmarkFrame::readOptions()
{
    const auto options = OptionsRecord::readQuillmark(ProgramFolder::file(QuillmarkOptions::fileName()));
    // On failure defaults_ keep the values they had before.
    if (!options) {
        prompter().message(QStringLiteral("File [QmkOptions.bin] Not Found"));
        return false;
    }
    const QuillmarkOptions &o = options.value();
    defaults_.fontName = o.fontName;
    defaults_.openFolder = o.folder;
    defaults_.fontSize = o.frameFontSize();
    defaults_.marginTop = o.marginTop;
    defaults_.marginRight = o.marginRight;
    defaults_.marginBottom = o.marginBottom;
    defaults_.marginLeft = o.marginLeft;
    // The plus-ten fields follow the margins read: a top margin of 20 stores 30.
    defaults_.marginTopPlus10 = o.marginTop + 10;
    defaults_.marginBottomPlus10 = o.marginBottom + 10;
    return true;
}

TEditForm *QuillmarkFrame::createDocumentWindow()
{
    RedrawLock lock(*this);
    auto *window = new TEditForm(*this);
    addDocumentWindow(window);
    return window;
}

void QuillmarkFrame::newDocument()
{
    // The result is not checked: without a record the previous defaults stay in force.
    readOptions();
    letMessagesRun();
    // Tabs of new documents are numbered from the second on, as windows are.
    ++newDocuments_;
    // The counter lasts for the frame's life: the third New gives "New Document 3".
    setNextTabCaption(newDocuments_ == 1 ? QStringLiteral("New Document")
                                         : QStringLiteral("New Document %1").arg(newDocuments_));
    RedrawLock lock(*this);
    TEditForm *window = createDocumentWindow();
    DocumentEditor *editor = window->editor();
    QFont font = editor->document()->defaultFont();
    // An empty font name or a zero size keeps the document's own default; a negative size shows an
    // error, yet the font is still set with its size unchanged.
    if (!defaults_.fontName.isEmpty())
        font.setFamily(defaults_.fontName);
    if (defaults_.fontSize > 0)
        font.setPointSize(defaults_.fontSize);
    else if (defaults_.fontSize < 0) {
        prompter().ask(QStringLiteral("Error on StartUp. Check Your Options"), Prompter::Icon::Error, Prompter::Buttons::Ok);
    }
    editor->document()->setDefaultFont(font);
    // Undo history and the modified flag are cleared after the font change, so the fresh document
    // starts clean; zoom comes last.
    editor->clearUndo();
    window->setModified(false);
    window->applyZoom();
}

void QuillmarkFrame::openDocument()
{
    Prompter::FileDialog dialog;
    dialog.title = QStringLiteral("Open File");
    dialog.folder = defaults_.openFolder;
    dialog.defaultSuffix = QStringLiteral("rtf");
    // Filters come as caption|pattern pairs joined by bars.
    dialog.filters = QStringLiteral(
        "Rich Text Format (*.rtf)|*.rtf|Rich Text Compressed (*.rtc)|*.rtc|Word 97-2003 & 6.0/95 - RTF (*.doc)|*.doc|"
        "Plain Text File ANSI (*.txt)|*.txt|Pascal File (*.pas)|*.pas|C++ File (*.cpp)|*.cpp|Header File (*.h)|*.h|"
        "XML File (*.xml)|*.xml|Web Page (*.htm;*.html)|*.htm;*.html|SQL File (*.sql)|*.sql|All Files (*.*)|*.*");
    letMessagesRun();
    const auto choice = prompter().openFile(dialog);
    // A cancelled dialog gives no choice and nothing happens.
    if (!choice)
        return;
    // Only a file that opened goes into the history.
    if (openInNewWindow(choice->path))
        history().enterOpened(choice->path);
}

TEditForm *QuillmarkFrame::openInNewWindow(const QString &path)
{
    setNextTabCaption(QFileInfo(path).fileName());
    // The wait cursor shows only while the window is built, not while the file is read.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TEditForm *window = createDocumentWindow();
    QApplication::restoreOverrideCursor();
    if (!window->openFile(path)) {
        // Nothing changes when the file cannot be read: the new window goes again.
        window->setModified(false);
        window->closeWindow();
        letMessagesRun();
        return nullptr;
    }
    letMessagesRun();
    return window;
}

void QuillmarkFrame::firstShow()
{
    // An empty path means no document was named, and a new document is made instead.
    const QString path = StartupRules::documentToOpen(arguments_);
    if (!path.isEmpty()) {
        readOptions();
        setNextTabCaption(QFileInfo(path).fileName());
        TEditForm *window = createDocumentWindow();
        // One message for a file named on the command line: this one.
        if (!window->openFile(path, false))
            prompter().message(QStringLiteral("Unable to Open File"));
        // A file that failed to open still leaves its window, and no new document follows.
        return;
    }
    newDocument();
}

bool QuillmarkFrame::saveActiveDocumentAs(const QString &path)
{
    auto *window = qobject_cast<TEditForm *>(activeDocument());
    // Null when no document is active or the active one is not a TEditForm; then nothing is saved.
    if (!window)
        return false;
    const bool saved = window->saveUnder(path);
    letMessagesRun();
    return saved;
}
