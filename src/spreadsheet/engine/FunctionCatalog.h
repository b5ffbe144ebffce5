#pragma once
// The built-in functions as the function picker lists them: by category,
// found by a word of their name or help, each with its syntax and help line.
#include <QString>
#include <QStringList>
#include <vector>

namespace orvane::engine {

struct FunctionEntry {
    QString name;
    QString category;
    QString syntax; // "ROUND(number, num_digits)"
    QString help;
};

// Every category, in the order the picker shows them.
QStringList functionCategories();

// Functions of `category` (every category when empty) whose name holds
// `search`, or whose help holds it as a word, sorted by name. A name that
// starts with the search comes first.
std::vector<FunctionEntry> findFunctions(const QString &search, const QString &category = QString());

} // namespace orvane::engine
