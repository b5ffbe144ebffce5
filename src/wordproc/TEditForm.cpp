/*
 * The document window of a multi-document editor. Its constructor builds a tool band, grey side
 * panels with rulers and buttons, the editor, a hand-placed status bar, the menus and the tool
 * bars. It then reads the options record and wires the editor's signals to handlers. Edits and
 * caret moves run through changeHandler, selectionChangeHandler and updateStatus into setStatus,
 * which lays the bar out again only when a text's width changes. The frame holds settings, the
 * menu bar and document counts shared by every window: activate and deactivate merge and unmerge
 * this window's menus, and the view toggles update both the frame's settings and the settings
 * file.
 */
#include "TEditForm.h"
#include "EditFormSuiteDialogs.h"

#include "DocumentCounts.h"
#include "DocumentEditor.h"
#include "DocumentTexts.h"
#include "EditingCommands.h"
#include "FontChoice.h"
#include "FormatRules.h"
#include "FormatTarget.h"
#include "StatusPanelLayout.h"
#include "FrameSettings.h"
#include "CommandIcon.h"
#include "GlyphIcon.h"
#include "KeyboardLocks.h"
#include "MenuStyle.h"
#include "OptionsRecord.h"
#include "PluginLibrary.h"
#include "ProgramFolder.h"
#include "Prompter.h"
#include "QuillmarkFrame.h"
#include "RulerPainter.h"
#include "SettingsFile.h"
#include "SideSplitter.h"
#include "StatusTexts.h"
#include "WordCount.h"
#include "ZoomTable.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDateTime>
#include <QFileInfo>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The grey of the side panels, of the strip under the tool band and of the rulers' background.
const QColor kPanelGrey(0xB9, 0xB9, 0xB9);
const QColor kClockGrey(97, 97, 97);
// Documents up to this many paragraphs are counted on every change.
constexpr int kImmediateCountBlocks = 2000;

// Returns a child widget that fills its whole background with the given colour through its
// palette. The parent owns it.
QWidget *colouredPanel(QWidget *parent, const QColor &colour)
{
    auto *w = new QWidget(parent);
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    return w;
}

// Drops the folder part, so titles, prompts and the application name show only the file's name.
QString fileNameOf(const QString &path) { return QFileInfo(path).fileName(); }

}

// The build order matters. buildMenus creates the actions that buildToolBars fetches with action()
// and that the side buttons and noMouseAction_ need. applyCreationSettings shows or hides
// sideButtons_, which buildSidePanels fills.
TEditForm::TEditForm(QuillmarkFrame &frame)
    : DocumentWindow(nullptr), frame_(frame), prompter_(frame.prompter())
{
    // The count timer is single-shot and restarted by each updateStatus on a long document, so
    // counting runs 300 ms after the last change.
    countTimer_ = new QTimer(this);
    countTimer_->setSingleShot(true);
    countTimer_->setInterval(300);
    connect(countTimer_, &QTimer::timeout, this, &TEditForm::refreshCounts);
    buildLayout();
    buildMenus();
    buildToolBars();
    buildSidePanels();
    EditFormSuiteDialogs::wire(*this, frame_);
    buildThumbnails();

    // Creation.
    frame_.registerDocumentTab(this);
    // noMouseAction_ exists only once buildMenus has run.
    noMouseAction_->setChecked(frame_.settings().noMouseRepositioning);
    underlineColour_ = 0;
    underlineType_ = 1;
    headingPending_ = false;
    startTime_ = QTime::currentTime();
    firstActivation_ = true;
    documentName_ = QStringLiteral("Untitled");
    setWindowTitle(documentName_);
    Editor->clearUndo();
    // A clipboard change made anywhere re-evaluates paste and the selection commands.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TEditForm::updateClipboardCommands);
    applyCreationSettings();

    // Both text changes and undo-state changes reach changeHandler, so the Modified panel and the
    // undo and redo captions stay in step.
    connect(Editor, &DocumentEditor::textChanged, this, &TEditForm::changeHandler);
    connect(Editor, &DocumentEditor::undoStateChanged, this, &TEditForm::changeHandler);
    connect(Editor, &DocumentEditor::selectionChanged, this, &TEditForm::selectionChangeHandler);
    connect(Editor, &DocumentEditor::lockKeyPressed, this, &TEditForm::updateLockKeys);
    connect(Editor, &DocumentEditor::keyReleased, this, &TEditForm::onKeyReleased);
    // A mouse release while the format painter is armed completes the format painter command for
    // the selection just made.
    connect(Editor, &DocumentEditor::mouseReleased, this, [this] {
        if (painter_.isArmed())
            formatPainterCommand();
    });
    // The popup's entries get their enabled state only from updateClipboardCommands, so it runs
    // before each popup is shown.
    connect(Editor, &DocumentEditor::contextMenuRequested, this, [this](const QPoint &pos) {
        updateClipboardCommands();
        PopupMenu1->popup(pos);
    });
    // While protected_ is set, modification changes do not reach panel 1.
    connect(Editor, &DocumentEditor::modificationChanged, this, [this](bool m) {
        if (!protected_)
            setStatus(1, StatusTexts::modified(m));
    });

    // Rulers are drawn once here at screen height; resizeEvent draws them again in the wide case.
    redrawRulers();
    // Any positive step count zooms in by one step and anything else zooms out by one step, so 3
    // wheel steps still make a single zoomIn.
    connect(Editor, &DocumentEditor::zoomRequested, this, [this](int steps) { steps > 0 ? zoomIn() : zoomOut(); });

    // A finished layout can move the caret's line and column, so the status is refreshed.
    connect(Editor, &DocumentEditor::layoutFinished, this, &TEditForm::updateStatus);

    // The clock is set at once as well, so it is not empty during the first second.
    clockTimer_ = new QTimer(this);
    connect(clockTimer_, &QTimer::timeout, this, [this] { clock_->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))); });
    clockTimer_->start(1000);
    clock_->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    // updateStatus tests editing_ for null, so it can run before this point.
    editing_ = std::make_unique<EditingCommands>(*this);
}

TEditForm::~TEditForm() = default;

// ---------------------------------------------------------------- layout

void TEditForm::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // The tool band is a fixed 81 pixels: two 40-pixel tool bars plus a 1-pixel bottom margin.
    CoolBar1 = colouredPanel(this, Qt::white);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    CoolBar1->setFixedHeight(81);
    auto *band = new QVBoxLayout(CoolBar1);
    band->setContentsMargins(0, 0, 0, 1);
    band->setSpacing(0);
    ToolBar1 = new QToolBar(CoolBar1);
    ToolBar2 = new QToolBar(CoolBar1);
    for (QToolBar *bar : {ToolBar1, ToolBar2}) {
        bar->setFixedHeight(40);
        bar->setIconSize(QSize(24, 24));
        bar->setMovable(false);
        band->addWidget(bar);
    }
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    root->addWidget(CoolBar1);

    // Panel1 is the grey strip under the tool band; splitterDragged uses its width as the window's
    // usable width.
    Panel1 = colouredPanel(this, kPanelGrey);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(25);
    root->addWidget(Panel1);

    // The body row runs left panel, editor column, splitter, right panel. Only the editor column
    // has a stretch, so it alone grows with the window.
    auto *body = new QWidget(this);
    auto *bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    XiPanel1 = colouredPanel(body, kPanelGrey);
    XiPanel1->setObjectName(QStringLiteral("XiPanel1"));
    Panel2 = colouredPanel(body, Qt::white);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *textColumn = new QVBoxLayout(Panel2);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(0);
    Panel3 = colouredPanel(Panel2, Qt::white);
    Panel3->setFixedHeight(41);
    textColumn->addWidget(Panel3);
    Editor = new DocumentEditor(Panel2);
    Editor->setObjectName(QStringLiteral("Editor"));
    // The editor takes every height in its column that the 41-pixel Panel3 above it leaves.
    textColumn->addWidget(Editor, 1);
    RbSplitter1 = new SideSplitter(body);
    XiPanel2 = colouredPanel(body, kPanelGrey);
    XiPanel2->setObjectName(QStringLiteral("XiPanel2"));
    bodyLayout->addWidget(XiPanel1);
    bodyLayout->addWidget(Panel2, 1);
    bodyLayout->addWidget(RbSplitter1);
    bodyLayout->addWidget(XiPanel2);
    // Both side panels start at 200 pixels. resizeEvent, applyZoom and splitterDragged later
    // replace these fixed widths.
    XiPanel1->setFixedWidth(200);
    XiPanel2->setFixedWidth(200);
    connect(RbSplitter1, &SideSplitter::dragged, this, &TEditForm::splitterDragged);
    root->addWidget(body, 1);

    // The status bar has no layout. arrangeStatusPanels places its kPanelCount sunken labels by
    // hand whenever the bar is resized or a text's width changes.
    StatusBar1 = new QWidget(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(22);
    QFont statusFont(QStringLiteral("Arial"));
    statusFont.setPixelSize(13);
    for (int i = 0; i < StatusTexts::kPanelCount; ++i) {
        auto *panel = new QLabel(StatusBar1);
        panel->setFont(statusFont);
        panel->setAlignment(Qt::AlignCenter);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panels_ << panel;
    }
    // eventFilter handles the bar's resizes and mouse releases.
    StatusBar1->installEventFilter(this);
    root->addWidget(StatusBar1);
}

