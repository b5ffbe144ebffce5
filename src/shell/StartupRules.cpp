/*
 * Derives startup choices from the command line. Only the first argument counts, and it becomes an
 * absolute path only when it names an existing non-directory. The spreadsheet's workbook kind
 * follows the path's suffix.
 */
#include "StartupRules.h"

#include <QFileInfo>

namespace StartupRules {

QString documentToOpen(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return {};
    const QFileInfo info(arguments.first());
    if (!info.exists() || info.isDir())
        return {};
    return info.absoluteFilePath();
}

int workbookKindForArgument(const QString &path)
{
    if (path.endsWith(QLatin1String(".vts")) || path.endsWith(QLatin1String(".tbt")))
        return 5;
    if (path.endsWith(QLatin1String(".xls")))
        return 4;
    if (path.endsWith(QLatin1String(".txt")))
        return 3;
    return 5;
}

}
