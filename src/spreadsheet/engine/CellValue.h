#pragma once
// Values as formulas see them: scalars, references to ranges and small
// arrays, plus the error codes every spreadsheet user knows.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace orvane::engine {

enum class ErrorCode : std::uint8_t { None = 0, Null, Div0, Value, Ref, Name, Num, NA };

QString errorText(ErrorCode code);
std::optional<ErrorCode> errorFromText(QStringView text);

// Cell kinds as callers see them; a formula reports the negated kind of its result.
enum CellKind : int { KindEmpty = 0, KindNumber = 1, KindText = 2, KindLogical = 3, KindError = 4 };

// Zero-based, inclusive block of one sheet.
struct RangeRef {
    int sheet = 0;
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    int rows() const { return r2 - r1 + 1; }
    int cols() const { return c2 - c1 + 1; }
    bool contains(int s, int r, int c) const { return s == sheet && r >= r1 && r <= r2 && c >= c1 && c <= c2; }
};

struct Matrix;

struct Value {
    enum class Type : std::uint8_t { Empty, Number, Text, Logical, Error, Range, Array };
    Type type = Type::Empty;
    ErrorCode error = ErrorCode::None;
    double number = 0;
    QString text;
    RangeRef range;
    std::shared_ptr<const Matrix> array;

    Value() = default;
    Value(const Value &) = default;
    Value(Value &&) noexcept = default;
    Value &operator=(Value &&) noexcept = default;
    // Formulas copy values element by element over whole ranges; most are
    // numbers, so the text and array parts are only touched when one side
    // holds one.
    Value &operator=(const Value &o)
    {
        type = o.type;
        error = o.error;
        number = o.number;
        if (!text.isNull() || !o.text.isNull())
            text = o.text;
        range = o.range;
        if (array || o.array)
            array = o.array;
        return *this;
    }

    static Value empty() { return Value(); }
    static Value fromNumber(double d) { Value v; v.type = Type::Number; v.number = d; return v; }
    static Value fromText(QString s) { Value v; v.type = Type::Text; v.text = std::move(s); return v; }
    static Value fromBool(bool b) { Value v; v.type = Type::Logical; v.number = b ? 1 : 0; return v; }
    static Value fromError(ErrorCode e) { Value v; v.type = Type::Error; v.error = e; return v; }
    static Value fromRange(const RangeRef &r) { Value v; v.type = Type::Range; v.range = r; return v; }
    static Value fromArray(std::shared_ptr<const Matrix> m) { Value v; v.type = Type::Array; v.array = std::move(m); return v; }

    bool isError() const { return type == Type::Error; }
    bool isNumber() const { return type == Type::Number; }
    bool isText() const { return type == Type::Text; }
    bool isLogical() const { return type == Type::Logical; }
    bool isEmpty() const { return type == Type::Empty; }
    bool isRange() const { return type == Type::Range; }
    bool isArray() const { return type == Type::Array; }
};

struct Matrix {
    int rows = 0, cols = 0;
    // Elements row-major. A matrix computed from a large range may keep only
    // its top-left block of `denseRows` x `denseCols` here (the part of the
    // range that holds cells); every element outside it is `fill`. Read
    // elements through at() unless isDense().
    std::vector<Value> cells;
    int denseRows = -1, denseCols = -1; // -1: every element is in `cells`
    Value fill;
    // Where the array came from when it was computed from a range, so a
    // single cell can take its own row or column (implicit intersection).
    int originSheet = -1, originRow = -1, originCol = -1;

    bool isDense() const { return denseRows < 0; }
    std::size_t size() const { return std::size_t(rows) * std::size_t(cols); }
    const Value &at(int r, int c) const
    {
        if (denseRows < 0)
            return cells[std::size_t(r) * cols + c];
        return r < denseRows && c < denseCols ? cells[std::size_t(r) * denseCols + c] : fill;
    }
};


} // namespace orvane::engine
