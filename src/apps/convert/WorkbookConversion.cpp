#include "WorkbookConversion.h"

#include "GridBook.h"
#include "WorkbookFiles.h"
#include "WorkbookIO.h"

#include <QFileInfo>

namespace {
QString extension(const QString &path) { return QFileInfo(path).suffix().toLower(); }

bool isWorkbookOnly(const QString &ext)
{
    return ext == QLatin1String("vts") || ext == QLatin1String("xls") || ext == QLatin1String("tbt")
           || ext == QLatin1String("csv") || ext == QLatin1String("spd") || ext == QLatin1String("xlsx")
           || ext == QLatin1String("ods");
}
}

bool WorkbookConversion::claims(const QString &input, const QString &output) const
{
    const QString in = extension(input);
    if (isWorkbookOnly(in))
        return true;
    // Text is a document unless it is going into a workbook.
    return in == QLatin1String("txt") && isWorkbookOnly(extension(output));
}

ConversionResult WorkbookConversion::convert(const QString &input, const QString &output) const
{
    // The window writes its native format under a name nobody writes; a
    // converter asked for another format must not do that silently.
    if (WorkbookFiles::typeOfName(output) == WorkbookFiles::Unknown)
        return {QStringLiteral("Unknown output file type: %1").arg(output), {}};
    orvane::engine::GridBook book;
    const WorkbookIO::Outcome read = WorkbookIO::read(book, input, WorkbookFiles::typeForExtension(input));
    if (!read.ok)
        return {read.error, {}};
    const int outType = extension(output) == QLatin1String("xls") ? xlsType : WorkbookFiles::typeForExtension(output);
    const WorkbookIO::Outcome written = WorkbookIO::write(book, output, outType);
    if (!written.ok)
        return {written.error, {}};
    QStringList notices;
    if (!read.notice.isEmpty()) notices << read.notice;
    if (!written.notice.isEmpty()) notices << written.notice;
    return {{}, notices.join(u'\n')};
}
