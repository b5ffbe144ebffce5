#pragma once
// A word-processor document window: the editing control between two side
// panels with rulers and shortcut buttons, two tool bars, a status bar of
// fourteen panels, and the document's menus, merged into the frame's.
#include "DocumentWindow.h"
#include "CompressedRtf.h"
#include "FormatPainter.h"
#include "FormatRules.h"
#include "ExportKinds.h"
#include "PageSetup.h"
#include "Prompter.h"
#include "ThumbnailModes.h"

using FormatRulesIndents = FormatRules::Indents;

#include <QHash>
#include <QKeySequence>
#include <QTextCursor>
#include <functional>
#include <memory>
#include <QTime>

class DocumentEditor;
class PageStripView;
class StripPages;
class EditingCommands;
class PrintPreviewWindow;
class QuillmarkFrame;
class QAction;
class QComboBox;
class QFontComboBox;
class QLabel;
class QMenu;
class QSpinBox;
class QToolBar;
class QToolButton;
class QWidget;
class QTimer;
class SideSplitter;
class TSpellCheck;

class TEditForm : public DocumentWindow {
    Q_OBJECT
public:
    explicit TEditForm(QuillmarkFrame &frame);
    ~TEditForm() override;

    QList<QMenu *> leadingMenus() const override;
    QList<QMenu *> helpMenus() const override;
    bool queryClose() override;
    void activate() override;
    void deactivate() override;
    QString documentName() const override { return documentName_; }

    DocumentEditor *editor() const { return Editor; }
    QString statusText(int panel) const;
    int zoomStep() const { return zoomStep_; }
    int sideWidth() const { return sideWidth_; }
    int leftPanelWidth() const;
    int rightPanelWidth() const;
    bool sideButtonsVisible() const;

    // Operations other commands call.
    void refreshAfterEdit();
    void setModified(bool modified);
    void updateStatus();
    void applyZoom();
    void focusEditor();
    void closeWindow();
    void zoomIn();
    void zoomOut();

    // Opening and saving.
    // A failure is reported here unless the caller reports it its own way.
    bool openFile(const QString &path, bool reportFailure = true);
    bool save();
    bool saveAs();
    void saveSelectedText();
    // Marks the text changed, takes the name and saves.
    bool saveUnder(const QString &path);
    void lastOpenedDocument();
    // Saves for sending (a new document through Save As, ".rtc" at the fastest level).
    bool saveBeforeHandOver();
    void sendByMail();
    void protectDocument();
    std::optional<QString> askProtectionPassword(bool protecting);
    void unprotectDocument();
    bool isProtectedDocument() const { return protected_; }
    void editHeadersAndFooters();

    // Printing, preview and display options (EditFormPrinting.cpp).
    void printPreview();
    void printDocument();
    void printerSetup();
    void viewRtfCode();
    void fontSmoothingOptions();
    PrintPreviewWindow &previewWindow();

    // Spell check and word count (EditFormSpelling.cpp).
    void checkSpelling();
    void wordCount();
    QString spellSummary() const { return spellSummary_; }
    bool isSpellChecking() const { return spellRunning_; }
    // Exports (EditFormExport.cpp).
    void exportDocument(ExportKind kind);
    void exportTextPdf(const QString &font, int size);
    // Page thumbnails (EditFormThumbnails.cpp).
    StripGeometry::Mode thumbnailMode() const { return thumbMode_; }
    void chooseThumbnailMode(StripGeometry::Mode command);
    void rebuildThumbnails();
    void thumbnailClicked(int page);
    int currentThumbnail() const { return currentThumb_; }
    PageStripView *thumbnailStrip() const { return strip_; }
    StripPages *thumbnailPages() const { return stripPages_; }
    // The in-window print preview's page setup (print thumbnails, quick print).
    const PageSetup &inWindowSetup() const { return inWindow_; }
    void choosePaperType(ThumbnailModes::Paper paper);
    void chooseOrientation(QPageLayout::Orientation orientation);
    // The "Quick Print" button: prints the print thumbnails' pages without a
    // dialog when they show and nothing is selected, else runs Print.
    void quickPrint();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void buildThumbnails();
    void applyThumbnailSettings();
    void showThumbnailMode();
    void placeThumbnailStrip();
    void scheduleThumbnails();
    void buildMenus();
    void buildToolBars();
    void buildSidePanels();
    void buildFormatMenu();
    void buildFormatToolBar();
    // Runs a formatting rule on the caret and puts the caret back; nothing
    // happens while the selection handler is updating the controls.
    void withCaret(const std::function<void(QTextCursor &)> &rule);
    QAction *addToggle(QMenu *menu, const QString &caption, const QKeySequence &key,
                       std::function<void(bool)> handler);
    void chooseUnderlineType(int type);
    void chooseLineColour(int colour);
    void chooseNumbering(int kind);
    void chooseNumberingStyle(int style);
    void bulletsButton();
    void numberButton();
    void indentCommand(std::optional<QString> (*rule)(QTextCursor &, FormatRulesIndents &));
    void caseConversion(bool toUpper);
    void headingPreset(int level);
    void normalDefaultText();
    void formatPainterCommand();
    void fontOptions();
    void fontColour();
    void highlightColour();
    void updateFormatTicks();
    void applyCreationSettings();
    void firstActivation();
    void layoutSideButtons();
    void redrawRulers();

    void changeHandler();
    void selectionChangeHandler();
    void updateLockKeys();
    void updateClipboardCommands();
    void onKeyReleased(int key);

