/*
 * Converts a document into an export kind chosen by the output's extension, with --pdf deciding
 * which PDF kind ".pdf" means, and passes the document read from the input on to DocumentExport.
 */
#include "ExportConversion.h"

#include "DocumentExport.h"
#include "DocumentReader.h"

#include <QTextDocument>

bool ExportConversion::claims(const QString &, const QString &output) const
{
    return ExportKinds::kindForExtension(output, pdfKind).has_value();
}

ConversionResult ExportConversion::convert(const QString &input, const QString &output) const
{
    DocumentReadResult in = DocumentReader::read(input);
    if (!in.ok())
        return {in.error, {}};
    ExportSettings settings;
    // Dereferenced unchecked: convert relies on claims having accepted this same output.
    settings.kind = *ExportKinds::kindForExtension(output, pdfKind);
    settings.target = output;
    const ExportOutcome out = DocumentExport::runAdopting(std::move(in.document), settings);
    return {out.status ? QString() : out.status.error(), {}};
}
