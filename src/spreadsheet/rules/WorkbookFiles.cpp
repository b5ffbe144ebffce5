/*
 * Maps file dialogs and paths to engine file types and writers. The filter strings are
 * "description|pattern" pairs joined by "|", and filter entries are counted from 1 in that order.
 */
#include "WorkbookFiles.h"

#include <QFileInfo>

namespace WorkbookFiles {

namespace {
QString lowerExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(u'.');
    // Taken from the file name only, so a dot in a folder name is ignored; a name without a dot
    // gives an empty text, which matches no writer.
    return dot < 0 ? QString() : name.mid(dot).toLower();
}
}

QString openFilters()
{
    return QStringLiteral(
        "Orvane Tabulon Workbook (*.vts)|*.vts|MS Excel 4.0 Worksheet (*.xls)|*.xls|MS Excel 5.0 Workbook (*.xls)|*.xls|"
        "Tabbed Delimited - Text File (*.txt)|*.txt|Tabbed Text - Values Only File (*.txt)|*.txt|"
        "Orvane Sumpad Spreadsheet File (*.spd)|*.spd|CSV - Comma Separated Values File (*.csv)|*.csv");
}

QString saveFilters()
{
    return QStringLiteral(
        "Orvane Tabulon Workbook (*.vts)|*.vts|MS Excel 4.0 Worksheet (*.xls)|*.xls|MS Excel 5.0 Workbook (*.xls)|*.xls|"
        "Tabbed Delimited - Text File (*.txt)|*.txt|Tabbed Text Values Only File (*.txt)|*.txt|"
        "Tabulon Spreadsheet Template (*.tbt)|*.tbt|Orvane Sumpad Spreadsheet (*.spd)|*.spd|"
        "CSV - Comma Separated Values File (*.csv)|*.csv");
}

int typeForOpenFilter(int entry)
{
    // Entry 1 (the native workbook), every entry past 5 and any out-of-range entry fall to Native.
    switch (entry) {
    case 2: return Excel40;
    case 3: return Excel50;
    case 4: return TabText;
    case 5: return TabValues;
    default: return Native;
    }
}

int typeForSaveFilter(int entry)
{
    return typeForOpenFilter(entry); // 6, 7 and 8 write the native type too
}

int typeForExtension(const QString &path)
{
    // Compared as written: "BOOK.XLS" and ".csv" both end up Native, while writerFor lower-cases
    // the first and gives the engine.
    if (path.endsWith(QLatin1String(".vts")) || path.endsWith(QLatin1String(".tbt")))
        return Native;
    if (path.endsWith(QLatin1String(".xls")))
        return Excel50;
    if (path.endsWith(QLatin1String(".txt")))
        return TabText;
    return Native;
}

Writer writerFor(const QString &path)
{
    const QString ext = lowerExtension(path);
    if (ext == QLatin1String(".vts") || ext == QLatin1String(".xls") || ext == QLatin1String(".txt")
        || ext == QLatin1String(".tbt"))
        return Writer::Engine;
    if (ext == QLatin1String(".csv"))
        return Writer::Csv;
    if (ext == QLatin1String(".spd"))
        return Writer::Sumpad;
    return Writer::None;
}

bool isTemplate(const QString &path) { return lowerExtension(path) == QLatin1String(".tbt"); }

}
