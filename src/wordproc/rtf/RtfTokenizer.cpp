/*
 * Splits RTF bytes into tokens, one per call: group braces, runs of plain text, control words with
 * an optional numeric parameter, control symbols, \'hh hex bytes and \bin binary blocks. next()
 * dispatches on the byte at pos_ and hands each backslash to controlWord(). Both advance the same
 * pos_ over in_, so successive calls walk the input once from start to end.
 */
#include "RtfTokenizer.h"

#include <limits>

namespace {
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Returns -1 for a non-hex character so that the caller can reject a bad \' escape.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}

RtfToken RtfTokenizer::next()
{
    RtfToken t;
    const qsizetype n = in_.size();
    // The loop repeats only for skipped line breaks; running off the end returns the
    // default-constructed token.
    while (pos_ < n) {
        const char c = in_[pos_];
        switch (c) {
        case '{':
            ++pos_;
            t.kind = RtfToken::GroupStart;
            return t;
        case '}':
            ++pos_;
            t.kind = RtfToken::GroupEnd;
            return t;
        case '\\':
            return controlWord();
        case '\r':
        case '\n':
            ++pos_;  // line breaks in the source carry no meaning
            continue;
        default: {
            // A text run stops before any byte that next() treats specially, so "ab\par" gives
            // Text "ab" and then the control word.
            const qsizetype start = pos_;
            while (pos_ < n) {
                const char d = in_[pos_];
                if (d == '{' || d == '}' || d == '\\' || d == '\r' || d == '\n')
                    break;
                ++pos_;
            }
            t.kind = RtfToken::Text;
            t.data = in_.sliced(start, pos_ - start);
            return t;
        }
        }
    }
    return t;
}

RtfToken RtfTokenizer::controlWord()
{
    RtfToken t;
    const qsizetype n = in_.size();
    ++pos_;  // backslash
    if (pos_ >= n) {
        t.kind = RtfToken::End;
        return t;
    }
    const char c = in_[pos_];
    if (!isLetter(c)) {
        // Consumes the symbol character, so pos_ now points just past it.
        ++pos_;
        if (c == '\'') {
            // \'hh: a byte in the current code page; a malformed escape is dropped.
            int hi = pos_ < n ? hexValue(in_[pos_]) : -1;
            int lo = pos_ + 1 < n ? hexValue(in_[pos_ + 1]) : -1;
            if (hi >= 0 && lo >= 0) {
                pos_ += 2;
                t.kind = RtfToken::HexByte;
                t.byte = static_cast<unsigned char>(hi * 16 + lo);
                return t;
            }
            // The token is named "'" and the bad characters stay in the input to be read as text.
            t.kind = RtfToken::ControlSymbol;
            t.name = in_.sliced(pos_ - 1, 1);
            return t;
        }
        if (c == '\r' || c == '\n') {
            // A backslash before a line break is a paragraph mark.
            t.kind = RtfToken::ControlWord;
            // The line break was already consumed, so it yields exactly one paragraph mark.
            t.name = QByteArrayView("par");
            return t;
        }
        t.kind = RtfToken::ControlSymbol;
        t.name = in_.sliced(pos_ - 1, 1);
        return t;
    }
    const qsizetype start = pos_;
    while (pos_ < n && isLetter(in_[pos_]))
        ++pos_;
    t.kind = RtfToken::ControlWord;
    t.name = in_.sliced(start, pos_ - start);
    bool negative = false;
    const qsizetype paramStart = pos_;
    // A minus belongs to the parameter only when a digit follows it: "\li-x" leaves "-x" to be
    // read as text.
    if (pos_ < n && in_[pos_] == '-' && pos_ + 1 < n && isDigit(in_[pos_ + 1])) {
        negative = true;
        ++pos_;
    }
    if (pos_ < n && isDigit(in_[pos_])) {
        // Parameters are clamped to a range symmetric around zero, and
        // every digit is consumed so that a huge number cannot leak into
        // the text.
        qint64 value = 0;
        constexpr qint64 limit = RtfToken::kParamLimit;
        while (pos_ < n && isDigit(in_[pos_])) {
            // Once value passes the limit it stops growing, so a long run of digits cannot
            // overflow before it is clamped below.
            if (value <= limit)
                value = value * 10 + (in_[pos_] - '0');
            ++pos_;
        }
        if (value > limit)
            value = limit;
        if (negative)
            value = -value;
        t.param = int(value);
        t.hasParam = true;
        // The parameter text includes the sign: "\fs-24 " gives param -24, paramText "-24", and
        // the trailing space is dropped.
        t.paramText = in_.sliced(paramStart, pos_ - paramStart);
    }
    if (pos_ < n && in_[pos_] == ' ')
        ++pos_;  // the delimiting space belongs to the control word
    // The N raw bytes after "\bin N " become the data, cut short at end of input. A missing or
    // non-positive N gives empty data.
    if (t.name == "bin") {
        const qsizetype len = t.hasParam && t.param > 0 ? qsizetype(t.param) : 0;
        const qsizetype take = qMin(len, n - pos_);
        t.kind = RtfToken::Binary;
        t.data = in_.sliced(pos_, take);
        pos_ += take;
    }
    return t;
}
