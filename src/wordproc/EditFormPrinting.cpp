// The document window's printing, print preview, printer setup, RTF code
// view and font smoothing commands. The rules live in src/wordproc/pages,
// src/common/pages and src/wordproc/output; these handlers gather the
// document and the window's choices and show the results.
#include "TEditForm.h"

#include "DocumentEditor.h"
#include "DocumentPageSource.h"
#include "DocumentWriter.h"
#include "FontSmoothingDialog.h"
#include "PrintDialogs.h"
#include "PrintPreviewWindow.h"
#include "PreviewRules.h"
#include "PrinterSession.h"
#include "QuillmarkFrame.h"
#include "RtfCode.h"
#include "RtfCodeView.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QPointer>
#include <QPrinter>
#include <QTextDocument>
#include <cmath>

namespace {
// The document's own page layout, with the paper and orientation of a
// Printer Setup choice made earlier in the run.
PageSetup pageSetupWithPrinterChoice(const QTextDocument &document)
{
    PageSetup page = documentPageSetup(document);
    if (const auto chosen = PrinterSession::current()) {
        page.paper = chosen->paper;
        page.orientation = chosen->orientation;
    }
    return page;
}

class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// The word processor's preview lives as long as the frame: its page setup,
// zoom and printer choices last for the run.
template <typename Window, typename... Args>
Window &frameOwned(QuillmarkFrame &frame, const QString &name, Args &&...args)
{
    if (auto *existing = frame.findChild<Window *>(name, Qt::FindDirectChildrenOnly))
        return *existing;
    auto *made = new Window(std::forward<Args>(args)..., &frame);
    made->setObjectName(name);
    return *made;
}
}

PrintPreviewWindow &TEditForm::previewWindow()
{
    return frameOwned<PrintPreviewWindow>(frame_, QStringLiteral("TPrintPreviewForm"),
                                          PrintPreviewWindow::Flavour::WordProcessor, prompter_);
}

void TEditForm::printPreview()
{
    PrintPreviewWindow &preview = previewWindow();
    preview.setJobTitle(PreviewRules::jobTitle(documentName_, QStringLiteral("New Document")));
    PageSetup &setup = preview.setup();
    const PageSetup page = pageSetupWithPrinterChoice(*Editor->document());
    // Envelope margins (3 mm) carry over on every side; other margins that
    // differ from the document's come from the start-up options; equal ones
    // stay as the margins dialog left them.
    if (std::lround(page.left) == 3) {
        setup.left = setup.top = setup.right = setup.bottom = 3;
        setup.headerHeight = setup.footerHeight = 3;
    } else if (std::lround(setup.left) != std::lround(page.left)) {
        const QuillmarkFrame::Defaults &d = frame_.defaults();
        if (d.marginLeft > 0 || d.marginTop > 0 || d.marginRight > 0 || d.marginBottom > 0) {
            setup.left = d.marginLeft;
            setup.top = d.marginTop;
            setup.right = d.marginRight;
            setup.bottom = d.marginBottom;
        } else {
            setup.left = page.left;
            setup.top = page.top;
            setup.right = page.right;
            setup.bottom = page.bottom;
        }
        setup.headerHeight = setup.footerHeight = 10;
    }
    if (!(setup.paper.isEquivalentTo(page.paper)) || setup.orientation != page.orientation)
        preview.setPaper(page.paper, page.orientation);
    if (const auto chosen = PrinterSession::current()) {
        QComboBox *printers = preview.printerList();
        const QString entry = chosen->outputFile.isEmpty() ? chosen->printerName : PrintPreviewWindow::pdfEntry();
        if (printers->findText(entry) >= 0)
            printers->setCurrentText(entry);
    }
    QPointer<QTextDocument> document = Editor->document();
    preview.setRenderer([document](const PageSetup &s, const PrintPreviewWindow::SheetOptions &)
                            -> Result<std::shared_ptr<PageSource>> {
        if (!document)
            return Result<std::shared_ptr<PageSource>>::failure(QStringLiteral("The document is closed."));
        auto made = DocumentPageSource::create(*document, s);
        if (!made)
            return Result<std::shared_ptr<PageSource>>::failure(made.error());
        return std::shared_ptr<PageSource>(made.value());
    });
    {
        BusyCursor busy;
        preview.render();
    }
    preview.exec();
    focusEditor();
}

void TEditForm::printDocument()
{
    const bool selection = Editor->hasSelection();
    QPrinter printer(QPrinter::HighResolution);
    const PageSetup page = pageSetupWithPrinterChoice(*Editor->document());
    PrintChoices choices;
    choices.jobTitle = documentName_ == QLatin1String("Untitled") ? documentName_ : QFileInfo(documentName_).fileName();
    if (const auto chosen = PrinterSession::current())
        chosen->selectPrinter(printer);
    PagePrinting::preparePrinter(printer, page, choices);
    if (!PrintDialogs::instance().print(printer, selection, this))
        return;
    // The paper and orientation the dialog ended with, the document's margins.
    PageSetup setup = page;
    setup.paper = printer.pageLayout().pageSize();
    setup.orientation = printer.pageLayout().orientation();
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    std::unique_ptr<QTextDocument> part;
    if (printer.printRange() == QPrinter::Selection && selection)
        part = DocumentWriter::selectionDocument(Editor->textCursor());
    BusyCursor busy;
    auto source = DocumentPageSource::create(part ? *part : *Editor->document(), setup);
    if (!source) {
        prompter_.message(source.error());
        return;
    }
    PagePrinting::Request request;
    if (printer.printRange() == QPrinter::PageRange) {
        request.first = std::max(1, printer.fromPage());
        request.last = printer.toPage() > 0 ? printer.toPage() : -1;
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        const int at = Editor->textCursor().position();
        const QVector<int> starts = source.value()->pages().pageStarts();
        int current = 1;
        for (int i = 0; i < starts.size(); ++i)
            if (starts[i] <= at)
                current = i + 1;
        request.first = request.last = current;
    }
    const auto printed = PagePrinting::printPages(*source.value(), printer, request);
    if (!printed)
        prompter_.error(printed.error());
}

void TEditForm::printerSetup()
{
    // The dialog starts from the choice made earlier in the run; what it
    // ends with is kept for the next Print and Print Preview.
    QPrinter printer;
    const PageSetup page = pageSetupWithPrinterChoice(*Editor->document());
    if (const auto chosen = PrinterSession::current())
        chosen->selectPrinter(printer);
    printer.setPageSize(page.paper);
    printer.setPageOrientation(page.orientation);
    if (PrintDialogs::instance().setup(printer, this))
        PrinterSession::keep(PrinterChoice::of(printer));
}

void TEditForm::viewRtfCode()
{
    RtfCodeView view(prompter_, this);
    QString original;
    {
        BusyCursor busy;
        original = RtfCode::codeOf(*Editor->document());
        view.setCode(original);
    }
    view.exec();
    const QString edited = view.code();
    {
        BusyCursor busy;
        const auto reloaded = RtfCode::reload(*Editor->document(), original, edited);
        if (!reloaded)
            prompter_.message(reloaded.error());
        else if (reloaded.value() == RtfCode::Outcome::Reloaded)
            setModified(true);
        applyZoom();
    }
    refreshAfterEdit();
    focusEditor();
}

void TEditForm::fontSmoothingOptions()
{
    FontSmoothingDialog dialog(prompter_, this);
    dialog.exec();
}
