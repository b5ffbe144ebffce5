/*
 * Converts engine formulas into the formula text of xlsx and ods files, and reads that text back
 * into the engine's own syntax. The xlsx side only rewrites the engine's printed text: writing
 * puts "_xlfn." before the functions needsXlfn picks, and reading strips that prefix and similar
 * ones. The ods side prints the compiled tree itself in OpenFormula spelling, with bracketed
 * references, ';' between arguments, TRUE() and FALSE(), and names from odsNames. It reads
 * OpenFormula token by token, turning each bracketed reference into sheet!cell form through
 * rangeText and refusing unions, ranges across sheets and foreign syntax.
 */
#include "OfficeFormula.h"

#include "CellAddress.h"
#include "FormulaTree.h"
#include "FunctionTable.h"
#include "SheetCells.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace orvane::sheetfiles {

using namespace orvane::engine;

namespace {

// The dot counts as part of a word, so "NORM.S.DIST" and "COM.MICROSOFT.IFS" are each scanned as a
// single name.
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.'; }

// Functions Excel introduced after 2007, which its files mark with "_xlfn.".
bool needsXlfn(const QString &upper)
{
    // Any dotted name except ERROR.TYPE counts as later, so "NORM.S.DIST(" is written as
    // "_xlfn.NORM.S.DIST(". Undotted names need to be in the list below.
    if (upper.contains(u'.'))
        return upper != QLatin1String("ERROR.TYPE");
    static const QStringList later{
        "ACOT", "ACOTH", "AGGREGATE", "ARABIC", "BASE", "BITAND", "BITLSHIFT", "BITOR", "BITRSHIFT", "BITXOR",
        "COMBINA", "CONCAT", "COT", "COTH", "CSC", "CSCH", "DAYS", "DECIMAL", "FILTER", "FORMULATEXT", "GAMMA",
        "GAUSS", "IFNA", "IFS", "IMCOSH", "IMCOT", "IMCSC", "IMCSCH", "IMSEC", "IMSECH", "IMSINH", "IMTAN",
        "ISFORMULA", "ISOWEEKNUM", "LET", "MAXIFS", "MINIFS", "NUMBERVALUE", "PDURATION", "PERMUTATIONA", "PHI",
        "RANDARRAY", "RRI", "SEC", "SECH", "SEQUENCE", "SHEET", "SHEETS", "SINGLE", "SORT", "SORTBY", "SWITCH",
        "TEXTJOIN", "UNICHAR", "UNICODE", "UNIQUE", "XLOOKUP", "XMATCH", "XOR", "TEXTBEFORE", "TEXTAFTER",
        "TEXTSPLIT", "VSTACK", "HSTACK", "TOCOL", "TOROW", "WRAPROWS", "WRAPCOLS", "TAKE", "DROP", "CHOOSEROWS",
        "CHOOSECOLS", "EXPAND"};
    return later.contains(upper);
}

// Excel's names whose OpenFormula name differs.
const QHash<QString, QString> &odsNames()
{
    // Keys are the engine's names and values the OpenFormula ones. Every value is distinct, which
    // the reverse table in functionFromOds needs. ERROR.TYPE maps to itself so that functionToOds
    // finds it here instead of giving the dotted name a COM.MICROSOFT. prefix.
    static const QHash<QString, QString> map{
        {"CHIDIST", "LEGACY.CHIDIST"}, {"CHIINV", "LEGACY.CHIINV"}, {"CHITEST", "LEGACY.CHITEST"},
        {"FDIST", "LEGACY.FDIST"}, {"FINV", "LEGACY.FINV"}, {"FTEST", "LEGACY.FTEST"},
        {"NORMSDIST", "LEGACY.NORMSDIST"}, {"NORMSINV", "LEGACY.NORMSINV"}, {"TDIST", "LEGACY.TDIST"},
        {"TINV", "LEGACY.TINV"}, {"ERROR.TYPE", "ERROR.TYPE"}, {"CEILING", "COM.MICROSOFT.CEILING"},
        {"FLOOR", "COM.MICROSOFT.FLOOR"}, {"CONCAT", "COM.MICROSOFT.CONCAT"}, {"IFS", "COM.MICROSOFT.IFS"},
        {"MAXIFS", "COM.MICROSOFT.MAXIFS"}, {"MINIFS", "COM.MICROSOFT.MINIFS"}, {"SWITCH", "COM.MICROSOFT.SWITCH"},
        {"TEXTJOIN", "COM.MICROSOFT.TEXTJOIN"}, {"F.TEST", "COM.MICROSOFT.F.TEST"}, {"T.TEST", "COM.MICROSOFT.T.TEST"}};
    return map;
}

// The engine's name for a function an .ods file names.
QString functionFromOds(const QString &name)
{
    const QString upper = name.toUpper();
    // Built once from odsNames on first use. An exact match turns "LEGACY.CHIDIST" back into
    // "CHIDIST".
    static const QHash<QString, QString> reverse = [] {
        QHash<QString, QString> r;
        for (auto it = odsNames().cbegin(); it != odsNames().cend(); ++it) r.insert(it.value(), it.key());
        return r;
    }();
    if (const auto it = reverse.constFind(upper); it != reverse.constEnd()) return *it;
    // Otherwise a vendor or legacy prefix is dropped only when the rest is a function findFunction
    // knows, so "COM.MICROSOFT.XLOOKUP" becomes "XLOOKUP" if the engine has it. Anything else
    // comes back whole, upper-cased.
    for (const char *prefix : {"COM.MICROSOFT.", "ORG.OPENOFFICE.", "ORG.LIBREOFFICE.", "ORG.GNUMERIC.", "LEGACY.", "_XLFN."}) {
        const QLatin1String p(prefix);
        if (upper.startsWith(p) && findFunction(upper.mid(p.size())) >= 0) return upper.mid(p.size());
    }
    return upper;
}

// Table names come first. Any other dotted name gets the COM.MICROSOFT. prefix (NORM.DIST becomes
// COM.MICROSOFT.NORM.DIST), and undotted names pass unchanged.
QString functionToOds(const QString &upper)
{
    if (const auto it = odsNames().constFind(upper); it != odsNames().constEnd()) return *it;
    if (upper.contains(u'.')) return QStringLiteral("COM.MICROSOFT.") + upper;
    return upper;
}

QString numberText(double d)
{
    // Whole numbers under 1e15 in size print as plain integers with no exponent, so 1e14 gives
    // "100000000000000". Infinities and NaN fall through to the general branch.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
    QString s = QString::number(d, 'g', 15);
    // Fifteen significant digits are kept when they read back to the same double, otherwise 17. So
    // 0.1 stays "0.1", but 0.1+0.2 gives "0.3" at 15 digits, which reads back differently, and
    // becomes "0.30000000000000004". Upper-casing turns "1e+20" into "1E+20".
    if (QString::number(s.toDouble(), 'g', 17) != QString::number(d, 'g', 17)) s = QString::number(d, 'g', 17);
    return s.toUpper();
}

QString quoted(const QString &s, QChar q)
{
    // Each quote character inside is doubled, so It's quoted with ' becomes 'It''s'.
    QString t = s;
    t.replace(q, QString(q) + q);
    return q + t + q;
}

// Excel's rule: a sheet name needs quotes unless it is a plain word that is not a cell name.
QString excelSheet(const QString &name)
{
    // Plain means a letter or underscore first, then only letters, digits and underscores. Such a
    // name is still quoted when parseCellName accepts it. "Data" stays bare, while "My sheet"
    // becomes 'My sheet'.
    bool plain = !name.isEmpty() && (name[0].isLetter() || name[0] == u'_');
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_')) plain = false;
    int r, c;
    return plain && !parseCellName(name, r, c) ? name : quoted(name, u'\'');
}

QString odsSheet(const QString &name)
{
    // Uses the same plain-word test as excelSheet, but without the cell-name check.
    bool plain = !name.isEmpty() && (name[0].isLetter() || name[0] == u'_');
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_')) plain = false;
    return plain ? name : quoted(name, u'\'');
}

QString odsRef(const FormulaItem &it, const FormulaSyntax &syn)
{
    // A reference to deleted cells prints as a reference error inside the brackets.
    if (it.flags & Deleted) return QStringLiteral("[.#REF!]");
    QString sheet;
    // The sheet is written only when the item names one explicitly or points off the host sheet,
    // and the leading '$' always goes with it.
    if ((it.flags & ExplicitSheet) || it.sheet != syn.hostSheet)
        sheet = u'$' + odsSheet(syn.sheetName ? syn.sheetName(it.sheet) : QString());
    const auto cell = [](int r, int c, bool rowAbs, bool colAbs) { return u'.' + cellName(r, c, rowAbs, colAbs); };
    // A single cell becomes one bracketed address, with any sheet part before the '.'.
    if (it.op == Op::Ref) return u'[' + sheet + cell(it.r1, it.c1, it.flags & RowAbs1, it.flags & ColAbs1) + u']';
    // Whole rows and columns are written as the full block, which every reader takes.
    int r1 = it.r1, r2 = it.r2, c1 = it.c1, c2 = it.c2;
    bool ra1 = it.flags & RowAbs1, ra2 = it.flags & RowAbs2, ca1 = it.flags & ColAbs1, ca2 = it.flags & ColAbs2;
    // A whole-column reference gets rows 0 to kMaxRows-1, both fixed, and keeps its own column
    // flags. A whole-row reference likewise gets columns 0 to kMaxCols-1.
    if (it.flags & WholeCols) { r1 = 0; r2 = kMaxRows - 1; ra1 = ra2 = true; }
    if (it.flags & WholeRows) { c1 = 0; c2 = kMaxCols - 1; ca1 = ca2 = true; }
    return u'[' + sheet + cell(r1, c1, ra1, ca1) + u':' + cell(r2, c2, ra2, ca2) + u']';
}

// Prints one array-constant element. Logical values come out bare (TRUE, not TRUE()). An empty
// element is "" for ods and nothing otherwise, and here it is only called with ods set.
QString literal(const Value &v, bool ods)
{
    switch (v.type) {
    case Value::Type::Number: return numberText(v.number);
    case Value::Type::Text: return quoted(v.text, u'"');
    case Value::Type::Logical: return v.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Value::Type::Error: return errorText(v.error);
    default: return ods ? QStringLiteral("\"\"") : QString();
    }
}

QString functionName(const FormulaCode &code, const FormulaItem &it)
{
    // A function the table lacks (fn below 0) keeps its name in code.strings, at the index held in
    // the item's sheet field.
    return it.fn >= 0 ? QString::fromLatin1(functionInfo(it.fn).name) : code.strings.value(it.sheet);
}

// The tree walked left to right without recursion, as the engine prints it,
// with OpenFormula's spelling.
QString printOds(const FormulaCode &code, const FormulaSyntax &syntax)
{
    // Items are stored operands first with the root last, and subtreeStarts gives where each
    // item's subtree begins. The first pass turns this into a list of children for each item.
    const std::size_t n = code.items.size();
    if (n == 0) return QString();
    const std::vector<std::size_t> start = subtreeStarts(code);
    std::vector<std::size_t> childBegin(n + 1, 0), children;
    children.reserve(n);
    // Children are found right to left: the last ends at i-1, and the one before it ends just
    // before that subtree's start. For 1+2 stored as [1, 2, +], item 2 collects 1 then 0, reversed
    // to [0, 1]. The end > start[i] test stops early if fewer operands exist than operandCount
    // says.
    for (std::size_t i = 0; i < n; ++i) {
        childBegin[i] = children.size();
        const int count = operandCount(code.items[i]);
        const std::size_t at = children.size();
        std::size_t end = i;
        for (int k = 0; k < count && end > start[i]; ++k) {
            children.push_back(end - 1);
            end = start[end - 1];
        }
        std::reverse(children.begin() + long(at), children.end());
    }
    // childBegin works as offsets: item i's children run from children[childBegin[i]] up to
    // childBegin[i+1], hence the closing entry.
    childBegin[n] = children.size();

    QString out;
    struct Step { std::size_t item; std::size_t next; };
    // The second pass is a stack walk from the root. step.next counts the children already
    // printed, and that count decides whether the item's opening text, a separator or its closing
    // text comes next.
    std::vector<Step> todo{{n - 1, 0}};
    while (!todo.empty()) {
        Step &step = todo.back();
        const FormulaItem &it = code.items[step.item];
        const std::size_t first = childBegin[step.item];
        const std::size_t count = childBegin[step.item + 1] - first;
        // Leaves print whole and are popped at once. Logical constants use OpenFormula's TRUE()
        // and FALSE(). An array prints its rows separated by '|' and its elements by ';', so a 2x2
        // array gives {1;2|3;4}.
        if (count == 0) {
            switch (it.op) {
            case Op::Number: out += numberText(it.number); break;
            case Op::Text: out += quoted(code.strings.value(it.fn), u'"'); break;
            case Op::Logical: out += it.number != 0 ? QStringLiteral("TRUE()") : QStringLiteral("FALSE()"); break;
            case Op::Error: out += errorText(ErrorCode(int(it.number))); break;
            case Op::Ref:
            case Op::Area: out += odsRef(it, syntax); break;
            case Op::Name: out += code.strings.value(it.fn); break;
            case Op::Array: {
                const auto &m = code.arrays[std::size_t(it.fn)];
                out += u'{';
                for (int r = 0; r < m->rows; ++r) {
                    if (r) out += u'|';
                    for (int c = 0; c < m->cols; ++c) {
                        if (c) out += u';';
                        out += literal(m->at(r, c), true);
                    }
                }
                out += u'}';
                break;
            }
            // A function with no arguments prints as its name followed by empty parentheses.
            case Op::Func: out += functionToOds(functionName(code, it)) + QStringLiteral("()"); break;
            default: break;
            }
            todo.pop_back();
            continue;
        }
        // Before the first child comes any prefix: the function name with '(', a sign, or an
        // opening parenthesis.
        if (step.next == 0) {
            switch (it.op) {
            case Op::Func: out += functionToOds(functionName(code, it)) + u'('; break;
            case Op::Neg: out += u'-'; break;
            case Op::Pos: out += u'+'; break;
            case Op::Paren: out += u'('; break;
            default: break;
            }
        } else if (step.next < count) {
            // Between children goes ';' for function arguments, otherwise the binary operator's
            // text, so SUM over A1 and 2 prints SUM([.A1];2).
            out += it.op == Op::Func ? QStringLiteral(";") : QString::fromLatin1(binaryOperatorText(it.op));
        } else {
            // After the last child comes ')' for a function or parenthesis, or the postfix '%' for
            // a percentage. Other operators print nothing here.
            if (it.op == Op::Func || it.op == Op::Paren) out += u')';
            else if (it.op == Op::Percent) out += u'%';
            todo.pop_back();
            continue;
        }
        const std::size_t child = children[first + step.next];
        ++step.next;
        todo.push_back({child, 0});
    }
    return out;
}

// One reference inside brackets: "$Sheet1.$A$1", ".B2", "'My sheet'.C:C".
struct OdsAddress {
    QString sheet; // empty: none given
    QString cell;
};

// An optional leading '$' (absolute sheet) is skipped. A quoted sheet name has its doubled quotes
// undone and must be followed by '.', so "$'It''s'.A1" gives sheet It's and cell A1. A missing
// closing quote or dot fails.
bool splitAddress(QStringView part, OdsAddress &out)
{
    qsizetype i = 0;
    if (i < part.size() && part[i] == u'$') ++i;
    if (i < part.size() && part[i] == u'\'') {
        QString name;
        ++i;
        for (;;) {
            if (i >= part.size()) return false;
            if (part[i] == u'\'') {
                if (i + 1 < part.size() && part[i + 1] == u'\'') { name += u'\''; i += 2; continue; }
                ++i;
                break;
            }
            name += part[i++];
        }
        out.sheet = name;
        if (i >= part.size() || part[i] != u'.') return false;
        out.cell = part.mid(i + 1).toString();
        return true;
    }
    // Unquoted, the text before the first '.' is the sheet and the rest is the cell. ".B2" gives
    // an empty sheet and B2, and text without a dot is all cell.
    const qsizetype dot = part.indexOf(u'.', i);
    if (dot < 0) {
        out.cell = part.mid(i).toString();
        return true;
    }
    out.sheet = part.mid(i, dot - i).toString();
    out.cell = part.mid(dot + 1).toString();
    // An unquoted sheet part containing '#' makes the split fail.
    return !out.sheet.contains(u'#') || out.sheet.isEmpty();
}

// Splits at ':' outside quotes.
QList<QStringView> splitRange(QStringView s)
{
    QList<QStringView> parts;
    bool inQuote = false;
    qsizetype from = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\'') inQuote = !inQuote;
        else if (s[i] == u':' && !inQuote) {
            parts << s.mid(from, i - from);
            from = i + 1;
        }
    }
    parts << s.mid(from);
    return parts;
}

