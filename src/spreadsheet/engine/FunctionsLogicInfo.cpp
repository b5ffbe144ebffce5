// Logical and information functions.
#include "CellAddress.h"
#include "FunctionHelpers.h"
#include "NumberFormat.h"
#include "Workbook.h"

#include <QRegularExpression>

namespace orvane::engine::fn {

namespace {

// An empty argument, as in IF(A1,,"x"), yields 0 instead of a blank, while a missing one yields
// the logical result itself. So IF(TRUE) gives TRUE and IF(FALSE,1) gives FALSE.
Value fIf(EvalContext &ctx, Args a)
{
    FN_BOOL_OR(0, cond, false);
    if (cond) return a.size() > 1 ? (a[1].isEmpty() ? num(0) : a[1]) : Value::fromBool(true);
    return a.size() > 2 ? (a[2].isEmpty() ? num(0) : a[2]) : Value::fromBool(false);
}

// Folds every counted value into acc, which starts TRUE for AND and FALSE for OR and XOR. XOR
// flips acc on each true value, so XOR(TRUE,TRUE,TRUE) goes FALSE, TRUE, FALSE, TRUE. If nothing
// is counted at all, the result is #VALUE! rather than the starting value.
Value andOr(EvalContext &ctx, Args a, int mode /*0 and, 1 or, 2 xor*/)
{
    bool any = false;
    bool acc = mode == 0;
    for (const Value &arg : a) {
        // Inside ranges and arrays only numbers and logicals count; texts and blanks are skipped,
        // and an error value ends the whole call with that error.
        if (arg.isRange() || arg.isArray()) {
            Value e;
            ctx.forEachValue(arg, [&](const Value &v, bool) {
                // Once an error has been caught, the remaining values are ignored, so the error
                // first seen is the one returned.
                if (e.isError()) return;
                if (v.isError()) { e = v; return; }
                if (!(v.isNumber() || v.isLogical())) return;
                any = true;
                const bool b = v.number != 0;
                acc = mode == 0 ? (acc && b) : mode == 1 ? (acc || b) : (acc != b);
            });
            if (e.isError()) return e;
            continue;
        }
        // A written-out empty argument, as in AND(TRUE,), is skipped rather than treated as FALSE.
        if (arg.isEmpty()) continue;
        bool b;
        ErrorCode ec;
        // A direct argument that toBool cannot turn into a logical stops the call with the code
        // toBool reports.
        if (!EvalContext::toBool(arg, b, ec)) return err(ec);
        any = true;
        acc = mode == 0 ? (acc && b) : mode == 1 ? (acc || b) : (acc != b);
    }
    if (!any) return err(ErrorCode::Value);
    return Value::fromBool(acc);
}
Value fAnd(EvalContext &ctx, Args a) { return andOr(ctx, a, 0); }
Value fOr(EvalContext &ctx, Args a) { return andOr(ctx, a, 1); }
Value fXor(EvalContext &ctx, Args a) { return andOr(ctx, a, 2); }
Value fNot(EvalContext &ctx, Args a) { FN_BOOL_OR(0, b, false); return Value::fromBool(!b); }
Value fTrue(EvalContext &, Args) { return Value::fromBool(true); }
Value fFalse(EvalContext &, Args) { return Value::fromBool(false); }
// The first argument is reduced to one value only for the error test. A non-range argument is
// returned as given, an array included. An empty fallback gives 0.
Value fIfError(EvalContext &ctx, Args a)
{
    const Value v = ctx.scalar(a[0]);
    if (v.isError()) return a[1].isEmpty() ? num(0) : a[1];
    return a[0].isRange() ? v : a[0];
}
// Same as IFERROR, but only #N/A picks the fallback; any other error passes through.
Value fIfNa(EvalContext &ctx, Args a)
{
    const Value v = ctx.scalar(a[0]);
    if (v.isError() && v.error == ErrorCode::NA) return a[1].isEmpty() ? num(0) : a[1];
    return a[0].isRange() ? v : a[0];
}
// An odd count means a condition without its value and gives #VALUE!. Conditions are tested in
// order and the first true one wins, so later conditions are never evaluated for errors. When none
// is true the result is #N/A.
Value fIfs(EvalContext &ctx, Args a)
{
    if (a.size() % 2) return err(ErrorCode::Value);
    for (std::size_t i = 0; i < a.size(); i += 2) {
        bool b;
        ErrorCode ec;
        if (!EvalContext::toBool(ctx.scalar(a[i]), b, ec)) return err(ec);
        if (b) return a[i + 1];
    }
    return err(ErrorCode::NA);
}
// x is compared with each case value in pairs while two arguments remain. A single leftover
// argument is the default. For SWITCH(9,1,"a",2,"b","z") there are six arguments: i stops at 5 and
// "z" is returned. With five arguments i stops at 5, which is not below 5, so the result is #N/A.
Value fSwitch(EvalContext &ctx, Args a)
{
    const Value x = ctx.scalar(a[0]);
    if (x.isError()) return x;
    std::size_t i = 1;
    for (; i + 1 < a.size(); i += 2) {
        const Value v = ctx.scalar(a[i]);
        if (v.isError()) return v;
        // Besides comparing equal, the types must match, so the number 1 does not select a case
        // written as "1" or TRUE.
        if (compareValues(x, v) == 0 && x.type == v.type) return a[i + 1];
    }
    return i < a.size() ? a[i] : err(ErrorCode::NA);
}

// The argument is reduced to a single value and the test is applied to it. Errors are not passed
// on here, which lets ISERROR and ISNA see them.
Value is(EvalContext &ctx, Args a, bool (*test)(const Value &))
{
    const Value v = ctx.scalar(a[0]);
    return Value::fromBool(test(v));
}
Value fIsBlank(EvalContext &ctx, Args a) { return is(ctx, a, [](const Value &v) { return v.isEmpty(); }); }
Value fIsNumber(EvalContext &ctx, Args a) { return is(ctx, a, [](const Value &v) { return v.isNumber(); }); }
Value fIsText(EvalContext &ctx, Args a) { return is(ctx, a, [](const Value &v) { return v.isText(); }); }
// Blanks, numbers, logicals and errors all count as non-text.
Value fIsNonText(EvalContext &ctx, Args a) { return is(ctx, a, [](const Value &v) { return !v.isText(); }); }
Value fIsLogical(EvalContext &ctx, Args a) { return is(ctx, a, [](const Value &v) { return v.isLogical(); }); }
Value fIsError(EvalContext &ctx, Args a) { return is(ctx, a, [](const Value &v) { return v.isError(); }); }
Value fIsErr(EvalContext &ctx, Args a) { return is(ctx, a, [](const Value &v) { return v.isError() && v.error != ErrorCode::NA; }); }
Value fIsNa(EvalContext &ctx, Args a) { return is(ctx, a, [](const Value &v) { return v.isError() && v.error == ErrorCode::NA; }); }
// Tests the argument exactly as received, before any reduction, so only a reference gives TRUE.
Value fIsRef(EvalContext &, Args a) { return Value::fromBool(a[0].isRange()); }
Value evenOdd(EvalContext &ctx, Args a, bool even)
{
    // A logical is checked for first, because FN_NUM could otherwise read it as a number.
    if (ctx.scalar(a[0]).isLogical()) return err(ErrorCode::Value); // logicals are no numbers here
    FN_NUM(0, x);
    // Truncation goes toward zero, so 2.9 counts as even and -3.5 as odd. fabs keeps the fmod
    // result non-negative.
    const double t = std::trunc(x);
    const bool isEven = std::fmod(std::fabs(t), 2) == 0;
    return Value::fromBool(even ? isEven : !isEven);
}
Value fIsEven(EvalContext &ctx, Args a) { return evenOdd(ctx, a, true); }
Value fIsOdd(EvalContext &ctx, Args a) { return evenOdd(ctx, a, false); }
Value fNa(EvalContext &, Args) { return err(ErrorCode::NA); }
Value fType(EvalContext &ctx, Args a)
{
    // An array, or a reference larger than one cell, is classed 64 before any reduction. A
    // single-cell reference is looked at through its value.
    if (a[0].isArray() || (a[0].isRange() && (a[0].range.rows() > 1 || a[0].range.cols() > 1))) return num(64);
    const Value v = ctx.scalar(a[0]);
    switch (v.type) {
    case Value::Type::Text: return num(2);
    case Value::Type::Logical: return num(4);
    case Value::Type::Error: return num(16);
    // Numbers and blank cells both fall here and give 1.
    default: return num(1);
    }
}
Value fErrorType(EvalContext &ctx, Args a)
{
    const Value v = ctx.scalar(a[0]);
    if (!v.isError()) return err(ErrorCode::NA);
    // The number is the integer value of the ErrorCode enumerator, so it follows that enum's
    // order.
    return num(int(v.error));
}
Value fN(EvalContext &ctx, Args a)
{
    const Value v = ctx.scalar(a[0]);
    if (v.isError()) return v;
    // A logical gives its stored number. Texts and blanks give 0.
    if (v.isNumber() || v.isLogical()) return num(v.number);
    return num(0);
}

// Only the top-left cell of the reference is checked. The sheet index is checked against the
// workbook's count before the workbook is asked.
Value fIsFormula(EvalContext &ctx, Args a)
{
    if (a[0].isError()) return a[0];
    if (!a[0].isRange()) return err(ErrorCode::Value);
    const RangeRef &r = a[0].range;
    if (r.sheet < 0 || r.sheet >= ctx.book.sheetCount()) return err(ErrorCode::Ref);
    return Value::fromBool(ctx.book.isFormula(r.sheet, r.r1, r.c1));
}

// Sheet numbers are 1-based. With no argument the result is the sheet being evaluated. A text is
// looked up as a sheet name, giving #N/A when no sheet has that name. Any other kind of value
// gives #VALUE!.
Value fSheet(EvalContext &ctx, Args a)
{
    if (a.empty() || a[0].isEmpty()) return num(ctx.sheet + 1);
    const Value &v = a[0];
    if (v.isError()) return v;
    if (v.isRange()) return num(v.range.sheet + 1);
    if (v.isText()) {
        const int s = ctx.sheetIndex(v.text);
        return s < 0 ? err(ErrorCode::NA) : num(s + 1);
    }
    return err(ErrorCode::Value);
}

Value fSheets(EvalContext &ctx, Args a)
{
    // Without an argument, counts every sheet in the workbook.
    if (a.empty() || a[0].isEmpty()) return num(ctx.book.sheetCount());
    if (a[0].isError()) return a[0];
    // References span one sheet each.
    return a[0].isRange() ? num(1) : err(ErrorCode::Value);
}

// A number format's sections split at ";" outside quotes and brackets, with
// quoted text, escaped characters, "_x" padding and "*x" fills left out.
QStringList formatSections(const QString &code, std::vector<bool> &coloured)
{
    // out and coloured start with one entry each and grow together at every ";", so coloured[k]
    // always belongs to section k.
    QStringList out{QString()};
    coloured.assign(1, false);
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            const qsizetype j = code.indexOf(u'"', i + 1);
            // An unclosed quote swallows the rest of the code.
            i = j < 0 ? code.size() : j;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // Skips the character after a backslash, underscore or asterisk, so "_)" padding does
            // not leave a ")" behind.
            ++i;
        } else if (c == u'[') {
            const qsizetype j = code.indexOf(u']', i + 1);
            // A bracket without its closing "]" runs to the end of the code.
            const QString inner = code.mid(i + 1, (j < 0 ? code.size() : j) - i - 1);
            static const QRegularExpression colour(
                QStringLiteral("^(black|blue|cyan|green|magenta|red|white|yellow|colou?r\\s*\\d+)$"),
                QRegularExpression::CaseInsensitiveOption);
            // A colour tag only marks the section. A "[$...]" locale tag leaves a single "$" so
            // currency can be detected. Any other bracket content, such as a condition, is
            // dropped.
            if (colour.match(inner).hasMatch()) coloured.back() = true;
            else if (inner.startsWith(u'$')) out.back() += u'$'; // a currency symbol with its locale
            i = j < 0 ? code.size() : j;
        } else if (c == u';') {
            out << QString();
            coloured.push_back(false);
        } else {
            out.back() += c;
        }
    }
    return out;
}

