/*
 * Builds the print preview dialog for either editor and ties its controls to a PageSetup, a
 * PrintChoices and a PagePreview. The editor's renderer turns the setup, plus the sheet options
 * for the spreadsheet, into a PageSource. render calls it again after changes to paper,
 * orientation, margins, header/footer or options, and hands the result to the preview and
 * thumbnails. Printing reads the current widgets into the choices, then sends the source through
 * PagePrinting either to a PDF file chosen through the Prompter or to the selected system printer.
 */
#include "PrintPreviewWindow.h"

#include "HeaderFooterDialog.h"
#include "MarginsDialog.h"
#include "PageNavigator.h"
#include "PagePreview.h"
#include "PaperPictures.h"
#include "Prompter.h"
#include "ThumbnailStrip.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QSignalBlocker>
#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
struct Paper {
    const char *name;
    QPageSize::PageSizeId id;
};
// Each entry's name is shown in the paper list and its id is stored as the item's data, which is
// how the setup's paper is found and read back.
const Paper kPapers[] = {{"A4", QPageSize::A4},         {"Letter", QPageSize::Letter}, {"Legal", QPageSize::Legal},
                         {"A3", QPageSize::A3},         {"A5", QPageSize::A5},         {"B5", QPageSize::B5},
                         {"Executive", QPageSize::Executive}, {"Envelope DL", QPageSize::EnvelopeDL},
                         {"Envelope C5", QPageSize::EnvelopeC5}, {"Envelope #10", QPageSize::Envelope10}};

// The printer's resolution for a print quality.
int dotsPerInch(PrintChoices::Quality q)
{
    switch (q) {
    case PrintChoices::Quality::High: return 1200;
    case PrintChoices::Quality::Medium: return 600;
    case PrintChoices::Quality::Low: return 300;
    case PrintChoices::Quality::Draft: return 150;
    }
    // Reached only for a value outside the four cases; it matches Medium.
    return 600;
}

class BusyCursor {
public:
    // Sets a wait cursor for the life of the object, so every return path restores the cursor.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};
}

// The setup is chosen by flavour in the initializer list because build reads setup_.paper to
// select the paper list entry.
PrintPreviewWindow::PrintPreviewWindow(Flavour flavour, Prompter &prompter, QWidget *parent)
    : QDialog(parent), flavour_(flavour), prompter_(prompter),
      setup_(flavour == Flavour::WordProcessor ? PageSetup::wordProcessor() : PageSetup::spreadsheet())
{
    build();
}

PrintPreviewWindow::~PrintPreviewWindow() = default;

void PrintPreviewWindow::build()
{
    const bool wp = flavour_ == Flavour::WordProcessor;
    setWindowTitle(wp ? QStringLiteral("Quillmark Print Preview") : QStringLiteral("Tabulon Spreadsheet Print Preview"));
    setWindowState(Qt::WindowMaximized);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    preview_ = new PagePreview(this);
    // The spreadsheet preview starts larger than the word processor's: 60% against 35%.
    preview_->setZoom(wp ? 35 : 60);
    margins_ = new MarginsDialog(wp ? 5 : 1, this);
    headerFooter_ = new HeaderFooterDialog(prompter_, this);

    // Top panel: page label, title, tool bar, navigator and the print buttons.
    auto *top = new QHBoxLayout;
    lblPage_ = new QLabel(PreviewRules::pageLabel(1, 1), this);
    lblPage_->setObjectName(QStringLiteral("lblPage"));
    lblDocTitle_ = new QLabel(this);
    lblDocTitle_->setObjectName(QStringLiteral("lblDocTitle"));
    QFont titleFont = lblDocTitle_->font();
    titleFont.setBold(true);
    lblDocTitle_->setFont(titleFont);
    top->addWidget(lblPage_);
    top->addWidget(lblDocTitle_);
    auto *bar = new QToolBar(this);
    // The tooltip doubles as the object name, so each action can be found by that text.
    auto tool = [&](const QString &hint, const QString &text, auto handler) {
        QAction *a = bar->addAction(text);
        a->setToolTip(hint);
        a->setObjectName(hint);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    // These four repeat the navigator's buttons; both sets call the same preview methods.
    tool(QStringLiteral("First Page"), QStringLiteral("|\u25C0"), [this] { preview_->firstPage(); });
    tool(QStringLiteral("Previous Page"), QStringLiteral("\u25C0"), [this] { preview_->previousPage(); });
    tool(QStringLiteral("Next Page"), QStringLiteral("\u25B6"), [this] { preview_->nextPage(); });
    tool(QStringLiteral("Last Page"), QStringLiteral("\u25B6|"), [this] { preview_->lastPage(); });
    bar->addSeparator();
    tool(QStringLiteral("Zoom In"), QStringLiteral("+"), [this] { preview_->zoomIn(); });
    tool(QStringLiteral("Zoom Out"), QStringLiteral("\u2212"), [this] { preview_->zoomOut(); });
    tool(QStringLiteral("View Full Page"), QStringLiteral("\u25A1"), [this] { preview_->fitWholePage(); });
    tool(QStringLiteral("View Full Width"), QStringLiteral("\u2194"), [this] { preview_->fitPageWidth(); });
    bar->addSeparator();
    tool(QStringLiteral("Print All Pages"), QStringLiteral("\u2399"), [this] { printAllPages(); });
    top->addWidget(bar);
    navigator_ = new PageNavigator(*preview_, this);
    top->addWidget(navigator_);
    top->addStretch();
    // The three print buttons are built from caption and handler pairs; each caption is also the
    // button's object name.
    for (const auto &[caption, handler] :
         std::initializer_list<std::pair<QString, std::function<void()>>>{
             {QStringLiteral("Range"), [this] { printRange(); }},
             {QStringLiteral("Current Page"), [this] { printCurrentPage(); }},
             {QStringLiteral("All Pages"), [this] { printAllPages(); }}}) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(caption);
        connect(b, &QPushButton::clicked, this, handler);
        top->addWidget(b);
    }
    root->addLayout(top);

    auto *body = new QHBoxLayout;
    body->addWidget(buildLeftPanel());
    body->addWidget(preview_, 1);
    root->addLayout(body, 1);

    // The page label follows every pageChanged, including the growing count sent while the preview
    // counts in the background.
    connect(preview_, &PagePreview::pageChanged, this,
            [this](int page, int count) { lblPage_->setText(PreviewRules::pageLabel(page, count)); });
}

