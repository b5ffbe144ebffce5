#pragma once
// A workbook window of the spreadsheet: the main grid and two split views of
// the same workbook, tool bars, a sidebar, a status bar of twelve panels and
// the window's File, View and Help menus, merged into the frame's.
#include "DocumentWindow.h"
#include "HandOff.h"
#include "CommandHistory.h"
#include "CircularWarning.h"

#include <QHash>
#include <QKeySequence>
#include <QRect>
#include <vector>
#include <functional>

namespace WorkbookIO { struct Outcome; }

class QAction;
class QFontComboBox;
class QLabel;
class QMenu;
class QSpinBox;
class QTabWidget;
class QToolBar;
class Prompter;

namespace orvane::engine {
class GridBook;
}
namespace orvane::spreadsheet {
class GridView;
class RegionCommand;
}

namespace tabulon {

class TabulonFrame;
class ColourFormatting;
class CellCommandMenus;
class ObjectCommands;

class TWorkbookForm : public DocumentWindow {
    Q_OBJECT
    friend class CellCommandMenus; // the cell and sheet commands' menu items
    friend class DataToolMenus;    // the data and text tools' menu items
    friend class InstantNumbersWindow;
    friend class FindReplaceDialog;
    friend class ObjectCommands;   // drawing objects, charts, pictures and data sources
public:
    explicit TWorkbookForm(TabulonFrame &frame);
    ~TWorkbookForm() override;

    QList<QMenu *> leadingMenus() const override;
    QList<QMenu *> helpMenus() const override;
    bool queryClose() override;
    void activate() override;
    void deactivate() override;
    QString documentName() const override { return documentName_; }

    orvane::spreadsheet::GridView *editor() const { return Editor; }
    orvane::engine::GridBook &book() const;
    QString statusText(int panel) const;
    int fileType() const { return fileType_; }
    QString savePath() const { return savePath_; }
    QString recoveryPath() const;
    // Hands the selected cells' text to the spell checker (WorkbookSpelling.cpp).
    void checkSpelling();
    int zoom() const { return zoom_; }
    bool sidebarVisible() const;

    // A new empty workbook in the frame's defaults.
    void startNewWorkbook();
    // Loads a file by its extension; false (after saying so) when it fails,
    // leaving the window as it was.
    bool openIntoWindow(const QString &path, int fileType);
    // Shows a workbook already read from `path` (`loaded` gets this window's old content).
    void showOpenedWorkbook(orvane::engine::GridBook &loaded, const QString &path, const WorkbookIO::Outcome &read);
    bool save();
    bool saveAs();
    bool saveUnder(const QString &path);

    // Keeps an undo step for a change about to be made outside the cell
    // commands: kind 1 the selected ranges, kind 2 the active cell.
    void pushUndoSnapshot(int kind, const QString &text = {});
    void undo();
    void redo();
    const orvane::spreadsheet::CommandHistory &undoSteps() const { return history_; }

    // Runs a cell command on the active view's selection through the undo
    // history; a refusal is shown with its message. False when refused.
    bool runCommand(orvane::spreadsheet::RegionCommand &command);
    void copySelection(bool cut);
    void pasteClipboard(bool valuesOnly);
    // Double-clicking a sheet tab: a new name through an input box.
    void renameSheet(int sheet);
    QMenu *gridContextMenu() const { return gridMenu_; }
    ObjectCommands *objectCommands() const { return objectCommands_; }

    void refreshStatus();
    void updateSelectionStatus();
    void zoomIn();
    void zoomOut();
    void setZoom(int zoom);
    // "Advanced Print Preview..." and "Quick Print Preview..." (WorkbookPreviews.cpp).
    void advancedPreview();
    void quickPreview();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ColourFormatting; // adds its commands to the menus, tool bar and sidebar
    void buildLayout();
    void buildMenus();
    void buildToolBars();
    void buildSidebar();
    void applyCreationSettings();
    void stepHistory(bool undoing);
    orvane::spreadsheet::GridView *activeView() const;
    std::vector<QRect> selectedRanges() const;
    void buildGridContextMenu();
    // After running out of memory: the workbook goes to a recovery file beside the document.
    void saveRecoveryCopy();
    bool writeWorkbook();
    // Saves under a new name; the window takes the name only once the file is written.
    bool saveUnderNewName(const QString &path, int fileType, bool historyShownOnly);
    void updateLockKeys();
    // Warns once about each new cycle of formulas (after the change that made it).
    void checkCircularReferences();
    void setStatus(int panel, const QString &text);
    void toggleSidebar(int which);
    void toggleTabbedInterface();
    void toggleFullScreen();
    void helpIn(bool afrikaans);
    void showPluginForm(const QString &library, const QString &notLoaded, const QString &noEntry);
    void printWorkbook(bool selectionOnly);
    void lastOpenedWorkbook();
    void openCloudPage(HandOff::Page page);
    // A web page whose address is a setting of [Web Addresses]; http and https only.
    void openWebPage(const QString &key, const QString &fallback);
    void customCloudStorage();
    void sendByMail();
    void closeWindow();
    QAction *addToggle(QMenu *menu, const QString &caption, const QKeySequence &key, std::function<void(bool)> handler);

    TabulonFrame &frame_;
    Prompter &prompter_;
    orvane::spreadsheet::GridView *Editor = nullptr;
    orvane::spreadsheet::GridView *Editor2 = nullptr;
    orvane::spreadsheet::GridView *Editor3 = nullptr;
    QWidget *CoolBar2 = nullptr;
    QToolBar *ToolBar3 = nullptr;
    QToolBar *ToolBar4 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *StatusBar1 = nullptr;
    QList<QLabel *> panels_;
    QFontComboBox *FontComboBox1 = nullptr;
    QSpinBox *SpinEdit1 = nullptr;

    QMenu *fileMenu_ = nullptr, *editMenu_ = nullptr, *viewMenu_ = nullptr, *insertMenu_ = nullptr,
          *formatMenu_ = nullptr, *toolsMenu_ = nullptr, *dataMenu_ = nullptr, *helpMenu_ = nullptr;

    QString documentName_ = QStringLiteral("Untitled");
    QString savePath_ = QStringLiteral("Untitled");
    QString saveFolder_;
    int fileType_ = 5;
    bool named_ = false;
    bool firstActivation_ = true;
    int zoom_ = 100;
    int defaultFontSize_ = 10;
    bool overwrite_ = false; // the Insert key's toggle
    orvane::spreadsheet::CommandHistory history_; // shared by the three views
    QMenu *gridMenu_ = nullptr;
    CircularWarning circular_;
    bool circularCheckQueued_ = false;
    CellCommandMenus *cellCommands_ = nullptr;
    ObjectCommands *objectCommands_ = nullptr;
    QList<QMenu *> extraMenus_; // menus other command sets add after the window's own
};

}
