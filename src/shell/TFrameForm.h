#pragma once
// The MDI frame of either editor: document windows in an MDI area with an
// optional tab strip, the frame's File and Window menus merged with the
// active document's menus, a redraw lock, and Flip, Step and Close All.
// Each editor derives from it and adds its New, Open and first-show rules.
#include "FrameSettings.h"
#include "ProgramArt.h"

#include <QMainWindow>
#include <QPointer>

class DocumentWindow;
class Prompter;
class Launcher;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabBar;
class BackgroundMdiArea;

class TFrameForm : public QMainWindow {
    Q_OBJECT
public:
    TFrameForm(Program program, Prompter &prompter, Launcher &launcher, QWidget *parent = nullptr);
    ~TFrameForm() override;

    Prompter &prompter() const { return prompter_; }
    Launcher &launcher() const { return launcher_; }
    FrameSettings &settings() { return settings_; }
    Program program() const { return program_; }

    // Redraw lock: nested; the MDI area repaints once when the last lock goes.
    void lockRedraw();
    void unlockRedraw();
    int redrawLockCount() const { return redrawLock_; }

    void setNextTabCaption(const QString &caption) { nextTabCaption_ = caption; }
    QString nextTabCaption() const { return nextTabCaption_; }
    void registerDocumentTab(DocumentWindow *window);
    void unregisterDocumentTab(DocumentWindow *window);
    void selectTabOfWindow(DocumentWindow *window);
    void renameTabOfWindow(DocumentWindow *window, const QString &caption);
    QTabBar *tabStrip() const { return tabs_; }
    void setTabStripVisible(bool visible);

    bool isSymbolFont(const QString &name) const;

    // Adds a document window as an MDI child (under the redraw lock) and shows it.
    QMdiSubWindow *addDocumentWindow(DocumentWindow *window);
    QList<DocumentWindow *> documentWindows() const; // front to back
    DocumentWindow *activeDocument() const;
    int documentCount() const;
    void activateDocument(DocumentWindow *window);

    void flipToLastActive();
    void stepToNext();
    void closeAllDocuments();
    void closeCurrentDocument();

    QAction *newAction() const { return newAction_; }
    QAction *openAction() const { return openAction_; }
    QAction *historyAction() const { return historyAction_; }
    QAction *flipAction() const { return flipAction_; }
    QAction *stepAction() const { return stepAction_; }
    QAction *exitAction() const { return exitAction_; }
    QMenu *windowMenu() const { return windowMenu_; }

    // Rebuilds the menu bar from the active document's menus and the frame's own.
    void mergeMenus(DocumentWindow *window);
    void unmergeMenus(DocumentWindow *window);

    // The current help page ("QmkEng.html" ...), shown at its index.
    void showHelp(const QString &pageFile);

signals:
    void documentCountChanged(int count);

protected:
    virtual void newDocument() = 0;
    virtual void openDocument() = 0;
    virtual void firstShow() = 0;
    virtual QString closeCurrentCaption() const;

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void letMessagesRun();

private:
    void buildMenus();
    void rebuildWindowList();
    void onSubWindowActivated(QMdiSubWindow *sub);
    void onTabChanged(int index);
    void restorePlacement();
    void savePlacement();
    int tabIndexOf(DocumentWindow *window) const;

    Program program_;
    Prompter &prompter_;
    Launcher &launcher_;
    FrameSettings settings_;
    BackgroundMdiArea *mdi_ = nullptr;
    QTabBar *tabs_ = nullptr;
    int tabTag_ = 0;
    int redrawLock_ = 0;
    QString nextTabCaption_;
    QStringList symbolFonts_;
    bool firstShowDone_ = false;
    QPointer<DocumentWindow> active_;

    QMenu *fileMenu_ = nullptr;
    QMenu *windowMenu_ = nullptr;
    QAction *newAction_ = nullptr;
    QAction *openAction_ = nullptr;
    QAction *historyAction_ = nullptr;
    QAction *exitAction_ = nullptr;
    QAction *flipAction_ = nullptr;
    QAction *stepAction_ = nullptr;
    QAction *closeAllAction_ = nullptr;
    QAction *closeCurrentAction_ = nullptr;
    QAction *tileVAction_ = nullptr;
    QAction *tileHAction_ = nullptr;
    QAction *windowListSeparator_ = nullptr;
    QList<QAction *> windowListActions_;
    class QWidget *helpWindow_ = nullptr;
};

// RAII form of the frame's redraw lock: released on every path.
class RedrawLock {
public:
    explicit RedrawLock(TFrameForm &frame) : frame_(frame) { frame_.lockRedraw(); }
    ~RedrawLock() { frame_.unlockRedraw(); }
    RedrawLock(const RedrawLock &) = delete;
    RedrawLock &operator=(const RedrawLock &) = delete;

private:
    TFrameForm &frame_;
};
