/*
 * The workbook document window. It holds three GridViews over one shared GridBook (the main view
 * and two split views, which are hidden at first), the tool band, a sidebar, and twelve status
 * panels in a row. It builds the menus that the frame merges in on activate and takes out on
 * deactivate. Every view records into one undo history, and cell commands run on the focused view
 * through runCommand. runCommand commits any pending entry first, and if memory runs out it writes
 * a recovery copy. Files are read into a separate book and swapped in only after a successful
 * read; saving under a new name changes names and history only after a successful write. The
 * status panels are 0 position, 1 modified, 2 to 5 lock keys and insert mode, 6 document count,
 * and 7 to 11 the selection.
 */
#include "TWorkbookForm.h"
#include "WorkbookSuiteDialogs.h"

#include "ColourFormatting.h"
#include "FrameSettings.h"
#include "CommandIcon.h"
#include "HandOff.h"
#include "CellAddress.h"
#include "CycleCells.h"
#include "GridBook.h"
#include "Workbook.h"
#include "GridView.h"
#include "CellCommands.h"
#include "CellClip.h"
#include "CellCommandMenus.h"
#include "DataToolMenus.h"
#include "ObjectCommands.h"
#include "SheetCommands.h"
#include "LineCommands.h"
#include "PasteCommand.h"
#include "HistoryLists.h"
#include "LastOpened.h"
#include "KeyboardLocks.h"
#include "Launcher.h"
#include "OptionsRecord.h"
#include "PageSetupDialog.h"
#include "PluginLibrary.h"
#include "ProgramFolder.h"
#include "Prompter.h"
#include "SettingsFile.h"
#include "StartupRules.h"
#include "TabulonFrame.h"
#include "WorkbookFiles.h"
#include "PrintDialogs.h"
#include "PrinterSession.h"
#include "WorkbookPrinter.h"
#include "WorkbookStatus.h"
#include "WorkbookIO.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QClipboard>
#include <QUrl>
#include <QFileInfo>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using orvane::engine::GridBook;
using orvane::spreadsheet::CellClip;
using orvane::spreadsheet::CellSnapshot;
using orvane::spreadsheet::ClearCommand;
using orvane::spreadsheet::DeleteLinesCommand;
using orvane::spreadsheet::FillCommand;
using orvane::spreadsheet::GridView;
using orvane::spreadsheet::InsertLinesCommand;
using orvane::spreadsheet::Lines;
using orvane::spreadsheet::PasteCommand;
using orvane::spreadsheet::RegionCommand;
using orvane::spreadsheet::SheetArea;

namespace tabulon {

namespace {
// Keeps only the file name: "/data/plan.vts" gives "plan.vts", and "Untitled" stays "Untitled".
QString fileNameOf(const QString &path) { return QFileInfo(path).fileName(); }
// There is one width per status panel. The count of twelve decides how many panels buildLayout
// makes and which indexes setStatus accepts.
constexpr int kPanelWidths[] = {150, 90, 45, 45, 65, 95, 155, 225, 175, 200, 250, 50};

// A status panel that takes its width when there is room and gives way when
// the window is narrower, showing as much of its text as fits (the whole
// text stays the label's text and its tool tip).
class StatusPanel : public QLabel {
public:
    // The fixed vertical policy keeps the bar one line high. The preferred horizontal policy lets
    // the layout squeeze a panel below its width, down to minimumSizeHint.
    StatusPanel(int width, QWidget *parent) : QLabel(parent), width_(width)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {width_, QLabel::sizeHint().height()}; }
    // Every width in kPanelWidths is above 24, so each panel can shrink to 24 px.
    QSize minimumSizeHint() const override { return {std::min(width_, kNarrowest), QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        drawFrame(&p);
        // Draws one pixel inside each side and cuts the text at the right with an ellipsis when it
        // does not fit. text() itself is unchanged, so statusText still returns the whole string.
        const QRect room = contentsRect().adjusted(1, 0, -1, 0);
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
        style()->drawItemText(&p, room, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
    }

private:
    static constexpr int kNarrowest = 24;
    int width_;
};
}

TWorkbookForm::TWorkbookForm(TabulonFrame &frame)
    : DocumentWindow(nullptr), frame_(frame), prompter_(frame.prompter())
{
    // The order matters. buildGridContextMenu and buildToolBars look up actions by caption that
    // buildMenus creates. applyCreationSettings uses the font controls from buildToolBars and the
    // Help items from buildMenus.
    buildLayout();
    buildMenus();
    buildGridContextMenu();
    buildToolBars();
    buildSidebar();
    new ColourFormatting(*this);
    frame_.registerDocumentTab(this);
    setWindowTitle(documentName_);
    applyCreationSettings();
    updateLockKeys();
    Editor->setShowEditBar(true);
    for (GridView *view : {Editor, Editor2, Editor3})
        view->setWheelRows(1); // the wheel moves one row a notch
    // Cleared after the setup steps above, so a new window starts unmodified and does not ask to
    // be saved.
    book().setModified(false);

    connect(Editor, &GridView::OnSelChange, this, &TWorkbookForm::updateSelectionStatus);
    // A scroll refreshes the selection panels only while the book reports at least one selection.
    connect(Editor, &GridView::OnTopLeftChanged, this, [this] {
        if (book().SelectionCount() > 0)
            updateSelectionStatus();
    });
    connect(Editor, &GridView::OnModified, this, [this] {
        setStatus(1, QStringLiteral("Modified"));
        // One check after a burst of changes, once the change is complete.
        if (!circularCheckQueued_) {
            circularCheckQueued_ = true;
            QTimer::singleShot(0, this, [this] { checkCircularReferences(); });
        }
    });
    connect(Editor, &GridView::OnStartEdit, this, [this] { Editor->setShowEditBar(true); });
    // The views' gestures go through one undo history; refusals are shown here.
    for (GridView *view : {Editor, Editor2, Editor3}) {
        view->setCommandHistory(&history_);
        // The same refusal, rename and context menu handling is connected for all three views, and
        // the one gridMenu_ serves all of them.
        connect(view, &GridView::EntryRefused, this, [this](int, int, const QString &message) { prompter_.error(message); });
        connect(view, &GridView::SheetTabDoubleClicked, this, [this](int sheet) { renameSheet(sheet); });
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &pos) {
            gridMenu_->popup(view->viewport()->mapToGlobal(pos));
        });
    }
    connect(Editor, &GridView::OnKeyDown, this, [this](QKeyEvent *event) {
        switch (event->key()) {
        case Qt::Key_Insert:
            // Insert toggles the overwrite mode and falls through so panel 5 is refreshed as well.
            // The lock panels are refreshed through a queued call, so they are read after this key
            // event has been handled.
            overwrite_ = !overwrite_;
            [[fallthrough]];
        case Qt::Key_NumLock: case Qt::Key_CapsLock: case Qt::Key_ScrollLock:
            QMetaObject::invokeMethod(this, [this] { updateLockKeys(); }, Qt::QueuedConnection);
            break;
        default:
            break;
        }
    });
    cellCommands_ = new CellCommandMenus(*this);
    new DataToolMenus(*this);
    objectCommands_ = new ObjectCommands(*this);
    WorkbookSuiteDialogs::wire(*this, frame_);
    refreshStatus();
}

TWorkbookForm::~TWorkbookForm()
{
    for (GridView *view : {Editor, Editor2, Editor3})
        view->setCommandHistory(nullptr); // the views may outlive the history by a moment
}

// The split views share this book through ShareBook, so every view, command and status panel works
// on the same data.
GridBook &TWorkbookForm::book() const { return Editor->book(); }

