#pragma once
// Reading and writing a workbook file the way the workbook window does:
// the lower-cased extension decides who reads and writes it (the engine for
// its own formats, the text-file code for ".csv" and ".spd"), and the file
// type decides how the engine writes. The window and orvane-convert share it.
#include <QString>

namespace orvane::engine {
class GridBook;
}

namespace WorkbookIO {
struct Outcome {
    bool ok = false;
    QString error;   // why it failed
    QString notice;  // what could not be read or written, to tell the user once
    int fileType = 5; // the type the engine found when reading
};
// Replaces the book's content with the file's.
Outcome read(orvane::engine::GridBook &book, const QString &path, int fileType);
// A name no writer knows gets the engine's output of the chosen type, so nothing is lost.
Outcome write(orvane::engine::GridBook &book, const QString &path, int fileType);
}
