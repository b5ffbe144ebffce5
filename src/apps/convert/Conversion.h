#pragma once
// One kind of file orvane-convert knows: it claims input extensions and
// converts a file of that kind exactly as its editor reads and writes it.
#include <QString>

class Conversion {
public:
    virtual ~Conversion() = default;
    // True when this conversion reads the input (and writes the output).
    virtual bool claims(const QString &input, const QString &output) const = 0;
    // Converts; returns an empty string on success, else the message.
    virtual QString convert(const QString &input, const QString &output) const = 0;
};