// The short code CELL("format") gives for a number format: G, F2, ,2, C2,
// P2, S2 or D1..D9, with "-" for colour on negatives and "()" for parentheses.
QString formatKind(const QString &code)
{
    // Everything is judged from the first section. For "#,##0.00;[Red](#,##0.00)" the sections are
    // "#,##0.00" and "(#,##0.00)" with the second coloured, which gives ",2-".
    std::vector<bool> coloured;
    const QStringList sections = formatSections(code, coloured);
    const QString first = sections.front().toLower();
    QString kind;
    if (isDateFormat(code)) {
        const bool y = first.contains(u'y'), d = first.contains(u'd'), h = first.contains(u'h');
        const bool sec = first.contains(u's'), ampm = first.contains(QLatin1String("am/pm")) || first.contains(QLatin1String("a/p"));
        // A format with hours but no day or year is a time: D6 or D7 with AM/PM, and D8 or D9
        // without, the first of each pair when seconds are shown.
        if (h && !y && !d) kind = ampm ? (sec ? QStringLiteral("D6") : QStringLiteral("D7")) : (sec ? QStringLiteral("D8") : QStringLiteral("D9"));
        else if (first.contains(QLatin1String("mmm"))) kind = d && y ? QStringLiteral("D1") : d ? QStringLiteral("D2") : QStringLiteral("D3");
        else kind = d && !y ? QStringLiteral("D5") : QStringLiteral("D4");
    } else if (first.isEmpty() || first.contains(QLatin1String("general")) || first.contains(u'/') || !first.contains(QRegularExpression(QStringLiteral("[0#?]")))) {
        // Empty or general formats, fractions, and sections without any digit placeholder all give
        // G.
        kind = QStringLiteral("G");
    } else {
        int decimals = 0;
        const qsizetype point = first.indexOf(u'.');
        if (point >= 0)
            for (qsizetype i = point + 1; i < first.size() && (first[i] == u'0' || first[i] == u'#' || first[i] == u'?'); ++i) ++decimals;
        const bool currency = first.contains(u'$') || first.contains(QChar(0x20AC)) || first.contains(QChar(0xA3)) || first.contains(QChar(0xA5));
        // The checks are ordered: percent beats scientific, which beats currency, which beats the
        // thousands separator. So "0.0E+00", lowercased to "0.0e+00", gives S1.
        if (first.contains(u'%')) kind = u'P';
        else if (first.contains(u'e')) kind = u'S';
        else if (currency) kind = u'C';
        else if (first.contains(u',')) kind = u',';
        else kind = u'F';
        kind += QString::number(decimals);
    }
    // Only the colour of the second section, the one used for negatives, counts.
    if (coloured.size() > 1 && coloured[1]) kind += u'-';
    if (sections.front().contains(u'(')) kind += QStringLiteral("()");
    return kind;
}

