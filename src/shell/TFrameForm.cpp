/*
 * Main MDI frame for Program::Quillmark and Program::Tabulon. It hosts DocumentWindow children in
 * a BackgroundMdiArea, with an optional tab strip above it. The tab strip, sub-window activation,
 * the Window menu and close handling all resolve documents through documentWindows and
 * activeDocument. active_ records the document that last received activate(). tabTag_ set to -1
 * silences onTabChanged while tabs are changed in code. The menu bar holds the frame's File and
 * Window menus until a document merges in its own. Placement is restored at construction and saved
 * when a close is accepted.
 */
#include "TFrameForm.h"

#include "WindowTiling.h"

#include "BackgroundMdiArea.h"
#include "CommandIcon.h"
#include "DocumentWindow.h"
#include "HelpWindow.h"
#include "MenuStyle.h"
#include "Prompter.h"
#include "Transparency.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSettings>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

TFrameForm::TFrameForm(Program program, Prompter &prompter, Launcher &launcher, QWidget *parent)
    : QMainWindow(parent), program_(program), prompter_(prompter), launcher_(launcher)
{
    setObjectName(QStringLiteral("TFrameForm"));
    setWindowTitle(program == Program::Tabulon ? QStringLiteral("Orvane Tabulon Spreadsheet")
                                               : QStringLiteral("Orvane Quillmark Editor"));
    setWindowIcon(ProgramArt::icon(program, 64));
    resize(1558, program == Program::Tabulon ? 754 : 732);

    // The settings file is optional; without it settings_ keeps its default values.
    if (auto ini = SettingsFile::traylet().read())
        settings_ = FrameSettings::from(ini.value());
    const int alpha = Transparency::alphaFor(settings_.transparency);
    // Opacity is set only for a reduced alpha. For example, 204 gives 0.8.
    if (alpha < 255)
        setWindowOpacity(alpha / 255.0);
    symbolFonts_ = QFontDatabase::families(QFontDatabase::Symbol);
    // Family names are cut to 32 characters, and isSymbolFont compares exactly. A longer name
    // therefore matches only when it is passed already cut to 32 characters.
    for (QString &name : symbolFonts_)
        name = name.left(32);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tabs_ = new QTabBar(central);
    tabs_->setObjectName(QStringLiteral("mdiChildrenTabs"));
    tabs_->setFixedHeight(24);
    QFont tabFont(QStringLiteral("Arial"));
    tabFont.setPixelSize(13);
    tabs_->setFont(tabFont);
    tabs_->setExpanding(false);
    tabs_->setDocumentMode(true);
    // The tab strip stays hidden until setTabStripVisible shows it.
    tabs_->setVisible(false);
    mdi_ = new BackgroundMdiArea(ProgramArt::background(program), central);
    mdi_->setObjectName(QStringLiteral("ClientArea"));
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(tabs_);
    layout->addWidget(mdi_, 1);
    setCentralWidget(central);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    connect(tabs_, &QTabBar::currentChanged, this, &TFrameForm::onTabChanged);
    connect(mdi_, &QMdiArea::subWindowActivated, this, &TFrameForm::onSubWindowActivated);

    menuBar()->setFont(MenuStyle::captionFont());
    // The menus must exist before mergeMenus(nullptr) puts fileMenu_ and windowMenu_ on the bar.
    buildMenus();
    mergeMenus(nullptr);
    restorePlacement();
}

TFrameForm::~TFrameForm()
{
    // The MDI area reports activations while it is torn down; nothing here may react.
    disconnect(mdi_, nullptr, this, nullptr);
    // The tab bar's currentChanged is disconnected too, so no tab removal during teardown reaches
    // onTabChanged.
    disconnect(tabs_, nullptr, this, nullptr);
}

