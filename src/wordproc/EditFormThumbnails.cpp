// The document window's page thumbnails: the three strip modes, the
// in-window print preview's paper, clicks on a page and quick print. The
// rules live in src/wordproc/thumbs; these handlers keep the strip in step
// with the document and show it in the side panel of its mode.
#include "TEditForm.h"

#include "DocumentEditor.h"
#include "DocumentPageSource.h"
#include "FrameSettings.h"
#include "PagePrinting.h"
#include "PageStripView.h"
#include "PrinterSession.h"
#include "QuillmarkFrame.h"
#include "SettingsFile.h"
#include "StripPages.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <QToolButton>

using StripGeometry::Mode;
using ThumbnailModes::Paper;

namespace {
// How long editing must pause before the strip follows it.
constexpr int kIdlePauseMs = 250;

// The stored margins are integers in left, top, right, bottom order; the strip's page setup works
// in doubles.
ThumbnailModes::Margins storedMargins(const QuillmarkFrame::Defaults &d)
{
    return {double(d.marginLeft), double(d.marginTop), double(d.marginRight), double(d.marginBottom)};
}
}

void TEditForm::buildThumbnails()
{
    // The in-window page area starts from the stored margins; choosePaperType and
    // chooseOrientation change it later.
    inWindow_ = ThumbnailModes::inWindowSetup(storedMargins(frame_.defaults()));
    // The strip starts hidden in the right panel; showThumbnailMode moves it to the panel its mode
    // needs.
    strip_ = new PageStripView(XiPanel2);
    strip_->setObjectName(QStringLiteral("ThumbnailStrip"));
    strip_->hide();
    connect(strip_, &PageStripView::pageClicked, this, &TEditForm::thumbnailClicked);
    thumbTimer_ = new QTimer(this);
    // Each change restarts the single-shot timer, so a burst of typing gives one rebuild 250 ms
    // after the last change.
    thumbTimer_->setSingleShot(true);
    thumbTimer_->setInterval(kIdlePauseMs);
    connect(thumbTimer_, &QTimer::timeout, this, &TEditForm::rebuildThumbnails);
    // Every change of the text (typing included) rebuilds once editing pauses.
    connect(Editor, &DocumentEditor::textChanged, this, &TEditForm::scheduleThumbnails);

    paperMenu_ = new QMenu(this);
    for (Paper paper : ThumbnailModes::kPapers) {
        // The separator splits the paper list before Envelope09.
        if (paper == Paper::Envelope09)
            paperMenu_->addSeparator();
        QAction *item = paperMenu_->addAction(ThumbnailModes::caption(paper), this, [this, paper] { choosePaperType(paper); });
        item->setCheckable(true);
        item->setChecked(paper == Paper::A4);
        // Actions are keyed by the paper's integer value, the same value choosePaperType keeps in
        // paper_, so it can move the tick.
        paperActions_.insert(int(paper), item);
    }
    paperMenu_->addSeparator();
    portraitAction_ = paperMenu_->addAction(QStringLiteral("Portrait"), this, [this] { chooseOrientation(QPageLayout::Portrait); });
    landscapeAction_ = paperMenu_->addAction(QStringLiteral("Landscape"), this, [this] { chooseOrientation(QPageLayout::Landscape); });
    portraitAction_->setCheckable(true);
    landscapeAction_->setCheckable(true);
    portraitAction_->setChecked(true);
    // A right click on the left panel pops the paper menu at the click point, mapped to screen
    // coordinates.
    XiPanel1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(XiPanel1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { paperMenu_->popup(XiPanel1->mapToGlobal(at)); });
    // Of the left buttons, only one named "Paper Type" is enabled, and it pops the menu at the
    // mouse pointer.
    for (QWidget *w : std::as_const(leftButtons_))
        if (auto *button = qobject_cast<QToolButton *>(w); button && button->objectName() == QLatin1String("Paper Type")) {
            button->setEnabled(true);
            button->setToolTip(QStringLiteral("Change Paper Type"));
            connect(button, &QToolButton::clicked, this, [this] { paperMenu_->popup(QCursor::pos()); });
        }
}

void TEditForm::applyThumbnailSettings()
{
    const FrameSettings &s = frame_.settings();
    noMouseAction_->setChecked(s.noMouseRepositioning);
    // The full width layout forces no strip whatever the stored flags say.
    thumbMode_ = s.fullWidthLayout ? Mode::None : ThumbnailModes::fromFlags(s.printThumbnails, s.pdfThumbnails, s.imageThumbnails);
    // The current thumbnail goes back to 0; the next rebuild clamps it against the page count.
    currentThumb_ = 0;
    showThumbnailMode();
}

