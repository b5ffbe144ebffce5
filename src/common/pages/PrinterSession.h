#pragma once
// The printer, paper and orientation chosen in Printer Setup, kept for the
// rest of the run: the next Print and Print Preview start from them, as the
// system's default printer settings would.
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <optional>

class QPrinter;

struct PrinterChoice {
    QString printerName; // empty: the system's default printer
    QString outputFile;  // a print-to-file choice (PDF), else empty
    QPageSize paper = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;

    static PrinterChoice of(const QPrinter &printer);
    // Points the printer at the chosen printer or file; paper and
    // orientation are the caller's (they come with the page setup).
    void selectPrinter(QPrinter &printer) const;
};

namespace PrinterSession {
// The last Printer Setup choice of this run, if any.
std::optional<PrinterChoice> current();
void keep(const PrinterChoice &choice);
void forget();
}
