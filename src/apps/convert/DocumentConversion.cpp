#include "DocumentConversion.h"

#include "DocumentFileType.h"
#include "DocumentReader.h"
#include "DocumentWriter.h"
#include "SaveDialogFilters.h"

#include <QFileInfo>
#include <QTextDocument>

bool DocumentConversion::claims(const QString &, const QString &) const
{
    return true;
}

namespace {
// Output extensions the word processor writes as what they name. Save in
// the editor writes RTF under any other name; a converter asked for
// "out.pdf" must not put RTF there, so those are refused.
bool writesAsNamed(const QString &path)
{
    const QString ext = DocumentFileType::extensionOf(QFileInfo(path).fileName()).toLower();
    return ext == QLatin1String(".rtf") || ext == QLatin1String(".rtc") || ext == QLatin1String(".qmt")
           || ext == QLatin1String(".doc") || DocumentFileType::isPlainTextExtension(ext);
}
}

ConversionResult DocumentConversion::convert(const QString &input, const QString &output) const
{
    if (!writesAsNamed(output))
        return {QStringLiteral("Unknown output file type: %1").arg(output), {}};
    const DocumentReadResult in = DocumentReader::read(input);
    if (!in.ok())
        return {in.error, {}};
    const DocumentWriteResult out = DocumentWriter::write(*in.document, output, SaveDialogFilters::kFirstEntry,
                                                          CompressionLevel::Best);
    return {out.error, {}};
}