void TFrameForm::buildMenus()
{
    const bool spreadsheet = program_ == Program::Tabulon;
    fileMenu_ = new QMenu(QStringLiteral("&File"), this);
    newAction_ = fileMenu_->addAction(QStringLiteral("&New"), this, [this] { newDocument(); });
    newAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    openAction_ = fileMenu_->addAction(QStringLiteral("&Open..."), this, [this] { openDocument(); });
    openAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    historyAction_ = fileMenu_->addAction(QStringLiteral("Document History..."));
    historyAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    // The action has no slot connected here, so enabling it alone does nothing.
    historyAction_->setEnabled(false); // an editor that keeps a document history enables it
    fileMenu_->addSeparator();
    exitAction_ = fileMenu_->addAction(QStringLiteral("E&xit"), this, &QWidget::close);

    windowMenu_ = new QMenu(QStringLiteral("&Window"), this);
    tileVAction_ = windowMenu_->addAction(spreadsheet ? QStringLiteral("Tile Vertical") : QStringLiteral("&Tile Vertically"),
                                          this, [this] {
                                              // Side by side, each as high as the area (Qt's own tiling makes a grid).
                                              const auto subs = mdi_->subWindowList();
                                              // The loop runs over the places returned, with one
                                              // place requested per sub-window.
                                              const auto places = WindowTiling::sideBySide(mdi_->viewport()->rect(), int(subs.size()));
                                              for (int i = 0; i < places.size(); ++i) {
                                                  subs[i]->showNormal();
                                                  subs[i]->setGeometry(places[i]);
                                              }
                                          });
    tileHAction_ = windowMenu_->addAction(spreadsheet ? QStringLiteral("Tile Horizontal") : QStringLiteral("Tile &Horizontally"),
                                          this, [this] {
                                              // One above the other, each as wide as the area.
                                              const auto subs = mdi_->subWindowList();
                                              if (subs.isEmpty())
                                                  return;
                                              const QSize area = mdi_->viewport()->size();
                                              // Integer division leaves the remainder unused at
                                              // the bottom. For example, a 700-pixel area with 3
                                              // windows gives 233-pixel rows at 0, 233 and 466.
                                              const int h = area.height() / int(subs.size());
                                              int y = 0;
                                              for (QMdiSubWindow *sub : subs) {
                                                  sub->showNormal();
                                                  sub->setGeometry(0, y, area.width(), h);
                                                  y += h;
                                              }
                                          });
    if (!spreadsheet) {
        MenuStyle::setHint(tileVAction_, QStringLiteral("Tile all forms vertical."));
        MenuStyle::setHint(tileHAction_, QStringLiteral("Tile all forms horizontal."));
    }
    windowMenu_->addSection(QStringLiteral("Document Viewing Actions"));
    flipAction_ = windowMenu_->addAction(QStringLiteral("Flip To Last Active Document"), this, [this] {
        // Only the editor processes pending events before and after switching; the spreadsheet
        // switches directly.
        if (program_ != Program::Tabulon) letMessagesRun();
        flipToLastActive();
        if (program_ != Program::Tabulon) letMessagesRun();
    });
    flipAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F7));
    stepAction_ = windowMenu_->addAction(QStringLiteral("Step To Next Document"), this, [this] {
        if (program_ != Program::Tabulon) letMessagesRun();
        stepToNext();
        if (program_ != Program::Tabulon) letMessagesRun();
    });
    stepAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F8));
    windowMenu_->addSeparator();
    closeAllAction_ = windowMenu_->addAction(QStringLiteral("Clo&se All Documents"), this, &TFrameForm::closeAllDocuments);
    closeCurrentAction_ = windowMenu_->addAction(closeCurrentCaption(), this, &TFrameForm::closeCurrentDocument);
    if (!spreadsheet)
        MenuStyle::setHint(closeCurrentAction_, QStringLiteral("Close"));
    windowListSeparator_ = windowMenu_->addSeparator();
    // The numbered window entries are rebuilt each time the menu opens, so they always reflect the
    // current windows.
    connect(windowMenu_, &QMenu::aboutToShow, this, &TFrameForm::rebuildWindowList);
    // The window actions work only while a document window exists.
    for (QAction *a : {tileVAction_, tileHAction_, closeAllAction_, closeCurrentAction_})
        a->setEnabled(false);
    connect(this, &TFrameForm::documentCountChanged, this, [this](int count) {
        for (QAction *a : {tileVAction_, tileHAction_, closeAllAction_, closeCurrentAction_})
            a->setEnabled(count > 0);
    });
}

