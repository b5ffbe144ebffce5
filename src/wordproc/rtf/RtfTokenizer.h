#pragma once
// Splits RTF bytes into tokens without copying: every token refers into the
// input buffer, which must outlive the tokenizer. Linear time on any input.
#include <QByteArrayView>
#include <cstdint>

struct RtfToken {
    enum Kind { End, GroupStart, GroupEnd, ControlWord, ControlSymbol, Text, HexByte, Binary };
    Kind kind = End;
    QByteArrayView name;  // control word letters, or the symbol character
    QByteArrayView data;  // Text bytes, Binary payload
    QByteArrayView paramText;  // the parameter's digits (and sign) as written
    int param = 0;        // clamped to the int range
    bool hasParam = false;
    unsigned char byte = 0;  // HexByte value
};

class RtfTokenizer {
public:
    explicit RtfTokenizer(QByteArrayView input) : in_(input) {}
    RtfToken next();
    qsizetype position() const { return pos_; }

private:
    RtfToken controlWord();
    QByteArrayView in_;
    qsizetype pos_ = 0;
};