QWidget *PrintPreviewWindow::buildLeftPanel()
{
    const bool wp = flavour_ == Flavour::WordProcessor;
    auto *panel = new QWidget(this);
    panel->setFixedWidth(190);
    auto *left = new QVBoxLayout(panel);
    if (!wp)
        left->addWidget(new QLabel(QStringLiteral("Print Preview Options"), panel));
    left->addWidget(new QLabel(QStringLiteral("Printer Selection"), panel));
    printers_ = new QComboBox(panel);
    printers_->setObjectName(QStringLiteral("Printer Selection"));
    printers_->addItems(QPrinterInfo::availablePrinterNames());
    printers_->addItem(pdfEntry());
    const QString preferred = QPrinterInfo::defaultPrinterName();
    // With no default printer, the PDF entry, added last, is selected. A default missing from the
    // list gives findText -1, so the first entry is chosen instead.
    printers_->setCurrentIndex(preferred.isEmpty() ? printers_->count() - 1 : std::max(0, printers_->findText(preferred)));
    printers_->view()->setMinimumWidth(370);
    left->addWidget(printers_);
    left->addWidget(new QLabel(wp ? QStringLiteral("Paper Type") : QStringLiteral("Paper Size"), panel));
    papers_ = new QComboBox(panel);
    papers_->setObjectName(QStringLiteral("Paper"));
    for (const Paper &p : kPapers)
        papers_->addItem(QString::fromLatin1(p.name), int(p.id));
    // The selection is set before any connection below, so building the panel does not render. A
    // paper not in the list leaves no row selected.
    papers_->setCurrentIndex(papers_->findData(int(setup_.paper.id())));
    left->addWidget(papers_);
    left->addWidget(new QLabel(QStringLiteral("Print Quality"), panel));
    quality_ = new QComboBox(panel);
    quality_->addItems({QStringLiteral("High"), QStringLiteral("Standard"), QStringLiteral("Draft"), QStringLiteral("Low"),
                        QStringLiteral("Default")});
    quality_->setCurrentText(QStringLiteral("Default"));
    left->addWidget(quality_);
    left->addWidget(new QLabel(QStringLiteral("Copies"), panel));
    copies_ = new QSpinBox(panel);
    copies_->setRange(1, 1000);
    left->addWidget(copies_);
    if (wp) {
        // The doubled ampersand shows as one & instead of marking a shortcut. This box exists only
        // for the word processor, which is why printPages tests it for null.
        blackWhite_ = new QCheckBox(QStringLiteral("B && W"), panel);
        blackWhite_->setToolTip(QStringLiteral("Print in Black and White"));
        left->addWidget(blackWhite_);
    }
    auto *pictures = new QHBoxLayout;
    orientation_ = new OrientationPicture(panel);
    perSheet_ = new PagesPerSheetPicture(panel);
    pictures->addWidget(orientation_);
    pictures->addWidget(perSheet_);
    left->addLayout(pictures);
    if (!wp) {
        // The sheet options exist only for the spreadsheet; the word processor leaves these
        // pointers null, and sheetOptions and setSheetOptions check for that.
        auto *group = new QGroupBox(QStringLiteral("Print Options"), panel);
        auto *g = new QVBoxLayout(group);
        columnHeading_ = new QCheckBox(QStringLiteral("Column Heading"), group);
        rowHeading_ = new QCheckBox(QStringLiteral("Row Heading"), group);
        gridLines_ = new QCheckBox(QStringLiteral("Print Grid Lines"), group);
        for (QCheckBox *c : {columnHeading_, rowHeading_, gridLines_}) {
            c->setChecked(true);
            g->addWidget(c);
        }
        auto *apply = new QPushButton(QStringLiteral("Apply"), group);
        // Ticking an option changes nothing until Apply renders again.
        connect(apply, &QPushButton::clicked, this, [this] {
            BusyCursor busy;
            render();
        });
        g->addWidget(apply);
        left->addWidget(group);
    }
    auto *marginsButton = new QPushButton(QStringLiteral("Page Margins"), panel);
    auto *hfButton = new QPushButton(QStringLiteral("Header - Footer"), panel);
    auto *close = new QPushButton(QStringLiteral("Close"), panel);
    left->addWidget(marginsButton);
    left->addWidget(hfButton);
    left->addWidget(close);
    thumbnails_ = new ThumbnailStrip(*preview_, panel);
    left->addWidget(thumbnails_, 1);

    connect(marginsButton, &QPushButton::clicked, this, &PrintPreviewWindow::pageMargins);
    connect(hfButton, &QPushButton::clicked, this, &PrintPreviewWindow::headerFooter);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // A new paper size renders the pages again and refits the whole page to the viewport.
    connect(papers_, &QComboBox::currentIndexChanged, this, [this] {
        setup_.paper = QPageSize(QPageSize::PageSizeId(papers_->currentData().toInt()));
        BusyCursor busy;
        render();
        preview_->fitWholePage();
        preview_->setFocus();
    });
    connect(orientation_, &OrientationPicture::orientationChanged, this, [this](QPageLayout::Orientation o) {
        setup_.orientation = o;
        // An orientation change reapplies the quality, so Default becomes Draft here.
        applyQuality(true);
        BusyCursor busy;
        render();
        preview_->fitWholePage();
    });
    connect(quality_, &QComboBox::currentIndexChanged, this, [this] { applyQuality(false); });
    connect(printers_, &QComboBox::currentIndexChanged, this, [this] { applyQuality(false); });
    // A new copy count is stored at once and clears monochrome; printPages sets monochrome again
    // from the check box.
    connect(copies_, &QSpinBox::valueChanged, this, [this](int n) {
        choices_.copies = n;
        choices_.monochrome = false;
    });
    return panel;
}