void TEditForm::showThumbnailMode()
{
    printThumbsAction_->setChecked(thumbMode_ == Mode::Print);
    pdfThumbsAction_->setChecked(thumbMode_ == Mode::Pdf);
    imageThumbsAction_->setChecked(thumbMode_ == Mode::Image);
    const QString label = ThumbnailModes::label(thumbMode_);
    viewModeLabel_->setText(label);
    // An empty label, as for no strip, hides the label instead of showing a blank.
    viewModeLabel_->setVisible(!label.isEmpty());
    if (thumbMode_ == Mode::None) {
        strip_->hide();
        return;
    }
    // Print thumbnails show on the left, the export thumbnails on the right.
    strip_->setParent(thumbMode_ == Mode::Print ? XiPanel1 : XiPanel2);
    strip_->setToolTip(ThumbnailModes::stripHint(thumbMode_));
    // In print mode the paper hint replaces the general strip hint.
    if (thumbMode_ == Mode::Print)
        strip_->setToolTip(ThumbnailModes::paperHint(Paper(paper_)));
    placeThumbnailStrip();
    strip_->show();
    // Raised so the strip sits above the panel's other children after being reparented.
    strip_->raise();
    // The strip refills after the idle pause rather than at once.
    scheduleThumbnails();
}

void TEditForm::placeThumbnailStrip()
{
    if (!strip_)
        return;
    QWidget *panel = strip_->parentWidget();
    // On the left panel the strip sits at x 0; on the right it is aligned to the right edge, never
    // left of 0: a 200 wide panel and 150 wide strip give x 50, a strip wider than the panel gives
    // 0.
    const int x = panel == XiPanel1 ? 0 : std::max(0, panel->width() - strip_->width());
    strip_->setGeometry(x, 0, strip_->width(), panel->height());
}

void TEditForm::scheduleThumbnails()
{
    // Before buildThumbnails there is no timer, and with no strip there is nothing to rebuild.
    if (thumbMode_ != Mode::None && thumbTimer_)
        thumbTimer_->start();
}

void TEditForm::chooseThumbnailMode(Mode command)
{
    // The modes need the side panels, which the full width layout hides.
    if (frame_.settings().fullWidthLayout) {
        // Refreshing the ticks undoes the check the triggered action gave itself, leaving the
        // current mode shown.
        showThumbnailMode();
        return;
    }
    thumbMode_ = ThumbnailModes::toggled(thumbMode_, command);
    FrameSettings &s = frame_.settings();
    // At most one of the three flags is set, matching the single mode.
    s.printThumbnails = thumbMode_ == Mode::Print;
    s.pdfThumbnails = thumbMode_ == Mode::Pdf;
    s.imageThumbnails = thumbMode_ == Mode::Image;
    if (thumbMode_ == Mode::Print) {
        // Each time print thumbnails come on they start from the stored margins.
        const PageSetup fresh = ThumbnailModes::inWindowSetup(storedMargins(frame_.defaults()));
        inWindow_.left = fresh.left;
        inWindow_.top = fresh.top;
        inWindow_.right = fresh.right;
        inWindow_.bottom = fresh.bottom;
        inWindow_.headerHeight = inWindow_.footerHeight = 10;
    }
    showThumbnailMode();
    // The setting is written after the switch is shown, so a write failure is reported without
    // undoing it.
    const Status written = ThumbnailModes::write(SettingsFile::traylet(), thumbMode_);
    if (!written)
        prompter_.error(written.error());
}

void TEditForm::rebuildThumbnails()
{
    // Stopped so a direct call also cancels a pending timed rebuild.
    thumbTimer_->stop();
    if (thumbMode_ == Mode::None)
        return;
    if (Editor->isLayingOut()) {
        // Retried after each idle pause until layout finishes.
        thumbTimer_->start(); // the document is still arriving
        return;
    }
    QTextDocument *document = Editor->document();
    // The page list is a child of the document, so it dies with it; a parent other than the
    // editor's document means the document was replaced.
    if (!stripPages_ || stripPages_->parent() != document) {
        // A document read from a file replaces the editor's: follow it.
        delete stripPages_;
        stripPages_ = new StripPages(*document, document);
        strip_->setPages(stripPages_);
        // The document goes first when the window closes, or with a new file.
        connect(stripPages_, &QObject::destroyed, strip_, [this] {
            stripPages_ = nullptr;
            strip_->setPages(nullptr);
        });
    }
    // The page list is reset on a mode change, or in print mode when the paper's pixel size or
    // content area differs from the in-window setup; other modes ignore those changes.
    if (stripPages_->mode() != thumbMode_ || (thumbMode_ == Mode::Print && !(stripPages_->printSetup().paperPixels() == inWindow_.paperPixels()
                                                                                && stripPages_->printSetup().contentArea() == inWindow_.contentArea())))
        stripPages_->setMode(thumbMode_, inWindow_);
    const Status built = stripPages_->rebuild();
    // A failed rebuild is reported, and the strip is still refreshed and its current page set.
    if (!built)
        prompter_.message(built.error());
    strip_->pagesChanged();
    currentThumb_ = StripGeometry::clampCurrent(currentThumb_, stripPages_->pageCount());
    strip_->setCurrent(currentThumb_);
}