QString TFrameForm::closeCurrentCaption() const
{
    return program_ == Program::Tabulon ? QStringLiteral("C&lose Current Window") : QStringLiteral("C&lose Current Document");
}

void TFrameForm::rebuildWindowList()
{
    // Deleting the QActions also removes them from windowMenu_. Only the entries listed here are
    // removed, and the fixed items stay.
    qDeleteAll(windowListActions_);
    windowListActions_.clear();
    const auto subs = mdi_->subWindowList(QMdiArea::CreationOrder);
    // Hidden sub-windows and non-document widgets are still counted here, so the separator can
    // show above an empty list.
    windowListSeparator_->setVisible(!subs.isEmpty());
    int n = 1;
    for (QMdiSubWindow *sub : subs) {
        auto *doc = qobject_cast<DocumentWindow *>(sub->widget());
        if (!doc)
            continue;
        QString label = doc->windowTitle();
        // Doubled ampersands show literally, so a title cannot create its own mnemonic.
        label.replace(u'&', QLatin1String("&&"));
        // Only the first nine documents get &1 to &9 accelerators. n counts document windows only,
        // so skipped sub-windows leave no gaps.
        QAction *a = windowMenu_->addAction(n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(label) : label);
        a->setCheckable(true);
        a->setChecked(sub == mdi_->activeSubWindow());
        // A QPointer guards against the document being destroyed while the menu entry still
        // exists.
        connect(a, &QAction::triggered, this, [this, doc = QPointer<DocumentWindow>(doc)] {
            if (doc) activateDocument(doc);
        });
        windowListActions_ << a;
        ++n;
    }
}

void TFrameForm::lockRedraw()
{
    // Nested locks are counted. Updates are turned off only by the first lock and turned on again,
    // with one repaint, by the last unlock.
    if (redrawLock_ == 0)
        mdi_->viewport()->setUpdatesEnabled(false);
    ++redrawLock_;
}

void TFrameForm::unlockRedraw()
{
    // An unlock without a matching lock is ignored, so the count never goes below zero.
    if (redrawLock_ == 0)
        return;
    if (--redrawLock_ == 0) {
        mdi_->viewport()->setUpdatesEnabled(true);
        mdi_->viewport()->update();
    }
}

void TFrameForm::registerDocumentTab(DocumentWindow *window)
{
    const int index = tabs_->addTab(ProgramArt::icon(program_, 16), nextTabCaption_);
    // The window pointer is stored as an integer key. It is only ever compared, never dereferenced
    // from the tab.
    tabs_->setTabData(index, QVariant::fromValue(reinterpret_cast<quintptr>(window)));
    // tabTag_ -1 makes onTabChanged ignore the currentChanged that setCurrentIndex emits, so
    // registering a tab does not activate a document.
    tabTag_ = -1;
    tabs_->setCurrentIndex(index);
    tabTag_ = 0;
}

// Linear search by key, giving -1 when the window has no tab.
int TFrameForm::tabIndexOf(DocumentWindow *window) const
{
    const auto key = reinterpret_cast<quintptr>(window);
    for (int i = 0; i < tabs_->count(); ++i)
        if (tabs_->tabData(i).value<quintptr>() == key)
            return i;
    return -1;
}

void TFrameForm::unregisterDocumentTab(DocumentWindow *window)
{
    const int index = tabIndexOf(window);
    if (index >= 0) {
        // Removing a tab can move the current index, and the guard keeps that from activating
        // another document.
        tabTag_ = -1;
        tabs_->removeTab(index);
        tabTag_ = 0;
    }
}

void TFrameForm::selectTabOfWindow(DocumentWindow *window)
{
    const int index = tabIndexOf(window);
    // This runs from onSubWindowActivated, so the guard stops the tab change from calling
    // activateDocument again.
    tabTag_ = -1;
    if (index >= 0)
        tabs_->setCurrentIndex(index);
    tabTag_ = 0;
}

void TFrameForm::renameTabOfWindow(DocumentWindow *window, const QString &caption)
{
    const int index = tabIndexOf(window);
    if (index >= 0)
        tabs_->setTabText(index, caption);
}

void TFrameForm::setTabStripVisible(bool visible)
{
    tabs_->setVisible(visible);
}