// ---------------------------------------------------------------- layout

void TWorkbookForm::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    CoolBar2 = new QWidget(this);
    auto *band = new QVBoxLayout(CoolBar2);
    band->setContentsMargins(0, 0, 0, 0);
    band->setSpacing(0);
    ToolBar3 = new QToolBar(CoolBar2);
    ToolBar4 = new QToolBar(CoolBar2);
    for (QToolBar *bar : {ToolBar3, ToolBar4}) {
        bar->setIconSize(QSize(22, 22));
        band->addWidget(bar);
    }
    root->addWidget(CoolBar2);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    // The vertical splitter holds, above Editor2, a horizontal splitter with Editor on the left
    // and Editor3 on the right.
    auto *vertical = new QSplitter(Qt::Vertical, this);   // SplitHor: the lower view
    auto *horizontal = new QSplitter(Qt::Horizontal, vertical); // SplitVer: the right view
    Editor = new GridView(horizontal);
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor3 = new GridView(horizontal);
    Editor3->setObjectName(QStringLiteral("Editor3"));
    Editor2 = new GridView(vertical);
    Editor2->setObjectName(QStringLiteral("Editor2"));
    for (GridView *split : {Editor2, Editor3}) {
        // The split views start hidden. setZoom and activeView skip them while they are hidden.
        split->ShareBook(Editor->book());
        split->setMinimumSize(100, 100);
        split->hide();
    }
    body->addWidget(vertical, 1);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The sidebar has a fixed width and stays hidden until one of the sidebar items or the saved
    // setting shows it.
    PageControl1->setFixedWidth(238);
    PageControl1->hide();
    body->addWidget(PageControl1);
    root->addLayout(body, 1);

    StatusBar1 = new QWidget(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(22);
    auto *status = new QHBoxLayout(StatusBar1);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(2);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    // The panels are created in kPanelWidths order, so each panel's index in panels_ is the index
    // setStatus uses.
    for (int width : kPanelWidths) {
        auto *panel = new StatusPanel(width, StatusBar1);
        panel->setFont(font);
        panel->setAlignment(Qt::AlignCenter);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        status->addWidget(panel);
        panels_ << panel;
    }
    status->addStretch(1);
    // Watching the status bar lets a click on it refresh the document count in panel 6 (see
    // eventFilter).
    StatusBar1->installEventFilter(this);
    root->addWidget(StatusBar1);
}

QString TWorkbookForm::statusText(int panel) const
{
    // An index outside the panels gives an empty string, and setStatus ignores it.
    return panel >= 0 && panel < panels_.size() ? panels_[panel]->text() : QString();
}

void TWorkbookForm::setStatus(int panel, const QString &text)
{
    if (panel >= 0 && panel < panels_.size()) {
        panels_[panel]->setText(text);
        panels_[panel]->setToolTip(text);
    }
}

bool TWorkbookForm::sidebarVisible() const { return !PageControl1->isHidden(); }

// Creates the item through addCommand with no handler and connects the handler here instead. The
// handler receives the item's new checked state.
QAction *TWorkbookForm::addToggle(QMenu *menu, const QString &caption, const QKeySequence &key, std::function<void(bool)> handler)
{
    QAction *a = addCommand(menu, caption, key, nullptr);
    a->setEnabled(true);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [handler = std::move(handler)](bool checked) { handler(checked); });
    return a;
}

