// Text functions.
#include "FunctionHelpers.h"
#include "NumberFormat.h"

#include <QRegularExpression>

namespace orvane::engine::fn {

namespace {

Value fLeft(EvalContext &ctx, Args a)
{
    FN_TEXT(0, s); FN_NUM_OR(1, n, 1);
    if (n < 0) return err(ErrorCode::Value);
    return Value::fromText(s.left(qsizetype(std::min(n, 1e9))));
}
Value fRight(EvalContext &ctx, Args a)
{
    FN_TEXT(0, s); FN_NUM_OR(1, n, 1);
    if (n < 0) return err(ErrorCode::Value);
    return Value::fromText(s.right(qsizetype(std::min(n, 1e9))));
}
Value fMid(EvalContext &ctx, Args a)
{
    FN_TEXT(0, s); FN_NUM(1, start); FN_NUM(2, n);
    if (start < 1 || n < 0) return err(ErrorCode::Value);
    if (start > double(s.size())) return Value::fromText(QString());
    return Value::fromText(s.mid(qsizetype(start) - 1, qsizetype(std::min(n, 1e9))));
}
Value fLen(EvalContext &ctx, Args a) { FN_TEXT(0, s); return num(double(s.size())); }

Value findImpl(EvalContext &ctx, Args a, bool caseSensitive)
{
    FN_TEXT(0, needle); FN_TEXT(1, hay); FN_NUM_OR(2, start, 1);
    if (start < 1 || start > double(hay.size()) + 1) return err(ErrorCode::Value);
    qsizetype pos;
    if (caseSensitive) {
        pos = hay.indexOf(needle, qsizetype(start) - 1, Qt::CaseSensitive);
    } else if (needle.contains(u'*') || needle.contains(u'?') || needle.contains(u'~')) {
        // Wildcards become a regular expression: * any run, ? one character, ~ escapes.
        QString re;
        for (qsizetype i = 0; i < needle.size(); ++i) {
            const QChar c = needle[i];
            if (c == u'~' && i + 1 < needle.size()) re += QRegularExpression::escape(QString(needle[++i]));
            else if (c == u'*') re += QStringLiteral(".*?");
            else if (c == u'?') re += u'.';
            else re += QRegularExpression::escape(QString(c));
        }
        const QRegularExpression rx(re, QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = rx.match(hay, qsizetype(start) - 1);
        pos = m.hasMatch() ? m.capturedStart() : -1;
    } else {
        pos = hay.indexOf(needle, qsizetype(start) - 1, Qt::CaseInsensitive);
    }
    if (pos < 0) return err(ErrorCode::Value);
    return num(double(pos + 1));
}
Value fFind(EvalContext &ctx, Args a) { return findImpl(ctx, a, true); }
Value fSearch(EvalContext &ctx, Args a) { return findImpl(ctx, a, false); }

Value fSubstitute(EvalContext &ctx, Args a)
{
    FN_TEXT(0, s); FN_TEXT(1, oldT); FN_TEXT(2, newT);
    if (oldT.isEmpty()) return Value::fromText(s);
    if (a.size() > 3) {
        FN_NUM(3, inst);
        if (inst < 1) return err(ErrorCode::Value);
        qsizetype pos = -1;
        for (int k = 0; k < int(inst); ++k) {
            pos = s.indexOf(oldT, pos + 1);
            if (pos < 0) return Value::fromText(s);
        }
        s.replace(pos, oldT.size(), newT);
        return Value::fromText(s);
    }
    const qsizetype n = s.count(oldT);
    if (s.size() + n * (newT.size() - oldT.size()) > 32767) return err(ErrorCode::Value);
    s.replace(oldT, newT);
    return Value::fromText(s);
}
Value fReplace(EvalContext &ctx, Args a)
{
    FN_TEXT(0, s); FN_NUM(1, start); FN_NUM(2, n); FN_TEXT(3, t);
    if (start < 1 || n < 0) return err(ErrorCode::Value);
    const qsizetype st = std::min<qsizetype>(qsizetype(start) - 1, s.size());
    s.replace(st, qsizetype(std::min(n, 1e9)), t);
    return Value::fromText(s);
}
Value fUpper(EvalContext &ctx, Args a) { FN_TEXT(0, s); return Value::fromText(s.toUpper()); }
Value fLower(EvalContext &ctx, Args a) { FN_TEXT(0, s); return Value::fromText(s.toLower()); }
Value fProper(EvalContext &ctx, Args a)
{
    FN_TEXT(0, s);
    bool prevLetter = false;
    for (auto &ch : s) {
        ch = prevLetter ? ch.toLower() : ch.toUpper();
        prevLetter = ch.isLetter();
    }
    return Value::fromText(s);
}
Value fTrim(EvalContext &ctx, Args a)
{
    FN_TEXT(0, s);
    QString out;
    bool space = false;
    for (QChar c : s) {
        if (c == u' ') { space = true; continue; }
        if (space && !out.isEmpty()) out += u' ';
        space = false;
        out += c;
    }
    return Value::fromText(out);
}
Value fClean(EvalContext &ctx, Args a)
{
    FN_TEXT(0, s);
    QString out;
    for (QChar c : s) if (c.unicode() >= 32) out += c;
    return Value::fromText(out);
}
Value fConcatenate(EvalContext &ctx, Args a)
{
    QString out;
    for (std::size_t i = 0; i < a.size(); ++i) {
        FN_TEXT(i, s);
        out += s;
        if (out.size() > 32767) return err(ErrorCode::Value);
    }
    return Value::fromText(out);
}
Value fConcat(EvalContext &ctx, Args a)
{
    QString out;
    for (const Value &arg : a) {
        if (arg.isRange() || arg.isArray()) {
            const int rows = EvalContext::argRows(arg), cols = EvalContext::argCols(arg);
            if ((long long)rows * cols > 1'000'000) return err(ErrorCode::Value);
            for (int i = 0; i < rows; ++i)
                for (int j = 0; j < cols; ++j) {
                    const Value v = ctx.elementAt(arg, i, j);
                    if (v.isError()) return v;
                    out += EvalContext::toText(v);
                    if (out.size() > 32767) return err(ErrorCode::Value);
                }
        } else {
            if (arg.isError()) return arg;
            out += EvalContext::toText(arg);
        }
    }
    return Value::fromText(out);
}
Value fTextJoin(EvalContext &ctx, Args a)
{
    FN_TEXT(0, delim); FN_BOOL_OR(1, ignoreEmpty, true);
    QStringList parts;
    for (std::size_t k = 2; k < a.size(); ++k) {
        const Value &arg = a[k];
        const int rows = EvalContext::argRows(arg), cols = EvalContext::argCols(arg);
        if ((long long)rows * cols > 1'000'000) return err(ErrorCode::Value);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) {
                const Value v = (arg.isRange() || arg.isArray()) ? ctx.elementAt(arg, i, j) : arg;
                if (v.isError()) return v;
                const QString t = EvalContext::toText(v);
                if (t.isEmpty() && ignoreEmpty) continue;
                parts << t;
                if (parts.size() > 32767) return err(ErrorCode::Value);
            }
    }
    return Value::fromText(parts.join(delim));
}
Value fRept(EvalContext &ctx, Args a)
{
    FN_TEXT(0, s); FN_NUM(1, n);
    if (n < 0 || double(s.size()) * std::floor(n) > 32767) return err(ErrorCode::Value);
    return Value::fromText(s.repeated(qsizetype(n)));
}
Value fExact(EvalContext &ctx, Args a) { FN_TEXT(0, x); FN_TEXT(1, y); return Value::fromBool(x == y); }
Value fValue(EvalContext &ctx, Args a)
{
    const Value v = ctx.scalar(a[0]);
    if (v.isError()) return v;
    if (v.isNumber()) return v;
    if (v.isEmpty()) return num(0);
    double d;
    if (v.isText() && parseNumberText(v.text, d)) return num(d);
    return err(ErrorCode::Value);
}
Value fText(EvalContext &ctx, Args a)
{
    Value v = ctx.scalar(a[0]);
    if (v.isError()) return v;
    FN_TEXT(1, fmt);
    if (v.isText()) {
        double d;
        if (parseNumberText(v.text, d)) v = Value::fromNumber(d);
    }
    if (v.isEmpty()) v = Value::fromNumber(0);
    return Value::fromText(formatValue(v, fmt).text);
}
Value fixedImpl(EvalContext &ctx, Args a, bool dollar)
{
    FN_NUM(0, x); FN_NUM_OR(1, dec, 2);
    FN_BOOL_OR(2, noCommas, false);
    if (dollar) noCommas = false;
    const int d = int(std::trunc(dec));
    if (d > 127) return err(ErrorCode::Value);
    double r = x;
    if (d < 0) { const double p = std::pow(10.0, -d); r = std::round(x / p) * p; }
    QString code = noCommas ? QStringLiteral("0") : QStringLiteral("#,##0");
    if (d > 0) code += u'.' + QString(d, u'0');
    if (dollar) code = QStringLiteral("$") + code + QStringLiteral(";($") + code + QStringLiteral(")");
    return Value::fromText(formatValue(Value::fromNumber(r), code).text);
}
Value fFixed(EvalContext &ctx, Args a) { return fixedImpl(ctx, a, false); }
Value fDollar(EvalContext &ctx, Args a) { return fixedImpl(ctx, a, true); }
Value fChar(EvalContext &ctx, Args a)
{
    FN_NUM(0, n);
    if (n < 1 || n > 255) return err(ErrorCode::Value);
    // Codes follow Windows-1252, the code page spreadsheets have always used.
    const QByteArray b(1, char(int(n)));
    static const char16_t high[32] = {0x20AC, 0x81, 0x201A, 0x192, 0x201E, 0x2026, 0x2020, 0x2021, 0x2C6, 0x2030, 0x160,
                                      0x2039, 0x152, 0x8D, 0x17D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                      0x2013, 0x2014, 0x2DC, 0x2122, 0x161, 0x203A, 0x153, 0x9D, 0x17E, 0x178};
    const int c = int(n);
    return Value::fromText(QString(QChar(c >= 128 && c < 160 ? high[c - 128] : char16_t(c))));
}
Value fCode(EvalContext &ctx, Args a)
{
    FN_TEXT(0, s);
    if (s.isEmpty()) return err(ErrorCode::Value);
    const char16_t u = s[0].unicode();
    if (u < 128 || (u >= 160 && u < 256)) return num(u);
    static const char16_t high[32] = {0x20AC, 0x81, 0x201A, 0x192, 0x201E, 0x2026, 0x2020, 0x2021, 0x2C6, 0x2030, 0x160,
                                      0x2039, 0x152, 0x8D, 0x17D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                      0x2013, 0x2014, 0x2DC, 0x2122, 0x161, 0x203A, 0x153, 0x9D, 0x17E, 0x178};
    for (int i = 0; i < 32; ++i) if (high[i] == u) return num(128 + i);
    return num(63); // "?" as the code page shows characters it lacks
}
Value fUnichar(EvalContext &ctx, Args a)
{
    FN_NUM(0, n);
    if (n < 1 || n > 0x10FFFF) return err(ErrorCode::Value);
    const char32_t c = char32_t(n);
    return Value::fromText(QString::fromUcs4(&c, 1));
}
Value fUnicode(EvalContext &ctx, Args a)
{
    FN_TEXT(0, s);
    if (s.isEmpty()) return err(ErrorCode::Value);
    const auto u = s.toUcs4();
    return num(double(u.front()));
}
Value fT(EvalContext &ctx, Args a)
{
    const Value v = ctx.scalar(a[0]);
    if (v.isError()) return v;
    return Value::fromText(v.isText() ? v.text : QString());
}

const FunctionInfo kText[] = {
    {"LEFT", 1, 2, fLeft},
    {"RIGHT", 1, 2, fRight},
    {"MID", 3, 3, fMid},
    {"LEN", 1, 1, fLen},
    {"FIND", 2, 3, fFind},
    {"SEARCH", 2, 3, fSearch},
    {"SUBSTITUTE", 3, 4, fSubstitute},
    {"REPLACE", 4, 4, fReplace},
    {"UPPER", 1, 1, fUpper},
    {"LOWER", 1, 1, fLower},
    {"PROPER", 1, 1, fProper},
    {"TRIM", 1, 1, fTrim},
    {"CLEAN", 1, 1, fClean},
    {"CONCATENATE", 1, -1, fConcatenate},
    {"CONCAT", 1, -1, fConcat},
    {"TEXTJOIN", 3, -1, fTextJoin},
    {"REPT", 2, 2, fRept},
    {"EXACT", 2, 2, fExact},
    {"VALUE", 1, 1, fValue},
    {"TEXT", 2, 2, fText},
    {"FIXED", 1, 3, fFixed},
    {"DOLLAR", 1, 2, fDollar},
    {"CHAR", 1, 1, fChar},
    {"CODE", 1, 1, fCode},
    {"UNICHAR", 1, 1, fUnichar},
    {"UNICODE", 1, 1, fUnicode},
    {"T", 1, 1, fT},
};

} // namespace

std::span<const FunctionInfo> textFunctions() { return kText; }

} // namespace orvane::engine::fn
