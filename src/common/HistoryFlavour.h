#pragma once
// What differs between the word processor's and the spreadsheet's document
// history: file name, type filters, messages and the Save As exclusions.
// Everything else about the history is shared.
#include <QString>
#include <QStringList>
#include <QVector>

struct HistoryFilter {
    QString hint;
    QStringList extensions; // empty: every entry
};

struct HistoryFlavour {
    enum class Editor { Quillmark, Tabulon };

    Editor editor = Editor::Quillmark;
    QString fileName;           // beside the executable
    QString loadFailure;        // the history file cannot be read at start-up
    QString removePrompt;
    QString clearPrompt;
    QString openFailure;        // the dialog's Open could not load the document
    QString bytesUnit;          // "Bytes" or "bytes"
    QString templateExtension;  // saves under it never enter the history
    QVector<HistoryFilter> filters;
    int windowHeight = 670;
    bool centredOnMainWindow = true;

    // The spreadsheet's load call names the file type: 3 tabbed text for
    // ".txt", 4 Excel 5 workbook for ".xls", 5 native workbook for the rest.
    static int tabulonFileType(const QString &path);

    static const HistoryFlavour &quillmark();
    static const HistoryFlavour &tabulon();
    static const HistoryFlavour &of(Editor editor);
};

namespace HistoryMessages {
inline const QString kMissingDocument = QStringLiteral("Document does not exist or has been moved.");
inline const QString kMissingDocumentHint = QStringLiteral("Please remove this listing from document history.");
inline const QString kSelectOne = QStringLiteral("Please select only one document to open.");
inline const QString kSelectFirst = QStringLiteral("Please make a selection first.");
inline const QString kSearchEmpty = QStringLiteral("Please enter a valid document name to search for.");
inline const QString kHistoryEmpty = QStringLiteral("Document History List is Empty.");
inline const QString kFilterFailure = QStringLiteral("File not Found!");
// The message for a listed document that is gone, with its advice.
inline QString missingDocumentWithHint() { return kMissingDocument + QStringLiteral("\n\n") + kMissingDocumentHint; }
}
