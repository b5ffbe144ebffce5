#pragma once
// Word-processor documents: every extension the word processor reads, and
// any other extension too, since the word processor opens those as RTF or
// plain text. Output is chosen by the output's extension as Save does.
#include "Conversion.h"

class DocumentConversion : public Conversion {
public:
    bool claims(const QString &input, const QString &output) const override;
    ConversionResult convert(const QString &input, const QString &output) const override;
};