Value fCell(EvalContext &ctx, Args a)
{
    FN_TEXT(0, typeArg);
    const QString type = typeArg.toLower();
    // Without a reference the cell being evaluated is used. With a reference, only its top-left
    // cell counts.
    RangeRef ref{ctx.sheet, ctx.row, ctx.col, ctx.row, ctx.col};
    if (has(a, 1)) {
        if (a[1].isError()) return a[1];
        if (!a[1].isRange()) return err(ErrorCode::Value);
        ref = a[1].range;
    }
    if (ref.sheet < 0 || ref.sheet >= ctx.book.sheetCount()) return err(ErrorCode::Ref);
    const int s = ref.sheet, r = ref.r1, c = ref.c1;
    const CellStyle &style = ctx.book.cellStyle(s, r, c);
    if (type == QLatin1String("address")) {
        QString out = cellName(r, c, true, true);
        if (s != ctx.sheet) {
            QString name = ctx.book.sheetName(s);
            // A sheet name stays bare only when it is non-empty, does not begin with a digit, and
            // holds nothing but letters, digits, "_" and ".". Otherwise it is quoted with inner
            // quotes doubled, so Q1 Data becomes 'Q1 Data'.
            bool plain = !name.isEmpty() && !name[0].isDigit();
            for (QChar ch : name) if (!ch.isLetterOrNumber() && ch != u'_' && ch != u'.') plain = false;
            if (!plain) name = u'\'' + name.replace(u'\'', QStringLiteral("''")) + u'\'';
            out = name + u'!' + out;
        }
        return Value::fromText(out);
    }
    if (type == QLatin1String("row")) return num(r + 1);
    if (type == QLatin1String("col")) return num(c + 1);
    if (type == QLatin1String("contents")) {
        const Value v = ctx.cell(s, r, c);
        // An empty cell gives 0 rather than a blank.
        return v.isEmpty() ? num(0) : v;
    }
    if (type == QLatin1String("type")) {
        const Value v = ctx.cell(s, r, c);
        // The codes are b for a blank cell, l for a text, and v for anything else.
        return Value::fromText(v.isEmpty() ? QStringLiteral("b") : v.isText() ? QStringLiteral("l") : QStringLiteral("v"));
    }
    if (type == QLatin1String("width")) {
        // Characters of the default font: 7 pixels each after 5 pixels of margin, at 15 twips a pixel.
        const double px = ctx.book.colTwips(s, c) / 15.0;
        // For example, 1440 twips is 96 pixels, and (96 - 5) / 7 rounds to 13 characters. Narrow
        // columns are held at 0.
        return num(std::max(0.0, std::round((px - 5) / 7)));
    }
    if (type == QLatin1String("format")) return Value::fromText(formatKind(style.numberFormat));
    if (type == QLatin1String("color")) {
        std::vector<bool> coloured;
        formatSections(style.numberFormat, coloured);
        // Gives 1 only when the negative section carries a colour, the same test as the "-" in
        // format codes.
        return num(coloured.size() > 1 && coloured[1] ? 1 : 0);
    }
    if (type == QLatin1String("parentheses")) {
        std::vector<bool> coloured;
        // Parentheses are looked for only in the first section, once quoted text and padding are
        // removed.
        return num(formatSections(style.numberFormat, coloured).front().contains(u'(') ? 1 : 0);
    }
    if (type == QLatin1String("protect")) return num(style.locked ? 1 : 0);
    if (type == QLatin1String("prefix")) {
        // The alignment prefix of a text: ' left (and general), ^ centre, " right, \ fill.
        if (!ctx.cell(s, r, c).isText()) return Value::fromText(QString());
        switch (style.hAlign) {
        case 1: case 2: return Value::fromText(QStringLiteral("'"));
        case 3: return Value::fromText(QStringLiteral("^"));
        case 4: return Value::fromText(QStringLiteral("\""));
        case 5: return Value::fromText(QStringLiteral("\\"));
        default: return Value::fromText(QString());
        }
    }
    // The file's path is not known to the workbook; an unsaved book gives empty text too.
    if (type == QLatin1String("filename")) return Value::fromText(QString());
    // An info_type not listed above gives #VALUE!.
    return err(ErrorCode::Value);
}

