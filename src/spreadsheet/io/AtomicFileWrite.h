#pragma once
// Writes a file as a whole or not at all: the text goes to a temporary file
// beside the target, which replaces the target only when everything was
// written. A failed write leaves the old file as it was.
#include "TextFileOutcome.h"
#include "WriteFully.h"

#include <QIODevice>
#include <QString>
#include <functional>

namespace orvane::sheetfiles {

// `write` fills the device and returns false when a write to it failed; it
// writes through writeFully (or ChunkedWriter), so a short write on a full
// disk is followed by the write that tells why.
WriteOutcome writeFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &write);

// Collects text and hands it to the device in large pieces.
class ChunkedWriter {
public:
    explicit ChunkedWriter(QIODevice &out) : out_(out) { buffer_.reserve(kChunk + 4096); }
    void append(QByteArrayView bytes)
    {
        buffer_.append(bytes);
        if (buffer_.size() >= kChunk) flush();
    }
    void append(const QString &text) { append(QByteArrayView(text.toUtf8())); }
    bool flush()
    {
        if (!buffer_.isEmpty() && !writeFully(out_, buffer_)) failed_ = true;
        buffer_.clear();
        return !failed_;
    }
    bool failed() const { return failed_; }

private:
    static constexpr qsizetype kChunk = 1 << 20;
    QIODevice &out_;
    QByteArray buffer_;
    bool failed_ = false;
};

} // namespace orvane::sheetfiles
