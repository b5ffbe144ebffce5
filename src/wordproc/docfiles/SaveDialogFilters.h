#pragma once
// The Save dialog's filter list. Entry numbers count from 1 and matter:
// entry 5 ("Plain Text File UniCode (*.txt)") decides the text encoding of
// later saves of the same window; every other entry leaves the format to
// the extension of the chosen name.
#include <QString>
#include <QStringList>

namespace SaveDialogFilters {
inline constexpr int kFirstEntry = 1;
inline constexpr int kUnicodeTextEntry = 5;
inline constexpr const char *kDefaultSuffix = "rtf";

// The list as description|mask pairs joined by '|'.
QString filterString();
// The same entries in the form QFileDialog takes, in the same order.
QStringList qtFilters();
int entryCount();
// 1-based entry of a QFileDialog filter string, or 0 when it is not one of ours.
int entryOf(const QString &qtFilter);

// The name Save As proposes: "Untitled" for a new document, otherwise the
// document name without its last four characters (meant to drop a
// three-letter extension and its dot).
QString proposedSaveAsName(const QString &documentName);
}
