#pragma once
// Documents exported by the output's extension (".pdf", ".bmp", ".emf",
// ".png", ".jpg", ".tiff", ".gif", ".ovp") through the word processor's
// export code; the page-image kinds write one file a page, named as the
// export commands name them.
#include "Conversion.h"
#include "ExportKinds.h"

class ExportConversion : public Conversion {
public:
    ExportKind pdfKind = ExportKind::PdfHq;   // --pdf=hq|sq|text
    bool claims(const QString &input, const QString &output) const override;
    ConversionResult convert(const QString &input, const QString &output) const override;
};
