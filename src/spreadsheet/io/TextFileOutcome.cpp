/*
 * Holds helpers shared by the text-file readers and writers: the encoding stored in a workbook's
 * settings, byte order marks, encoding text into bytes, the engine's row and column limits, and
 * turning the counts in ReadLosses into messages for the user.
 */
#include "TextFileOutcome.h"
#include "Windows1252.h"

#include "SheetCells.h"
#include "Workbook.h"

#include <QStringEncoder>

#include <QLocale>

namespace orvane::sheetfiles {

namespace {
const QString kEncodingKey = QStringLiteral("textEncoding");
}

void rememberEncoding(engine::Workbook &book, TextEncoding encoding)
{
    // The modified flag is saved and restored so recording the encoding does not mark the workbook
    // as changed; UTF-8 is stored by removing the key.
    const bool modified = book.modified();
    if (encoding == TextEncoding::Utf8)
        book.settings().remove(kEncodingKey);
    else
        book.settings().insert(kEncodingKey, int(encoding));
    book.setModified(modified);
}

TextEncoding rememberedEncoding(const engine::Workbook &book)
{
    // A missing key reads as 0, and any value outside 0 to Windows1252 gives UTF-8.
    const int v = book.settings().value(kEncodingKey, 0).toInt();
    return v >= 0 && v <= int(TextEncoding::Windows1252) ? TextEncoding(v) : TextEncoding::Utf8;
}

QByteArray byteOrderMark(TextEncoding encoding)
{
    // Only UTF-8 with BOM and the UTF-16 encodings get a mark; UTF-8 and Windows-1252 get none.
    switch (encoding) {
    case TextEncoding::Utf8Bom: return QByteArray("\xEF\xBB\xBF");
    case TextEncoding::Utf16LE: return QByteArray("\xFF\xFE");
    case TextEncoding::Utf16BE: return QByteArray("\xFE\xFF");
    default: return QByteArray();
    }
}

bool encodeText(const QString &text, TextEncoding encoding, QByteArray &out)
{
    switch (encoding) {
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom:
        out = text.toUtf8();
        return true;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        QStringEncoder enc(encoding == TextEncoding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        out = enc.encode(text);
        return true;
    }
    case TextEncoding::Windows1252: break;
    }
    // Windows-1252 maps each UTF-16 unit to one byte, so the output has the text's length; a unit
    // with no byte returns false, leaving `out` partly filled.
    out.resize(text.size());
    char *o = out.data();
    for (QChar ch : text) {
        const int b = Windows1252::byteOf(ch);
        if (b < 0) return false;
        *o++ = char(b);
    }
    return true;
}

TextFileLimits engineLimits()
{
    // Only rows and columns come from the engine; the other limits keep the struct's defaults.
    TextFileLimits l;
    l.maxRows = engine::kMaxRows;
    l.maxColumns = engine::kMaxCols;
    return l;
}

bool ReadLosses::any() const
{
    return rowsPastLastRow || fieldsPastLastColumn || textsCut || unclosedQuoteLine || linesNotUnderstood;
}

QStringList ReadLosses::messages(const TextFileLimits &limits) const
{
    // Counts use English digit grouping, so 1048576 prints as "1,048,576".
    const QLocale en(QLocale::English);
    auto n = [&](qint64 v) { return en.toString(v); };
    QStringList out;
    if (rowsPastLastRow)
        out << QStringLiteral("The file goes on past row %1, the last row of a sheet: %2 more %3 not opened.")
                   .arg(n(limits.maxRows), n(rowsPastLastRow),
                        rowsPastLastRow == 1 ? QStringLiteral("line was") : QStringLiteral("lines were"));
    if (fieldsPastLastColumn)
        out << QStringLiteral("Some lines have more fields than a sheet has columns: %1 %2 after column %3 not opened.")
                   .arg(n(fieldsPastLastColumn),
                        fieldsPastLastColumn == 1 ? QStringLiteral("field was") : QStringLiteral("fields were"),
                        n(limits.maxColumns));
    if (textsCut)
        out << QStringLiteral("%1 %2 longer than %3 characters and %4 cut to that length.")
                   .arg(n(textsCut), textsCut == 1 ? QStringLiteral("text was") : QStringLiteral("texts were"),
                        n(limits.maxCellChars), textsCut == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    if (unclosedQuoteLine)
        out << QStringLiteral("The quoted field that starts on line %1 is never closed; from there on, quotes were "
                              "read as ordinary characters.")
                   .arg(n(unclosedQuoteLine));
    if (linesNotUnderstood)
        out << QStringLiteral("%1 %2 no cell and %3 skipped (the first is line %4).")
                   .arg(n(linesNotUnderstood),
                        linesNotUnderstood == 1 ? QStringLiteral("line names") : QStringLiteral("lines name"),
                        linesNotUnderstood == 1 ? QStringLiteral("was") : QStringLiteral("were"),
                        n(firstLineNotUnderstood));
    return out;
}

} // namespace orvane::sheetfiles
