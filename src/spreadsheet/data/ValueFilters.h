#pragma once
// Value filters: hide the rows whose cell in the selection's first column
// fails a test, from the selection's first row down to the sheet's last
// used row. Every filter shows all rows first. Only numeric cells are tested
// (text cells for the text filter); a row whose cell is empty, an error, a
// logical or of the other kind stays visible. Hidden rows are the sheet's
// own hidden rows: they stay hidden in print and SUBTOTAL's 101 to 111 skip them.
//
// A filter is one undoable step: its snapshot is the sheet's row layout.
#include "RegionCommand.h"

#include <optional>

namespace orvane::spreadsheet {

enum class FilterRule { TopPercent, BottomPercent, Between, EqualNumber, EqualText, LessThan, GreaterThan };

// The input box of each filter: caption, prompt and starting answer.
struct FilterPrompt {
    QString caption, prompt, initial;
};
FilterPrompt filterPrompt(FilterRule rule);
// The warnings for an answer the filter cannot use.
QString invalidNumberText();
QString invalidTextText();

// A filter's test, read from the user's answer.
struct FilterTest {
    FilterRule rule = FilterRule::EqualNumber;
    double x = 0, low = 0, high = 0; // x: the value, or the percentage of the percent filters
    QString text;                    // EqualText: the answer, lower-cased

    // Reads an answer; nothing when it cannot be used. A percentage is a
    // whole number (outside 1 to 99 the filter does nothing, which the
    // caller tells by `outOfRange`); a between answer is split at its first
    // "<", and reversed bounds are taken in order.
    static std::optional<FilterTest> read(FilterRule rule, const QString &answer, bool *outOfRange = nullptr);
    // Whether a row with this value is hidden; `max` is the column's largest number.
    bool hides(double value, double max) const;
};

// Shows every hidden row from row 1 to the last used row.
class ShowAllCommand : public RegionCommand {
public:
    ShowAllCommand();

protected:
    ShowAllCommand(QString name, std::vector<QRect> region);
    bool needsCells() const override { return false; }
    std::vector<SheetArea> writeExtent(const engine::GridBook &book) const override;
    std::unique_ptr<Snapshot> takeSnapshot(const engine::GridBook &book) const override;
    CommandResult check(const engine::GridBook &book) const override;
    void process(engine::GridBook &, const QRect &) override {}
    void postProcessing(engine::GridBook &book) override;
};

class ValueFilterCommand final : public ShowAllCommand {
public:
    ValueFilterCommand(const QRect &selection, const FilterTest &test);
    int hiddenCount() const { return hidden_; }

protected:
    bool needsCells() const override { return true; }
    void postProcessing(engine::GridBook &book) override;

private:
    QRect selection_;
    FilterTest test_;
    int hidden_ = 0;
};

// Which form "Values Equal To" takes from the kind of the selection's first
// cell: numbers, texts, or nothing at all.
std::optional<FilterRule> equalFilterFor(int cellKind);

} // namespace orvane::spreadsheet
