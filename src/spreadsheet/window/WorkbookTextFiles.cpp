/*
 * Both read and write return a failed Outcome with a fixed message and an empty dropped text,
 * leaving the book and the file untouched.
 */
#include "WorkbookTextFiles.h"

#include "GridBook.h"

namespace WorkbookTextFiles {

Outcome read(orvane::engine::GridBook &, const QString &, WorkbookFiles::Writer)
{
    return {false, QStringLiteral("Comma-separated and Sumpad files are not supported yet."), {}};
}

Outcome write(orvane::engine::GridBook &, const QString &, WorkbookFiles::Writer)
{
    return {false, QStringLiteral("Comma-separated and Sumpad files are not supported yet."), {}};
}

}
