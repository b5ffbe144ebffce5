#pragma once
// The tree inside a compiled formula. Items are in reverse Polish order, so
// every item's operands form one contiguous run just before it; these
// helpers find those runs without recursion, whatever the nesting depth.
#include "FormulaCode.h"

#include <vector>

namespace orvane::engine {

// How many operands an item takes off the value stack.
int operandCount(const FormulaItem &item);

// For each item, the index of the first item of the subtree it is the root of.
std::vector<std::size_t> subtreeStarts(const FormulaCode &code);

// Marks the operators and functions that are computed inside an array
// context: an argument that a function takes as an array (SUMPRODUCT's,
// MMULT's), at any depth below it.
void markArrayContexts(FormulaCode &code);

// Moves the relative parts of a formula's references by a block's offset,
// as copying it to another cell does; a reference moved off the sheet gives
// #REF!.
void shiftRelativeReferences(FormulaCode &code, int rows, int cols);

} // namespace orvane::engine