// "Default" sets the colour mode only; reapplied after a change of
// orientation or a print, it counts as "Draft". Every choice sets colour.
void PrintPreviewWindow::applyQuality(bool reapply)
{
    const QString q = quality_->currentText();
    // Standard maps to Medium. With Default and reapply false, the previous quality stays.
    if (q == QLatin1String("High"))
        choices_.quality = PrintChoices::Quality::High;
    else if (q == QLatin1String("Standard"))
        choices_.quality = PrintChoices::Quality::Medium;
    else if (q == QLatin1String("Low"))
        choices_.quality = PrintChoices::Quality::Low;
    else if (q == QLatin1String("Draft") || reapply)
        choices_.quality = PrintChoices::Quality::Draft;
    // Monochrome is cleared here; printPages reads the check box just before printing.
    choices_.monochrome = false;
    choices_.copies = copies_->value();
}

void PrintPreviewWindow::setJobTitle(const QString &title)
{
    choices_.jobTitle = title;
    lblDocTitle_->setText(PreviewRules::previewTitle(title));
}

QString PrintPreviewWindow::pageLabel() const { return lblPage_->text(); }
QString PrintPreviewWindow::titleLabel() const { return lblDocTitle_->text(); }

void PrintPreviewWindow::setPaper(const QPageSize &paper, QPageLayout::Orientation orientation)
{
    setup_.paper = paper;
    setup_.orientation = orientation;
    // The blockers keep both changes from firing the render and quality handlers. A paper missing
    // from the list still goes into the setup, and the list is left as it was.
    const QSignalBlocker quietPapers(papers_), quietOrientation(orientation_);
    const int row = papers_->findData(int(paper.id()));
    if (row >= 0)
        papers_->setCurrentIndex(row);
    orientation_->setOrientation(orientation);
}

PrintPreviewWindow::SheetOptions PrintPreviewWindow::sheetOptions() const
{
    // Without the spreadsheet options, the defaults are returned, all true.
    if (!columnHeading_)
        return {};
    return {columnHeading_->isChecked(), rowHeading_->isChecked(), gridLines_->isChecked()};
}

