#pragma once
// Reading and writing a workbook file the way the workbook window does:
// the format table (WorkbookFiles) picks the reader and the writer, and
// each format's own code does the work. The window and orvane-convert share
// it. A file that cannot be read leaves the book exactly as it was.
#include <QString>

namespace orvane::engine {
class GridBook;
}

namespace WorkbookIO {
// What the window says when a workbook cannot be opened.
inline const QString kCannotOpen = QStringLiteral("Unable to open file - Invalid Document Format / Document Not Found.");

// Said when a workbook with drawing objects is saved in a format that has no place for them.
inline const QString kObjectsNotSaved = QStringLiteral(
    "Drawing objects, charts and pictures are kept only in Tabulon workbooks (*.vts); the saved file does not hold them.");

struct Outcome {
    bool ok = false;
    QString error;   // why it failed
    QString notice;  // what could not be read or written, to tell the user once
    int fileType = 5; // the type the file was found to be when reading
};
// Replaces the book's content with the file's, in place (views sharing the
// book show the new content), or changes nothing when the file cannot be read.
Outcome read(orvane::engine::GridBook &book, const QString &path, int fileType);
// A name no writer knows gets the engine's output of the chosen type, so nothing is lost.
Outcome write(orvane::engine::GridBook &book, const QString &path, int fileType);
}
