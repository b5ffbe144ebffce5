#pragma once
// Code pages of RTF text: the \fcharset of a font or the document's
// \ansicpg decide how \'hh bytes become characters. Single-byte code pages
// decode through a 256-entry table built once through iconv; multi-byte
// pages (Japanese, Chinese, Korean) go through iconv for each run.
#include <QByteArrayView>
#include <QString>
#include <memory>

namespace RtfCodePage {
// The Windows code page of an RTF \fcharset value, or 0 when the charset
// means "the document's code page".
int forCharset(int charset);
// The \fcharset value that names a code page, for the font table we write.
int charsetFor(int codePage);
}

class RtfTextDecoder {
public:
    RtfTextDecoder();
    ~RtfTextDecoder();
    RtfTextDecoder(const RtfTextDecoder &) = delete;
    RtfTextDecoder &operator=(const RtfTextDecoder &) = delete;

    // Appends the characters of `bytes` in `codePage` to `out`. Bytes that
    // are not valid in the code page become U+FFFD; nothing is ever lost
    // silently beyond that and decoding never fails.
    void decode(QByteArrayView bytes, int codePage, QString &out);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

namespace RtfWindows1252 {
// The Windows-1252 byte of a character, or -1 when it has none.
int byteOf(char16_t c);
}
