/*
 * Builds each editor's history settings once, on first use, and returns them by reference from
 * then on; of() picks one of the two by editor. The settings are plain data read by HistoryLists
 * and THistoryForm, and tabulonFileType maps a path to the spreadsheet's load type by its
 * extension.
 */
#include "HistoryFlavour.h"

#include "HistoryLists.h"

int HistoryFlavour::tabulonFileType(const QString &path)
{
    // The extension is compared exactly, dot included, so "Sheet.XLS" and "notes.TXT" fall through
    // to 5, as does a path without a dot.
    const QString ext = HistoryLists::extensionOf(path);
    if (ext == QLatin1String(".txt"))
        return 3;
    if (ext == QLatin1String(".xls"))
        return 4;
    return 5;
}

const HistoryFlavour &HistoryFlavour::quillmark()
{
    // A function-local static is initialised once, on the first call, even with several threads;
    // every later call gets the same object.
    static const HistoryFlavour flavour = [] {
        HistoryFlavour f;
        f.editor = Editor::Quillmark;
        f.fileName = QStringLiteral("QmkFileList.dat");
        f.loadFailure = QStringLiteral("File not Found!");
        f.removePrompt = QStringLiteral("Remove Selected Document(s)?");
        f.clearPrompt = QStringLiteral("Clear All of List?");
        f.openFailure = HistoryMessages::kMissingDocument;
        f.bytesUnit = QStringLiteral("Bytes");
        f.templateExtension = QStringLiteral(".qmt");
        // Filter order matters: index i is the dialog's i-th filter button and the index
        // HistoryLists::applyFilter takes, and entry 0, with no extensions, shows every entry.
        f.filters = {
            {QStringLiteral("All Document Formats"), {}},
            {QStringLiteral("Rich Text Format"), {QStringLiteral(".rtf")}},
            {QStringLiteral("Rich Text Compressed"), {QStringLiteral(".rtc")}},
            {QStringLiteral("MS Word Doc"), {QStringLiteral(".doc")}},
            {QStringLiteral("Plain Text ANSI"), {QStringLiteral(".txt")}},
            {QStringLiteral("Other Document Types"),
             {QStringLiteral(".xml"), QStringLiteral(".htm"), QStringLiteral(".sql"), QStringLiteral(".cpp"),
              QStringLiteral(".pas"), QStringLiteral(".h")}},
        };
        // The height includes the 190-pixel properties panel, so the dialog opens at 670 - 190 =
        // 480 while the panel is hidden.
        f.windowHeight = 670;
        f.centredOnMainWindow = true;
        return f;
    }();
    return flavour;
}

const HistoryFlavour &HistoryFlavour::tabulon()
{
    static const HistoryFlavour flavour = [] {
        HistoryFlavour f;
        f.editor = Editor::Tabulon;
        f.fileName = QStringLiteral("TabulonFileList.dat");
        f.loadFailure = QStringLiteral("Document history file not found!");
        f.removePrompt = QStringLiteral("Remove selected document(s)?");
        f.clearPrompt = QStringLiteral("Clear all of document history list?");
        f.openFailure = QStringLiteral("Document not found.");
        f.bytesUnit = QStringLiteral("bytes");
        f.templateExtension = QStringLiteral(".tbt");
        f.filters = {
            {QStringLiteral("All Document Formats"), {}},
            {QStringLiteral("Tabulon Native Format"), {QStringLiteral(".vts")}},
            {QStringLiteral("MS Excel 5 Format"), {QStringLiteral(".xls")}},
            {QStringLiteral("Comma Separated Format"), {QStringLiteral(".csv")}},
            {QStringLiteral("Tabbed Text Format"), {QStringLiteral(".txt")}},
        };
        f.windowHeight = 652;
        // When false, the dialog is centred on the primary screen's free area, not on the frame.
        f.centredOnMainWindow = false;
        return f;
    }();
    return flavour;
}

const HistoryFlavour &HistoryFlavour::of(Editor editor)
{
    // Any editor other than Tabulon gets the word processor's settings.
    return editor == Editor::Tabulon ? tabulon() : quillmark();
}
