/*
 * Routes print and page setup through whichever PrintDialogs object is installed. It falls back to
 * one that opens Qt's own print and page setup dialogs on the given printer.
 */
#include "PrintDialogs.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {
class SystemDialogs : public PrintDialogs {
public:
    bool print(QPrinter &printer, bool selection, QWidget *parent) override
    {
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
        dialog.setPrintRange(selection ? QAbstractPrintDialog::Selection : QAbstractPrintDialog::AllPages);
        return dialog.exec() == QDialog::Accepted;
    }
    bool setup(QPrinter &printer, QWidget *parent) override
    {
        QPageSetupDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
};
SystemDialogs systemDialogs;
PrintDialogs *installed = nullptr;
}

// install stores only the pointer, so an installed object must outlive its use; null brings back
// the system dialogs.
PrintDialogs &PrintDialogs::instance() { return installed ? *installed : systemDialogs; }
void PrintDialogs::install(PrintDialogs *dialogs) { installed = dialogs; }
