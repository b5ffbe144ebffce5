#pragma once
// What a program does with its command line at first show.
#include <QString>
#include <QStringList>

namespace StartupRules {
// The document to open: the first argument when it names an existing file,
// otherwise empty (a missing file counts as no argument). Arguments exclude
// the program name.
QString documentToOpen(const QStringList &arguments);
// The spreadsheet's workbook kind for a file named on the command line:
// ".vts"/".tbt" 5, ".xls" 4, ".txt" 3, anything else 5 (case-sensitive).
int workbookKindForArgument(const QString &path);
}
