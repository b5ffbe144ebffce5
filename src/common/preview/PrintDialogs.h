#pragma once
// The system's print and printer setup dialogs, behind one interface so
// windows can be driven by tests: a test installs its own, which chooses a
// PDF file as the printer's output instead of opening a dialog.
class QPrinter;
class QWidget;

class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    // The print dialog (print to file and the selection range enabled);
    // false when cancelled. `selection` presets the Selection range.
    virtual bool print(QPrinter &printer, bool selection, QWidget *parent) = 0;
    // The printer setup dialog: paper, orientation; false when cancelled.
    virtual bool setup(QPrinter &printer, QWidget *parent) = 0;

    static PrintDialogs &instance();
    // Replaces the dialogs (null puts the system's back).
    static void install(PrintDialogs *dialogs);
};