// The type is matched without regard to case. numfile counts all sheets of the workbook, and
// recalc reflects the workbook's own setting.
Value fInfo(EvalContext &ctx, Args a)
{
    FN_TEXT(0, typeArg);
    const QString type = typeArg.toLower();
    if (type == QLatin1String("numfile")) return num(ctx.book.sheetCount());
    if (type == QLatin1String("recalc"))
        return Value::fromText(ctx.book.autoCalc() ? QStringLiteral("Automatic") : QStringLiteral("Manual"));
    // Fixed answers: the version whose functions this engine follows, and
    // the system name, never anything read from the machine.
    if (type == QLatin1String("release")) return Value::fromText(QStringLiteral("16.0"));
    if (type == QLatin1String("system")) return Value::fromText(QStringLiteral("LINUX"));
    if (type == QLatin1String("origin")) return Value::fromText(QStringLiteral("$A:$A$1"));
    // Folders, the system's version and memory are not disclosed.
    if (type == QLatin1String("directory") || type == QLatin1String("osversion") || type == QLatin1String("memavail")
        || type == QLatin1String("memused") || type == QLatin1String("totmem"))
        return err(ErrorCode::NA);
    // An unrecognised type gives #VALUE!, while the withheld ones above give #N/A.
    return err(ErrorCode::Value);
}

