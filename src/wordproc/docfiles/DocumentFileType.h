#pragma once
// Which way a document file is read and written, decided by its extension.
// Reading compares the plain-text extensions case-insensitively but ".rtc"
// and ".qmt" exactly; writing compares every extension exactly (lower case).
// Independently of that, a ".txt" file in any letter case is always plain
// text and a ".rtf" file in any case is always RTF.
#include <QString>

enum class ReadMethod {
    Rtf,            // RTF, falling back to plain text
    CompressedRtf,  // one zlib stream holding RTF
    Template,       // RTF with fallback, then opened as a new untitled document
    PlainText,      // plain text (UTF-8, UTF-16 with byte-order mark, or Windows-1252)
};

enum class WriteFormat {
    Rtf,
    CompressedRtf,
    AnsiText,   // plain text in the system encoding (UTF-8)
    Utf16Text,  // UTF-16 little-endian with a byte-order mark
};

namespace DocumentFileType {
// The extension of the file name: the text from its last dot, dot included,
// or an empty string when the name has no dot.
QString extensionOf(const QString &path);

ReadMethod readMethodFor(const QString &path);

// `filterEntry` is the 1-based entry last chosen in the window's Save
// dialog. The Unicode text entry writes UTF-16 only for plain-text
// extensions; every rich-text or unknown extension writes RTF.
WriteFormat writeFormatFor(const QString &path, int filterEntry);

// True for the extensions the write test treats as plain text.
bool isPlainTextExtension(const QString &extension);

inline bool isText(WriteFormat f) { return f == WriteFormat::AnsiText || f == WriteFormat::Utf16Text; }
}