void PrintPreviewWindow::setSheetOptions(const SheetOptions &o)
{
    if (!columnHeading_)
        return;
    columnHeading_->setChecked(o.columnHeading);
    rowHeading_->setChecked(o.rowHeading);
    gridLines_->setChecked(o.gridLines);
}

void PrintPreviewWindow::render()
{
    if (!renderer_)
        return;
    // The shown page is read before rendering so setSource can stay on it, or fall back to the
    // last page when the new pages are fewer.
    const int page = preview_->currentPage();
    auto made = renderer_(setup_, sheetOptions());
    // The thumbnails reload whether or not the render succeeded.
    thumbnails_->reload();
    if (!made) {
        // An empty page setup leaves the preview empty and says why.
        source_.reset();
        preview_->setSource(nullptr);
        prompter_.message(made.error());
        return;
    }
    source_ = made.value();
    preview_->setSource(source_, page);
}

void PrintPreviewWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    activated();
}

void PrintPreviewWindow::activated()
{
    // The spreadsheet's pages are made on every activation; the word
    // processor's by the document window before the preview shows.
    if (flavour_ == Flavour::Spreadsheet) {
        BusyCursor busy;
        render();
    }
    // Every showing starts at page 1 with the whole page fitted, even when render kept another
    // page.
    preview_->firstPage();
    preview_->fitWholePage();
}

void PrintPreviewWindow::pageMargins()
{
    margins_->load(setup_);
    // Cancelling leaves the setup untouched and renders nothing.
    if (margins_->exec() != QDialog::Accepted)
        return;
    margins_->store(setup_);
    BusyCursor busy;
    render();
}

void PrintPreviewWindow::headerFooter()
{
    headerFooter_->load(setup_);
    if (headerFooter_->exec() != QDialog::Accepted)
        return;
    headerFooter_->store(setup_);
    BusyCursor busy;
    render();
}

void PrintPreviewWindow::printAllPages() { printPages(1, -1); }

void PrintPreviewWindow::printCurrentPage() { printPages(preview_->currentPage(), preview_->currentPage()); }

void PrintPreviewWindow::printRange()
{
    if (!source_)
        return;
    // pageCount lays out every page at once, so the prompt, the preset and the parser all see the
    // full total rather than the pages counted so far.
    const int count = preview_->pageCount();
    const auto typed = prompter_.input(QStringLiteral("Print Range"), PreviewRules::rangePrompt(count), PreviewRules::rangePreset(count));
    if (!typed)
        return;
    const auto range = PreviewRules::parseRange(*typed, count);
    if (!range) {
        prompter_.message(range.error());
        return;
    }
    // Only an explicit Yes prints.
    if (prompter_.ask(PreviewRules::rangeConfirmation(range.value()), Prompter::Icon::Question, Prompter::Buttons::YesNo)
        != Prompter::Answer::Yes)
        return;
    printPages(range->first, range->last);
    prompter_.message(PreviewRules::rangePrinted(range.value()));
}

void PrintPreviewWindow::printPages(int first, int last)
{
    if (!source_)
        return;
    // Copies and black-and-white are read from the widgets at print time, not only when they
    // change.
    choices_.copies = copies_->value();
    choices_.monochrome = blackWhite_ && blackWhite_->isChecked();
    PagePrinting::Request request{first, last, perSheet_->pagesPerSheet()};
    // Starts as a failure with an empty error; each path below either replaces it or returns
    // before it is read.
    Result<int> printed = Result<int>::failure({});
    if (printers_->currentText() == pdfEntry()) {
        Prompter::FileDialog dialog;
        dialog.title = QStringLiteral("Print to File");
        dialog.fileName = choices_.jobTitle + QStringLiteral(".pdf");
        dialog.filters = QStringLiteral("Portable Document Format (*.pdf)|*.pdf");
        dialog.defaultSuffix = QStringLiteral("pdf");
        dialog.mustExist = false;
        const auto chosen = prompter_.saveFile(dialog);
        if (!chosen)
            return;
        // The wait cursor starts only after the file dialog closes.
        BusyCursor busy;
        printed = PagePrinting::printToPdf(*source_, setup_, choices_, chosen->path, request);
    } else {
        BusyCursor busy;
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(printers_->currentText());
        PagePrinting::preparePrinter(printer, setup_, choices_);
        // The quality's resolution is set after preparePrinter, so it overrides any resolution set
        // there; Low gives 300 dpi.
        printer.setResolution(dotsPerInch(choices_.quality));
        printed = PagePrinting::printPages(*source_, printer, request);
    }
    // The quality is reapplied after every print attempt, so Default turns into Draft as described
    // above applyQuality.
    applyQuality(true);
    if (!printed)
        prompter_.error(printed.error());
}
