#pragma once
// What reading or writing a comma-separated or Sumpad file came to: an error
// the window shows when the file could not be used at all, and otherwise the
// parts of the file that could not be taken over, told in sentences the
// window can show as they are.
#include <QString>
#include <QStringList>

namespace orvane::engine { class Workbook; }

namespace orvane::sheetfiles {

// How a text file was encoded, so saving it again keeps that encoding.
enum class TextEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Windows1252 };
// The encoding travels with the workbook (in its settings) from the file it
// was read from to the text file it is saved as; new workbooks write UTF-8.
void rememberEncoding(engine::Workbook &book, TextEncoding encoding);
TextEncoding rememberedEncoding(const engine::Workbook &book);
// The bytes of `text` in `encoding`; false when a character has no place in
// Windows-1252 (the bytes are then not usable).
bool encodeText(const QString &text, TextEncoding encoding, QByteArray &out);
QByteArray byteOrderMark(TextEncoding encoding);

// How much of a file a sheet takes. The defaults are what the engine holds;
// tests lower them to show the behaviour at the edge on small files.
struct TextFileLimits {
    int maxRows = 1048576;
    int maxColumns = 16384;
    int maxCellChars = 32767;
};

TextFileLimits engineLimits();

// Counts of what a reader left out.
struct ReadLosses {
    qint64 rowsPastLastRow = 0;        // lines (CSV) or cells (Sumpad) below the last row
    qint64 fieldsPastLastColumn = 0;   // CSV fields right of the last column
    qint64 textsCut = 0;               // texts longer than a cell holds, cut to its length
    qint64 unclosedQuoteLine = 0;      // CSV: line of a quoted field never closed, 0 when none
    qint64 linesNotUnderstood = 0;     // Sumpad lines that name no cell or lack fields
    qint64 firstLineNotUnderstood = 0;

    bool any() const;
    QStringList messages(const TextFileLimits &limits) const;
};

struct ReadOutcome {
    QString error;
    TextEncoding encoding = TextEncoding::Utf8;        // not empty: the file could not be read; the sheet holds nothing from it
    ReadLosses losses;
    QStringList dropped;  // one sentence per kind of loss, empty when everything was read

    bool ok() const { return error.isEmpty(); }
    QString droppedText() const { return dropped.join(u'\n'); }
};

struct WriteOutcome {
    QString error;   // not empty: nothing was written and the old file, if any, is unchanged
    QString notice;  // shown once after a successful save when part of the sheet could not be written

    bool ok() const { return error.isEmpty(); }
};

} // namespace orvane::sheetfiles
