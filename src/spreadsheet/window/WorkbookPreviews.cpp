// The workbook window's advanced and quick print previews. The advanced
// preview prints through the shared preview window; the quick preview
// prints through the window's own Print path.
#include "TWorkbookForm.h"

#include "GridBook.h"
#include "PageSetupDialog.h"
#include "PreviewRules.h"
#include "PrintDialogs.h"
#include "PrintPreviewWindow.h"
#include "Prompter.h"
#include "QuickPreviewWindow.h"
#include "TabulonFrame.h"
#include "WorkbookPageSource.h"
#include "WorkbookPrinter.h"

#include <QPrinter>

namespace tabulon {

void TWorkbookForm::advancedPreview()
{
    auto *preview = frame_.findChild<PrintPreviewWindow *>(QStringLiteral("TfrmTabulonPreview"), Qt::FindDirectChildrenOnly);
    if (!preview) {
        // Kept for the run: its page setup and choices survive closing it.
        preview = new PrintPreviewWindow(PrintPreviewWindow::Flavour::Spreadsheet, prompter_, &frame_);
        preview->setObjectName(QStringLiteral("TfrmTabulonPreview"));
    }
    preview->setJobTitle(PreviewRules::jobTitle(documentName_, QStringLiteral("New Document")));
    PrintPreviewWindow::SheetOptions options = preview->sheetOptions();
    options.columnHeading = options.rowHeading = true;
    preview->setSheetOptions(options);
    orvane::engine::GridBook *book = &this->book();
    preview->setRenderer([book](const PageSetup &setup, const PrintPreviewWindow::SheetOptions &o)
                             -> Result<std::shared_ptr<PageSource>> {
        book->print().PrintGridLines = o.gridLines;
        book->print().PrintRowHeading = o.rowHeading;
        book->print().PrintColHeading = o.columnHeading;
        auto made = WorkbookPageSource::create(*book, setup);
        if (!made)
            return Result<std::shared_ptr<PageSource>>::failure(made.error());
        return std::shared_ptr<PageSource>(made.value());
    });
    preview->exec();
}

void TWorkbookForm::quickPreview()
{
    QuickPreviewWindow::Actions actions;
    actions.pageSetup = [this] {
        PageSetupDialog dialog(book(), this);
        if (dialog.exec() == QDialog::Accepted)
            dialog.apply();
    };
    actions.printAll = [this] { printWorkbook(false); };
    actions.printPage = [this](int r1, int c1, int r2, int c2) {
        QPrinter printer(QPrinter::HighResolution);
        WorkbookPrinter::preparePrinter(printer, book());
        if (!PrintDialogs::instance().print(printer, false, this))
            return;
        const auto printed = WorkbookPrinter::printRange(book(), printer, r1, c1, r2, c2);
        if (!printed)
            prompter_.error(printed.error());
    };
    // A new window each time: closing it starts the next preview at the first page.
    QuickPreviewWindow window(book(), actions, this);
    window.setTitleFrom(documentName_);
    window.exec();
}

} // namespace tabulon