bool TEditForm::sideButtonsVisible() const
{
    // The whole set of side buttons is shown or hidden together, so the first one stands for all.
    // An empty list counts as hidden.
    return !sideButtons_.isEmpty() && !sideButtons_.first()->isHidden();
}

// A hidden panel, as in the full-width layout, counts as width 0.
int TEditForm::leftPanelWidth() const { return XiPanel1->isHidden() ? 0 : XiPanel1->width(); }
int TEditForm::rightPanelWidth() const { return XiPanel2->isHidden() ? 0 : XiPanel2->width(); }

QString TEditForm::statusText(int panel) const
{
    // An index out of range gives an empty string.
    return panel >= 0 && panel < panels_.size() ? panels_[panel]->text() : QString();
}

void TEditForm::setStatus(int panel, const QString &text)
{
    // An unchanged text or an index out of range does nothing.
    if (panel < 0 || panel >= panels_.size() || panels_[panel]->text() == text)
        return;
    // The bar is laid out again only when the new text's measured width differs from the old one,
    // so most updates cost one measurement and no geometry change.
    const bool resize = panels_[panel]->fontMetrics().horizontalAdvance(text)
                        != panels_[panel]->fontMetrics().horizontalAdvance(panels_[panel]->text());
    panels_[panel]->setText(text);
    if (resize)
        arrangeStatusPanels();
}

// Builds one layout entry per label from its current text, has StatusPanelLayout::arrange share
// the bar's width, and places the kept labels left to right, 2 pixels apart. Labels given width 0
// are hidden.
void TEditForm::arrangeStatusPanels()
{
    // Lock-key panels are narrow; position, counts and zoom get the room.
    // Each text is measured in the font the panel really draws with.
    static const int weights[StatusTexts::kPanelCount] = {5, 2, 2, 2, 2, 2, 3, 5, 3, 3, 3, 3, 3, 3};
    // Lower priority is kept longer. Panels are dropped from 13 down to 10 first, then scroll, num
    // and caps lock, insert mode, document count and zoom, before characters, words, modified and
    // position.
    static const int priorities[StatusTexts::kPanelCount] = {0, 1, 9, 8, 10, 7, 6, 5, 2, 3, 11, 12, 13, 14};
    // An empty label still reserves 20 pixels. A filled one needs its text width plus 10 for the
    // frame, so a 60-pixel text needs 70.
    constexpr int kFrame = 10, kEmpty = 20, kSpacing = 2;
    QVector<StatusPanelLayout::Panel> panels;
    for (int i = 0; i < panels_.size(); ++i) {
        const QString text = panels_[i]->text();
        const int needed = text.isEmpty() ? kEmpty : panels_[i]->fontMetrics().horizontalAdvance(text) + kFrame;
        panels << StatusPanelLayout::Panel{needed, weights[i], priorities[i]};
    }
    const QVector<int> widths = StatusPanelLayout::arrange(StatusBar1->width(), panels, kSpacing);
    int x = 0;
    for (int i = 0; i < panels_.size(); ++i) {
        panels_[i]->setVisible(widths[i] > 0);
        if (widths[i] == 0)
            continue;
        panels_[i]->setGeometry(x, 0, widths[i], StatusBar1->height());
        x += widths[i] + kSpacing;
    }
}

// A command whose feature has not been built yet: present and disabled.
QAction *TEditForm::addPending(QMenu *menu, const QString &caption, const QKeySequence &key)
{
    return addCommand(menu, caption, key, nullptr);
}

// ---------------------------------------------------------------- menus

