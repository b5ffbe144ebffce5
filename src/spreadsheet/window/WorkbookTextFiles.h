#pragma once
// The workbook window's link to the comma-separated and Sumpad files, which
// the program reads and writes itself, cell by cell.
#include "WorkbookFiles.h"

#include <QString>

namespace orvane::engine {
class GridBook;
}

namespace WorkbookTextFiles {
struct Outcome {
    bool ok = false;
    QString error;   // why it failed
    QString dropped; // what could not be read or written, for the user
};
Outcome read(orvane::engine::GridBook &book, const QString &path, WorkbookFiles::Writer kind);
Outcome write(orvane::engine::GridBook &book, const QString &path, WorkbookFiles::Writer kind);
}