    void setFullWidthLayout(bool fromMenu);
    void setCentredLayout(bool fromMenu);
    void toggleFullHeightLayout();
    void applyFullHeight(bool on);
    void toggleSideButtons();
    void toggleTabbedInterface();
    void toggleWordWrap();
    void showShortcutKeys();
    void showDocumentStatistics();
    void helpIndex();
    void helpInEnglish();
    void helpInAfrikaans();
    void startupOptions();
    void aboutBox();
    void clearSelection();
    void clearAll();
    void setStatus(int panel, const QString &text);
    void arrangeStatusPanels();
    void splitterDragged(int rightWidth);
    void showProtectedDocument(const QString &path);
    void dropFormattingAfterTextSave(int caret);
    bool saveAtLevel(CompressionLevel level);
    Prompter::FileDialog saveDialog(const QString &fileName) const;
    void buildExportMenu(QMenu *menu);
    std::optional<QString> askExportName(ExportKind kind);
    QAction *addPending(QMenu *menu, const QString &caption, const QKeySequence &key = {});
    QToolButton *addToolButton(QToolBar *bar, const QString &tip, const QString &glyph, QAction *action);

    QuillmarkFrame &frame_;
    Prompter &prompter_;

    // Controls, named as the window's parts are known.
    DocumentEditor *Editor = nullptr;
    QWidget *CoolBar1 = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QToolBar *ToolBar2 = nullptr;
    QWidget *Panel1 = nullptr;
    QWidget *XiPanel1 = nullptr;
    QWidget *XiPanel2 = nullptr;
    QWidget *Panel2 = nullptr;
    QWidget *Panel3 = nullptr;
    SideSplitter *RbSplitter1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QWidget *StatusBar1 = nullptr;
    QList<QLabel *> panels_;
    QLabel *clock_ = nullptr;
    QLabel *viewModeLabel_ = nullptr;
    QList<QWidget *> sideButtons_; // the fourteen side buttons (clock included)
    QList<QWidget *> leftButtons_, rightButtons_;
    QFontComboBox *fontBox_ = nullptr;
    QSpinBox *sizeBox_ = nullptr;
    QTimer *clockTimer_ = nullptr;

    QMenu *fileMenu_ = nullptr, *editMenu_ = nullptr, *viewMenu_ = nullptr, *insertMenu_ = nullptr,
          *formatMenu_ = nullptr, *toolsMenu_ = nullptr, *helpMenu_ = nullptr, *PopupMenu1 = nullptr;
    QAction *undoAction_ = nullptr, *redoAction_ = nullptr, *cutAction_ = nullptr, *copyAction_ = nullptr,
            *pasteAction_ = nullptr, *clearSelectionAction_ = nullptr, *saveSelectedAction_ = nullptr,
            *objectPropertiesAction_ = nullptr, *zoomInAction_ = nullptr, *zoomOutAction_ = nullptr,
            *fullWidthAction_ = nullptr, *centredAction_ = nullptr, *fullHeightAction_ = nullptr,
            *sideButtonsAction_ = nullptr, *tabbedAction_ = nullptr, *wordWrapAction_ = nullptr,
            *helpEnglishAction_ = nullptr, *helpAfrikaansAction_ = nullptr, *noMouseAction_ = nullptr,
            *boldAction_ = nullptr, *italicAction_ = nullptr, *underlineAction_ = nullptr,
            *superscriptAction_ = nullptr, *subscriptAction_ = nullptr, *printThumbsAction_ = nullptr,
            *pdfThumbsAction_ = nullptr, *imageThumbsAction_ = nullptr;
    QAction *lastOpenedAction_ = nullptr;
    QList<QAction *> popupCut_, popupCopy_, popupPaste_, popupClearSelection_;
    QHash<QString, QToolButton *> alignButtons_;
    QList<QAction *> underlineTypeActions_, lineColourActions_, numberingActions_, numberingStyleActions_;
    QToolButton *BtnBullet = nullptr, *BtnNumbering = nullptr, *BtnFormatPainter = nullptr;
    FormatPainter painter_;
    bool inProtectedCommand_ = false;
    QToolButton *BtnBold = nullptr, *BtnItalic = nullptr, *BtnUnderline = nullptr,
                *BtnSupTextScript = nullptr, *BtnSubTextScript = nullptr;

    // Document state.
    QString documentName_;
    bool forceSave_ = false;
    bool mailHandOver_ = false;
    int zoomStep_ = 1;
    int sideWidth_ = 0;
    QTime startTime_;
    bool updating_ = false;
    bool firstActivation_ = true;
    bool firstLayout_ = true;
    FormatRulesIndents indents_;
    int underlineType_ = 1, underlineColour_ = 0;
    bool headingPending_ = false;
    int saveFilterIndex_ = 1;
    QString lastSelectionName_;
    bool protected_ = false;
    QString saveFolder_;
    QTimer *countTimer_ = nullptr; // recounts a long document after a pause
    // Thumbnail strip state.
    PageStripView *strip_ = nullptr;
    StripPages *stripPages_ = nullptr;
    QTimer *thumbTimer_ = nullptr; // rebuilds the strip once editing pauses
    StripGeometry::Mode thumbMode_ = StripGeometry::Mode::None;
    int currentThumb_ = 0;
    PageSetup inWindow_;
    QMenu *paperMenu_ = nullptr;
    QHash<int, QAction *> paperActions_;
    int paper_ = 0; // the in-window preview's paper type (ThumbnailModes::Paper)
    QAction *portraitAction_ = nullptr, *landscapeAction_ = nullptr;
    void refreshCounts();
    QFont fontAtCaret() const;

    // Spell check state (EditFormSpelling.cpp).
    std::shared_ptr<TSpellCheck> SpellCheck1;
    QString spellingLanguage_;
    QString spellSummary_;
    bool spellRunning_ = false;
    // Editing and insertion commands (EditFormEditing.cpp).
    friend class EditingCommands;
    std::unique_ptr<EditingCommands> editing_;
};
