#pragma once
// Text to columns: delimited text spread into cells, one line per row,
// from the active cell rightwards. Each line is split at every occurrence
// of the delimiter (one or more characters); two delimiters side by side
// give an empty field, as does a delimiter at the end. A field that starts
// with a double quote runs to its closing quote and may hold the delimiter
// and line breaks; "" inside it is one quote. Each piece is written as if
// typed into its cell. Undone as a whole.
#include "RegionCommand.h"

#include <QStringList>

namespace orvane::spreadsheet {

namespace textcolumns {
// The delimiter each choice of the dialog's box puts in the edit box, and the label it shows.
struct Choice {
    QString name, delimiter, label;
};
const std::vector<Choice> &choices(); // "Tab", "Comma", "Semicolon", "Space", "Custom"
QString errorText();     // any failure of the command
QString emptyTextText(); // the dialog's refusal of an empty text
QString clearQuestion();
QString fileFilters();

// The rows of fields the text gives.
std::vector<QStringList> split(const QString &text, const QString &delimiter);
} // namespace textcolumns

class TextToColumnsCommand final : public RegionCommand {
public:
    // `at`: the active cell (x column, y row).
    TextToColumnsCommand(const QString &text, const QString &delimiter, QPoint at);

protected:
    std::vector<SheetArea> writeExtent(const engine::GridBook &book) const override;
    CommandResult check(const engine::GridBook &book) const override;
    void process(engine::GridBook &book, const QRect &range) override;

private:
    QRect block() const;
    QString delimiter_;
    QPoint at_;
    std::vector<QStringList> rows_;
    int width_ = 0;
};

} // namespace orvane::spreadsheet