void TEditForm::buildMenus()
{
    using K = QKeySequence;
    // Each menu is kept in a member so leadingMenus and helpMenus can pass it to the frame for
    // merging. Commands the frame shares with every window, such as new, open and history, are the
    // frame's own actions added here.
    fileMenu_ = new QMenu(QStringLiteral("&File"), this);
    fileMenu_->addAction(frame_.newAction());
    fileMenu_->addAction(frame_.openAction());
    addPending(fileMenu_, QStringLiteral("Templates..."), K(Qt::CTRL | Qt::ALT | Qt::Key_T));
    // Close goes through closeWindow, so the MDI sub-window's close path and queryClose apply.
    addCommand(fileMenu_, QStringLiteral("&Close"), {}, [this] { closeWindow(); });
    QMenu *cloud = fileMenu_->addMenu(QStringLiteral("Online Cloud Storage"));
    addPending(cloud, QStringLiteral("Open Dropbox..."));
    addPending(cloud, QStringLiteral("Open OneDrive..."));
    addPending(cloud, QStringLiteral("Custom Cloud Storage..."));
    fileMenu_->addSection(QStringLiteral("Document Save Options"));
    // Ctrl+S saves in place, and Save as always asks for a name.
    addCommand(fileMenu_, QStringLiteral("&Save"), K(Qt::CTRL | Qt::Key_S), [this] { save(); });
    addCommand(fileMenu_, QStringLiteral("Save &as..."), {}, [this] { saveAs(); });
    // Kept so updateStatus can enable it only while text is selected.
    saveSelectedAction_ = addCommand(fileMenu_, QStringLiteral("Save Se&lected Text as..."), {}, [this] { saveSelectedText(); });
    QMenu *exportMenu = fileMenu_->addMenu(QStringLiteral("Export Document as"));
    buildExportMenu(exportMenu);
    fileMenu_->addSection(QStringLiteral("Printer and Printing Options"));
    addCommand(fileMenu_, QStringLiteral("P&rinter Setup..."), {}, [this] { printerSetup(); });
    addCommand(fileMenu_, QStringLiteral("Pr&int Preview..."), K(Qt::CTRL | Qt::ALT | Qt::Key_P), [this] { printPreview(); });
    addCommand(fileMenu_, QStringLiteral("&Print..."), K(Qt::CTRL | Qt::Key_P), [this] { printDocument(); });
    QMenu *sendTo = fileMenu_->addMenu(QStringLiteral("Send To"));
    addCommand(sendTo, QStringLiteral("E-Mail Recipient..."), K(Qt::CTRL | Qt::Key_E), [this] { sendByMail(); });
    addPending(sendTo, QStringLiteral("Message by LAN..."), K(Qt::CTRL | Qt::Key_L));
    fileMenu_->addAction(frame_.historyAction());
    fileMenu_->addSeparator();
    // Exit closes the whole frame, not only this window.
    addCommand(fileMenu_, QStringLiteral("E&xit Orvane Quillmark HD+ Editor"), {}, [this] { frame_.close(); });

    editMenu_ = new QMenu(QStringLiteral("&Edit"), this);
    // After undo or redo, selectionChangeHandler brings the format buttons and boxes in line with
    // the restored text, and the thumbnails are rescheduled.
    undoAction_ = addCommand(editMenu_, QStringLiteral("&Undo "), K(Qt::CTRL | Qt::Key_Z), [this] { Editor->undo(); selectionChangeHandler(); refreshAfterEdit(); });
    redoAction_ = addCommand(editMenu_, QStringLiteral("&Redo "), K(Qt::CTRL | Qt::Key_Y), [this] { Editor->redo(); selectionChangeHandler(); refreshAfterEdit(); });
    // Registered under fixed names, because changeHandler replaces their captions with the
    // history's text.
    registerAction(QStringLiteral("Undo"), undoAction_);
    registerAction(QStringLiteral("Redo"), redoAction_);
    editMenu_->addSection(QStringLiteral("Clipboard Actions"));
    cutAction_ = addCommand(editMenu_, QStringLiteral("Cu&t"), K(Qt::CTRL | Qt::Key_X), [this] { Editor->cut(); refreshAfterEdit(); });
    // Copy changes no text, so unlike cut and paste it does not reschedule the thumbnails.
    copyAction_ = addCommand(editMenu_, QStringLiteral("&Copy"), K(Qt::CTRL | Qt::Key_C), [this] { Editor->copy(); });
    pasteAction_ = addCommand(editMenu_, QStringLiteral("&Paste"), K(Qt::CTRL | Qt::Key_V), [this] { Editor->paste(); refreshAfterEdit(); });
    addPending(editMenu_, QStringLiteral("Paste Special..."));
    addCommand(editMenu_, QStringLiteral("Select &All"), K(Qt::CTRL | Qt::Key_A), [this] { Editor->selectAll(); });
    // The menu's Clear Selection also resets indents_; the popup's entry only deletes the
    // selection.
    clearSelectionAction_ = addCommand(editMenu_, QStringLiteral("C&lear Selection"), K(Qt::CTRL | Qt::Key_D), [this] {
        clearSelection();
        indents_ = {};
    });
    addCommand(editMenu_, QStringLiteral("Clear All"), {}, [this] { clearAll(); });
    editMenu_->addSection(QStringLiteral("Document Search Options"));
    addPending(editMenu_, QStringLiteral("Find..."), K(Qt::CTRL | Qt::Key_F));
    addPending(editMenu_, QStringLiteral("Find Next"), K(Qt::Key_F3));
    addPending(editMenu_, QStringLiteral("Find and Replace..."), K(Qt::CTRL | Qt::Key_R));
    addPending(editMenu_, QStringLiteral("Goto Line #..."), K(Qt::CTRL | Qt::Key_G));
    objectPropertiesAction_ = addPending(editMenu_, QStringLiteral("Object Properties..."));
    // Each time the Edit menu opens it checks the clipboard and the selection again.
    connect(editMenu_, &QMenu::aboutToShow, this, &TEditForm::updateClipboardCommands);

    viewMenu_ = new QMenu(QStringLiteral("View"), this);
    // From the menu, fromMenu is true, so the choice is also written to the settings file.
    fullWidthAction_ = addCommand(viewMenu_, QStringLiteral("Full Width Outline Layout"), {}, [this] { setFullWidthLayout(true); });
    centredAction_ = addCommand(viewMenu_, QStringLiteral("Centred Outline Layout"), {}, [this] { setCentredLayout(true); });
    fullHeightAction_ = addCommand(viewMenu_, QStringLiteral("Full Height View Layout"), {}, [this] { toggleFullHeightLayout(); });
    for (QAction *a : {fullWidthAction_, centredAction_, fullHeightAction_})
        a->setCheckable(true);
    viewMenu_->addSection(QStringLiteral("Document Thumbnail Views"));
    printThumbsAction_ = addCommand(viewMenu_, QStringLiteral("Print Preview Thumbnails"), {}, [this] { chooseThumbnailMode(StripGeometry::Mode::Print); });
    pdfThumbsAction_ = addCommand(viewMenu_, QStringLiteral("PDF Export Preview Thumbnails"), {}, [this] { chooseThumbnailMode(StripGeometry::Mode::Pdf); });
    imageThumbsAction_ = addCommand(viewMenu_, QStringLiteral("Image Export Preview Thumbnails"), {}, [this] { chooseThumbnailMode(StripGeometry::Mode::Image); });
    // The no-mouse choice goes to the settings file and to the frame's settings, so later windows
    // and the next start use it.
    noMouseAction_ = addCommand(viewMenu_, QStringLiteral("Disable Mouse Repositioning in Thumbnail View"), {}, [this] {
        ThumbnailModes::writeMousePosition(SettingsFile::traylet(), noMouseAction_->isChecked());
        frame_.settings().noMouseRepositioning = noMouseAction_->isChecked();
    });
    for (QAction *a : {printThumbsAction_, pdfThumbsAction_, imageThumbsAction_, noMouseAction_})
        a->setCheckable(true);
    viewMenu_->addSeparator();
    sideButtonsAction_ = addCommand(viewMenu_, QStringLiteral("Editor Side Buttons"), {}, [this] { toggleSideButtons(); });
    sideButtonsAction_->setCheckable(true);
    // Hidden text takes no room unless asked for; shown, it is marked.
    addToggle(viewMenu_, QStringLiteral("Show Hidden Text"), {}, [this](bool on) { Editor->setShowHiddenText(on); });
    // Ctrl+T shows or hides the frame's tab strip for all windows.
    tabbedAction_ = addCommand(viewMenu_, QStringLiteral("Tabbed Document Interface"), K(Qt::CTRL | Qt::Key_T), [this] { toggleTabbedInterface(); });
    tabbedAction_->setCheckable(true);
    zoomInAction_ = addCommand(viewMenu_, QStringLiteral("Zoom In"), K(Qt::Key_F7), [this] { zoomIn(); });
    zoomOutAction_ = addCommand(viewMenu_, QStringLiteral("Zoom Out"), K(Qt::Key_F8), [this] { zoomOut(); });
    addCommand(viewMenu_, QStringLiteral("View as RTF Code..."), {}, [this] { viewRtfCode(); });
    viewMenu_->addSection(QStringLiteral("Document Navigation"));
    viewMenu_->addAction(frame_.flipAction());
    viewMenu_->addAction(frame_.stepAction());

    insertMenu_ = new QMenu(QStringLiteral("&Insert"), this);
    addPending(insertMenu_, QStringLiteral("Object..."), K(Qt::Key_F4));
    addPending(insertMenu_, QStringLiteral("Picture from File..."), K(Qt::Key_F5));
    addPending(insertMenu_, QStringLiteral("Picture from Digital S&ource..."), K(Qt::Key_F6));
    addPending(insertMenu_, QStringLiteral("Table..."));
    addPending(insertMenu_, QStringLiteral("Link to File..."));
    addPending(insertMenu_, QStringLiteral("From Character Map..."));
    addPending(insertMenu_, QStringLiteral("PNG Image from File..."));
    addPending(insertMenu_, QStringLiteral("Emotional Icon..."));
    addPending(insertMenu_, QStringLiteral("Paragraph Divider..."));
    addPending(insertMenu_, QStringLiteral("From Equation Builder..."));
    addPending(insertMenu_, QStringLiteral("Colourful Character Art..."));
    // These submenus are created empty and disabled.
    for (const char *sub : {"Date and Time", "Afrikaanse Skrif", "English Text"})
        insertMenu_->addMenu(QString::fromLatin1(sub))->menuAction()->setEnabled(false);
    addPending(insertMenu_, QStringLiteral("Custom Text and Phrases..."));
    addCommand(insertMenu_, QStringLiteral("Headers and Footers..."), {}, [this] { editHeadersAndFooters(); });
    insertMenu_->addMenu(QStringLiteral("Special Characters"))->menuAction()->setEnabled(false);

    buildFormatMenu();

    toolsMenu_ = new QMenu(QStringLiteral("&Tools"), this);
    addCommand(toolsMenu_, QStringLiteral("Check Spelling..."), K(Qt::Key_F9), [this] { checkSpelling(); });
    addCommand(toolsMenu_, QStringLiteral("Word Count..."), {}, [this] { wordCount(); });
    QMenu *track = toolsMenu_->addMenu(QStringLiteral("Track Changes"));
    // Revision marks apply to the text at the caret or in the selection through withCaret.
    addCommand(track, QStringLiteral("Mark as Revised Text"), {}, [this] { withCaret([](QTextCursor &c) { FormatRules::markRevised(c, true); }); });
    addCommand(track, QStringLiteral("End Revised Text"), {}, [this] { withCaret([](QTextCursor &c) { FormatRules::markRevised(c, false); }); });
    // Accepting clears the revised mark, just as End Revised Text does.
    addCommand(track, QStringLiteral("Accept Changes Made"), {}, [this] { withCaret([](QTextCursor &c) { FormatRules::markRevised(c, false); }); });
    // Rejecting deletes the selection through clearSelection, so protected text is refused and the
    // removal is recorded as a delete.
    addCommand(track, QStringLiteral("Reject Selected Changes"), {}, [this] { clearSelection(); });
    QMenu *protection = toolsMenu_->addMenu(QStringLiteral("Document Protection"));
    addCommand(protection, QStringLiteral("Protect Document..."), K(Qt::Key_F10), [this] { protectDocument(); });
    addCommand(protection, QStringLiteral("UnProtect Document..."), K(Qt::Key_F11), [this] { unprotectDocument(); });
    toolsMenu_->addSection(QStringLiteral("Online Tools"));
    for (const char *item : {"Online Tutorials...", "Online Dictionary...", "Online Translations...", "Online OCR Scanning...",
                             "Online File Conversions..."})
        addPending(toolsMenu_, QString::fromLatin1(item));
    toolsMenu_->addSection(QStringLiteral("Online Mail and Parcel Search"));
    addPending(toolsMenu_, QStringLiteral("Online National Mail Search..."));
    addPending(toolsMenu_, QStringLiteral("Online International Mail Search..."));
    toolsMenu_->addSeparator();
    addPending(toolsMenu_, QStringLiteral("Orvane Tabulon Spreadsheet..."));
    addPending(toolsMenu_, QStringLiteral("Envelope Printer..."));
    addPending(toolsMenu_, QStringLiteral("Address Book..."));
    addPending(toolsMenu_, QStringLiteral("Custom Spell Checker..."));
    addCommand(toolsMenu_, QStringLiteral("Font Smoothing Options..."), {}, [this] { fontSmoothingOptions(); });
    addCommand(toolsMenu_, QStringLiteral("Orvane Quillmark Startup Options..."), {}, [this] { startupOptions(); });

    helpMenu_ = new QMenu(QStringLiteral("&Help"), this);
    addCommand(helpMenu_, QStringLiteral("Help Index"), K(Qt::Key_F1), [this] { helpIndex(); });
    // The two help languages exclude each other by hand in helpInEnglish and helpInAfrikaans.
    // English starts checked until applyCreationSettings reads the record.
    helpAfrikaansAction_ = addCommand(helpMenu_, QStringLiteral("Help in Afrikaans"), {}, [this] { helpInAfrikaans(); });
    helpEnglishAction_ = addCommand(helpMenu_, QStringLiteral("Help in English"), {}, [this] { helpInEnglish(); });
    helpAfrikaansAction_->setCheckable(true);
    helpEnglishAction_->setCheckable(true);
    helpEnglishAction_->setChecked(true);
    helpMenu_->addSeparator();
    addPending(helpMenu_, QStringLiteral("Check for Updates..."));
    addPending(helpMenu_, QStringLiteral("Quillmark HD+ Online Edition..."));
    addCommand(helpMenu_, QStringLiteral("About Orvane Quillmark HD+ Editor"), {}, [this] { aboutBox(); });

    // Popup entries are separate actions that trigger the menu commands. Their enabled state is
    // set only in updateClipboardCommands, not by the commands they trigger.
    PopupMenu1 = new QMenu(this);
    auto popup = [this](const QString &caption, QAction *like) {
        QAction *a = PopupMenu1->addAction(caption);
        connect(a, &QAction::triggered, like, &QAction::trigger);
        return a;
    };
    popupCut_ << popup(QStringLiteral("Cu&t"), cutAction_);
    popupCopy_ << popup(QStringLiteral("&Copy"), copyAction_);
    popupPaste_ << popup(QStringLiteral("&Paste"), pasteAction_);
    popup(QStringLiteral("Select All"), action(QStringLiteral("Select All")));
    QAction *popupClear = PopupMenu1->addAction(QStringLiteral("Clear Selection"));
    // Connected directly rather than to the Edit menu's action, so it leaves indents_ as it is.
    connect(popupClear, &QAction::triggered, this, [this] { clearSelection(); });
    popupClearSelection_ << popupClear;
    popup(QStringLiteral("Clear All"), action(QStringLiteral("Clear All")));
    QMenu *popupInsert = PopupMenu1->addMenu(QStringLiteral("Insert"));
    for (const char *item : {"Emotional Icon...", "Paragraph Divider...", "From Equation Builder...", "Colourful Character Art..."})
        popupInsert->addAction(QString::fromLatin1(item))->setEnabled(false);
    PopupMenu1->addAction(QStringLiteral("Online Web Search..."))->setEnabled(false);
}