// Appends to out in engine syntax without clearing it. "$Sheet1.A1:.B2" gives "Sheet1!A1:B2", and
// "'My sheet'.C1" gives "'My sheet'!C1". Cell text, '$' marks included, is copied as it stands.
bool rangeText(QStringView inside, QString &out)
{
    const QList<QStringView> parts = splitRange(inside);
    if (parts.size() > 2) return false;
    OdsAddress a, b;
    if (!splitAddress(parts[0], a)) return false;
    if (parts.size() == 2 && !splitAddress(parts[1], b)) return false;
    // A #REF! in either cell, or in the first sheet, turns the whole reference into #REF!.
    if (a.cell.contains(QLatin1String("#REF!")) || b.cell.contains(QLatin1String("#REF!")) || a.sheet.contains(QLatin1String("#REF!"))) {
        out += QStringLiteral("#REF!");
        return true;
    }
    // The second address may repeat the first one's sheet or omit it. A different sheet would make
    // a range across sheets, which has no form here.
    if (parts.size() == 2 && !b.sheet.isEmpty() && b.sheet != a.sheet) return false; // 3-D
    if (!a.sheet.isEmpty()) out += excelSheet(a.sheet) + u'!';
    out += a.cell;
    if (parts.size() == 2) out += u':' + b.cell;
    return true;
}

} // namespace