void TWorkbookForm::buildMenus()
{
    using K = QKeySequence;
    fileMenu_ = new QMenu(QStringLiteral("&File"), this);
    fileMenu_->addAction(frame_.newAction());
    fileMenu_->addAction(frame_.openAction());
    addCommand(fileMenu_, QStringLiteral("Templates..."), K(Qt::CTRL | Qt::ALT | Qt::Key_T), nullptr);
    addCommand(fileMenu_, QStringLiteral("&Close"), {}, [this] { closeWindow(); });
    QMenu *cloud = fileMenu_->addMenu(QStringLiteral("Online Cloud Storage"));
    addCommand(cloud, QStringLiteral("Open Dropbox..."), {}, [this] { openCloudPage(HandOff::Page::Dropbox); });
    addCommand(cloud, QStringLiteral("Open OneDrive..."), {}, [this] { openCloudPage(HandOff::Page::OneDrive); });
    addCommand(cloud, QStringLiteral("Custom Cloud Storage..."), {}, [this] { customCloudStorage(); });
    fileMenu_->addSeparator();
    addCommand(fileMenu_, QStringLiteral("&Save"), K(Qt::CTRL | Qt::Key_S), [this] { save(); });
    addCommand(fileMenu_, QStringLiteral("Save &as..."), {}, [this] { saveAs(); });
    fileMenu_->addSeparator();
    addCommand(fileMenu_, QStringLiteral("Page Setup..."), {}, [this] {
        // The page setup is written back to the book only when the dialog is accepted.
        PageSetupDialog dialog(book(), this);
        if (dialog.exec() == QDialog::Accepted)
            dialog.apply();
    });
    addCommand(fileMenu_, QStringLiteral("Printer setup..."), {}, [this] {
        // The printer and paper chosen are kept for the run's next Print.
        QPrinter printer;
        // The printer dialog starts from the printer and paper kept earlier in this run, if any,
        // and from the book's orientation. Accepting it writes the orientation back to the book
        // and keeps the choice for the next Print.
        if (const auto chosen = PrinterSession::current()) {
            chosen->selectPrinter(printer);
            printer.setPageSize(chosen->paper);
        }
        printer.setPageOrientation(book().print().PrintLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        if (PrintDialogs::instance().setup(printer, this)) {
            book().print().PrintLandscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
            PrinterSession::keep(PrinterChoice::of(printer));
        }
    });
    addCommand(fileMenu_, QStringLiteral("Quick Print Preview..."), K(Qt::CTRL | Qt::ALT | Qt::Key_Q), [this] { quickPreview(); });
    addCommand(fileMenu_, QStringLiteral("Advanced Print Preview..."), K(Qt::CTRL | Qt::ALT | Qt::Key_P), [this] { advancedPreview(); });
    addCommand(fileMenu_, QStringLiteral("Print Selection(s)..."), K(Qt::Key_F11), [this] { printWorkbook(true); });
    addCommand(fileMenu_, QStringLiteral("&Print..."), K(Qt::CTRL | Qt::Key_P), [this] { printWorkbook(false); });
    fileMenu_->addSeparator();
    addCommand(fileMenu_, QStringLiteral("E-Mail Recipient..."), K(Qt::CTRL | Qt::Key_E), [this] { sendByMail(); });
    addCommand(fileMenu_, QStringLiteral("Message by LAN..."), K(Qt::CTRL | Qt::Key_L), [this] {
        // The suite's LAN messenger: a program of the program folder named by a setting.
        const QString program = SettingsFile::traylet().readString(QStringLiteral("Programs"), QStringLiteral("LAN Messenger"),
                                                                   QStringLiteral("LanMessenger"));
        const Status started = frame_.launcher().startProgram(program);
        if (!started)
            prompter_.error(started.error());
    });
    fileMenu_->addAction(frame_.historyAction());
    fileMenu_->addSeparator();
    addCommand(fileMenu_, QStringLiteral("E&xit Orvane Tabulon"), {}, [this] { frame_.close(); });

    editMenu_ = new QMenu(QStringLiteral("&Edit"), this);
    addCommand(editMenu_, QStringLiteral("Undo Action"), K(Qt::CTRL | Qt::Key_Z), [this] { undo(); });
    addCommand(editMenu_, QStringLiteral("Redo Action"), K(Qt::CTRL | Qt::Key_Y), [this] { redo(); });
    editMenu_->addSeparator();
    addCommand(editMenu_, QStringLiteral("Cut"), K(Qt::CTRL | Qt::Key_X), [this] { copySelection(true); });
    addCommand(editMenu_, QStringLiteral("Copy"), K(Qt::CTRL | Qt::Key_C), [this] { copySelection(false); });
    addCommand(editMenu_, QStringLiteral("Paste"), K(Qt::CTRL | Qt::Key_V), [this] { pasteClipboard(false); });
    addCommand(editMenu_, QStringLiteral("Paste Values"), {}, [this] { pasteClipboard(true); });
    addCommand(editMenu_, QStringLiteral("Clear"), {}, [this] {
        ClearCommand command(selectedRanges(), ClearCommand::What::Contents);
        runCommand(command);
    });
    addCommand(editMenu_, QStringLiteral("Fill Down"), K(Qt::CTRL | Qt::Key_D), [this] {
        FillCommand command(selectedRanges(), FillCommand::Direction::Down);
        runCommand(command);
    });
    addCommand(editMenu_, QStringLiteral("Fill Right"), {}, [this] {
        FillCommand command(selectedRanges(), FillCommand::Direction::Right);
        runCommand(command);
    });

    viewMenu_ = new QMenu(QStringLiteral("View"), this);
    addCommand(viewMenu_, QStringLiteral("Zoom In"), K(Qt::Key_F7), [this] { zoomIn(); });
    addCommand(viewMenu_, QStringLiteral("Zoom Out"), K(Qt::Key_F8), [this] { zoomOut(); });
    addCommand(viewMenu_, QStringLiteral("Normal View - 100%"), K(Qt::CTRL | Qt::Key_W), [this] { setZoom(100); });
    viewMenu_->addSeparator();
    for (const char *item : {"Freeze Panes", "Unfreeze Panes", "Split Window Horizontally", "Split Window Vertically"})
        addCommand(viewMenu_, QString::fromLatin1(item), {}, nullptr);
    viewMenu_->addSeparator();
    addToggle(viewMenu_, QStringLiteral("Tabbed Document Interface"), K(Qt::CTRL | Qt::Key_T), [this](bool) { toggleTabbedInterface(); });
    addToggle(viewMenu_, QStringLiteral("Full Screen"), K(Qt::CTRL | Qt::ALT | Qt::Key_F), [this](bool) { toggleFullScreen(); });
    viewMenu_->addSeparator();
    addToggle(viewMenu_, QStringLiteral("Gridlines On"), {}, [this](bool) {
        // The item names what choosing it does next.
        const bool show = !Editor->ShowGridLines();
        Editor->setShowGridLines(show);
        action(QStringLiteral("Gridlines On"))->setChecked(!show);
        action(QStringLiteral("Gridlines On"))->setText(show ? QStringLiteral("Gridlines On") : QStringLiteral("Gridlines Off"));
    });
    addToggle(viewMenu_, QStringLiteral("Show Type Markers"), {}, [this](bool on) { Editor->setShowTypeMarkers(on); });
    addToggle(viewMenu_, QStringLiteral("Show Formula"), {}, [this](bool on) { Editor->setShowFormulas(on); });
    addToggle(viewMenu_, QStringLiteral("Row Headers"), {}, [this](bool on) { Editor->setShowRowHeading(on); });
    addToggle(viewMenu_, QStringLiteral("Column Headers"), {}, [this](bool on) { Editor->setShowColHeading(on); });
    QMenu *tabs = viewMenu_->addMenu(QStringLiteral("Worksheet Tabs"));
    // The numbers are the values handed to setShowTabs: Top 2, Bottom 1, Off 0.
    const std::pair<const char *, int> places[] = {{"Top", 2}, {"Bottom", 1}, {"Off", 0}};
    for (const auto &[caption, where] : places)
        addToggle(tabs, QString::fromLatin1(caption), {}, [this, where = where](bool) {
            Editor->setShowTabs(where);
            // Makes the three items behave as a radio group: only the one whose first letter
            // matches the chosen place stays checked.
            for (const char *c : {"Top", "Bottom", "Off"})
                action(QString::fromLatin1(c))->setChecked((where == 2 && c[0] == 'T') || (where == 1 && c[0] == 'B')
                                                           || (where == 0 && c[0] == 'O'));
        });
    // Bottom starts checked.
    action(QStringLiteral("Bottom"))->setChecked(true);
    viewMenu_->addSeparator();
    addToggle(viewMenu_, QStringLiteral("Worksheet Formatting Sidebar"), {}, [this](bool) { toggleSidebar(1); });
    addToggle(viewMenu_, QStringLiteral("Text and Table Formatting Sidebar"), {}, [this](bool) { toggleSidebar(2); });
    addToggle(viewMenu_, QStringLiteral("Data Filters and Conditional Formatting Sidebar"), {}, [this](bool) { toggleSidebar(3); });
    viewMenu_->addSeparator();
    addCommand(viewMenu_, QStringLiteral("Orvane Quillmark Editor..."), {}, [this] {
        const Status started = frame_.launcher().startProgram(QStringLiteral("Quillmark"));
        if (!started)
            prompter_.error(started.error());
    });
    viewMenu_->addSection(QStringLiteral("Document Navigation"));
    viewMenu_->addAction(frame_.flipAction());
    viewMenu_->addAction(frame_.stepAction());

    insertMenu_ = new QMenu(QStringLiteral("&Insert"), this);
    addCommand(insertMenu_, QStringLiteral("Rows"), {}, [this] {
        InsertLinesCommand command(selectedRanges(), Lines::Rows);
        runCommand(command);
    });
    addCommand(insertMenu_, QStringLiteral("Columns"), {}, [this] {
        InsertLinesCommand command(selectedRanges(), Lines::Columns);
        runCommand(command);
    });
    for (const char *item : {"Worksheet", "Picture...", "Chart...", "Current Date", "Current Time"})
        addCommand(insertMenu_, QString::fromLatin1(item), {}, nullptr);
    formatMenu_ = new QMenu(QStringLiteral("F&ormat"), this);
    for (const char *item : {"Cells...", "Font...", "Alignment...", "Borders...", "Number Format...", "Row Height...", "Column Width..."})
        addCommand(formatMenu_, QString::fromLatin1(item), {}, nullptr);
    dataMenu_ = new QMenu(QStringLiteral("&Data"), this);
    for (const char *item : {"Conditional Colour Scales..."})
        addCommand(dataMenu_, QString::fromLatin1(item), {}, nullptr);
    toolsMenu_ = new QMenu(QStringLiteral("&Tools"), this);
    addCommand(toolsMenu_, QStringLiteral("Check Spelling..."), K(Qt::Key_F9), [this] { checkSpelling(); });
    toolsMenu_->addSeparator();
    addCommand(toolsMenu_, QStringLiteral("Orvane Tabulon Startup Options..."), {}, [this] {
        // If the settings file cannot be read, an empty IniDocument is passed, so LibraryNames
        // falls back to whatever it uses when no entry is present.
        const auto ini = SettingsFile::traylet().read();
        showPluginForm(LibraryNames::tabulonOptions(ini.ok() ? ini.value() : IniDocument()),
                       QStringLiteral("Unable to load TbnOptions.dll."), QStringLiteral("Unable to locate DLL."));
    });

    helpMenu_ = new QMenu(QStringLiteral("&Help"), this);
    addCommand(helpMenu_, QStringLiteral("Help Index"), K(Qt::Key_F1), [this] { frame_.showHelp(frame_.helpPage()); });
    addToggle(helpMenu_, QStringLiteral("Help in Afrikaans"), {}, [this](bool) { helpIn(true); });
    addToggle(helpMenu_, QStringLiteral("Help in English"), {}, [this](bool) { helpIn(false); });
    helpMenu_->addSeparator();
    addCommand(helpMenu_, QStringLiteral("Check for Updates..."), {}, [this] {
        // The address comes from the settings file's "Web Addresses" section under this key, or
        // from the given fallback when the key is absent (see openWebPage).
        openWebPage(QStringLiteral("Updates"), QStringLiteral("https://orvane.example.org/updates/"));
    });
    addCommand(helpMenu_, QStringLiteral("Tabulon Online Edition..."), {}, [this] {
        openWebPage(QStringLiteral("Tabulon Online"), QStringLiteral("https://orvane.example.org/online/tabulon/"));
    });
    addCommand(helpMenu_, QStringLiteral("About Orvane Tabulon"), {}, [this] {
        const auto ini = SettingsFile::traylet().read();
        const QString library = LibraryNames::tabulonAboutBox(ini.ok() ? ini.value() : IniDocument());
        showPluginForm(library, QStringLiteral("Unable to load %1.").arg(library),
                       QStringLiteral("Unable to locate %1").arg(library));
    });
}

QList<QMenu *> TWorkbookForm::leadingMenus() const
{
    return QList<QMenu *>{fileMenu_, editMenu_, viewMenu_, insertMenu_, formatMenu_, dataMenu_, toolsMenu_} + extraMenus_;
}

QList<QMenu *> TWorkbookForm::helpMenus() const { return {helpMenu_}; }

void TWorkbookForm::buildToolBars()
{
    // A button mirrors its action: it triggers the action, and through changed it follows the
    // action's enabled state. A null action, such as a caption lookup that finds nothing, gives a
    // button that stays disabled.
    auto button = [](QToolBar *bar, QAction *a, const QString &glyph, const QString &tip) {
        auto *b = new QToolButton(bar);
        b->setIcon(CommandIcon::make(tip, glyph, QColor(0x21, 0x73, 0x46), 22));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        b->setEnabled(a && a->isEnabled());
        if (a) {
            QObject::connect(b, &QToolButton::clicked, a, &QAction::trigger);
            QObject::connect(a, &QAction::changed, b, [b, a] { b->setEnabled(a->isEnabled()); });
        }
        bar->addWidget(b);
    };
    button(ToolBar3, frame_.newAction(), QStringLiteral("N"), QStringLiteral("New Workbook"));
    button(ToolBar3, frame_.openAction(), QStringLiteral("O"), QStringLiteral("Open"));
    auto *last = new QAction(QStringLiteral("Last Opened Workbook"), this);
    connect(last, &QAction::triggered, this, [this] { lastOpenedWorkbook(); });
    // Registered so that action("Last Opened Workbook") finds it like the menu commands.
    registerAction(last->text(), last);
    button(ToolBar3, last, QStringLiteral("L"), last->text());
    button(ToolBar3, action(QStringLiteral("Save")), QStringLiteral("S"), QStringLiteral("Save"));
    button(ToolBar3, action(QStringLiteral("Print...")), QStringLiteral("P"), QStringLiteral("Print"));
    ToolBar3->addSeparator();
    button(ToolBar3, action(QStringLiteral("Undo Action")), QStringLiteral("\u21B6"), QStringLiteral("Undo Action"));
    button(ToolBar3, action(QStringLiteral("Redo Action")), QStringLiteral("\u21B7"), QStringLiteral("Redo Action"));
    button(ToolBar3, action(QStringLiteral("Zoom In")), QStringLiteral("+"), QStringLiteral("Zoom In"));
    button(ToolBar3, action(QStringLiteral("Zoom Out")), QStringLiteral("\u2212"), QStringLiteral("Zoom Out"));
    ToolBar3->addSeparator();
    button(ToolBar3, action(QStringLiteral("Orvane Quillmark Editor...")), QStringLiteral("Q"), QStringLiteral("Open Quillmark"));
    button(ToolBar3, frame_.flipAction(), QStringLiteral("\u21C4"), QStringLiteral("Flip To Last Active Document"));
    button(ToolBar3, frame_.stepAction(), QStringLiteral("\u21BB"), QStringLiteral("Step To Next Document"));

    FontComboBox1 = new QFontComboBox(ToolBar4);
    // The point size box, like the font box, starts disabled. Both still carry the default font
    // that startNewWorkbook hands to the book.
    FontComboBox1->setEnabled(false); // cell formatting arrives with the cell commands
    ToolBar4->addWidget(FontComboBox1);
    SpinEdit1 = new QSpinBox(ToolBar4);
    SpinEdit1->setRange(1, 409);
    SpinEdit1->setEnabled(false);
    ToolBar4->addWidget(SpinEdit1);
}

namespace {
// This object name is how activate finds the Worksheet tab's list to fill it.
const char *const kWorksheetCommands = "WorksheetCommands";

// One button a command of the menu, a drop-down button a submenu: the
// sidebar offers what the menu holds, enabled and checked as it is there.
void mirrorMenu(QWidget *list, QMenu *menu)
{
    // The list must already have a QVBoxLayout, because the layout is static_cast without a check.
    // Separators and hidden actions are skipped. Plain commands use setDefaultAction, so each
    // button keeps its action's text, enabled and checked state, while a submenu becomes a button
    // that pops up at once.
    auto *layout = static_cast<QVBoxLayout *>(list->layout());
    for (QAction *a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        auto *b = new QToolButton(list);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setAutoRaise(true);
        if (QMenu *sub = a->menu()) {
            // The mnemonic ampersand is removed, so "F&ont" shows as "Font".
            b->setText(sub->title().remove(u'&'));
            b->setMenu(sub);
            b->setPopupMode(QToolButton::InstantPopup);
        } else {
            b->setDefaultAction(a);
        }
        layout->addWidget(b);
    }
    layout->addStretch(1);
}
}

void TWorkbookForm::buildSidebar()
{
    for (const char *tab : {"Worksheet", "Table", "Data", "Mapping"}) {
        auto *panel = new QWidget(PageControl1);
        auto *layout = new QVBoxLayout(panel);
        // Only the Worksheet tab gets a command list. It is filled at the first activate, after
        // the helpers built in the constructor have added their commands to the Format menu.
        if (qstrcmp(tab, "Worksheet") == 0) {
            // Filled with the Format menu's commands once every command is in it.
            auto *scroll = new QScrollArea(panel);
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            auto *list = new QWidget;
            list->setObjectName(QString::fromLatin1(kWorksheetCommands));
            auto *commands = new QVBoxLayout(list);
            commands->setSpacing(1);
            commands->setContentsMargins(0, 0, 0, 0);
            scroll->setWidget(list);
            layout->addWidget(scroll, 1);
        } else {
            layout->addStretch(1);
        }
        auto *close = new QPushButton(QStringLiteral("Close Sidebar"), panel);
        // Every tab's Close button triggers the Worksheet Formatting Sidebar item, which runs
        // toggleSidebar(1).
        connect(close, &QPushButton::clicked, this, [this] { action(QStringLiteral("Worksheet Formatting Sidebar"))->trigger(); });
        layout->addWidget(close);
        PageControl1->addTab(panel, QString::fromLatin1(tab));
    }
}

// ---------------------------------------------------------------- lifecycle

void TWorkbookForm::applyCreationSettings()
{
    const auto options = OptionsRecord::readTabulon(ProgramFolder::file(TabulonOptions::fileName()));
    // Without an options file, only the English help item is set; the folder, font, size and zoom
    // keep their current values.
    if (!options) {
        prompter_.message(QStringLiteral("Options File Not Found"));
        action(QStringLiteral("Help in English"))->setChecked(true);
        return;
    }
    saveFolder_ = options->folder;
    FontComboBox1->setCurrentFont(QFont(options->fontName));
    defaultFontSize_ = options->fontSize;
    SpinEdit1->setValue(options->fontSize);
    zoom_ = options->viewScale;
    // The zoom is applied to the view only for an untitled window. The frame also keeps it as the
    // zoom for new workbooks.
    if (documentName_ == QLatin1String("Untitled"))
        Editor->setViewScale(zoom_);
    frame_.setNewWorkbookZoom(zoom_);
    frame_.setHelpPage(options->afrikaansHelp ? QStringLiteral("Afrhelp.html") : QStringLiteral("EngHelps.html"));
    action(QStringLiteral("Help in Afrikaans"))->setChecked(options->afrikaansHelp);
    action(QStringLiteral("Help in English"))->setChecked(!options->afrikaansHelp);
}

void TWorkbookForm::startNewWorkbook()
{
    book().NewWorkbook();
    // The old steps belong to the previous workbook, so they are dropped.
    history_.clear();
    // A new workbook takes its default font from the toolbar's font and size boxes.
    book().SetDefaultFont(FontComboBox1->currentFont().family(), SpinEdit1->value());
    zoom_ = frame_.newWorkbookZoom();
    Editor->refresh();
    Editor->setViewScale(zoom_);
    Editor->setShowEditBar(true);
    book().setModified(false);
    setStatus(1, QString());
    refreshStatus();
}

void TWorkbookForm::activate()
{
    // Menus are merged on every activation. The tab strip, the Format menu mirror and the saved
    // sidebar are set up only on the first activation.
    frame_.mergeMenus(this);
    action(QStringLiteral("Tabbed Document Interface"))->setChecked(frame_.settings().tabbedInterface);
    if (!Editor3->isHidden())
        Editor3->setShowEditBar(true);
    if (firstActivation_) {
        firstActivation_ = false;
        frame_.setTabStripVisible(frame_.settings().tabbedInterface);
        mirrorMenu(PageControl1->findChild<QWidget *>(QString::fromLatin1(kWorksheetCommands)), formatMenu_);
        if (frame_.settings().sideBar1) {
            PageControl1->setCurrentIndex(0);
            PageControl1->show();
            action(QStringLiteral("Worksheet Formatting Sidebar"))->setChecked(true);
        }
    }
    SpinEdit1->setValue(defaultFontSize_);
    updateLockKeys();
    refreshStatus();
    QApplication::setApplicationName(fileNameOf(documentName_) + QStringLiteral(" - Orvane Tabulon"));
    setStatus(6, QString::number(frame_.documentCount()) + QStringLiteral(" Document(s) Open"));
    Editor->setShowEditBar(true);
    Editor->setFocus();
}

void TWorkbookForm::deactivate()
{
    RedrawLock lock(frame_);
    frame_.unmergeMenus(this);
}

void TWorkbookForm::showEvent(QShowEvent *event)
{
    DocumentWindow::showEvent(event);
    updateLockKeys();
    refreshStatus();
    setStatus(6, QString::number(frame_.documentCount()) + QStringLiteral(" Document(s) Open"));
    Editor->setFocus();
}

bool TWorkbookForm::eventFilter(QObject *watched, QEvent *event)
{
    // The base filter's result is returned, so the click is never swallowed here.
    if (watched == StatusBar1 && event->type() == QEvent::MouseButtonRelease)
        setStatus(6, QString::number(frame_.documentCount()) + QStringLiteral(" Document(s) Open"));
    return DocumentWindow::eventFilter(watched, event);
}

bool TWorkbookForm::queryClose()
{
    // An unmodified book closes without asking. No closes without saving, and Cancel or any other
    // answer keeps the window open.
    if (!book().Modified())
        return true;
    const auto answer = prompter_.ask(QStringLiteral("Do you want to save changes to \"%1\"?").arg(fileNameOf(documentName_)),
                                      Prompter::Icon::Question, Prompter::Buttons::YesNoCancel);
    if (answer == Prompter::Answer::No)
        return true;
    if (answer != Prompter::Answer::Yes)
        return false;
    // A save that does not complete keeps the window open, as Cancel does.
    return save() && !book().Modified();
}

void TWorkbookForm::closeWindow()
{
    // Inside an MDI area, closing the sub-window is what removes the document. Otherwise the
    // window closes itself.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void TWorkbookForm::updateLockKeys()
{
    const KeyboardLocks locks = KeyboardLocks::current();
    setStatus(2, locks.numLock ? QStringLiteral("NUM") : QString());
    setStatus(3, locks.capsLock ? QStringLiteral("CAPS") : QString());
    setStatus(4, locks.scrollLock ? QStringLiteral("SCROLL") : QString());
    setStatus(5, overwrite_ ? QStringLiteral("OVERWRITE") : QStringLiteral("INSERT"));
}

// ---------------------------------------------------------------- status

void TWorkbookForm::checkCircularReferences()
{
    // The flag is cleared first, so a change made while this check runs queues a new one.
    circularCheckQueued_ = false;
    const orvane::engine::Workbook &wb = book().book();
    const auto name = [&wb](const orvane::engine::CellKey &cell) {
        const auto &[sheet, row, col] = cell;
        QString sheetName = wb.sheetName(sheet);
        // Sheet names that are not plain identifiers are quoted with inner quotes doubled.
        // "Sheet1" gives Sheet1!A1, "Q1 Sales" gives 'Q1 Sales'!A1, and "Year's" gives
        // 'Year''s'!A1.
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
        if (!plain.match(sheetName).hasMatch())
            sheetName = u'\'' + sheetName.replace(u'\'', QStringLiteral("''")) + u'\'';
        return sheetName + u'!' + orvane::engine::cellName(row, col);
    };
    QList<QStringList> cycles;
    // Each flagged cell starts its own list, followed by the other members of its cycle.
    // circular_.update is given all the lists and returns a warning only when it decides one is
    // due.
    for (const auto &flagged : wb.circularCells()) {
        QStringList cells{name(flagged)};
        for (const auto &member : orvane::engine::cycleThrough(wb, flagged))
            if (member != flagged)
                cells << name(member);
        cycles << cells;
    }
    if (const auto warning = circular_.update(cycles))
        prompter_.warning(*warning);
}

void TWorkbookForm::refreshStatus()
{
    // Brings every panel and view toggle into line with the book and the main view after any
    // larger change: undo, command, load or save.
    setStatus(0, WorkbookStatus::rowColumn(book().Row(), book().Col()));
    if (!book().Modified())
        setStatus(1, QString());
    setStatus(6, QString::number(frame_.documentCount()) + QStringLiteral(" Document(s) Open"));
    action(QStringLiteral("Show Formula"))->setChecked(Editor->ShowFormulas());
    action(QStringLiteral("Show Type Markers"))->setChecked(Editor->ShowTypeMarkers());
    action(QStringLiteral("Row Headers"))->setChecked(Editor->ShowRowHeading());
    action(QStringLiteral("Column Headers"))->setChecked(Editor->ShowColHeading());
    QAction *grid = action(QStringLiteral("Gridlines On"));
    grid->setChecked(!Editor->ShowGridLines());
    grid->setText(Editor->ShowGridLines() ? QStringLiteral("Gridlines On") : QStringLiteral("Gridlines Off"));
    updateSelectionStatus();
}

void TWorkbookForm::updateSelectionStatus()
{
    GridBook &b = book();
    setStatus(0, WorkbookStatus::rowColumn(b.Row(), b.Col()));
    int r1 = b.Row(), c1 = b.Col(), r2 = r1, c2 = c1;
    // r1 to c2 start as the active cell. Only the first selected range is measured.
    b.ReadSelectionRange(0, r1, c1, r2, c2); // the first selected range
    qint64 height = 0, width = 0;
    // Sizes are summed in qint64. The row loop stops after 1048576 rows; the column loop has no
    // such limit.
    for (int r = r1; r <= r2 && r - r1 < 1048576; ++r)
        height += b.RowSizeTwips(r);
    for (int c = c1; c <= c2; ++c)
        width += b.ColumnSizeTwips(c);
    setStatus(7, WorkbookStatus::sizeMillimetres(height, width));
    setStatus(8, WorkbookStatus::sizeInches(height, width));
    setStatus(9, WorkbookStatus::activeSelection(b.Selection()));
    // The bounds are inclusive, so rows 2 to 5 and columns 1 to 3 report 4 by 3.
    setStatus(10, WorkbookStatus::rangeSize(r2 - r1 + 1, c2 - c1 + 1));
    setStatus(11, WorkbookStatus::cellKind(b.Type_()));
}

// ---------------------------------------------------------------- zoom and views

void TWorkbookForm::setZoom(int zoom)
{
    zoom_ = zoom;
    // The main view is always rescaled, and a split view only while it is shown.
    for (GridView *view : {Editor, Editor2, Editor3})
        if (view == Editor || !view->isHidden())
            view->setViewScale(zoom);
}

void TWorkbookForm::zoomIn()
{
    // zoomIn returns either a warning or the next zoom. With a warning, zoom_ and the views stay
    // as they are.
    const auto step = WorkbookStatus::zoomIn(zoom_);
    if (step.warning)
        prompter_.warning(*step.warning);
    else
        setZoom(step.zoom);
}

void TWorkbookForm::zoomOut()
{
    const auto step = WorkbookStatus::zoomOut(zoom_);
    if (step.warning)
        prompter_.warning(*step.warning);
    else
        setZoom(step.zoom);
}

void TWorkbookForm::toggleSidebar(int which)
{
    const char *items[] = {"", "Worksheet Formatting Sidebar", "Text and Table Formatting Sidebar",
                           "Data Filters and Conditional Formatting Sidebar"};
    // A sidebar is shown unless it is already open at that tab. For example, with the Worksheet
    // tab open, choosing 3 switches to the Data tab, and choosing 1 hides the sidebar.
    const bool show = PageControl1->isHidden() || PageControl1->currentIndex() != which - 1;
    PageControl1->setVisible(show);
    if (show)
        PageControl1->setCurrentIndex(which - 1);
    // items[0] is a blank slot so that an index equals which. Only the shown tab's item ends up
    // checked.
    for (int i = 1; i <= 3; ++i)
        action(QString::fromLatin1(items[i]))->setChecked(show && i == which);
    Editor->setFocus();
    // The choice is written to the settings file as SideBar1 to SideBar3 and to the frame's
    // settings. sideBar1 decides at the first activate whether the sidebar opens.
    const QString key = QStringLiteral("SideBar%1").arg(which);
    SettingsFile::traylet().writeBool(SettingsKeys::kSideBars, key, show);
    if (which == 1) frame_.settings().sideBar1 = show;
    if (which == 2) frame_.settings().sideBar2 = show;
    if (which == 3) frame_.settings().sideBar3 = show;
}

void TWorkbookForm::toggleTabbedInterface()
{
    // By the time this runs, Qt has already flipped the checked state, so it is the new choice.
    const bool on = action(QStringLiteral("Tabbed Document Interface"))->isChecked();
    frame_.settings().tabbedInterface = on;
    frame_.setTabStripVisible(on);
    SettingsFile::traylet().writeBool(SettingsKeys::kInterface, QStringLiteral("Tabbed Document"), on);
}

void TWorkbookForm::toggleFullScreen()
{
    const bool full = action(QStringLiteral("Full Screen"))->isChecked();
    // Full screen hides the tool band, the status bar and the tab strip. Leaving it brings the tab
    // strip back only when the tabbed interface is on.
    frame_.setTabStripVisible(!full && frame_.settings().tabbedInterface);
    CoolBar2->setVisible(!full);
    StatusBar1->setVisible(!full);
    Editor->setShowEditBar(true);
}

void TWorkbookForm::helpIn(bool afrikaans)
{
    frame_.setHelpPage(afrikaans ? QStringLiteral("Afrhelp.html") : QStringLiteral("EngHelps.html"));
    action(QStringLiteral("Help in Afrikaans"))->setChecked(afrikaans);
    action(QStringLiteral("Help in English"))->setChecked(!afrikaans);
    frame_.showHelp(frame_.helpPage());
}

void TWorkbookForm::showPluginForm(const QString &library, const QString &notLoaded, const QString &noEntry)
{
    switch (PluginLibrary::showForm(library)) {
    case PluginLibrary::Outcome::NotLoaded: prompter_.error(notLoaded); break;
    case PluginLibrary::Outcome::NoEntry: prompter_.error(noEntry); break;
    case PluginLibrary::Outcome::Shown: break;
    }
}

// ---------------------------------------------------------------- undo

void TWorkbookForm::pushUndoSnapshot(int kind, const QString &text)
{
    // Kind 1 snapshots every selected range on the current sheet; any other kind snapshots only
    // the active cell. Sheet() counts from 1 and SheetArea from 0, and QRect holds the column in x
    // and the row in y.
    Q_UNUSED(text); // the snapshot keeps the cell's entry itself
    GridBook &b = book();
    std::vector<SheetArea> areas;
    if (kind == 1) {
        for (const QRect &r : selectedRanges())
            areas.push_back({b.Sheet() - 1, r});
    } else {
        areas.push_back({b.Sheet() - 1, QRect(QPoint(b.Col(), b.Row()), QPoint(b.Col(), b.Row()))});
    }
    history_.record(b, QStringLiteral("Change"), CellSnapshot::take(b.book(), std::move(areas)));
}

void TWorkbookForm::undo()
{
    Editor->setShowEditBar(true);
    stepHistory(true);
}

void TWorkbookForm::redo() { stepHistory(false); }

void TWorkbookForm::stepHistory(bool undoing)
{
    // Pending in-cell entries in all three views are dropped before the history is checked, even
    // when there is no step to take.
    for (GridView *view : {Editor, Editor2, Editor3})
        view->cancelEdit();
    if (undoing ? !history_.canUndo() : !history_.canRedo())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // If memory runs out, the cursor is restored and a recovery copy is written. The views are
        // not refreshed in that case.
        undoing ? history_.undo(book()) : history_.redo(book());
    } catch (const std::bad_alloc &) {
        QApplication::restoreOverrideCursor();
        saveRecoveryCopy();
        return;
    }
    QApplication::restoreOverrideCursor();
    Editor->refresh();
    Editor->ScrollToActiveCell();
    Editor->setFocus();
    refreshStatus();
}

// ---------------------------------------------------------------- cell commands

GridView *TWorkbookForm::activeView() const
{
    // A visible split view wins when focus is inside it. isAncestorOf does not count the widget
    // itself, so the second loop catches the view having focus directly. Without either, the main
    // view is used.
    for (GridView *view : {Editor2, Editor3})
        if (view->isVisible() && view->isAncestorOf(QApplication::focusWidget()))
            return view;
    for (GridView *view : {Editor2, Editor3})
        if (view->isVisible() && QApplication::focusWidget() == view)
            return view;
    return Editor;
}

std::vector<QRect> TWorkbookForm::selectedRanges() const
{
    const GridBook &b = activeView()->book();
    std::vector<QRect> out;
    // Reads selection ranges by index until ReadSelectionRange returns false. Each becomes a QRect
    // with columns in x and rows in y, and the result is empty when nothing is selected.
    for (int i = 0, r1, c1, r2, c2; b.ReadSelectionRange(i, r1, c1, r2, c2); ++i)
        out.push_back(QRect(QPoint(c1, r1), QPoint(c2, r2)));
    return out;
}

bool TWorkbookForm::runCommand(RegionCommand &command)
{
    GridView *view = activeView();
    // A pending entry that cannot be committed stops the command before it runs.
    if (view->isEditing() && !view->commitEdit())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool done = false;
    try {
        done = view->runCommand(command); // a refusal reaches the prompter through EntryRefused
    } catch (const std::bad_alloc &) {
        QApplication::restoreOverrideCursor();
        saveRecoveryCopy();
        return false;
    }
    QApplication::restoreOverrideCursor();
    view->refresh();
    refreshStatus();
    return done;
}

namespace {
// What the last Copy or Cut in any workbook window took.
std::shared_ptr<CellClip> &currentClip()
{
    // A function-local static, so every workbook window shares the same last clip until the
    // program ends.
    static std::shared_ptr<CellClip> clip;
    return clip;
}
} // namespace

void TWorkbookForm::copySelection(bool cut)
{
    GridView *view = activeView();
    if (view->isEditing())
        return;
    const std::vector<QRect> ranges = selectedRanges();
    if (ranges.empty())
        return;
    // Of several ranges the first is copied.
    auto clip = orvane::spreadsheet::copyCells(view->book(), ranges.front(), cut);
    auto *mime = new QMimeData;
    mime->setText(clip->text);
    mime->setHtml(clip->html);
    // The clipboard takes ownership of mime. Its text and HTML let other programs paste the cells.
    QGuiApplication::clipboard()->setMimeData(mime);
    currentClip() = std::move(clip);
}

void TWorkbookForm::pasteClipboard(bool valuesOnly)
{
    // Cells copied here go in as cells while the clipboard still holds their
    // text; anything else on the clipboard is text from another program.
    const QString text = QGuiApplication::clipboard()->text();
    const std::shared_ptr<CellClip> &clip = currentClip();
    // The clip is pasted as cells only while the clipboard text is empty or equal to the clip's
    // text. After copying here and then copying text elsewhere, the texts differ and the clipboard
    // text is pasted instead.
    if (clip && (text.isEmpty() || text == clip->text)) {
        PasteCommand command(selectedRanges(), clip, valuesOnly);
        runCommand(command);
    } else {
        PasteCommand command(selectedRanges(), text, valuesOnly);
        runCommand(command);
    }
}

void TWorkbookForm::renameSheet(int sheet)
{
    GridBook &b = book();
    // Sheet numbers count from 1; a number outside 1 to SheetCount is ignored.
    if (sheet < 1 || sheet > b.SheetCount())
        return;
    const QString old = b.SheetName(sheet);
    const auto name = prompter_.input(QStringLiteral("Rename Sheet"), QStringLiteral("Sheet name:"), old);
    if (!name || *name == old)
        return;
    // A rename is an undo step like the other sheet commands, so undoing one of those never loses it.
    orvane::spreadsheet::SheetCommand rename(orvane::spreadsheet::SheetCommand::Kind::Rename, sheet, 0, *name);
    if (!cellCommands_->run(rename))
        return;
    // All three views are refreshed because each one shows the sheet tabs.
    for (GridView *view : {Editor, Editor2, Editor3})
        view->refresh();
}

void TWorkbookForm::buildGridContextMenu()
{
    // The grid's own menu: the enabled cell commands of the window's menus.
    gridMenu_ = new QMenu(this);
    for (const char *item : {"Cut", "Copy", "Paste"})
        gridMenu_->addAction(action(QString::fromLatin1(item)));
    gridMenu_->addAction(action(QStringLiteral("Clear")));
    gridMenu_->addSeparator();
    auto lines = [this](const QString &caption, bool insert, Lines which) {
        // Passing a null menu creates the action without placing it in a menu bar menu; it appears
        // only in the grid menu.
        QAction *a = addCommand(nullptr, caption, {}, [this, insert, which] {
            if (insert) {
                InsertLinesCommand command(selectedRanges(), which);
                runCommand(command);
            } else {
                DeleteLinesCommand command(selectedRanges(), which);
                runCommand(command);
            }
        });
        gridMenu_->addAction(a);
    };
    lines(QStringLiteral("Insert Rows"), true, Lines::Rows);
    lines(QStringLiteral("Insert Columns"), true, Lines::Columns);
    lines(QStringLiteral("Delete Rows"), false, Lines::Rows);
    lines(QStringLiteral("Delete Columns"), false, Lines::Columns);
    gridMenu_->addSeparator();
    gridMenu_->addAction(action(QStringLiteral("Fill Down")));
    gridMenu_->addAction(action(QStringLiteral("Fill Right")));
}

QString TWorkbookForm::recoveryPath() const
{
    // Always a file of its own, never the document (which may be a CSV or
    // Sumpad file that cannot hold the whole workbook).
    const QFileInfo doc(savePath_);
    // An untitled book goes to the home folder as "Untitled.recovered.vts". "/data/plan.csv" gives
    // "/data/plan.recovered.vts".
    const QString folder = savePath_ == QLatin1String("Untitled") ? QDir::homePath() : doc.absolutePath();
    const QString base = savePath_ == QLatin1String("Untitled") ? QStringLiteral("Untitled") : doc.completeBaseName();
    return QDir(folder).filePath(base + QStringLiteral(".recovered.vts"));
}

void TWorkbookForm::saveRecoveryCopy()
{
    prompter_.warning(QStringLiteral("Out of memory. Your document will now be saved."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The modified flag is saved and put back, so writing the recovery copy leaves the document
    // still marked as unsaved.
    const bool modified = book().Modified();
    const WorkbookIO::Outcome written = WorkbookIO::write(book(), recoveryPath(), WorkbookFiles::Native);
    book().setModified(modified); // the document itself is not saved
    QApplication::restoreOverrideCursor();
    if (!written.ok)
        prompter_.error(written.error);
}

// ---------------------------------------------------------------- files

bool TWorkbookForm::openIntoWindow(const QString &path, int fileType)
{
    // The file is read into a book of its own; this window changes only when it was read.
    GridBook loaded;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const WorkbookIO::Outcome read = WorkbookIO::read(loaded, path, fileType);
    QApplication::restoreOverrideCursor();
    if (!read.ok) {
        prompter_.ask(WorkbookIO::kCannotOpen, Prompter::Icon::Information, Prompter::Buttons::Ok);
        return false;
    }
    showOpenedWorkbook(loaded, path, read);
    return true;
}

void TWorkbookForm::showOpenedWorkbook(GridBook &loaded, const QString &path, const WorkbookIO::Outcome &read)
{
    GridBook &b = book();
    // Counts as native only when it was read as native and its extension does not name a CSV or
    // Sumpad file.
    const bool native = read.fileType == WorkbookFiles::Native && WorkbookFiles::typeOfName(path) != WorkbookFiles::Csv
                        && WorkbookFiles::typeOfName(path) != WorkbookFiles::Sumpad;
    // loaded.Sheet() counts from 1, so 1 is subtracted to give the 0-based sheet index.
    b.TakeLoadedWorkbook(loaded.book(), loaded.Sheet() - 1, native);
    history_.clear(); // its steps belong to the workbook the window held before
    Editor->refresh();
    fileType_ = read.fileType;
    if (WorkbookFiles::isTemplate(path))
        documentName_ = savePath_ = QStringLiteral("Untitled"); // a template opens as a new workbook
    else
        documentName_ = savePath_ = path;
    setWindowTitle(documentName_);
    b.print().TableName = fileNameOf(path);
    Editor->setShowEditBar(true);
    b.setModified(false);
    refreshStatus();
    QApplication::setApplicationName(fileNameOf(documentName_) + QStringLiteral(" - Orvane Tabulon"));
    if (!read.notice.isEmpty())
        prompter_.information(read.notice);
    // The check runs once right after loading, rather than waiting for the first change.
    checkCircularReferences();
}

bool TWorkbookForm::writeWorkbook()
{
    GridBook &b = book();
    // For files written by the engine writer, both centring flags are set and PrintDevMode is
    // reset before every write.
    if (WorkbookFiles::writerFor(savePath_) == WorkbookFiles::Writer::Engine) {
        b.print().PrintHCenter = b.print().PrintVCenter = true;
        b.print().PrintDevMode = 0;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const WorkbookIO::Outcome written = WorkbookIO::write(b, savePath_, fileType_);
    QApplication::restoreOverrideCursor();
    if (!written.ok) {
        prompter_.error(written.error); // still modified: nothing is lost
        return false;
    }
    if (!written.notice.isEmpty())
        prompter_.information(written.notice);
    // named_ is set by saveUnderNewName to force a write when nothing has changed; it is cleared
    // once a write succeeds.
    named_ = false;
    b.setModified(false);
    refreshStatus();
    return true;
}

bool TWorkbookForm::save()
{
    // An unmodified book that has not been given a new name is not written. This still returns
    // true, so callers such as openCloudPage carry on.
    if (!book().Modified() && !named_) {
        prompter_.information(QStringLiteral("There is nothing to save!"));
        return true;
    }
    if (documentName_ == QLatin1String("Untitled"))
        return saveAs();
    frame_.renameTabOfWindow(this, fileNameOf(savePath_));
    return writeWorkbook();
}

bool TWorkbookForm::saveAs()
{
    Prompter::FileDialog dialog;
    dialog.title = QStringLiteral("Save As");
    dialog.folder = saveFolder_;
    dialog.fileName = documentName_;
    dialog.filters = WorkbookFiles::saveFilters();
    dialog.defaultSuffix = QStringLiteral("vts");
    dialog.mustExist = false;
    const auto choice = prompter_.saveFile(dialog);
    if (!choice)
        return false;
    // The chosen filter picks the file type. On success the path is entered in the history as
    // saved.
    return saveUnderNewName(choice->path, WorkbookFiles::typeForSaveFilter(choice->filterIndex), false);
}

bool TWorkbookForm::saveUnder(const QString &path)
{
    // Always native, and the history only shows the path without entering it as saved.
    return saveUnderNewName(path, WorkbookFiles::Native, true);
}

bool TWorkbookForm::saveUnderNewName(const QString &path, int fileType, bool historyShownOnly)
{
    // Written first: a failed save leaves the name, caption, tab and history as they were.
    const int oldType = fileType_;
    const bool oldNamed = named_;
    const QString oldSavePath = savePath_, oldTable = book().print().TableName;
    // The new name and type are set first because writeWorkbook reads them. On failure all four
    // are put back.
    fileType_ = fileType;
    savePath_ = path;
    book().print().TableName = path;
    named_ = true; // written even when nothing changed since the last save
    if (!writeWorkbook()) {
        fileType_ = oldType;
        savePath_ = oldSavePath;
        book().print().TableName = oldTable;
        named_ = oldNamed;
        return false;
    }
    documentName_ = path;
    // Templates are written but never enter the history.
    if (!WorkbookFiles::isTemplate(path)) {
        if (historyShownOnly)
            frame_.history().addShownOnly(path);
        else
            frame_.history().enterSaved(path);
    }
    setWindowTitle(path);
    QApplication::setApplicationName(fileNameOf(path) + QStringLiteral(" - Orvane Tabulon"));
    frame_.renameTabOfWindow(this, fileNameOf(path));
    return true;
}

void TWorkbookForm::openCloudPage(HandOff::Page page)
{
    // Unsaved changes must be saved first; a failed or cancelled save stops here. The document
    // name is put on the clipboard before the page opens.
    if (book().Modified() && !save())
        return;
    QApplication::clipboard()->setText(documentName_);
    const auto ini = SettingsFile::traylet().read();
    const Status opened = frame_.launcher().openAddress(QUrl(HandOff::address(ini.ok() ? ini.value() : IniDocument(), page)));
    if (!opened)
        prompter_.error(opened.error());
}

void TWorkbookForm::openWebPage(const QString &key, const QString &fallback)
{
    const QString address = SettingsFile::traylet().readString(QStringLiteral("Web Addresses"), key, fallback);
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    // Only web pages: an address from the settings file may name anything.
    if (!url.isValid() || !(url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))) {
        prompter_.error(QStringLiteral("\"%1\" is not a web address.").arg(address));
        return;
    }
    const Status opened = frame_.launcher().openAddress(url);
    if (!opened)
        prompter_.error(opened.error());
}

void TWorkbookForm::customCloudStorage()
{
    QString &address = frame_.settings().cloudAddress;
    if (const auto answer = prompter_.input(QStringLiteral("Custom Cloud Storage"),
                                            QStringLiteral("Enter Custom Cloud Storage Web Address:"), address)) {
        address = *answer;
        // fromUserInput adds an http scheme to a bare host name, so a typed host opens as a web
        // page.
        const Status opened = frame_.launcher().openAddress(QUrl::fromUserInput(address));
        if (!opened)
            prompter_.error(opened.error());
    }
    // The address is kept after OK and Cancel alike.
    SettingsFile::traylet().writeString(SettingsKeys::kCloud, QStringLiteral("Website"), address);
}

void TWorkbookForm::sendByMail()
{
    // An untitled book must first be saved under a name. A named one is written when it has
    // changes or a new name. documentName_ is the path that is mailed.
    if (documentName_ == QLatin1String("Untitled")) {
        if (!saveAs())
            return;
    } else if ((book().Modified() || named_) && !writeWorkbook()) {
        return;
    }
    const auto ini = SettingsFile::traylet().read();
    const Status sent = HandOff::sendByMail(frame_.launcher(), ini.ok() ? ini.value() : IniDocument(), documentName_,
                                            QStringLiteral("Enter your text here..."));
    if (!sent)
        prompter_.error(sent.error());
}

void TWorkbookForm::lastOpenedWorkbook()
{
    // The second condition runs only when a path was chosen. The tab is renamed only when
    // openIntoWindow read the file.
    const auto last = LastOpened::choose(prompter_, frame_.history(), book().Modified(), [this] { return save(); },
                                         QStringLiteral("File does not exist or has been deleted."));
    // The save path changes only once the workbook has opened.
    if (last && openIntoWindow(*last, WorkbookFiles::typeForExtension(*last)))
        frame_.renameTabOfWindow(this, fileNameOf(*last));
}

// ---------------------------------------------------------------- printing

void TWorkbookForm::printWorkbook(bool selectionOnly)
{
    const Status printed = WorkbookPrinter::print(book(), selectionOnly, this);
    // PrintDevMode is reset after every print, whether it succeeded or failed.
    book().print().PrintDevMode = 0;
    if (!printed)
        prompter_.error(printed.error());
    refreshStatus();
}

}
