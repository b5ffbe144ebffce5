#pragma once
// Reads RTF into a QTextDocument. Any input is accepted: unknown control
// words and destinations are skipped, nesting depth and parameters are
// bounded, and a truncated file keeps what was read. Attributes Qt cannot
// show are kept as RtfFormatProperties on the formats; headers, footers and
// document-level groups go to RtfDocumentParts; footnotes and endnotes are
// numbered marks in the text with their notes at the end of the document.
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

class QTextDocument;

// What a read could not show. Nothing here is lost: pictures over the
// budget keep their data and are written back as they came.
struct RtfReadNotes {
    int picturesNotShown = 0;  // pictures shown as empty frames (pixel budget)

    // One line for the user, or an empty string when everything was shown.
    QString message() const;
};

class RtfReader {
public:
    // Decoded picture pixels allowed per document: pictures beyond it stay
    // as framed placeholders that keep their data.
    static constexpr qint64 kPixelBudget = qint64(32) * 1024 * 1024;

    // True when the bytes start like an RTF document ("{\rtf").
    static bool looksLikeRtf(QByteArrayView bytes);

    // Replaces the content of `doc` with the RTF in `bytes`. Returns false,
    // leaving `doc` untouched, when the bytes are not RTF at all.
    static bool read(QByteArrayView bytes, QTextDocument &doc);
    static bool read(QByteArrayView bytes, QTextDocument &doc, RtfReadNotes &notes);
};