QString xlsxFormulaText(const FormulaCode &code, const FormulaSyntax &syntax)
{
    // The engine's printed text is copied as it is, except that the prefix is inserted before
    // function names.
    const QString text = printFormula(code, syntax);
    // Functions are words before "(" outside texts and quoted sheet names.
    QString out;
    out.reserve(text.size() + 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        // Quoted texts and sheet names are copied whole, with doubled quotes keeping the scan
        // inside, so a word in them is never taken for a function.
        if (c == u'"' || c == u'\'') {
            const qsizetype from = i++;
            while (i < n) {
                if (text[i] == c) {
                    if (i + 1 < n && text[i + 1] == c) { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            out += QStringView(text).mid(from, i - from);
            continue;
        }
        if (c.isLetter() || c == u'_') {
            const qsizetype from = i;
            while (i < n && isIdentChar(text[i])) ++i;
            const QString word = text.mid(from, i - from);
            // Only a word followed directly by '(' is a function call, so "XLOOKUP(" becomes
            // "_xlfn.XLOOKUP(". The same word used as a name stays as it is.
            if (i < n && text[i] == u'(' && needsXlfn(word.toUpper())) out += QStringLiteral("_xlfn.");
            out += word;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString formulaFromXlsx(QStringView text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype from = i++;
            while (i < n) {
                if (text[i] == c) {
                    if (i + 1 < n && text[i + 1] == c) { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            out += text.mid(from, i - from);
            continue;
        }
        // The prefix test runs before the word rule, since '_' also starts a word and "_xlfn.IFS"
        // would otherwise be copied as one name. Either prefix is dropped regardless of case, so
        // "_xlfn.XLOOKUP(" reads as "XLOOKUP(".
        if (c == u'_' && (text.mid(i, 6).compare(QLatin1String("_xlfn."), Qt::CaseInsensitive) == 0
                          || text.mid(i, 6).compare(QLatin1String("_xlws."), Qt::CaseInsensitive) == 0)) {
            i += 6;
            continue;
        }
        if (c.isLetter() || c == u'_') {
            const qsizetype from = i;
            while (i < n && isIdentChar(text[i])) ++i;
            QStringView word = text.mid(from, i - from);
            // Some producers keep their own name of a function behind a prefix.
            if (i < n && text[i] == u'(' && word.startsWith(QLatin1String("ODF."), Qt::CaseInsensitive) && findFunction(word.mid(4)) >= 0)
                word = word.mid(4);
            out += word;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString odsFormulaText(const FormulaCode &code, const FormulaSyntax &syntax)
{
    // OpenFormula text carries its namespace prefix, as in "of:=SUM([.A1:.B2])".
    return QStringLiteral("of:=") + printOds(code, syntax);
}

bool formulaFromOds(QStringView text, QString &out)
{
    out.clear();
    // An "of:" prefix in any case is dropped. A different prefix before the '=' is refused.
    if (text.startsWith(QLatin1String("of:"), Qt::CaseInsensitive)) text = text.mid(3);
    else if (text.indexOf(u':') > 0 && text.indexOf(u':') < text.indexOf(u'=')) return false; // another namespace's syntax
    if (text.startsWith(u'=')) text = text.mid(1);
    out.reserve(text.size());
    const qsizetype n = text.size();
    int arrayDepth = 0;
    // One scan rewrites OpenFormula into engine syntax, so "of:=SUM([.A1:.B2];1)" becomes
    // "SUM(A1:B2,1)".
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        // String literals are copied untouched, so separators, brackets or '#' inside them are not
        // rewritten.
        if (c == u'"') {
            const qsizetype from = i++;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            out += text.mid(from, i - from);
            continue;
        }
        // The closing ']' is searched for outside quoted sheet names. A bracket that never closes,
        // or whose contents rangeText rejects, fails the whole formula.
        if (c == u'[') {
            qsizetype j = i + 1;
            bool inQuote = false;
            while (j < n && (inQuote || text[j] != u']')) {
                if (text[j] == u'\'') inQuote = !inQuote;
                ++j;
            }
            if (j >= n) return false;
            if (!rangeText(text.mid(i + 1, j - i - 1), out)) return false;
            i = j + 1;
            continue;
        }
        if (c == u'#') {
            // Error constants hold characters that are operators elsewhere ("!", "/").
            bool matched = false;
            // Error constants match in any case and are written in upper case. A '#' that starts
            // none of them is copied as a plain character.
            for (const char *e : {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"}) {
                const QLatin1String err(e);
                if (text.mid(i, err.size()).compare(err, Qt::CaseInsensitive) == 0) {
                    out += err;
                    i += err.size();
                    matched = true;
                    break;
                }
            }
            if (matched) continue;
        }
        // arrayDepth tracks braces so that '|' becomes the engine's row separator ';' only inside
        // array constants, while ';' always becomes ','. So {1;2|3;4} reads as {1,2;3,4}.
        if (c == u'{') ++arrayDepth;
        if (c == u'}') --arrayDepth;
        if (c == u';') { out += u','; ++i; continue; }
        if (c == u'|' && arrayDepth > 0) { out += u';'; ++i; continue; }
        // A reference union has no engine form, so the formula is refused.
        if (c == u'~') return false; // reference union
        // OpenFormula's intersection operator '!' becomes a space.
        if (c == u'!') { out += u' '; ++i; continue; } // intersection
        if (c.isLetter() || c == u'_') {
            const qsizetype from = i;
            while (i < n && isIdentChar(text[i])) ++i;
            const QString word = text.mid(from, i - from).toString();
            qsizetype k = i;
            while (k < n && text[k] == u' ') ++k;
            // A word is a function when the next non-space character is '('. The spaces themselves
            // stay in the output.
            if (k < n && text[k] == u'(') {
                // TRUE() and FALSE() are OpenFormula's logical constants.
                const QString upper = word.toUpper();
                qsizetype m = k + 1;
                while (m < n && text[m] == u' ') ++m;
                // TRUE() and FALSE(), with blanks allowed inside, collapse to the bare constant,
                // and the scan continues after the ')'.
                if ((upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE")) && m < n && text[m] == u')') {
                    out += upper;
                    i = m + 1;
                    continue;
                }
                // Other function names go through functionFromOds, so "LEGACY.CHIDIST(" reads as
                // "CHIDIST(". A word not followed by '(' is copied unchanged.
                out += functionFromOds(word);
            } else {
                out += word;
            }
            continue;
        }
        out += c;
        ++i;
    }
    return true;
}

// Clears out, then converts one address or range given without brackets, in the same way rangeText
// reads a bracket's contents.
bool rangeFromOds(QStringView address, QString &out)
{
    out.clear();
    return rangeText(address, out);
}

} // namespace orvane::sheetfiles
