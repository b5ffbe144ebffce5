#pragma once
// A compiled formula: items in reverse Polish order, evaluated on a value
// stack and printed back on a text stack, so neither depends on the depth
// of nesting. References hold absolute positions plus "$" flags; copying a
// formula shifts the relative parts, inserting rows shifts what lies behind.
#include "CellValue.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace orvane::engine {

enum class Op : std::uint8_t {
    Number, Text, Logical, Error, Ref, Area, Name, Missing, Array,
    Func, Neg, Pos, Percent,
    Add, Sub, Mul, Div, Pow, Concat, Eq, Ne, Lt, Le, Gt, Ge, RangeOp,
    Paren
};

// How a binary operator is written in a formula ("+", "<>", ":"...); "?" for other items.
const char *binaryOperatorText(Op op);

enum RefFlag : std::uint8_t {
    RowAbs1 = 1, ColAbs1 = 2, RowAbs2 = 4, ColAbs2 = 8,
    WholeCols = 16,   // written as A:C
    WholeRows = 32,   // written as 1:3
    Deleted = 64,     // the referenced cells were deleted: evaluates to #REF!
    ExplicitSheet = 128
};

// Flags of operators and function calls.
enum ItemFlag : std::uint8_t {
    InArrayContext = 1, // computed element by element: inside an argument taken as an array
};

struct FormulaItem {
    Op op = Op::Number;
    std::uint8_t flags = 0;   // RefFlag bits for Ref and Area, ItemFlag bits for operators and calls
    std::uint16_t argc = 0;   // Func: argument count
    std::int32_t fn = 0;      // Func: function id; Text/Name: string index; Array: array index
    std::int32_t sheet = 0;   // Ref/Area: sheet index
    std::int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    double number = 0;        // Number, Logical; Error: code
};

struct FormulaCode {
    std::vector<FormulaItem> items;
    QStringList strings;
    std::vector<std::shared_ptr<const Matrix>> arrays;
    bool isVolatile = false;  // RAND, NOW, OFFSET, INDIRECT, names ...
};

} // namespace orvane::engine