void TEditForm::thumbnailClicked(int page)
{
    // Pages are numbered from 1; a click outside the current page list is ignored.
    if (!stripPages_ || page < 1 || page > stripPages_->pageCount())
        return;
    QTextDocument *document = Editor->document();
    // The page start is held within the document's valid positions, its last one being
    // characterCount minus 1: with characterCount 10 a stored start of 12 becomes 9.
    const int position = std::clamp(stripPages_->pageStarts()[page - 1], 0, std::max(0, document->characterCount() - 1));
    // A caret at the page's first character, no selection, and the pointer
    // stays where the user left it.
    QTextCursor c(document);
    c.setPosition(position);
    Editor->setTextCursor(c);
    // The page's first line is scrolled to the top of the view.
    Editor->scrollLineToTop(position);
    focusEditor();
    currentThumb_ = page;
    strip_->setCurrent(page);
}

void TEditForm::choosePaperType(Paper paper)
{
    // The current paper cannot be chosen again; the menu keeps one tick.
    const bool same = int(paper) == paper_;
    // paper_ and the ticks are updated before the early return, so choosing the current paper
    // again puts its tick back.
    paper_ = int(paper);
    for (auto it = paperActions_.cbegin(); it != paperActions_.cend(); ++it)
        it.value()->setChecked(it.key() == paper_);
    if (same)
        return;
    // The paper choice may change the orientation too, so both orientation ticks follow it.
    ThumbnailModes::choosePaper(inWindow_, paper, storedMargins(frame_.defaults()));
    portraitAction_->setChecked(inWindow_.orientation == QPageLayout::Portrait);
    landscapeAction_->setChecked(inWindow_.orientation == QPageLayout::Landscape);
    if (thumbMode_ == Mode::Print)
        strip_->setToolTip(ThumbnailModes::paperHint(paper));
    // Rebuilt at once, without the idle pause.
    rebuildThumbnails();
}

void TEditForm::chooseOrientation(QPageLayout::Orientation orientation)
{
    // The ticks are reset either way so clicking the ticked orientation keeps it ticked; only a
    // real change rebuilds.
    const bool same = inWindow_.orientation == orientation;
    inWindow_.orientation = orientation;
    portraitAction_->setChecked(orientation == QPageLayout::Portrait);
    landscapeAction_->setChecked(orientation == QPageLayout::Landscape);
    if (!same)
        rebuildThumbnails();
}

void TEditForm::quickPrint()
{
    // Quick print sends the strip's own pages only in print mode without a selection; otherwise it
    // is the full Print command.
    if (thumbMode_ != Mode::Print || Editor->hasSelection()) {
        printDocument();
        return;
    }
    // A stale strip, or one built in another mode, is rebuilt before printing.
    if (!stripPages_ || !stripPages_->upToDate() || stripPages_->mode() != Mode::Print)
        rebuildThumbnails();
    if (!stripPages_ || !stripPages_->printSource())
        return; // the page area was refused, and said so
    QPrinter printer(QPrinter::HighResolution);
    const std::optional<PrinterChoice> chosen = PrinterSession::current();
    if (chosen)
        chosen->selectPrinter(printer);
    // PDF output needs no printer; other output needs at least one installed printer.
    if (printer.outputFormat() != QPrinter::PdfFormat && QPrinterInfo::availablePrinters().isEmpty()) {
        prompter_.error(QStringLiteral("There is no printer to print on."));
        return;
    }
    PrintChoices choices;
    choices.jobTitle = documentName_ == QLatin1String("Untitled") ? documentName_ : QFileInfo(documentName_).fileName();
    choices.monochrome = false;
    // The printer takes the in-window paper and margins, not the document's own page setup.
    PagePrinting::preparePrinter(printer, inWindow_, choices);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An empty request is passed, the same default printDocument keeps when neither a page range
    // nor the current page is chosen.
    const auto printed = PagePrinting::printPages(*stripPages_->printSource(), printer, {});
    QApplication::restoreOverrideCursor();
    if (!printed)
        prompter_.error(printed.error());
}
