#pragma once
// Which engine file type a workbook is read and written with, and who
// writes a name: the engine for its own extensions, the text-file writers
// for ".csv" and ".spd", nobody for anything else.
#include <QString>

namespace WorkbookFiles {
// Engine file types.
enum Type : int { Excel40 = 2, TabText = 3, Excel50 = 4, Native = 5, TabValues = 6 };
enum class Writer { Engine, Csv, Sumpad, None };

QString openFilters(); // the frame's Open dialog
QString saveFilters(); // the workbook window's Save dialog
// 1-based filter entries of the two dialogs.
int typeForOpenFilter(int entry);
int typeForSaveFilter(int entry);
// Start-up and "Last Opened Workbook": by extension, compared exactly.
int typeForExtension(const QString &path);
// By the lower-cased extension.
Writer writerFor(const QString &path);
bool isTemplate(const QString &path); // ".tbt", lower-cased
}
