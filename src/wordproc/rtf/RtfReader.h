#pragma once
// Reads RTF into a QTextDocument. Any input is accepted: unknown control
// words and destinations are skipped, nesting depth and parameters are
// bounded, and a truncated file keeps what was read. Attributes Qt cannot
// show are kept as RtfFormatProperties on the formats.
#include <QByteArrayView>

class QTextDocument;

class RtfReader {
public:
    // True when the bytes start like an RTF document ("{\rtf").
    static bool looksLikeRtf(QByteArrayView bytes);

    // Replaces the content of `doc` with the RTF in `bytes`. Returns false,
    // leaving `doc` untouched, when the bytes are not RTF at all.
    static bool read(QByteArrayView bytes, QTextDocument &doc);
};
