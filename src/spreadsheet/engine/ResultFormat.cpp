#include "ResultFormat.h"

#include "FormulaCode.h"
#include "FunctionTable.h"
#include "NumberFormat.h"
#include "Workbook.h"

#include <QHash>
#include <vector>

namespace orvane::engine::ResultFormat {

namespace {

// How the value of a function relates to dates.
enum class Kind { Date, DateTime, Time, FirstDated, NotDated };

Kind functionKind(int id)
{
    static const QHash<QString, Kind> kinds = {
        {QStringLiteral("DATE"), Kind::Date},         {QStringLiteral("DATEVALUE"), Kind::Date},
        {QStringLiteral("TODAY"), Kind::Date},        {QStringLiteral("EDATE"), Kind::Date},
        {QStringLiteral("EOMONTH"), Kind::Date},      {QStringLiteral("WORKDAY"), Kind::Date},
        {QStringLiteral("WORKDAY.INTL"), Kind::Date}, {QStringLiteral("EASTERSUNDAY"), Kind::Date},
        {QStringLiteral("NOW"), Kind::DateTime},      {QStringLiteral("TIME"), Kind::Time},
        {QStringLiteral("TIMEVALUE"), Kind::Time},
        // These give back one of their arguments: a date when that one is.
        {QStringLiteral("MIN"), Kind::FirstDated},    {QStringLiteral("MAX"), Kind::FirstDated},
        {QStringLiteral("IF"), Kind::FirstDated},     {QStringLiteral("IFERROR"), Kind::FirstDated},
        {QStringLiteral("CHOOSE"), Kind::FirstDated},
    };
    if (id < 0 || id >= functionCount())
        return Kind::NotDated;
    return kinds.value(QString::fromLatin1(functionInfo(id).name), Kind::NotDated);
}

bool isTimeOnly(const QString &format)
{
    // No year, month or day letter outside quotes and brackets; "m" is a
    // minute after hours or before seconds, and a month otherwise.
    const QString f = format.toLower();
    bool quoted = false, bracket = false;
    for (int i = 0; i < f.size(); ++i) {
        const QChar ch = f[i];
        if (ch == u'"') quoted = !quoted;
        else if (ch == u'[' && !quoted) bracket = true;
        else if (ch == u']' && !quoted) bracket = false;
        else if (quoted || bracket) continue;
        else if (ch == u'y' || ch == u'd') return false;
        else if (ch == u'm' && !f.left(i).contains(u'h') && !f.mid(i).contains(u's')) return false;
    }
    return true;
}

} // namespace

bool isGeneral(const QString &formatCode)
{
    return formatCode.isEmpty() || formatCode.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0;
}

QString infer(const FormulaCode &code, const std::function<QString(const FormulaItem &reference)> &cellFormat)
{
    // The items are in reverse Polish order: a stack of the formats the
    // partial results take (empty: a plain number or no number at all).
    std::vector<QString> st;
    auto pop = [&]() -> QString {
        if (st.empty())
            return {};
        QString top = std::move(st.back());
        st.pop_back();
        return top;
    };
    for (const FormulaItem &it : code.items) {
        switch (it.op) {
        case Op::Ref:
        case Op::Area: {
            QString format;
            if (!(it.flags & Deleted)) {
                format = cellFormat(it);
                if (!isDateFormat(format))
                    format.clear();
            }
            st.push_back(format);
            break;
        }
        case Op::Paren:
        case Op::Pos:
            break;
        case Op::Neg:
        case Op::Percent:
            pop();
            st.emplace_back();
            break;
        case Op::Add:
        case Op::Sub: {
            const QString right = pop(), left = pop();
            QString result;
            if (!left.isEmpty() && right.isEmpty())
                result = left; // date plus or minus days
            else if (left.isEmpty() && !right.isEmpty() && it.op == Op::Add)
                result = right; // days plus a date
            else if (!left.isEmpty() && !right.isEmpty()) {
                if (it.op == Op::Add)
                    result = isTimeOnly(left) && !isTimeOnly(right) ? right : left;
                else if (isTimeOnly(left) && isTimeOnly(right))
                    result = left; // a span of time; a span of days is a number
            }
            st.push_back(result);
            break;
        }
        case Op::Mul: case Op::Div: case Op::Pow: case Op::Concat: case Op::Eq: case Op::Ne:
        case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge:
            pop();
            pop();
            st.emplace_back();
            break;
        case Op::RangeOp: {
            pop();
            const QString left = pop();
            st.push_back(left);
            break;
        }
        case Op::Func: {
            const int argc = std::min<int>(it.argc, int(st.size()));
            std::vector<QString> args(st.end() - argc, st.end());
            st.resize(st.size() - std::size_t(argc));
            QString result;
            switch (functionKind(it.fn)) {
            case Kind::Date: result = kDate; break;
            case Kind::DateTime: result = kDateTime; break;
            case Kind::Time: result = kTime; break;
            case Kind::FirstDated: {
                // IF's condition and CHOOSE's index are not results.
                const QString name = QString::fromLatin1(functionInfo(it.fn).name);
                const std::size_t from = (name == QLatin1String("IF") || name == QLatin1String("CHOOSE")) ? 1 : 0;
                for (std::size_t i = from; i < args.size() && result.isEmpty(); ++i)
                    result = args[i];
                break;
            }
            case Kind::NotDated: break;
            }
            st.push_back(result);
            break;
        }
        default:
            st.emplace_back();
            break;
        }
    }
    return st.size() == 1 ? st.front() : QString();
}

namespace {

QString shownFormatWithin(const Workbook &book, int sheet, int row, int col, int depth)
{
    if (sheet < 0 || sheet >= book.sheetCount())
        return {};
    const QString &own = book.cellStyle(sheet, row, col).numberFormat;
    if (!isGeneral(own) || depth <= 0)
        return own;
    const FormulaCode *code = book.formulaCode(sheet, row, col);
    if (!code)
        return own;
    const QString inferred = infer(*code, [&](const FormulaItem &ref) {
        return shownFormatWithin(book, ref.sheet, ref.r1, ref.c1, depth - 1);
    });
    return inferred.isEmpty() ? own : inferred;
}

} // namespace

QString shownFormat(const Workbook &book, int sheet, int row, int col)
{
    // A chain of formulas each adding days to the one before is followed
    // this far; a cycle ends here too.
    constexpr int kDepth = 8;
    return shownFormatWithin(book, sheet, row, col, kDepth);
}

} // namespace orvane::engine::ResultFormat
