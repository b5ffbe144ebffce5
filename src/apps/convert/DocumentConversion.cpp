#include "DocumentConversion.h"

#include "DocumentReader.h"
#include "DocumentWriter.h"
#include "SaveDialogFilters.h"

#include <QTextDocument>

bool DocumentConversion::claims(const QString &, const QString &) const
{
    return true;
}

QString DocumentConversion::convert(const QString &input, const QString &output) const
{
    const DocumentReadResult in = DocumentReader::read(input);
    if (!in.ok())
        return in.error;
    const DocumentWriteResult out = DocumentWriter::write(*in.document, output, SaveDialogFilters::kFirstEntry,
                                                          CompressionLevel::Best);
    return out.error;
}
