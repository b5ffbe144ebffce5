#pragma once
// One kind of file orvane-convert knows: it claims input extensions and
// converts a file of that kind exactly as its editor reads and writes it.
#include <QString>

struct ConversionResult {
    QString error;   // not empty: nothing usable was written
    QString notice;  // written, but the editor would have told the user this (data left out)
};

class Conversion {
public:
    virtual ~Conversion() = default;
    // True when this conversion reads the input (and writes the output).
    virtual bool claims(const QString &input, const QString &output) const = 0;
    virtual ConversionResult convert(const QString &input, const QString &output) const = 0;
};