QList<QMenu *> TEditForm::leadingMenus() const
{
    return {fileMenu_, editMenu_, viewMenu_, insertMenu_, formatMenu_, toolsMenu_};
}

QList<QMenu *> TEditForm::helpMenus() const { return {helpMenu_}; }

// ---------------------------------------------------------------- tool bars

QToolButton *TEditForm::addToolButton(QToolBar *bar, const QString &tip, const QString &glyph, QAction *act)
{
    auto *button = new QToolButton(bar);
    // The tint depends only on which bar the button sits on. The picture is drawn from the tip and
    // glyph, not taken from the action.
    const QColor tint = bar == ToolBar1 ? QColor(0x3A, 0x6E, 0xA5) : QColor(0x6A, 0x6A, 0x6A);
    if (act) {
        // The button mirrors the command's enabled state but keeps its own picture and tip.
        button->setEnabled(act->isEnabled());
        // The connection's context is the button, so it ends when the button is deleted.
        connect(act, &QAction::changed, button, [button, act] { button->setEnabled(act->isEnabled()); });
        connect(button, &QToolButton::clicked, act, &QAction::trigger);
    } else {
        // Without an action the button stays disabled for good.
        button->setEnabled(false);
    }
    button->setIcon(CommandIcon::make(tip, glyph, tint));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    // The tip doubles as the object name, so a button can be found by it.
    button->setObjectName(tip);
    bar->addWidget(button);
    return button;
}

void TEditForm::buildToolBars()
{
    // Last Opened Document and Quick Print have no menu entries, so their actions are created and
    // registered here.
    lastOpenedAction_ = new QAction(QStringLiteral("Last Opened Document"), this);
    connect(lastOpenedAction_, &QAction::triggered, this, [this] { lastOpenedDocument(); });
    registerAction(lastOpenedAction_->text(), lastOpenedAction_);
    // Fetches actions registered by buildMenus, so it must run afterwards. A null result makes
    // addToolButton leave the button disabled.
    auto a = [this](const char *caption) { return action(QString::fromLatin1(caption)); };
    auto *quickPrintAction = new QAction(QStringLiteral("Quick Print"), this);
    connect(quickPrintAction, &QAction::triggered, this, [this] { quickPrint(); });
    registerAction(quickPrintAction->text(), quickPrintAction);
    struct Item { const char *tip; const char *glyph; QAction *act; bool separatorBefore; };
    // Each row holds the tip, the glyph drawn on the icon, the command (null gives a disabled
    // button) and whether a separator comes first.
    const Item bar1[] = {
        {"New Blank Document", "N", frame_.newAction(), false},
        {"Last Opened Document", "L", lastOpenedAction_, false},
        {"Document History", "H", frame_.historyAction(), false},
        {"Open ", "O", frame_.openAction(), false},
        {"Save", "S", a("Save"), false},
        {"Save as PDF HQ", "PDF", a("Portable Document Format (HQ)..."), true},
        {"Quick Print", "P", quickPrintAction, false},
        {"Print Preview", "PV", a("Print Preview..."), false},
        {"Spell Checker", "ab", a("Check Spelling..."), false},
        {"Cut", "X", cutAction_, true},
        {"Copy", "C", copyAction_, false},
        {"Paste", "V", pasteAction_, false},
        {"Format Painter", "FP", nullptr, false},
        {"Undo Action", "\u21B6", undoAction_, true},
        {"Redo Action", "\u21B7", redoAction_, false},
        {"Zoom In", "+", zoomInAction_, true},
        {"Zoom Out", "\u2212", zoomOutAction_, false},
        {"Insert Object", "Ob", nullptr, true},
        {"Insert Picture", "Pic", nullptr, false},
        {"Insert From Digital Source", "Sc", nullptr, false},
        {"Insert Table", "Tb", nullptr, false},
        {"Insert Link to File", "Ln", nullptr, false},
        {"Insert Emoticon", "\u263A", nullptr, false},
        {"Open My E-Mail...", "@", a("E-Mail Recipient..."), true},
        {"Open Tabulon", "T", nullptr, false},
        {"Envelope Printer", "En", nullptr, false},
        {"Go To Line Number", "#", nullptr, false},
        {"Insert Current Date", "D", nullptr, false},
        {"Close Document", "\u00D7", a("Close"), true},
        {"Open Help File", "?", a("Help Index"), false},
    };
    for (const Item &item : bar1) {
        if (item.separatorBefore)
            ToolBar1->addSeparator();
        addToolButton(ToolBar1, QString::fromUtf8(item.tip), QString::fromUtf8(item.glyph), item.act);
    }

    // The second bar is filled by buildFormatToolBar.
    buildFormatToolBar();
}