// Each entry holds the name, the minimum and maximum argument counts with -1 as no limit, the
// handler, one kind letter per argument, the signature and the description. Flags such as
// FnVolatile are optional and appear here only on CELL and INFO.
const FunctionInfo kLogicInfo[] = {
    {"IF", 1, 3, fIf, "vvv", "logical_test, [value_if_true], [value_if_false]",
     "Gives one value when a condition is true and another when it is false."},
    {"AND", 1, -1, fAnd, "r", "logical1, [logical2], ...", "Tells whether all of its arguments are true."},
    {"OR", 1, -1, fOr, "r", "logical1, [logical2], ...", "Tells whether any of its arguments is true."},
    {"XOR", 1, -1, fXor, "r", "logical1, [logical2], ...", "Tells whether an odd number of its arguments are true."},
    {"NOT", 1, 1, fNot, "v", "logical", "Reverses a logical value."},
    {"TRUE", 0, 0, fTrue, "v", "", "Gives the logical value TRUE."},
    {"FALSE", 0, 0, fFalse, "v", "", "Gives the logical value FALSE."},
    {"IFERROR", 2, 2, fIfError, "vv", "value, value_if_error", "Gives a value, or another value when the first is an error."},
    {"IFNA", 2, 2, fIfNa, "vv", "value, value_if_na", "Gives a value, or another value when the first is #N/A."},
    {"IFS", 2, -1, fIfs, "v", "logical_test1, value_if_true1, [logical_test2, value_if_true2], ...",
     "Gives the value that goes with the first true condition."},
    {"SWITCH", 3, -1, fSwitch, "v", "expression, value1, result1, [value2, result2], ..., [default]",
     "Compares an expression with a list of values and gives the result of the first that matches."},
    {"ISBLANK", 1, 1, fIsBlank, "v", "value", "Tells whether a cell is empty."},
    {"ISNUMBER", 1, 1, fIsNumber, "v", "value", "Tells whether a value is a number."},
    {"ISTEXT", 1, 1, fIsText, "v", "value", "Tells whether a value is a text."},
    {"ISNONTEXT", 1, 1, fIsNonText, "v", "value", "Tells whether a value is anything but a text."},
    {"ISLOGICAL", 1, 1, fIsLogical, "v", "value", "Tells whether a value is a logical value."},
    {"ISERROR", 1, 1, fIsError, "v", "value", "Tells whether a value is any error."},
    {"ISERR", 1, 1, fIsErr, "v", "value", "Tells whether a value is an error other than #N/A."},
    {"ISNA", 1, 1, fIsNa, "v", "value", "Tells whether a value is the #N/A error."},
    {"ISREF", 1, 1, fIsRef, "r", "value", "Tells whether a value is a reference."},
    {"ISFORMULA", 1, 1, fIsFormula, "r", "reference", "Tells whether a cell holds a formula."},
    {"ISEVEN", 1, 1, fIsEven, "v", "number", "Tells whether a number is even."},
    {"ISODD", 1, 1, fIsOdd, "v", "number", "Tells whether a number is odd."},
    {"NA", 0, 0, fNa, "v", "", "Gives the error value #N/A."},
    {"TYPE", 1, 1, fType, "r", "value", "Gives a number for the type of a value: 1 number, 2 text, 4 logical, 16 error, 64 array."},
    {"ERROR.TYPE", 1, 1, fErrorType, "v", "error_val", "Gives a number for an error value, #N/A when there is no error."},
    {"N", 1, 1, fN, "v", "value", "Converts a value to a number: texts become 0."},
    {"CELL", 1, 2, fCell, "vr", "info_type, [reference]",
     "Gives information about the position, contents or format of a cell.", FnVolatile},
    {"INFO", 1, 1, fInfo, "v", "type_text", "Gives information about the working environment.", FnVolatile},
    {"SHEET", 0, 1, fSheet, "r", "[value]", "Gives the number of the sheet of a reference or sheet name."},
    {"SHEETS", 0, 1, fSheets, "r", "[reference]", "Gives the number of sheets in a reference, or in the workbook."},
};

} // namespace

// The span views a static array, so it stays valid for the program's lifetime.
std::span<const FunctionInfo> logicInfoFunctions() { return kLogicInfo; }

} // namespace orvane::engine::fn
