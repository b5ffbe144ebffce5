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
    // Parameters lie within ±kParamLimit, a range symmetric around zero so
    // that negating one never overflows (list ids use all 32 bits, so the
    // range stays that wide); readers bound a parameter to its own range
    // before any other arithmetic.
    static constexpr int kParamLimit = 2147483647;
    int param = 0;        // clamped to ±kParamLimit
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
