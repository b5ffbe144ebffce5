#pragma once
// The workbook file types in one table: the type numbers the engine and the
// option records have always used, the extensions, the entries of the Open
// and Save dialogs, what the content of a file says it is, and which reader
// and writer take a file. Nothing else in the spreadsheet decides a format.
#include <QByteArrayView>
#include <QString>

namespace WorkbookFiles {

// Values 2 to 6 are the engine's file types as the dialogs, the options
// record and start-up have always numbered them.
enum Type : int {
    Unknown = 0,
    Excel40 = 2,   // MS Excel 4.0 worksheet (BIFF4)
    TabText = 3,   // tab-delimited text with formulas
    Excel50 = 4,   // MS Excel 5.0 workbook (BIFF5 in an OLE2 compound file)
    Native = 5,    // ".vts" (and ".tbt" templates)
    TabValues = 6, // tab-delimited text, values only
    Csv = 7,       // comma-separated values
    Sumpad = 8,    // Sumpad lines
    Excel97 = 9,   // MS Excel 97-2003 workbook (BIFF8), the Save dialog's extra entry
    Xlsx = 10,     // Office Open XML workbook
    Ods = 11,      // OpenDocument spreadsheet
};
enum class Writer { Engine, Csv, Sumpad, None };

QString openFilters(); // the frame's Open dialog
QString saveFilters(); // the workbook window's Save dialog
// 1-based filter entries of the two dialogs. The Sumpad and CSV entries
// give the native type: their extension picks the writer (see writeTypeFor).
int typeForOpenFilter(int entry);
int typeForSaveFilter(int entry);
// Start-up and "Last Opened Workbook": by extension, compared exactly.
int typeForExtension(const QString &path);
// By the lower-cased extension: the engine for its own extensions, the text
// writers for ".csv" and ".spd", nobody for anything else.
Writer writerFor(const QString &path);
bool isTemplate(const QString &path); // ".tbt", lower-cased

// The type a name stands for, by its lower-cased extension; Unknown for
// extensions no workbook has.
Type typeOfName(const QString &path);
// What the first bytes of a file are: the native magic, an OLE2 compound
// file (Excel 5.0), a BIFF4 worksheet, text (TabText), or Unknown (binary).
Type sniff(QByteArrayView head);

// The reader a file is opened with. ".csv" and ".spd" are read as such;
// the engine's extensions by their content (text as tab-delimited, values
// only when that was chosen); other names are refused (Unknown).
Type readTypeFor(const QString &path, QByteArrayView head, int chosenType);
// The writer a save uses: ".csv" and ".spd" by name; anything else writes
// the chosen engine type, native when the number is none of them.
Type writeTypeFor(const QString &path, int chosenType);
bool canRead(Type type);
bool canWrite(Type type);
// "CSV", "Sumpad", ... for messages.
QString typeName(Type type);
}