// ---------------------------------------------------------------- side panels

void TEditForm::buildSidePanels()
{
    Image1 = new QLabel(XiPanel1);
    Image2 = new QLabel(XiPanel2);
    Image1->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    Image2->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The ruler labels go to the bottom of the stacking order, so buttons placed over them stay
    // clickable.
    Image1->lower();
    Image2->lower();
    // The icon and the button are the same size. A null handler leaves the button disabled.
    auto sideButton = [this](QWidget *panel, const QString &tip, const QString &glyph, int size,
                             std::function<void()> handler) {
        auto *b = new QToolButton(panel);
        b->setIcon(GlyphIcon::make(glyph, QColor(0x55, 0x55, 0x55), size));
        b->setIconSize(QSize(size, size));
        b->setFixedSize(size, size);
        b->setAutoRaise(true);
        b->setToolTip(tip);
        b->setObjectName(tip);
        b->setCursor(Qt::PointingHandCursor);
        if (handler)
            connect(b, &QToolButton::clicked, this, [handler = std::move(handler)] { handler(); });
        else
            b->setEnabled(false);
        return b;
    };
    // Paper type stays on the left panel whatever the side-button setting says.
    leftButtons_ << sideButton(XiPanel1, QStringLiteral("Paper Type"), QStringLiteral("A4"), 24, nullptr);
    QList<QWidget *> left = {
        sideButton(XiPanel1, QStringLiteral("Short-Cut Keys..."), QStringLiteral("\u2328"), 24, [this] { showShortcutKeys(); }),
        sideButton(XiPanel1, QStringLiteral("Document Statistics..."), QStringLiteral("i"), 24, [this] { showDocumentStatistics(); }),
        sideButton(XiPanel1, QStringLiteral("Print Thumbnail View"), QStringLiteral("Pr"), 24, [this] { chooseThumbnailMode(StripGeometry::Mode::Print); }),
        sideButton(XiPanel1, QStringLiteral("PDF Thumbnail View"), QStringLiteral("Pd"), 24, [this] { chooseThumbnailMode(StripGeometry::Mode::Pdf); }),
        sideButton(XiPanel1, QStringLiteral("Image Thumbnail View"), QStringLiteral("Im"), 24, [this] { chooseThumbnailMode(StripGeometry::Mode::Image); })};
    leftButtons_ << left;
    QList<QWidget *> right;
    // Seven commands that are not built yet get disabled 48-pixel buttons labelled with the first
    // two letters of their tip, for example "Sw".
    for (const char *tip : {"Switch Windows...", "Custom Spell Checker...", "Online Dictionary...", "Online Translations...",
                            "Insert Custom Text...", "Find and Replace...", "Template Library..."})
        right << sideButton(XiPanel2, QString::fromLatin1(tip), QString::fromLatin1(tip).left(2), 48, nullptr);
    right << sideButton(XiPanel2, QStringLiteral("RTF Code Editor..."), QStringLiteral("RT"), 48, [this] { viewRtfCode(); });
    rightButtons_ = right;
    // The clock's place near the panel's bottom is set by layoutSideButtons.
    clock_ = new QLabel(XiPanel2);
    QFont clockFont(QStringLiteral("Arial"));
    clockFont.setPixelSize(19);
    clock_->setFont(clockFont);
    QPalette pal = clock_->palette();
    pal.setColor(QPalette::WindowText, kClockGrey);
    clock_->setPalette(pal);
    clock_->setFixedSize(110, 26);
    // The view-mode label starts hidden and is not in sideButtons_, so the side-button toggle
    // never shows it.
    viewModeLabel_ = new QLabel(XiPanel2);
    QFont modeFont(QStringLiteral("Arial"));
    modeFont.setPixelSize(16);
    modeFont.setBold(true);
    viewModeLabel_->setFont(modeFont);
    viewModeLabel_->setPalette(pal);
    viewModeLabel_->setFixedSize(120, 22);
    viewModeLabel_->hide();
    // sideButtons_ is what the side-button setting shows and hides: the left buttons except Paper
    // Type, the right buttons and the clock.
    sideButtons_ = left + right;
    sideButtons_ << clock_;
    // Resizing either side panel places its buttons and rulers again.
    XiPanel1->installEventFilter(this);
    XiPanel2->installEventFilter(this);
}

void TEditForm::layoutSideButtons()
{
    // The buttons keep their places from the panels' left edges, as laid out
    // for a 200-pixel panel; the rulers follow the edges that face the text.
    const int leftX = 154;
    // Six fixed rows, one per left button: Paper Type and the five in the list. The gap between 92
    // and 164 sets the thumbnail buttons apart.
    const int leftY[] = {12, 52, 92, 164, 204, 244};
    for (int i = 0; i < leftButtons_.size() && i < 6; ++i)
        leftButtons_[i]->move(leftX, leftY[i]);
    // Right buttons sit 70 pixels apart from y = 22, so the eighth is at 22 + 70 × 7 = 512.
    for (int i = 0; i < rightButtons_.size(); ++i)
        rightButtons_[i]->move(90, 22 + 70 * i);
    // The clock and the mode label keep 31 and 60 pixels above the panel's bottom as the panel's
    // height changes.
    clock_->move(70, XiPanel2->height() - 31);
    viewModeLabel_->move(60, XiPanel2->height() - 60);
    // Both rulers are 43 pixels wide. The left one hugs its panel's right edge and the right one
    // its panel's left edge, both facing the text.
    Image1->setGeometry(XiPanel1->width() - 43, 0, 43, XiPanel1->height());
    Image2->setGeometry(0, 0, 43, XiPanel2->height());
    placeThumbnailStrip();
}

void TEditForm::redrawRulers()
{
    // Rulers are as tall as the screen, not the panel, so a taller window never reaches past their
    // end.
    const int height = frame_.screenSize().height();
    // The left panel's ruler has its ticks on its right edge, next to the text.
    Image1->setPixmap(RulerPainter::paint(43, height, RulerPainter::Edge::Right, kPanelGrey));
    Image2->setPixmap(RulerPainter::paint(43, height, RulerPainter::Edge::Left, kPanelGrey));
}

// ---------------------------------------------------------------- lifecycle

void TEditForm::applyCreationSettings()
{
    // The record is read from the program folder. If it cannot be read, the error is shown and
    // only the side-button tick is set; saving folder, spelling language, help page, side width
    // and zoom step keep their defaults.
    const auto options = OptionsRecord::readQuillmark(ProgramFolder::file(QuillmarkOptions::fileName()));
    if (!options) {
        // The window still opens, without the record's settings.
        prompter_.error(options.error());
        sideButtonsAction_->setChecked(frame_.settings().sideButtons);
        return;
    }
    const QuillmarkOptions &o = options.value();
    saveFolder_ = o.folder;
    spellingLanguage_ = o.spellingLanguage;
    // The help page chosen by the record is stored in the frame, which the help commands read.
    frame_.setHelpPage(o.afrikaansHelp ? QStringLiteral("QmkAfr.html") : QStringLiteral("QmkEng.html"));
    helpAfrikaansAction_->setChecked(o.afrikaansHelp);
    helpEnglishAction_->setChecked(!o.afrikaansHelp);
    sideButtonsAction_->setChecked(frame_.settings().sideButtons);
    for (QWidget *b : sideButtons_)
        b->setVisible(frame_.settings().sideButtons);
    // sideWidth_ is the screen width the text does not use, never negative: a 1920-pixel screen
    // with textWidth 1400 gives 520. applyZoom passes it to ZoomTable::sidePanelWidth.
    sideWidth_ = std::max(0, frame_.screenSize().width() - o.textWidth);
    // The step is taken as read; applyZoom keeps it within 1 and the screen's maximum.
    zoomStep_ = o.zoomStep;
}

