/*
 * Hides rows by testing the values of one column. FilterTest::read turns the user's answer into a
 * test, and hides() applies that test to one number. ShowAllCommand unhides the rows up to the
 * last used one and snapshots the row layout so undo restores it. ValueFilterCommand reuses that:
 * it first unhides the rows, then hides the rows its test rejects. Both do their work in
 * postProcessing() and recalculate when the workbook calculates automatically.
 */
#include "ValueFilters.h"

#include "DataCells.h"
#include "GridBook.h"
#include "LayoutCommands.h"

#include <QLocale>

namespace orvane::spreadsheet {

namespace {

// The row layout as it was; restoring it recalculates, since SUBTOTAL's
// 101 to 111 read which rows are hidden.
class FilterSnapshot final : public Snapshot {
public:
    // Takes ownership of the layout snapshot it wraps.
    explicit FilterSnapshot(std::unique_ptr<Snapshot> layout) : layout_(std::move(layout)) {}
    void restore(engine::GridBook &book) const override
    {
        layout_->restore(book);
        if (book.book().autoCalc())
            book.book().recalcAll();
    }
    std::unique_ptr<Snapshot> retake(const engine::GridBook &book) const override
    {
        // The retaken snapshot is wrapped again, so restoring it also recalculates.
        return std::make_unique<FilterSnapshot>(layout_->retake(book));
    }

private:
    std::unique_ptr<Snapshot> layout_;
};

// A number as the user types it: the C form, or the user's locale's.
std::optional<double> readNumber(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    // The C form is tried first, so "1.5" reads the same in every locale, and only text it rejects
    // goes to the locale. Infinite or NaN results are refused below.
    double v = t.toDouble(&ok);
    if (!ok)
        v = QLocale().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

FilterPrompt filterPrompt(FilterRule rule)
{
    switch (rule) {
    case FilterRule::TopPercent:
        return {QStringLiteral("Find Top % Percentage of Items"), QStringLiteral("Filter for Top % percent of items:  (1 - 99)"),
                QStringLiteral("50")};
    case FilterRule::BottomPercent:
        return {QStringLiteral("Find Bottom % Percentage of Items"),
                QStringLiteral("Filter for bottom % percent of items: (1 - 99)"), QStringLiteral("50")};
    case FilterRule::Between:
        return {QStringLiteral("Find A Value Between"), QStringLiteral("Filter for values between: e.g. 45 < 78"),
                QStringLiteral("Val1 < Val2")};
    case FilterRule::EqualNumber:
        return {QStringLiteral("Find A Value Equal To"), QStringLiteral("Filter for values equal to:"), QStringLiteral("0")};
    case FilterRule::EqualText:
        return {QStringLiteral("Find a Text Item Equal To"),
                QStringLiteral("Filter for text that is equal to:  (Not Case Sensitive)"), QStringLiteral("0")};
    case FilterRule::LessThan:
        return {QStringLiteral("Find A Value Less Than"), QStringLiteral("Filter for values less than:"), QStringLiteral("0")};
    case FilterRule::GreaterThan:
        return {QStringLiteral("Find A Value Greater Than"), QStringLiteral("Filter for values greater than:"),
                QStringLiteral("0")};
    }
    return {};
}

QString invalidNumberText()
{
    return QStringLiteral("Invalid Filter Value.\r\n\r\nPlease enter only numerical values for filtering data.");
}

QString invalidTextText()
{
    return QStringLiteral("Invalid Filter Value.\r\n\r\nPlease enter only character or text values for filtering data.");
}

std::optional<FilterTest> FilterTest::read(FilterRule rule, const QString &answer, bool *outOfRange)
{
    // Cleared first, so a caller never sees a true left over from an earlier answer.
    if (outOfRange)
        *outOfRange = false;
    FilterTest t;
    t.rule = rule;
    switch (rule) {
    case FilterRule::TopPercent:
    case FilterRule::BottomPercent: {
        bool ok = false;
        const int p = answer.trimmed().toInt(&ok);
        // For example, "abc" fails here with outOfRange false, while "150" parses and then fails
        // the range check with outOfRange set to true.
        if (!ok)
            return std::nullopt;
        if (p < 1 || p > 99) {
            if (outOfRange)
                *outOfRange = true;
            return std::nullopt;
        }
        t.x = p;
        return t;
    }
    case FilterRule::Between: {
        // "78 < 45" gives low 45 and high 78. Text after a second "<" fails readNumber, so the
        // answer is refused.
        const qsizetype at = answer.indexOf(u'<');
        if (at < 0)
            return std::nullopt;
        const auto low = readNumber(answer.left(at)), high = readNumber(answer.mid(at + 1));
        if (!low || !high)
            return std::nullopt;
        t.low = std::min(*low, *high);
        t.high = std::max(*low, *high);
        return t;
    }
    case FilterRule::EqualText:
        // Text is never refused; ValueFilterCommand also lower-cases each cell's shown text before
        // comparing it with this.
        t.text = answer.toLower();
        return t;
    case FilterRule::EqualNumber:
    case FilterRule::LessThan:
    case FilterRule::GreaterThan: {
        const auto v = readNumber(answer);
        if (!v)
            return std::nullopt;
        t.x = *v;
        return t;
    }
    }
    return std::nullopt;
}

bool FilterTest::hides(double v, double max) const
{
    switch (rule) {
    // The percentage is of the column's largest value, not of the number of rows: TopPercent 20
    // with a maximum of 200 hides every value below 160.
    case FilterRule::TopPercent: return v < (100.0 - x) / 100.0 * max;
    // BottomPercent 20 with a maximum of 200 hides every value above 40.
    case FilterRule::BottomPercent: return v > x / 100.0 * max;
    // Both bounds are excluded: with 45 < 78, a value of exactly 45 is hidden.
    case FilterRule::Between: return !(low < v && v < high);
    case FilterRule::EqualNumber: return v != x;
    case FilterRule::LessThan: return v >= x;
    case FilterRule::GreaterThan: return v <= x;
    // The text filter is tested in ValueFilterCommand::postProcessing, so it never hides a row by
    // number.
    case FilterRule::EqualText: return false;
    }
    return false;
}

std::optional<FilterRule> equalFilterFor(int kind)
{
    // A kind and its negative give the same filter; any other kind gives none.
    if (kind == 1 || kind == -1)
        return FilterRule::EqualNumber;
    if (kind == 2 || kind == -2)
        return FilterRule::EqualText;
    return std::nullopt;
}

ShowAllCommand::ShowAllCommand() : ShowAllCommand(QStringLiteral("Show All"), {}) {}

ShowAllCommand::ShowAllCommand(QString name, std::vector<QRect> region)
    : RegionCommand(std::move(name), std::move(region), Ranges::First)
{
}

// Only the row layout changes, and takeSnapshot() captures that, so no cell area is reported.
std::vector<SheetArea> ShowAllCommand::writeExtent(const engine::GridBook &) const { return {}; }

std::unique_ptr<Snapshot> ShowAllCommand::takeSnapshot(const engine::GridBook &book) const
{
    return std::make_unique<FilterSnapshot>(LayoutSnapshot::take(book, sheet()));
}

CommandResult ShowAllCommand::check(const engine::GridBook &book) const
{
    // A protected sheet keeps its layout as well as its locked cells.
    if (book.view().EnableProtection)
        return CommandResult::refused(Refusal::Protected, book.Row(), book.Col());
    return CommandResult::done();
}

void ShowAllCommand::postProcessing(engine::GridBook &book)
{
    std::set<int> &hidden = book.book().sheet(sheet()).hiddenRows;
    const int last = book.LastRow(); // one-based; hidden rows are zero-based
    // hiddenRows is zero-based, so erasing the entries below last unhides one-based rows 1 to
    // last. With last 10, entries 0 to 9 are erased, and hidden rows beyond the used part stay
    // hidden.
    hidden.erase(hidden.begin(), hidden.lower_bound(last));
    if (book.book().autoCalc())
        book.book().recalcAll();
}

ValueFilterCommand::ValueFilterCommand(const QRect &selection, const FilterTest &test)
    : ShowAllCommand(QStringLiteral("Filter"), {selection}), selection_(selection.normalized()), test_(test)
{
}

void ValueFilterCommand::postProcessing(engine::GridBook &book)
{
    engine::Workbook &wb = book.book();
    const int s = sheet();
    engine::SheetData &sheet = wb.sheet(s);
    const int last = book.LastRow();
    sheet.hiddenRows.erase(sheet.hiddenRows.begin(), sheet.hiddenRows.lower_bound(last));
    // r1 and c are zero-based, and the tested column is the selection's first.
    const int r1 = selection_.top() - 1, c = selection_.left() - 1;
    hidden_ = 0;
    // A selection starting below the last used row hides nothing, but the rows above were still
    // shown again.
    if (r1 < last) {
        // Rows are read once; the percent filters need the column's largest number first.
        std::vector<std::pair<int, double>> numbers;
        std::vector<int> hide;
        // Starts at minus infinity, so the first number read becomes the maximum. With no numbers,
        // the test loop below does nothing.
        double max = -std::numeric_limits<double>::infinity();
        sheet.cells.forEach(r1, c, last - 1, c, [&](int r, int col, const engine::CellRecord &rec) {
            if (test_.rule == FilterRule::EqualText) {
                // Only cells holding text are compared; any other cell leaves its row visible.
                if (data::isTextCell(wb, s, r, col, rec) && wb.displayText(s, r, col).toLower() != test_.text)
                    hide.push_back(r);
                return;
            }
            double v;
            if (data::numberOf(wb, s, r, col, rec, v)) {
                numbers.emplace_back(r, v);
                max = std::max(max, v);
            }
        });
        for (const auto &[r, v] : numbers)
            if (test_.hides(v, max))
                hide.push_back(r);
        // Rows arrive in order, so each insert goes to the end of the set.
        for (int r : hide)
            sheet.hiddenRows.emplace_hint(sheet.hiddenRows.end(), r);
        // Counts only the rows hidden by this filter, which hiddenCount() reports.
        hidden_ = int(hide.size());
    }
    if (wb.autoCalc())
        wb.recalcAll();
}

} // namespace orvane::spreadsheet
