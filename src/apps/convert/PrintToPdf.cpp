/*
 * Prints a workbook or a document into a PDF file. The output must end in ".pdf". A file that
 * WorkbookConversion claims is read into a GridBook, and any other file is read by DocumentReader.
 * Either one becomes a page source that goes, with its page setup and the job title, to
 * PagePrinting::printToPdf.
 */
#include "PrintToPdf.h"

#include "DocumentPageSource.h"
#include "DocumentReader.h"
#include "GridBook.h"
#include "PagePrinting.h"
#include "PreviewRules.h"
#include "WorkbookConversion.h"
#include "WorkbookFiles.h"
#include "WorkbookIO.h"
#include "WorkbookPageSource.h"

#include <QFileInfo>
#include <QTextDocument>

namespace PrintToPdf {

ConversionResult print(const QString &input, const QString &output)
{
    // suffix is the text after the last dot and is compared ignoring case, so "OUT.PDF" passes and
    // "out.pdf.txt" fails.
    if (QFileInfo(output).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        return {QStringLiteral("The printed file must be a .pdf file: %1").arg(output), {}};
    PrintChoices choices;
    choices.jobTitle = PreviewRules::jobTitle(input, QStringLiteral("New Document"));
    // A workbook by its extension, as the converter decides; anything else
    // is a document.
    if (WorkbookConversion().claims(input, QStringLiteral("x.vts"))) {
        // This branch also takes ".txt" input, since claims accepts text whenever the output names
        // a workbook, so such text is printed as a workbook.
        orvane::engine::GridBook book;
        const WorkbookIO::Outcome read = WorkbookIO::read(book, input, WorkbookFiles::typeForExtension(input));
        if (!read.ok)
            return {read.error, {}};
        const PageSetup setup = WorkbookPageSource::printSetupOf(book);
        auto source = WorkbookPageSource::create(book, setup);
        if (!source)
            return {source.error(), {}};
        // The book's own horizontal and vertical centring is applied to the source before
        // printing.
        source.value()->setCentring(book.print().PrintHCenter, book.print().PrintVCenter);
        const auto printed = PagePrinting::printToPdf(*source.value(), setup, choices, output);
        if (!printed)
            return {printed.error(), {}};
        // The PDF is written even when the source stopped early; the user is then told that only
        // the first 1000 pages were printed.
        return {{}, source.value()->cutShort() ? QStringLiteral("Only the first 1000 pages were printed.") : QString()};
    }
    DocumentReadResult in = DocumentReader::read(input);
    if (!in.ok())
        return {in.error, {}};
    const PageSetup setup = documentPageSetup(*in.document);
    // Nobody else shows this document: it is laid out as it is, not copied.
    auto source = DocumentPageSource::adopt(std::move(in.document), setup);
    if (!source)
        return {source.error(), {}};
    const auto printed = PagePrinting::printToPdf(*source.value(), setup, choices, output);
    return {printed ? QString() : printed.error(), {}};
}

}