void TEditForm::showEvent(QShowEvent *event)
{
    DocumentWindow::showEvent(event);
    // Everything below runs on the first show only.
    if (!firstLayout_)
        return;
    firstLayout_ = false;
    // fromMenu is false, so the stored layout is applied without being written back.
    if (frame_.settings().fullWidthLayout)
        setFullWidthLayout(false);
    else
        setCentredLayout(false);
    applyThumbnailSettings();
    updateLockKeys();
    // A direct call fills the Modified panel and the undo and redo captions before any edit has
    // happened.
    changeHandler();
    focusEditor();
    Editor->viewport()->update();
    updateClipboardCommands();
    // Panel 6 is refreshed on show, on activation, on a status-bar click and in updateStatus,
    // since other windows change the count.
    setStatus(6, StatusTexts::documentsOpen(frame_.documentCount()));
}

void TEditForm::activate()
{
    RedrawLock lock(frame_);
    // The frame's menu bar takes this window's menus on each activation; deactivate removes them.
    frame_.mergeMenus(this);
    // firstActivation runs while firstActivation_ is still true; the flag is cleared further down
    // in the same call.
    if (firstActivation_)
        firstActivation();
    setStatus(6, StatusTexts::documentsOpen(frame_.documentCount()));
    updateLockKeys();
    // The application name follows the active document's file name.
    QApplication::setApplicationName(fileNameOf(documentName_) + QStringLiteral(" - Orvane Quillmark"));
    tabbedAction_->setChecked(frame_.settings().tabbedInterface);
    // Once per window, the tab strip and the full-height layout are restored from the frame's
    // settings and the new document is marked unmodified.
    if (firstActivation_) {
        firstActivation_ = false;
        frame_.setTabStripVisible(frame_.settings().tabbedInterface);
        if (frame_.settings().fullHeightLayout) {
            fullHeightAction_->setChecked(true);
            applyFullHeight(true);
        }
        setModified(false);
    }
    focusEditor();
    updateStatus();
}

void TEditForm::firstActivation()
{
    // The options record is read again here for the font, size and text direction.
    const auto options = OptionsRecord::readQuillmark(ProgramFolder::file(QuillmarkOptions::fileName()));
    if (!options) {
        prompter_.error(options.error());
        return; // tried again on the next activation
    }
    const QuillmarkOptions &o = options.value();
    // updating_ is raised around the box changes, as in selectionChangeHandler, marking them as
    // display updates rather than user choices.
    updating_ = true;
    fontBox_->setCurrentFont(QFont(o.fontName));
    sizeBox_->setValue(o.fontSize);
    updating_ = false;
    QTextCursor c = Editor->textCursor();
    QTextCharFormat f;
    // A size of 0 or less leaves the point size unset in the merged format.
    if (o.fontSize > 0)
        f.setFontPointSize(o.fontSize);
    // The start-up format is no edit of the user's: with nothing to undo yet
    // it leaves nothing to undo.
    const bool fresh = !Editor->canUndo() && !Editor->canRedo();
    // Recording is turned off only when the history is empty. A document that already has edits
    // keeps its history, and the format becomes an undoable step.
    if (fresh)
        Editor->document()->setUndoRedoEnabled(false);
    c.mergeCharFormat(f);
    Editor->setTextCursor(c);
    QTextBlockFormat block = c.blockFormat();
    block.setLayoutDirection(o.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    c.setBlockFormat(block);
    if (fresh) {
        Editor->document()->setUndoRedoEnabled(true);
        Editor->clearUndo();
    }
    // Either direction action may be missing, so each is set only when action() finds it.
    if (QAction *rtl = action(QStringLiteral("RTL - Right To Left Text")))
        rtl->setChecked(o.rightToLeft);
    if (QAction *ltr = action(QStringLiteral("LTR - Left To Right Text")))
        ltr->setChecked(!o.rightToLeft);
}

void TEditForm::deactivate()
{
    RedrawLock lock(frame_);
    frame_.unmergeMenus(this);
}

bool TEditForm::queryClose()
{
    if (!Editor->isModified())
        return true;
    // An untitled document is named as such; any other is named by its file name without the
    // folder.
    const QString name = documentName_ == QLatin1String("Untitled") ? documentName_ : fileNameOf(documentName_);
    const auto answer = prompter_.ask(QStringLiteral("Do you want to save changes to \"%1\"?").arg(name),
                                      Prompter::Icon::Question, Prompter::Buttons::YesNoCancel);
    // Any answer but Yes or No, Cancel included, keeps the window open.
    switch (answer) {
    case Prompter::Answer::Yes:
        // A save that does not complete keeps the window open, as Cancel does.
        return save() && !Editor->isModified();
    case Prompter::Answer::No:
        return true;
    default:
        return false;
    }
}

bool TEditForm::eventFilter(QObject *watched, QEvent *event)
{
    // A click on the status bar refreshes the document count, which other windows change as they
    // open and close.
    if (watched == StatusBar1 && event->type() == QEvent::MouseButtonRelease)
        setStatus(6, StatusTexts::documentsOpen(frame_.documentCount()));
    if (watched == StatusBar1 && event->type() == QEvent::Resize)
        arrangeStatusPanels();
    if ((watched == XiPanel1 || watched == XiPanel2) && event->type() == QEvent::Resize)
        layoutSideButtons();
    // Events are always passed on, never consumed.
    return DocumentWindow::eventFilter(watched, event);
}

void TEditForm::paintEvent(QPaintEvent *event)
{
    DocumentWindow::paintEvent(event);
    // The frame's one-shot flag makes the first window that paints after it is set repaint the tab
    // strip too, then clears the flag.
    if (frame_.repaintOnce()) {
        frame_.clearRepaintOnce();
        frame_.tabStrip()->update();
    }
}

// ---------------------------------------------------------------- handlers

void TEditForm::closeWindow()
{
    // The MDI sub-window asks this window first, then goes with it.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void TEditForm::changeHandler()
{
    // The Modified panel and the undo and redo entries are all taken from the editor, with
    // captions from its edit history.
    setStatus(1, StatusTexts::modified(Editor->isModified()));
    const EditHistory &history = Editor->history();
    undoAction_->setEnabled(Editor->canUndo());
    undoAction_->setText(history.undoCaption());
    redoAction_->setEnabled(Editor->canRedo());
    redoAction_->setText(history.redoCaption());
}

void TEditForm::selectionChangeHandler()
{
    // updating_ marks the widget changes below as display updates. It is lowered again before
    // updateStatus.
    updating_ = true;
    const QTextCursor c = Editor->textCursor();
    const QTextBlockFormat block = c.blockFormat();
    indents_ = FormatRules::indentsOf(block);
    // The format shown is the one FormatTarget picks for the cursor, which with a selection need
    // not be the format right at the caret.
    const QTextCharFormat f = FormatTarget::targetFormat(c);
    // Any weight at or above bold counts as bold, heavier weights included.
    const bool bold = f.fontWeight() >= QFont::Bold;
    BtnBold->setChecked(bold);
    boldAction_->setChecked(bold);
    BtnItalic->setChecked(f.fontItalic());
    italicAction_->setChecked(f.fontItalic());
    // Any underline style counts as underlined.
    const bool underlined = f.underlineStyle() != QTextCharFormat::NoUnderline;
    BtnUnderline->setChecked(underlined);
    underlineAction_->setChecked(underlined);
    // Superscript and subscript are exclusive, so at most one of the two is checked.
    const bool sup = f.verticalAlignment() == QTextCharFormat::AlignSuperScript;
    const bool sub = f.verticalAlignment() == QTextCharFormat::AlignSubScript;
    BtnSupTextScript->setChecked(sup);
    superscriptAction_->setChecked(sup);
    BtnSubTextScript->setChecked(sub);
    subscriptAction_->setChecked(sub);
    // The boxes show the font the text at the caret is drawn in, the
    // document's default filling what the text's format leaves open.
    const QFont shown = FontChoice::fontOf(f, Editor->document()->defaultFont());
    // The size box holds whole points, so 10.5 points shows as 11.
    sizeBox_->setValue(qRound(FontChoice::pointSizeOf(shown)));
    fontBox_->setCurrentFont(QFont(shown.family()));
    if (fontBox_->currentText() != shown.family())
        fontBox_->setEditText(shown.family()); // a family this machine lacks keeps its name
    const Qt::Alignment align = block.alignment();
    // Left is checked whenever none of right, centre or justify is set, so a block with no
    // explicit alignment shows as left-aligned.
    alignButtons_[QStringLiteral("Align Left")]->setChecked(!(align & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify)));
    alignButtons_[QStringLiteral("Align Right")]->setChecked(align & Qt::AlignRight);
    alignButtons_[QStringLiteral("Center")]->setChecked(align & Qt::AlignHCenter);
    alignButtons_[QStringLiteral("Justify")]->setChecked(align & Qt::AlignJustify);
    updateFormatTicks();
    updating_ = false;
    updateStatus();
}

void TEditForm::updateStatus()
{
    setStatus(0, StatusTexts::lineColumn(Editor->caretLine(), Editor->caretColumn()));
    setStatus(6, StatusTexts::documentsOpen(frame_.documentCount()));
    // Counts follow at once in short documents; a long one is recounted when
    // typing pauses, so no keystroke waits for a walk of the whole text.
    if (Editor->document()->blockCount() <= kImmediateCountBlocks && !Editor->isLayingOut())
        refreshCounts();
    else
        countTimer_->start();
    // Copy, cut and Save Selected Text follow the selection here. The popup's entries follow it
    // only in updateClipboardCommands.
    const bool selection = Editor->hasSelection();
    for (QAction *a : {copyAction_, cutAction_, saveSelectedAction_})
        a->setEnabled(selection);
    // With editing_ not yet made, no object counts as selected.
    objectPropertiesAction_->setEnabled(editing_ && editing_->objectSelected());
}

void TEditForm::refreshCounts()
{
    // Stopping the timer lets a direct call cancel a count that is still pending.
    countTimer_->stop();
    const WordCounts counts = DocumentCounts::count(*Editor->document());
    // Words go to panel 8, and the total character count to panel 9.
    setStatus(8, StatusTexts::words(counts.words));
    setStatus(9, StatusTexts::characters(counts.total()));
}

void TEditForm::updateClipboardCommands()
{
    const bool selection = Editor->hasSelection();
    // Paste depends on the clipboard and everything else on the selection.
    const bool paste = Editor->canPaste();
    pasteAction_->setEnabled(paste);
    for (QAction *a : popupPaste_) a->setEnabled(paste);
    for (QAction *a : popupCut_) a->setEnabled(selection);
    for (QAction *a : popupCopy_) a->setEnabled(selection);
    for (QAction *a : popupClearSelection_) a->setEnabled(selection);
    cutAction_->setEnabled(selection);
    copyAction_->setEnabled(selection);
    clearSelectionAction_->setEnabled(selection);
}

void TEditForm::updateLockKeys()
{
    // Lock states are read fresh on each call. Panels 2 to 4 go blank for locks that are off, and
    // panel 5 shows the editor's insert or overwrite mode.
    const KeyboardLocks locks = KeyboardLocks::current();
    setStatus(2, StatusTexts::numLock(locks.numLock));
    setStatus(3, StatusTexts::capsLock(locks.capsLock));
    setStatus(4, StatusTexts::scrollLock(locks.scrollLock));
    setStatus(5, StatusTexts::insertMode(Editor->overwriteMode()));
}

void TEditForm::onKeyReleased(int key)
{
    // When a heading has just been typed, Enter turns the caret's format back to the document's
    // default font, so the next paragraph is plain text. The flag is cleared first, so this
    // happens once per heading.
    if (headingPending_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        headingPending_ = false;
        QTextCharFormat defaults;
        defaults.setFont(Editor->document()->defaultFont());
        withCaret([defaults](QTextCursor &c) { FormatRules::normalText(c, defaults, false); });
    }
    // Only keys that can change line breaks or paragraphs reschedule the thumbnails; plain letters
    // do not.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Backspace || key == Qt::Key_Delete
        || key == Qt::Key_Space || key == Qt::Key_Tab)
        refreshAfterEdit();
}

