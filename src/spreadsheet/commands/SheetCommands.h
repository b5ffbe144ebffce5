#pragma once
// Worksheet commands: inserting a sheet in front of or behind the current
// one, deleting, renaming, moving and copying a sheet. Formulas name sheets
// by position inside the engine, so every one of these is undone as a whole.
#include "RegionCommand.h"

namespace orvane::spreadsheet {

class SheetCommand : public RegionCommand {
public:
    enum class Kind { InsertInFront, InsertBehind, Delete, Rename, Move, Copy };
    // `sheet` one-based; `to` the one-based place a moved or copied sheet takes;
    // `name` the new name (rename) or the copy's name (empty: a free name).
    SheetCommand(Kind kind, int sheet, int to = 0, QString name = {});

    static constexpr int kMaxSheets = 4096;
    static QString kLastSheet; // deleting the only sheet

protected:
    bool structural() const override { return true; }
    std::vector<SheetArea> writeExtent(const engine::GridBook &book) const override;
    CommandResult check(const engine::GridBook &book) const override;
    void process(engine::GridBook &book, const QRect &range) override;

private:
    Kind kind_;
    int sheet_, to_;
    QString name_;
};

// Copies sheet `from` (zero-based) of a workbook to a new sheet at index
// `at`: entries, formulas (their references to the copied sheet then name
// the copy), array formulas, formats, sizes, hidden lines, page breaks and
// colour. Returns the copy's index.
int copySheet(engine::Workbook &book, int from, int at, const QString &name);

} // namespace orvane::spreadsheet
