#include "TextFileOutcome.h"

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
    const bool modified = book.modified();
    if (encoding == TextEncoding::Utf8)
        book.settings().remove(kEncodingKey);
    else
        book.settings().insert(kEncodingKey, int(encoding));
    book.setModified(modified);
}

TextEncoding rememberedEncoding(const engine::Workbook &book)
{
    const int v = book.settings().value(kEncodingKey, 0).toInt();
    return v >= 0 && v <= int(TextEncoding::Windows1252) ? TextEncoding(v) : TextEncoding::Utf8;
}

QByteArray byteOrderMark(TextEncoding encoding)
{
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
    static const char16_t high[32] = {0x20AC, 0x81, 0x201A, 0x192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x2C6, 0x2030, 0x160, 0x2039, 0x152, 0x8D, 0x17D, 0x8F,
                                      0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x2DC, 0x2122, 0x161, 0x203A, 0x153, 0x9D, 0x17E, 0x178};
    out.resize(text.size());
    char *o = out.data();
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *o++ = char(u);
            continue;
        }
        int found = -1;
        for (int i = 0; i < 32; ++i)
            if (high[i] == u) { found = i; break; }
        if (found < 0) return false;
        *o++ = char(0x80 + found);
    }
    return true;
}

TextFileLimits engineLimits()
{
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