void TEditForm::refreshAfterEdit()
{
    // Page thumbnails are the only views kept in step after an edit.
    scheduleThumbnails();
}

void TEditForm::setModified(bool modified)
{
    // The modificationChanged handler may then write the same text, which setStatus skips as
    // unchanged.
    setStatus(1, StatusTexts::modified(modified));
    Editor->setModified(modified);
}

void TEditForm::focusEditor()
{
    // Focus is given only when the editor can take it; a hidden or disabled editor is left alone.
    if (Editor->isEnabled() && Editor->isVisible())
        Editor->focusText();
}

void TEditForm::clearSelection()
{
    QTextCursor c = Editor->textCursor();
    // Nothing happens without a selection or when refuseProtected turns the selection down.
    if (!c.hasSelection() || Editor->refuseProtected(c))
        return;
    // The history is told that a delete is coming, so the removal is recorded as that kind of
    // step.
    Editor->history().expect(EditHistory::Kind::Delete);
    c.removeSelectedText();
    Editor->setTextCursor(c);
    refreshAfterEdit();
}

void TEditForm::clearAll()
{
    // A new cursor over the whole document is used, so the caret's own selection plays no part.
    QTextCursor c(Editor->document());
    c.select(QTextCursor::Document);
    if (Editor->refuseProtected(c))
        return;
    Editor->history().expect(EditHistory::Kind::Delete);
    c.removeSelectedText();
    Editor->setTextCursor(c);
    // Only the first indent value is reset.
    indents_.first = 0;
    refreshAfterEdit();
}

// ---------------------------------------------------------------- zoom and layout

void TEditForm::zoomIn()
{
    // The action's enabled state also gates wheel zooming, since the editor's zoom requests come
    // here. resizeEvent turns it off unless the window is nearly as wide as the screen.
    if (!zoomInAction_->isEnabled())
        return;
    ++zoomStep_;
    applyZoom();
}

void TEditForm::zoomOut()
{
    if (!zoomOutAction_->isEnabled())
        return;
    --zoomStep_;
    applyZoom();
}

void TEditForm::applyZoom()
{
    const QSize screen = frame_.screenSize();
    const int maximum = ZoomTable::maximumStep(screen.width(), screen.height());
    // A step out of range is clamped and nothing else changes. At the maximum, zoomIn raises the
    // step by one, it is set back and the function returns without applying anything.
    if (zoomStep_ < 1) {
        zoomStep_ = 1;
        return;
    }
    if (zoomStep_ > maximum) {
        zoomStep_ = maximum;
        return;
    }
    const bool wide = ZoomTable::isWide(screen.width(), screen.height());
    // The side panels' width depends on the step, on the screen's shape and on sideWidth_ from the
    // options record.
    const int panel = ZoomTable::sidePanelWidth(sideWidth_, zoomStep_, wide);
    // Updates are paused while both panel widths and the zoom change, so the editor is not
    // repainted between the steps.
    Editor->setUpdatesEnabled(false);
    XiPanel1->setFixedWidth(panel);
    XiPanel2->setFixedWidth(panel);
    Editor->setZoom(ZoomTable::ratio(zoomStep_));
    // Panel 7 shows the zoom in the form ZoomTable gives for this screen shape.
    setStatus(7, ZoomTable::panelText(zoomStep_, wide));
    Editor->setUpdatesEnabled(true);
}

