/*
 * Splits delimited text into rows of fields and writes them as cell entries from one anchor cell.
 * The constructor runs split() once and keeps its rows and the widest row's field count. block()
 * is the rectangle these fill, and writeExtent() reports it clipped to the sheet. check() refuses
 * an empty delimiter, no rows, or a block past the sheet, and process() writes each field. The
 * textcolumns functions also supply the dialog's delimiter choices, messages and file filters.
 */
#include "TextToColumns.h"

#include "GridBook.h"

namespace orvane::spreadsheet {

namespace textcolumns {

const std::vector<Choice> &choices()
{
    // Custom carries no delimiter, which leaves the edit box for the user to fill.
    static const std::vector<Choice> list = {
        {QStringLiteral("Tab"), QStringLiteral("\t"), QStringLiteral("Delimiter is a TAB character")},
        {QStringLiteral("Comma"), QStringLiteral(","), QStringLiteral("Delimiter is a COMMA character")},
        {QStringLiteral("Semicolon"), QStringLiteral(";"), QStringLiteral("Delimiter is a SEMICOLON character")},
        {QStringLiteral("Space"), QStringLiteral(" "), QStringLiteral("Delimiter is a SPACE character")},
        {QStringLiteral("Custom"), QString(), QStringLiteral("Insert your CUSTOM delimiter character in the Delimiter Edit box.")},
    };
    return list;
}

QString errorText() { return QStringLiteral("Text string to long, or delimiter not correct."); }
QString emptyTextText() { return QStringLiteral("No Text to transfer to Columns."); }
QString clearQuestion() { return QStringLiteral("Clear Text Box?"); }
QString fileFilters()
{
    return QStringLiteral("Comma Separated Values File (*.csv)|*.csv|Tabbed Delimited File (*.txt)|*.txt|Custom Delimited File (*.*)|*.*");
}

std::vector<QStringList> split(const QString &text, const QString &delimiter)
{
    std::vector<QStringList> rows;
    // An empty delimiter gives no rows, which check() turns into a refusal.
    if (delimiter.isEmpty())
        return rows;
    const qsizetype n = text.size(), dn = delimiter.size();
    QStringList fields;
    QString field;
    qsizetype i = 0;
    // True only right after a delimiter or a line break, the only places where a quote opens a
    // quoted field.
    bool atFieldStart = true;
    auto endLine = [&] {
        fields << field;
        rows.push_back(fields);
        fields.clear();
        field.clear();
    };
    while (i < n) {
        const QChar ch = text[i];
        if (atFieldStart && ch == u'"') {
            // A quoted field: up to the closing quote, "" standing for one quote.
            qsizetype j = i + 1;
            QString quoted;
            bool closed = false;
            // Line breaks and delimiters inside the quotes are kept as ordinary characters, so one
            // quoted field can span lines.
            while (j < n) {
                if (text[j] == u'"') {
                    if (j + 1 < n && text[j + 1] == u'"') {
                        quoted += u'"';
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                quoted += text[j++];
            }
            // After the closing quote, any characters up to the next delimiter are appended to the
            // quoted text, so "ab"c reads as abc.
            if (closed) {
                field = quoted;
                i = j;
                atFieldStart = false;
                continue;
            }
            // No closing quote: the quote is an ordinary character.
        }
        atFieldStart = false;
        if (ch == u'\r' || ch == u'\n') {
            endLine();
            // CR LF counts as one line break, and a lone CR or LF also ends a line.
            i += (ch == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
            atFieldStart = true;
            continue;
        }
        // A delimiter of several characters must match in full at this position; otherwise only
        // the current character is taken.
        if (QStringView(text).mid(i, dn) == delimiter) {
            fields << field;
            field.clear();
            i += dn;
            atFieldStart = true;
            continue;
        }
        field += ch;
        ++i;
    }
    // The last line needs no line break after it.
    if (!field.isEmpty() || !fields.isEmpty() || (n > 0 && text[n - 1] != u'\n' && text[n - 1] != u'\r'))
        endLine();
    // Examples: "a,b\n" gives one row [a, b], since the break has already ended it; "a," gives [a,
    // ""]; empty text gives no rows.
    return rows;
}

} // namespace textcolumns

TextToColumnsCommand::TextToColumnsCommand(const QString &text, const QString &delimiter, QPoint at)
    : RegionCommand(QStringLiteral("Text to Columns"), {QRect(at, at)}, Ranges::First), delimiter_(delimiter), at_(at),
      rows_(textcolumns::split(text, delimiter))
{
    // width_ is the longest row's field count. A shorter row writes fewer fields and leaves the
    // cells to its right as they were.
    for (const QStringList &r : rows_)
        width_ = std::max(width_, int(r.size()));
}

QRect TextToColumnsCommand::block() const
{
    // May reach past the sheet; check() refuses that before anything is written.
    return QRect(at_.x(), at_.y(), std::max(1, width_), std::max(1, int(rows_.size())));
}

// Clipped so the reported area stays on the sheet, even for a block that check() will refuse.
std::vector<SheetArea> TextToColumnsCommand::writeExtent(const engine::GridBook &) const
{
    QRect b = block();
    b.setRight(std::min(b.right(), engine::kMaxCols));
    b.setBottom(std::min(b.bottom(), engine::kMaxRows));
    return {{sheet(), b}};
}

CommandResult TextToColumnsCommand::check(const engine::GridBook &book) const
{
    if (delimiter_.isEmpty() || rows_.empty())
        return CommandResult::refused(Refusal::Unsuitable, book.Row(), book.Col(), textcolumns::errorText());
    const QRect b = block();
    if (b.right() > engine::kMaxCols || b.bottom() > engine::kMaxRows)
        return CommandResult::refused(Refusal::OffTheSheet, book.Row(), book.Col());
    return CommandResult::done();
}

void TextToColumnsCommand::process(engine::GridBook &book, const QRect &)
{
    engine::Workbook &wb = book.book();
    const int s = sheet();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // Each row and column is the anchor's one-based position less one, plus the offset,
        // because the workbook is zero-based.
        const int r = at_.y() - 1 + int(i);
        const QStringList &fields = rows_[i];
        for (int j = 0; j < int(fields.size()); ++j) {
            const int c = at_.x() - 1 + j;
            // An empty field clears its cell, so a blank between two delimiters overwrites what
            // was there.
            if (fields[j].isEmpty())
                wb.clearContents(s, r, c);
            else if (!wb.setEntry(s, r, c, fields[j]))
                wb.setText(s, r, c, fields[j]); // an entry the engine refuses (a broken formula) stays as text
        }
    }
}

} // namespace orvane::spreadsheet
