#pragma once
// What a function sees while a formula is computed: the host cell, access
// to cell values (computing stale formulas on the way) and the coercions
// every function shares.
#include "CellValue.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <random>

namespace orvane::engine {

class Workbook;
struct FormulaCode;
struct FormulaItem;

class EvalContext {
public:
    EvalContext(Workbook &book, int sheet, int row, int col, int depth)
        : book(book), sheet(sheet), row(row), col(col), depth(depth) {}

    Workbook &book;
    int sheet, row, col;
    int depth;
    bool pending = false;   // a stale formula was needed but not computed yet
    // An array formula: every operator and function is computed element by
    // element, as inside SUMPRODUCT, and the result is kept whole.
    bool arrayFormula = false;
    int nameDepth = 0;      // names being computed around this context

    Value evaluate(const FormulaCode &code);

    // Work one formula may do (items computed, elements of arrays, names
    // expanded) before it gives up with #NUM!: no formula can hang a
    // recalculation. Names computed for the formula share its budget.
    static constexpr std::int64_t kBudget = 200'000'000;
    bool spend(std::int64_t units);
    bool budgetExhausted() const { return *budget_ < 0; }
    void shareBudgetOf(EvalContext &other) { budget_ = other.budget_; }

    // The most elements an array computed element by element may hold, and
    // the most it may keep one by one (the rest of a large one is a fill value).
    static constexpr std::int64_t kMaxArrayElements = 16'777'216;
    static constexpr std::int64_t kMaxStoredElements = 4'000'000;

    Value cell(int s, int r, int c);
    // Reduces a reference or array to one value: a single cell, or the cell
    // of the range in the host's row or column (implicit intersection).
    Value scalar(const Value &v);
    // Visits the cells of a range that hold something, column by column.
    void forEachCell(const RangeRef &range, const std::function<void(int r, int c, const Value &v)> &fn);
    // Visits every value of an argument: each cell of a range (non-empty
    // only), each element of an array, or the value itself.
    void forEachValue(const Value &arg, const std::function<void(const Value &v, bool fromRef)> &fn);
    // A range read as an array: the part of the sheet that holds cells one
    // by one, the rest as the fill value (see Matrix). Null past the size
    // limits below. Ranges of constants are read once per recalculation.
    std::shared_ptr<const Matrix> rangeMatrix(const RangeRef &range);
    // The sum of the numbers of a range of constants, taken from running
    // column totals; false when the range holds formulas or is too wide
    // (count the cells then), false with `error` set when it holds an error.
    bool sumOfConstants(const RangeRef &range, double &out, Value &error);
    // Element (i, j) of a range or array argument; scalars repeat.
    Value elementAt(const Value &arg, int i, int j);
    // Rows and columns of an argument that can hold anything: a range is cut
    // at the last used row and column of its sheet (cells past them are empty).
    int usedRows(const Value &arg);
    int usedCols(const Value &arg);
    static int argRows(const Value &arg);
    static int argCols(const Value &arg);

    // Coercions of scalar values; false with `err` set when impossible.
    static bool toNumber(const Value &v, double &out, ErrorCode &err);
    static bool toBool(const Value &v, bool &out, ErrorCode &err);
    static QString toText(const Value &v);
    static QString numberText(double d); // General form

    double nowSerial() const;
    double random();

    int sheetIndex(QStringView name) const;
    const FormulaCode *nameCode(QStringView name) const;

private:
    std::int64_t ownBudget_ = kBudget;
    std::int64_t *budget_ = &ownBudget_;

    Value evaluateName(const FormulaItem &item, const FormulaCode &code, bool inArrayContext);
    Value callFunction(const FormulaItem &item, std::span<const Value> args, bool inArrayContext);
};

// Numbers from text as formulas read them: "12", "1.5e3", "50%", "$1,000",
// dates and times.
bool parseNumberText(QStringView text, double &out);

// Compare as spreadsheets sort: numbers < text < logicals; text case-blind.
int compareValues(const Value &a, const Value &b);

// Criteria of SUMIF, COUNTIF and friends: "=5", ">3", "<>x", "a*", 7, TRUE.
class Criterion {
public:
    explicit Criterion(const Value &crit);
    bool matches(const Value &v) const;

private:
    enum class Cmp { Eq, Ne, Lt, Le, Gt, Ge } cmp_ = Cmp::Eq;
    bool numeric_ = false, wildcard_ = false, isBool_ = false, emptyMatch_ = false;
    double number_ = 0;
    QString text_;
    Value error_;
};

bool wildcardMatch(QStringView pattern, QStringView text); // * ? and ~ escapes, case-blind

} // namespace orvane::engine
