#include "FunctionTable.h"

#include "FunctionHelpers.h"

#include <QHash>
#include <vector>

namespace orvane::engine {

namespace {
struct Registry {
    std::vector<FunctionInfo> all;
    QHash<QString, int> byName;
    Registry()
    {
        for (auto list : {fn::mathFunctions(), fn::statFunctions(), fn::textFunctions(), fn::dateFunctions(),
                          fn::lookupFunctions(), fn::logicInfoFunctions(), fn::financeFunctions()})
            for (const FunctionInfo &f : list) {
                byName.insert(QString::fromLatin1(f.name), int(all.size()));
                all.push_back(f);
            }
    }
};
const Registry &registry()
{
    static const Registry r;
    return r;
}
} // namespace

int findFunction(QStringView name)
{
    QString n = name.toString().toUpper();
    if (n.startsWith(QLatin1String("_XLFN.")))
        n = n.mid(6);
    return registry().byName.value(n, -1);
}

const FunctionInfo &functionInfo(int id) { return registry().all[std::size_t(id)]; }
int functionCount() { return int(registry().all.size()); }

namespace fn {

bool collect(EvalContext &ctx, Args a, std::vector<double> &out, Value &error, Collect mode)
{
    for (const Value &arg : a) {
        if (arg.isRange() || arg.isArray()) {
            bool failed = false;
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
        if (arg.isEmpty()) continue; // a skipped argument
        double d;
        ErrorCode e;
        if (!EvalContext::toNumber(arg, d, e)) { error = Value::fromError(e); return false; }
        out.push_back(d);
    }
    return true;
}

} // namespace fn
} // namespace orvane::engine
