/*
 * Builds, on first use, one registry of every built-in function from the family lists. A
 * function's id is its position in that registry. findFunction maps names to ids, while
 * functionInfo and functionCategory read entries by id. argKind decodes the per-argument letters.
 * fn::collect flattens arguments into numbers for the statistical and math functions.
 */
#include "FunctionTable.h"

#include "FunctionHelpers.h"

#include <QHash>
#include <cstring>
#include <vector>

namespace orvane::engine {

namespace {
struct Family {
    const char *category;
    std::span<const FunctionInfo> functions;
};

struct Registry {
    std::vector<FunctionInfo> all;
    std::vector<const char *> category;
    QHash<QString, int> byName;
    Registry()
    {
        // This order fixes every function's id and the picker's category order.
        const Family families[] = {
            {"Math & Trig", fn::mathFunctions()},
            {"Math & Trig", fn::arrayFunctions()},
            {"Statistical", fn::statFunctions()},
            {"Statistical", fn::distributionFunctions()},
            {"Text", fn::textFunctions()},
            {"Date & Time", fn::dateFunctions()},
            {"Lookup & Reference", fn::lookupFunctions()},
            {"Logical & Information", fn::logicInfoFunctions()},
            {"Financial", fn::financeFunctions()},
            {"Financial", fn::bondFunctions()},
            {"Engineering", fn::engineeringFunctions()},
            {"Engineering", fn::complexFunctions()},
            {"Database", fn::databaseFunctions()},
        };
        for (const Family &family : families)
            for (const FunctionInfo &f : family.functions) {
                // If two entries share a name, QHash::insert keeps the later id for lookup, but
                // both stay in `all`.
                byName.insert(QString::fromLatin1(f.name), int(all.size()));
                all.push_back(f);
                category.push_back(family.category);
            }
    }
};
const Registry &registry()
{
    // A function-local static is built once, on the first call, even when several threads call it.
    static const Registry r;
    return r;
}
} // namespace

int findFunction(QStringView name)
{
    // "_xlfn.stdev.s" becomes "STDEV.S"; only names stored in upper case can be found.
    QString n = name.toString().toUpper();
    if (n.startsWith(QLatin1String("_XLFN.")))
        n = n.mid(6);
    return registry().byName.value(n, -1);
}

// There is no bounds check: id must lie in [0, functionCount()).
const FunctionInfo &functionInfo(int id) { return registry().all[std::size_t(id)]; }
int functionCount() { return int(registry().all.size()); }
QString functionCategory(int id) { return QString::fromLatin1(registry().category[std::size_t(id)]); }

ArgKind argKind(const FunctionInfo &info, int argIndex)
{
    // Entries without kinds take every argument whole, as they always have.
    if (!info.args || !*info.args)
        return ArgKind::Reference;
    // For "aavv", argIndex 5 reads letter min(5, 3), which is 'v'.
    const int n = int(std::strlen(info.args));
    return ArgKind(info.args[std::min(argIndex, n - 1)]);
}

namespace fn {

bool collect(EvalContext &ctx, Args a, std::vector<double> &out, Value &error, Collect mode)
{
    for (const Value &arg : a) {
        if (arg.isRange() || arg.isArray()) {
            bool failed = false;
            // Once an error is seen, the callback ignores every remaining element; the first error
            // is the one reported.
            ctx.forEachValue(arg, [&](const Value &v, bool) {
                if (failed) return;
                if (v.isNumber()) out.push_back(v.number);
                else if (v.isError()) { error = v; failed = true; }
                else if (mode == Collect::All) {
                    if (v.isLogical()) out.push_back(v.number);
                    else if (v.isText()) out.push_back(0);
                }
            });
            if (failed) return false;
            continue;
        }
        // A direct argument goes through toNumber, so logicals and numeric text count here even in
        // Numbers mode.
        if (arg.isEmpty()) continue; // a skipped argument
        double d;
        ErrorCode e;
        // On failure, out keeps the numbers gathered before the error.
        if (!EvalContext::toNumber(arg, d, e)) { error = Value::fromError(e); return false; }
        out.push_back(d);
    }
    return true;
}

} // namespace fn
} // namespace orvane::engine