void TFrameForm::onTabChanged(int index)
{
    // Removing the last tab reports index -1.
    if (tabTag_ == -1 || index < 0)
        return;
    const auto key = tabs_->tabData(index).value<quintptr>();
    // The key is matched against the live document windows, so a tab whose window has gone
    // activates nothing.
    for (DocumentWindow *doc : documentWindows())
        if (reinterpret_cast<quintptr>(doc) == key) {
            RedrawLock lock(*this);
            activateDocument(doc);
            return;
        }
}

bool TFrameForm::isSymbolFont(const QString &name) const
{
    return symbolFonts_.contains(name);
}

QMdiSubWindow *TFrameForm::addDocumentWindow(DocumentWindow *window)
{
    RedrawLock lock(*this);
    QMdiSubWindow *sub = mdi_->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(ProgramArt::icon(program_, 16));
    // When a document closes, its tab and, if needed, the active_ record are dropped at once.
    // Everything that depends on the count waits for the deferred step.
    connect(window, &DocumentWindow::closing, this, [this](DocumentWindow *w) {
        unregisterDocumentTab(w);
        if (active_ == w)
            active_ = nullptr;
        // The count drops once the sub-window is gone.
        QTimer::singleShot(0, this, [this] {
            emit documentCountChanged(documentCount());
            if (documentCount() == 0)
                mergeMenus(nullptr);
            else if (!mdi_->activeSubWindow())
                activateDocument(documentWindows().first()); // the next window takes over, as in any MDI frame
        });
    });
    // Each new document opens maximized and is counted at once.
    sub->showMaximized();
    emit documentCountChanged(documentCount());
    return sub;
}

QList<DocumentWindow *> TFrameForm::documentWindows() const
{
    QList<DocumentWindow *> out;
    // StackingOrder lists the topmost window last, so walking it backwards yields the topmost
    // first.
    const auto subs = mdi_->subWindowList(QMdiArea::StackingOrder);
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto *doc = qobject_cast<DocumentWindow *>((*it)->widget()); doc && !(*it)->isHidden())
            out << doc;
    // The active window is always first, whatever the stacking says.
    if (auto *active = activeDocument(); active && !out.isEmpty() && out.first() != active) {
        out.removeOne(active);
        out.prepend(active);
    }
    return out;
}

DocumentWindow *TFrameForm::activeDocument() const
{
    // The order of sources is: the MDI area's active window if it is visible and holds a document,
    // then active_, then the topmost visible document.
    if (QMdiSubWindow *sub = mdi_->activeSubWindow(); sub && !sub->isHidden())
        if (auto *doc = qobject_cast<DocumentWindow *>(sub->widget()))
            return doc;
    if (active_)
        return active_;
    const auto subs = mdi_->subWindowList(QMdiArea::StackingOrder);
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto *doc = qobject_cast<DocumentWindow *>((*it)->widget()); doc && !(*it)->isHidden())
            return doc;
    return nullptr;
}

int TFrameForm::documentCount() const
{
    return int(documentWindows().size());
}

void TFrameForm::activateDocument(DocumentWindow *window)
{
    for (QMdiSubWindow *sub : mdi_->subWindowList())
        if (sub->widget() == window) {
            mdi_->setActiveSubWindow(sub);
            sub->raise();
            return;
        }
}

void TFrameForm::onSubWindowActivated(QMdiSubWindow *sub)
{
    auto *doc = sub ? qobject_cast<DocumentWindow *>(sub->widget()) : nullptr;
    if (!doc) {
        // Losing the application's focus also reports no active window; keep
        // the menus of the document that is still there.
        if (documentCount() == 0) {
            active_ = nullptr;
            mergeMenus(nullptr);
        }
        return;
    }
    // Re-activation of the current document is ignored, so deactivate and activate are not
    // repeated.
    if (doc == active_)
        return;
    // The old document is deactivated before the new one is recorded and activated.
    if (active_)
        active_->deactivate();
    active_ = doc;
    selectTabOfWindow(doc);
    doc->activate();
}

void TFrameForm::flipToLastActive()
{
    const auto docs = documentWindows();
    if (docs.size() < 2)
        return;
    RedrawLock lock(*this);
    activateDocument(docs[1]);
}