void TEditForm::resizeEvent(QResizeEvent *event)
{
    DocumentWindow::resizeEvent(event);
    const int screenWidth = frame_.screenSize().width();
    // Wide case: the tool band is within 40 pixels of the screen's width, for example 1900 on a
    // 1920 screen, since 1900 > 1880. Zoom is enabled, the band's contents are indented by half
    // the width beyond 1580 (170 on 1920), the rulers are redrawn and the zoom is applied again.
    if (CoolBar1->width() > screenWidth - 40) {
        zoomInAction_->setEnabled(true);
        zoomOutAction_->setEnabled(true);
        const int indent = std::max(0, (screenWidth - 1580) / 2);
        CoolBar1->layout()->setContentsMargins(indent, 0, 0, 1);
        redrawRulers();
        applyZoom();
    } else {
        // Otherwise the side panels return to fixed widths of 275 and 200, and zoom is turned off.
        XiPanel1->setFixedWidth(275);
        XiPanel2->setFixedWidth(200);
        CoolBar1->layout()->setContentsMargins(0, 0, 0, 1);
        zoomInAction_->setEnabled(false);
        zoomOutAction_->setEnabled(false);
    }
    // Runs in both cases, since panel sizes may have changed.
    layoutSideButtons();
}

void TEditForm::splitterDragged(int rightWidth)
{
    const int bandWidth = Panel1->width();
    // Widths of 200 or less, or of half the band or more, are ignored. With a 1600-pixel band,
    // only 201 to 799 is taken.
    if (rightWidth <= 200 || rightWidth >= bandWidth / 2)
        return;
    XiPanel2->setFixedWidth(rightWidth);
    // The left panel follows only below a third of the band, 533 for 1600. Past that it keeps its
    // last width while the right panel keeps growing.
    if (rightWidth >= 200 && rightWidth < bandWidth / 3)
        XiPanel1->setFixedWidth(rightWidth);
    Editor->viewport()->update();
}

void TEditForm::setFullWidthLayout(bool fromMenu)
{
    const FrameSettings &s = frame_.settings();
    // Full width is refused while any thumbnail view is on, and its tick is taken back.
    if (s.printThumbnails || s.pdfThumbnails || s.imageThumbnails) {
        prompter_.information(QStringLiteral("Please unselect thumbnail view before selecting [Full Width] view."));
        fullWidthAction_->setChecked(false);
        return;
    }
    fullWidthAction_->setChecked(true);
    centredAction_->setChecked(false);
    frame_.settings().fullWidthLayout = true;
    // Hiding both panels and the splitter leaves the whole body row to the editor column, and
    // leftPanelWidth and rightPanelWidth then report 0.
    XiPanel1->hide();
    XiPanel2->hide();
    RbSplitter1->hide();
    Editor->viewport()->update();
    // Only a menu choice is written to the settings file. The replay on first show passes false.
    if (fromMenu)
        SettingsFile::traylet().writeBool(SettingsKeys::kViewLayout, QStringLiteral("View"), true);
}

void TEditForm::setCentredLayout(bool fromMenu)
{
    // Unlike full width, the centred layout is allowed in any thumbnail mode.
    centredAction_->setChecked(true);
    fullWidthAction_->setChecked(false);
    frame_.settings().fullWidthLayout = false;
    XiPanel1->show();
    XiPanel2->show();
    RbSplitter1->show();
    Editor->viewport()->update();
    if (fromMenu)
        SettingsFile::traylet().writeBool(SettingsKeys::kViewLayout, QStringLiteral("View"), false);
}

void TEditForm::applyFullHeight(bool on)
{
    // Full height hides the tool band and the status bar, which leaves the body row all of the
    // height.
    CoolBar1->setVisible(!on);
    StatusBar1->setVisible(!on);
}

void TEditForm::toggleFullHeightLayout()
{
    // Reads the action's check state, which Qt has already toggled by the time the action triggers
    // this.
    const bool on = fullHeightAction_->isChecked();
    applyFullHeight(on);
    frame_.settings().fullHeightLayout = on;
    SettingsFile::traylet().writeBool(SettingsKeys::kViewLayout, QStringLiteral("Screen"), on);
}

void TEditForm::toggleSideButtons()
{
    const bool on = sideButtonsAction_->isChecked();
    // Paper Type is not in sideButtons_, so it stays visible either way.
    for (QWidget *b : sideButtons_)
        b->setVisible(on);
    frame_.settings().sideButtons = on;
    // Stored under the "View Rulers" key of the interface section.
    SettingsFile::traylet().writeBool(SettingsKeys::kInterface, QStringLiteral("View Rulers"), on);
}

void TEditForm::toggleTabbedInterface()
{
    // The tab strip is the frame's, so the choice applies to every window.
    const bool on = tabbedAction_->isChecked();
    frame_.settings().tabbedInterface = on;
    frame_.setTabStripVisible(on);
    SettingsFile::traylet().writeBool(SettingsKeys::kInterface, QStringLiteral("Tabbed Document"), on);
}

void TEditForm::toggleWordWrap()
{
    // The caret's position is kept across the change and put back, limited to characterCount() -
    // 1, the last valid position.
    const int position = Editor->textCursor().position();
    const bool wrap = !Editor->wordWrap();
    Editor->setWordWrap(wrap);
    wordWrapAction_->setText(wrap ? QStringLiteral("WordWrap On") : QStringLiteral("WordWrap Off"));
    wordWrapAction_->setChecked(wrap);
    QTextCursor c = Editor->textCursor();
    c.setPosition(std::min(position, Editor->document()->characterCount() - 1));
    Editor->setTextCursor(c);
    // The zoom is applied again after the wrap mode changes.
    applyZoom();
    // The caret's line and column change with the wrapping.
    Editor->document()->documentLayout()->blockBoundingRect(Editor->textCursor().block());
    // Runs after the layout call above, so the caret's new line and column are shown.
    updateStatus();
}

// ---------------------------------------------------------------- side buttons and help

void TEditForm::showShortcutKeys()
{
    prompter_.information(DocumentTexts::shortcutKeys());
}

void TEditForm::showDocumentStatistics()
{
    // The statistics use the time since startTime_, which the constructor set.
    prompter_.information(DocumentTexts::statistics(QDateTime::currentDateTime(), startTime_));
    DocumentTexts::setLongTimeFormat(QStringLiteral("hh:mm:ss AM/PM"));
}

void TEditForm::helpIndex()
{
    frame_.showHelp(frame_.helpPage());
}

void TEditForm::helpInEnglish()
{
    // The other language is unchecked first. The page is stored in the frame, so later Help Index
    // calls open it too.
    helpAfrikaansAction_->setChecked(false);
    frame_.setHelpPage(QStringLiteral("QmkEng.html"));
    frame_.showHelp(frame_.helpPage());
    helpEnglishAction_->setChecked(true);
}

void TEditForm::helpInAfrikaans()
{
    helpEnglishAction_->setChecked(false);
    frame_.setHelpPage(QStringLiteral("QmkAfr.html"));
    frame_.showHelp(frame_.helpPage());
    helpAfrikaansAction_->setChecked(true);
}

void TEditForm::startupOptions()
{
    const auto ini = SettingsFile::traylet().read();
    // If the settings file cannot be read, an empty IniDocument is used, so the library name is
    // whatever LibraryNames gives for no settings.
    const QString library = LibraryNames::quillmarkOptions(ini.ok() ? ini.value() : IniDocument());
    // Each outcome is handled. Failures are reported with a fixed file name, and Shown needs
    // nothing more.
    switch (PluginLibrary::showForm(library)) {
    case PluginLibrary::Outcome::NotLoaded:
        prompter_.error(QStringLiteral("Unable to load Options.DLL."));
        break;
    case PluginLibrary::Outcome::NoEntry:
        prompter_.error(QStringLiteral("Unable to locate Options.DLL."));
        break;
    case PluginLibrary::Outcome::Shown:
        break;
    }
}

void TEditForm::aboutBox()
{
    const auto ini = SettingsFile::traylet().read();
    const QString library = LibraryNames::aboutBox(ini.ok() ? ini.value() : IniDocument());
    // Unlike startupOptions, the error messages here name the library actually used.
    switch (PluginLibrary::showForm(library)) {
    case PluginLibrary::Outcome::NotLoaded:
        prompter_.error(QStringLiteral("Unable to load %1.").arg(library));
        break;
    case PluginLibrary::Outcome::NoEntry:
        prompter_.error(QStringLiteral("Unable to locate %1.").arg(library));
        break;
    case PluginLibrary::Outcome::Shown:
        break;
    }
}

