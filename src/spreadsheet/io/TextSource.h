#pragma once
// The bytes of a text file as the comma-separated and Sumpad readers see
// them: the file is mapped rather than read, so a huge file costs address
// space, not memory; a UTF-8 byte-order mark is skipped and UTF-16 text
// (recognised by its mark) is turned into UTF-8. The text is UTF-8 when it
// has a mark or its bytes are valid UTF-8, else Windows-1252, as older
// files are.
// Fields are decoded one at a time and never longer than a cell holds.
#include "TextFileOutcome.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>

namespace orvane::sheetfiles {

class TextSource {
public:
    static TextSource fromFile(const QString &path);
    static TextSource fromBytes(QByteArray data);
    TextSource(TextSource &&) noexcept;
    TextSource &operator=(TextSource &&) noexcept;
    ~TextSource();

    // Not empty when the file cannot be opened or is not text.
    const QString &error() const;
    QByteArrayView text() const;
    bool isUtf8() const;
    TextEncoding encoding() const; // as the file was found, to write it back the same way

    // Decodes `bytes` into at most `maxChars` characters; `cut` is set when
    // more were there.
    QString decode(QByteArrayView bytes, int maxChars, bool &cut) const;

private:
    TextSource();
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace orvane::sheetfiles