void TFrameForm::stepToNext()
{
    const auto docs = documentWindows();
    if (docs.size() < 2)
        return;
    RedrawLock lock(*this);
    // Activating the bottom window raises it. With stack A B C and A active, this activates C, and
    // the next step activates B, so repeated steps cycle through all windows.
    activateDocument(docs.last());
}

void TFrameForm::closeAllDocuments()
{
    const auto subs = mdi_->subWindowList(QMdiArea::CreationOrder);
    // Windows close newest first, because the list is walked backwards in creation order.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        (*it)->close(); // each asks its own question; Cancel keeps that one open
}

void TFrameForm::closeCurrentDocument()
{
    if (QMdiSubWindow *sub = mdi_->activeSubWindow())
        sub->close();
}

void TFrameForm::mergeMenus(DocumentWindow *window)
{
    QMenuBar *bar = menuBar();
    bar->clear();
    // With no document, the bar shows only the frame's File and Window menus. Both are children of
    // the frame, so clearing the bar leaves them intact.
    if (!window) {
        bar->addMenu(fileMenu_);
        bar->addMenu(windowMenu_);
        return;
    }
    // With a document, its leading menus replace File, Window follows them, and the document's
    // help menus come last.
    for (QMenu *m : window->leadingMenus())
        bar->addMenu(m);
    bar->addMenu(windowMenu_);
    for (QMenu *m : window->helpMenus())
        bar->addMenu(m);
    CommandIcon::decorate(QList<QMenu *>{fileMenu_, windowMenu_} + window->leadingMenus() + window->helpMenus());
}

void TFrameForm::unmergeMenus(DocumentWindow *window)
{
    // The frame menus come back whichever window is passed.
    Q_UNUSED(window);
    mergeMenus(nullptr);
}

void TFrameForm::showHelp(const QString &pageFile)
{
    // The help window is created on first use and reused afterwards.
    auto *help = static_cast<HelpWindow *>(helpWindow_);
    if (!help) {
        help = new HelpWindow(this);
        helpWindow_ = help;
    }
    // A page that cannot be shown is reported through the prompter.
    if (!help->showPage(pageFile))
        prompter_.error(QStringLiteral("Cannot find the help file \"%1\".").arg(pageFile));
}

void TFrameForm::letMessagesRun()
{
    QCoreApplication::processEvents();
}

void TFrameForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first show triggers the start-up work; later shows after hiding or minimising skip
    // it.
    if (firstShowDone_)
        return;
    firstShowDone_ = true;
    // Deferring to the next event-loop turn lets the frame finish showing and painting before
    // firstShow runs.
    QTimer::singleShot(0, this, [this] {
        mdi_->viewport()->update();
        letMessagesRun();
        firstShow();
    });
}

void TFrameForm::closeEvent(QCloseEvent *event)
{
    const auto docs = documentWindows();
    for (DocumentWindow *doc : docs) {
        // Each document is brought to the front before its query, so the user sees which document
        // is asking.
        activateDocument(doc);
        if (!doc->queryClose()) {
            // The first refusal stops the whole close. Documents already confirmed stay marked,
            // and placement is not saved.
            event->ignore();
            return;
        }
        doc->setCloseConfirmed(true);
    }
    savePlacement();
    if (helpWindow_)
        helpWindow_->close();
    event->accept();
}

namespace {
QSettings placementStore(Program program)
{
    // Each program gets its own INI file under the user scope, named by the program's name, so the
    // two editors keep separate placements.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane"), ProgramArt::name(program));
}
}

void TFrameForm::restorePlacement()
{
    QSettings store = placementStore(program_);
    store.beginGroup(QStringLiteral("TFrameForm"));
    const QByteArray geometry = store.value(QStringLiteral("Geometry")).toByteArray();
    // With no saved geometry, as on the first run, the frame opens maximized.
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    else
        setWindowState(Qt::WindowMaximized);
}

void TFrameForm::savePlacement()
{
    QSettings store = placementStore(program_);
    store.beginGroup(QStringLiteral("TFrameForm"));
    store.setValue(QStringLiteral("Geometry"), saveGeometry());
}
