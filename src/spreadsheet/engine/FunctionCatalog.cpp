/*
 * Lists the function picker's categories and searches the registry. Categories are collected in
 * first-seen order, so they follow the order of the registry. findFunctions filters by category,
 * gives each match a rank (name prefix, name substring, or a help word beginning with the search),
 * then sorts by rank and name.
 */
#include "FunctionCatalog.h"

#include "FunctionTable.h"

#include <QRegularExpression>
#include <algorithm>

namespace orvane::engine {

QStringList functionCategories()
{
    QStringList out;
    for (int id = 0; id < functionCount(); ++id) {
        const QString c = functionCategory(id);
        // Duplicate categories from several families collapse into the first occurrence.
        if (!out.contains(c))
            out.push_back(c);
    }
    return out;
}

std::vector<FunctionEntry> findFunctions(const QString &search, const QString &category)
{
    const QString needle = search.trimmed();
    // The \b anchor with the escaped search matches only where a word of the help text begins with
    // it.
    const QRegularExpression word(QStringLiteral("\\b%1").arg(QRegularExpression::escape(needle)),
                                  QRegularExpression::CaseInsensitiveOption);
    std::vector<std::pair<int, FunctionEntry>> ranked; // 0: name starts with it, 1: name holds it, 2: help
    for (int id = 0; id < functionCount(); ++id) {
        const FunctionInfo &f = functionInfo(id);
        const QString cat = functionCategory(id);
        if (!category.isEmpty() && cat != category)
            continue;
        const QString name = QString::fromLatin1(f.name);
        const QString help = f.help ? QString::fromUtf8(f.help) : QString();
        int rank = 0;
        // An empty search keeps every function at rank 0, so the list is sorted by name alone.
        if (!needle.isEmpty()) {
            if (name.startsWith(needle, Qt::CaseInsensitive))
                rank = 0;
            else if (name.contains(needle, Qt::CaseInsensitive))
                rank = 1;
            else if (word.match(help).hasMatch())
                rank = 2;
            else
                continue;
        }
        // A null syntax still gives "NAME()".
        const QString args = f.syntax ? QString::fromUtf8(f.syntax) : QString();
        ranked.push_back({rank, FunctionEntry{name, cat, name + u'(' + args + u')', help}});
    }
    // Ties within a rank fall back to QString's case-sensitive name order.
    std::sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first < b.first : a.second.name < b.second.name;
    });
    std::vector<FunctionEntry> out;
    out.reserve(ranked.size());
    for (auto &r : ranked)
        out.push_back(std::move(r.second));
    return out;
}

} // namespace orvane::engine
