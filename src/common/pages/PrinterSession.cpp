/*
 * Captures a printer's output target, paper and orientation into a PrinterChoice, and points
 * another printer back at that target. One choice is kept for the run in a function-local static:
 * current returns a copy of it, keep replaces it and forget clears it.
 */
#include "PrinterSession.h"

#include <QPrinter>

PrinterChoice PrinterChoice::of(const QPrinter &printer)
{
    PrinterChoice choice;
    // A PDF output records only its file and a device records only its name, so at most one of the
    // two is set.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        choice.outputFile = printer.outputFileName();
    else
        choice.printerName = printer.printerName();
    choice.paper = printer.pageLayout().pageSize();
    choice.orientation = printer.pageLayout().orientation();
    return choice;
}

void PrinterChoice::selectPrinter(QPrinter &printer) const
{
    // A file takes precedence over a printer name; when both are empty, the printer is left
    // unchanged.
    if (!outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outputFile);
    } else if (!printerName.isEmpty()) {
        printer.setPrinterName(printerName);
    }
}

namespace PrinterSession {
namespace {
std::optional<PrinterChoice> &kept()
{
    static std::optional<PrinterChoice> choice;
    return choice;
}
}

std::optional<PrinterChoice> current() { return kept(); }
void keep(const PrinterChoice &choice) { kept() = choice; }
void forget() { kept().reset(); }
}
