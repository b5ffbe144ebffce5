// Text functions.
#include "FunctionHelpers.h"
#include "Windows1252.h"
#include "NumberFormat.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace orvane::engine::fn {

namespace {

// A missing count means 1 and a negative one gives #VALUE!. The count is capped at 1e9 and then
// truncated by the cast, so LEFT("abc",2.7) gives "ab" and LEFT("abc",10) gives the whole "abc".
Value fLeft(EvalContext &ctx, Args a)
{
    FN_TEXT(0, s); FN_NUM_OR(1, n, 1);
    if (n < 0) return err(ErrorCode::Value);
    return Value::fromText(s.left(qsizetype(std::min(n, 1e9))));
}
// The same rules apply, counted from the end: RIGHT("abcde",2.9) gives "de".
Value fRight(EvalContext &ctx, Args a)
{
    FN_TEXT(0, s); FN_NUM_OR(1, n, 1);
    if (n < 0) return err(ErrorCode::Value);
    return Value::fromText(s.right(qsizetype(std::min(n, 1e9))));
}
// start is 1-based and both numbers are truncated. A start past the end gives empty text, not an
// error, so MID("abc",5,2) is "" and MID("abc",2,5) is "bc".
Value fMid(EvalContext &ctx, Args a)
{
    FN_TEXT(0, s); FN_NUM(1, start); FN_NUM(2, n);
    if (start < 1 || n < 0) return err(ErrorCode::Value);
    if (start > double(s.size())) return Value::fromText(QString());
    return Value::fromText(s.mid(qsizetype(start) - 1, qsizetype(std::min(n, 1e9))));
}
// QString::size counts UTF-16 units, so a character outside the Basic Multilingual Plane counts as
// 2.
Value fLen(EvalContext &ctx, Args a) { FN_TEXT(0, s); return num(double(s.size())); }

// Shared by FIND and SEARCH. start is 1-based and may be one past the end. The result is the
// 1-based position of the first match from start on, and no match gives #VALUE!.
Value findImpl(EvalContext &ctx, Args a, bool caseSensitive)
{
    FN_TEXT(0, needle); FN_TEXT(1, hay); FN_NUM_OR(2, start, 1);
    if (start < 1 || start > double(hay.size()) + 1) return err(ErrorCode::Value);
    qsizetype pos;
    // Only SEARCH turns * ? ~ into a pattern; FIND, and needles without wildcards, use a plain
    // indexOf.
    if (caseSensitive) {
        pos = hay.indexOf(needle, qsizetype(start) - 1, Qt::CaseSensitive);
    } else if (needle.contains(u'*') || needle.contains(u'?') || needle.contains(u'~')) {
        // Wildcards become a regular expression: * any run, ? one character, ~ escapes.
        QString re;
        for (qsizetype i = 0; i < needle.size(); ++i) {
            const QChar c = needle[i];
            // ~ makes the next character literal. A ~ at the very end has no next character, so it
            // is matched as itself.
            if (c == u'~' && i + 1 < needle.size()) re += QRegularExpression::escape(QString(needle[++i]));
            else if (c == u'*') re += QStringLiteral(".*?");
            else if (c == u'?') re += u'.';
            else re += QRegularExpression::escape(QString(c));
        }
        // DotMatchesEverythingOption lets * and ? cross line breaks. Only the start of the match
        // is used, so the lazy .*? gives the same position a greedy one would.
        const QRegularExpression rx(re, QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        // Matching starts at start-1, so SEARCH("b?","abcbd",3) skips "bc", finds "bd" at index 3
        // and gives 4.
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

// Without instance_num every occurrence is replaced. With it only the nth is replaced, and a text
// with fewer occurrences comes back unchanged. An empty old_text returns the text as it is.
Value fSubstitute(EvalContext &ctx, Args a)
{
    FN_TEXT(0, s); FN_TEXT(1, oldT); FN_TEXT(2, newT);
    if (oldT.isEmpty()) return Value::fromText(s);
    if (a.size() > 3) {
        FN_NUM(3, inst);
        if (inst < 1) return err(ErrorCode::Value);
        qsizetype pos = -1;
        // The instance is truncated and capped at length+1, which is more occurrences than a text
        // can hold, and this bounds the loop. SUBSTITUTE("a-b-c","-","+",2) finds hits at 1 and 3
        // and gives "a-b+c".
        const qsizetype count = qsizetype(std::min(std::trunc(inst), double(s.size()) + 1));
        for (qsizetype k = 0; k < count; ++k) {
            // Each search starts one past the previous hit, so overlapping occurrences count: the
            // 2nd "aa" in "aaa" starts at index 1.
            pos = s.indexOf(oldT, pos + 1);
            if (pos < 0) return Value::fromText(s);
        }
        s.replace(pos, oldT.size(), newT);
        return Value::fromText(s);
    }
    const qsizetype n = s.count(oldT);
    // The final length is worked out before replacing, so an oversize result is refused without
    // being built. For example, 10,000 "a"s replaced by four characters add 30,000 to the length.
    if (s.size() + n * (newT.size() - oldT.size()) > 32767) return err(ErrorCode::Value);
    s.replace(oldT, newT);
    return Value::fromText(s);
}
// start is truncated and clamped to length+1, and a start past the end appends new_text.
// REPLACE("abc",9,1,"X") gives "abcX", and REPLACE("abcdef",2,3,"X") gives "aXef".
Value fReplace(EvalContext &ctx, Args a)
{
    FN_TEXT(0, s); FN_NUM(1, start); FN_NUM(2, n); FN_TEXT(3, t);
    if (start < 1 || n < 0) return err(ErrorCode::Value);
    const qsizetype st = qsizetype(std::min(std::trunc(start), double(s.size()) + 1)) - 1;
    if (st >= s.size()) return Value::fromText(s + t);
    s.replace(st, qsizetype(std::min(n, 1e9)), t);
    return Value::fromText(s);
}
Value fUpper(EvalContext &ctx, Args a) { FN_TEXT(0, s); return Value::fromText(s.toUpper()); }
Value fLower(EvalContext &ctx, Args a) { FN_TEXT(0, s); return Value::fromText(s.toLower()); }
// Each character is upper-cased after a non-letter and lower-cased after a letter, so digits and
// apostrophes start new words: "o'neil 2nd" becomes "O'Neil 2Nd".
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
// Only U+0020 counts as a space; tabs and non-breaking spaces stay. A pending space is written
// only before a later non-space, and only once output has begun, so "  a   b " gives "a b".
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
    // Drops UTF-16 units below 32. DEL and the control characters above it are kept.
    for (QChar c : s) if (c.unicode() >= 32) out += c;
    return Value::fromText(out);
}
// #VALUE! comes as soon as the joined text passes 32767 characters, before any later argument is
// read.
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
// The texts of an argument in reading order (row by row). Empty cells are
// left out unless `keepEmpty`; a range too large to list its empty cells
// gives #VALUE!, as its joined text could not fit in a cell anyway.
bool argTexts(EvalContext &ctx, const Value &arg, bool keepEmpty, QStringList &out, Value &error)
{
    if (arg.isError()) { error = arg; return false; }
    if (!arg.isRange() && !arg.isArray()) {
        if (!arg.isEmpty() || keepEmpty) out << EvalContext::toText(arg);
        return true;
    }
    const long long rows = EvalContext::argRows(arg), cols = EvalContext::argCols(arg);
    // Arrays, and ranges of at most 32768 cells, are read position by position so that empty cells
    // can be listed. Only an array can reach the 131072 limit.
    if (arg.isArray() || rows * cols <= 32768) {
        if (rows * cols > 32768 * 4) { error = err(ErrorCode::Value); return false; }
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) {
                const Value v = ctx.elementAt(arg, i, j);
                // The first error in reading order ends the walk.
                if (v.isError()) { error = v; return false; }
                if (!v.isEmpty() || keepEmpty) out << EvalContext::toText(v);
            }
        return true;
    }
    // Past 32768 cells, empty cells cannot be listed, so keepEmpty fails. Otherwise only the cells
    // that forEachCell reports are gathered.
    if (keepEmpty) { error = err(ErrorCode::Value); return false; }
    struct Item { int r, c; Value v; };
    std::vector<Item> items;
    ctx.forEachCell(arg.range, [&](int r, int c, const Value &v) {
        // Gathering stops one past 100,000 items, which is enough to trigger #VALUE! below without
        // storing a whole dense range.
        if (items.size() <= 100'000) items.push_back({r, c, v});
    });
    if (items.size() > 100'000) { error = err(ErrorCode::Value); return false; }
    // Sorting by row, then column, restores reading order whatever order forEachCell visits cells
    // in. This makes the same error come first as on the small-range path.
    std::sort(items.begin(), items.end(), [](const Item &x, const Item &y) { return x.r != y.r ? x.r < y.r : x.c < y.c; });
    for (const Item &it : items) {
        if (it.v.isError()) { error = it.v; return false; }
        if (!it.v.isEmpty()) out << EvalContext::toText(it.v);
    }
    return true;
}

// Unlike CONCATENATE, ranges and arrays are flattened through argTexts with empty cells left out.
// The first error from any argument is returned.
Value fConcat(EvalContext &ctx, Args a)
{
    QString out;
    for (const Value &arg : a) {
        QStringList parts;
        Value e;
        if (!argTexts(ctx, arg, false, parts, e)) return e;
        for (const QString &p : parts) {
            out += p;
            if (out.size() > 32767) return err(ErrorCode::Value);
        }
    }
    return Value::fromText(out);
}
Value fTextJoin(EvalContext &ctx, Args a)
{
    // The delimiter may be a range or array of delimiters, used in turn.
    QStringList delims;
    Value e;
    // Empty delimiters are kept, so a blank cell in a delimiter range still takes its turn.
    if (!argTexts(ctx, a[0], true, delims, e)) return e;
    FN_BOOL_OR(1, ignoreEmpty, true);
    bool anyDelim = false;
    // When every delimiter is empty, empty items would add nothing, so they are listed only if
    // ignore_empty is FALSE and some delimiter has text. This also lets large ranges through
    // argTexts.
    for (const QString &d : delims) anyDelim = anyDelim || !d.isEmpty();
    QStringList parts;
    for (std::size_t k = 2; k < a.size(); ++k) {
        if (!argTexts(ctx, a[k], !ignoreEmpty && anyDelim, parts, e)) return e;
        // Checked after each argument, so the list is refused soon after it passes 32768 items.
        if (parts.size() > 32768) return err(ErrorCode::Value);
    }
    QString out;
    qsizetype kept = 0;
    for (const QString &p : parts) {
        if (ignoreEmpty && p.isEmpty()) continue;
        // The delimiter before the k-th kept item is delims[(k-1) mod count], so delimiters
        // "-","+" with items a b c d give "a-b+c-d".
        if (kept > 0 && !delims.isEmpty()) out += delims[(kept - 1) % delims.size()];
        out += p;
        ++kept;
        if (out.size() > 32767) return err(ErrorCode::Value);
    }
    return Value::fromText(out);
}
Value fRept(EvalContext &ctx, Args a)
{
    FN_TEXT(0, s); FN_NUM(1, n);
    // The size is checked before the text is built: REPT("ab",20000) gives #VALUE! since 40000 >
    // 32767. n is truncated by the cast.
    if (n < 0 || double(s.size()) * std::floor(n) > 32767) return err(ErrorCode::Value);
    if (s.isEmpty()) return Value::fromText(QString());
    return Value::fromText(s.repeated(qsizetype(n)));
}
// Compares UTF-16 units, so both case and accents count.
Value fExact(EvalContext &ctx, Args a) { FN_TEXT(0, x); FN_TEXT(1, y); return Value::fromBool(x == y); }
// Numbers pass through and an empty value gives 0. Anything else, including text that
// parseNumberText rejects, gives #VALUE!.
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
// Text that parses as a number is formatted as that number, so TEXT("12.5","0.00") formats 12.5.
// Other text reaches formatValue unchanged, and an empty value formats as 0.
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
    // DOLLAR takes no no_commas argument, so it always groups.
    if (dollar) noCommas = false;
    if (dec > 127) return err(ErrorCode::Value);
    // Decimals above 127 give #VALUE! and decimals below -400 are clamped. Once 10^-d overflows to
    // infinity, the value becomes 0.
    const int d = int(std::max(std::trunc(dec), -400.0));
    double r = x;
    if (d < 0) { const double p = std::pow(10.0, -d); r = std::isfinite(p) ? std::round(x / p) * p : 0; }
    if (r == 0) r = 0; // no "-0"
    QString code = noCommas ? QStringLiteral("0") : QStringLiteral("#,##0");
    if (d > 0) code += u'.' + QString(d, u'0');
    // With two decimals the code reads "$#,##0.00;($#,##0.00)", with its negative section in
    // parentheses.
    if (dollar) code = QStringLiteral("$") + code + QStringLiteral(";($") + code + QStringLiteral(")");
    return Value::fromText(formatValue(Value::fromNumber(r), code).text);
}
Value fFixed(EvalContext &ctx, Args a) { return fixedImpl(ctx, a, false); }
Value fDollar(EvalContext &ctx, Args a) { return fixedImpl(ctx, a, true); }
Value fChar(EvalContext &ctx, Args a)
{
    FN_NUM(0, n);
    // The code is truncated, so CHAR(65.9) looks up 65.
    if (n < 1 || n > 255) return err(ErrorCode::Value);
    // Codes follow Windows-1252, the code page spreadsheets have always used.
    return Value::fromText(QString(Windows1252::charOf(static_cast<unsigned char>(int(n)))));
}
Value fCode(EvalContext &ctx, Args a)
{
    FN_TEXT(0, s);
    if (s.isEmpty()) return err(ErrorCode::Value);
    // Only the first UTF-16 unit is looked up.
    const int b = Windows1252::byteOf(s[0]);
    return num(b >= 0 ? b : 63); // "?" as the code page shows characters it lacks
}
Value fUnichar(EvalContext &ctx, Args a)
{
    FN_NUM(0, n);
    // The code point is truncated. 0 and anything above U+10FFFF give #VALUE!, unlike the #N/A of
    // the surrogate block.
    if (n < 1 || n > 0x10FFFF) return err(ErrorCode::Value);
    const char32_t c = char32_t(n);
    if (c >= 0xD800 && c <= 0xDFFF) return err(ErrorCode::NA); // half of a surrogate pair is no character
    return Value::fromText(QString::fromUcs4(&c, 1));
}
Value fUnicode(EvalContext &ctx, Args a)
{
    FN_TEXT(0, s);
    if (s.isEmpty()) return err(ErrorCode::Value);
    // toUcs4 joins a surrogate pair, so U+1F600 gives 128512, not the value of its first half.
    const auto u = s.toUcs4();
    return num(double(u.front()));
}
Value fT(EvalContext &ctx, Args a)
{
    // Numbers, logicals and empty values all give empty text.
    const Value v = ctx.scalar(a[0]);
    if (v.isError()) return v;
    return Value::fromText(v.isText() ? v.text : QString());
}

// Without separator arguments, "." is the decimal separator and "," the group separator. Only the
// first character of a given separator counts. An empty separator, or the same character for both,
// gives #VALUE!.
Value fNumberValue(EvalContext &ctx, Args a)
{
    FN_TEXT(0, s);
    FN_TEXT(1, decArg); FN_TEXT(2, groupArg);
    const QChar dec = has(a, 1) ? (decArg.isEmpty() ? QChar() : decArg[0]) : QChar(u'.');
    const QChar group = has(a, 2) ? (groupArg.isEmpty() ? QChar() : groupArg[0]) : QChar(u',');
    if ((has(a, 1) && decArg.isEmpty()) || (has(a, 2) && groupArg.isEmpty())) return err(ErrorCode::Value);
    if (dec == group) return err(ErrorCode::Value);
    // Spaces anywhere are ignored; each trailing "%" divides by 100.
    QString t;
    for (QChar c : s) if (!c.isSpace()) t += c;
    if (t.isEmpty()) return num(0);
    int percents = 0;
    // Percent signs are applied after parsing, so "5%%" gives 0.0005.
    while (t.endsWith(u'%')) { t.chop(1); ++percents; }
    const qsizetype dp = t.indexOf(dec);
    if (dp >= 0 && t.indexOf(dec, dp + 1) >= 0) return err(ErrorCode::Value);
    QString intPart = dp >= 0 ? t.left(dp) : t, fracPart = dp >= 0 ? t.mid(dp + 1) : QString();
    // Group separators may stand anywhere in the whole part, never after the decimal separator.
    if (fracPart.contains(group)) return err(ErrorCode::Value);
    intPart.remove(group);
    QString plain = intPart;
    if (dp >= 0) plain += u'.' + fracPart;
    for (QChar c : plain)
        if (!(c.isDigit() && c.unicode() < 128) && c != u'.' && c != u'-' && c != u'+' && c != u'e' && c != u'E')
            return err(ErrorCode::Value);
    bool ok = false;
    double d = plain.toDouble(&ok);
    if (!ok) return err(ErrorCode::Value);
    for (int i = 0; i < percents; ++i) d /= 100;
    return num(d);
}

// Full-width forms of the printable ASCII characters (U+FF01..U+FF5E) and
// their half-width twins, as ASC and JIS convert them.
Value fAsc(EvalContext &ctx, Args a)
{
    FN_TEXT(0, s);
    for (auto &c : s) {
        const char16_t u = c.unicode();
        // Subtracting 0xFEE0 maps U+FF01..U+FF5E onto U+0021..U+007E, so full-width A (U+FF21)
        // becomes U+0041. The ideographic space U+3000 lies outside the range and stays.
        if (u >= 0xFF01 && u <= 0xFF5E) c = QChar(char16_t(u - 0xFEE0));
    }
    return Value::fromText(s);
}
Value fJis(EvalContext &ctx, Args a)
{
    FN_TEXT(0, s);
    for (auto &c : s) {
        const char16_t u = c.unicode();
        // This is the reverse shift. The ASCII space U+0020 lies below 0x21 and is left as it is.
        if (u >= 0x21 && u <= 0x7E) c = QChar(char16_t(u + 0xFEE0));
    }
    return Value::fromText(s);
}

Value fEncodeUrl(EvalContext &ctx, Args a)
{
    FN_TEXT(0, s);
    // Every byte of the UTF-8 form except letters, digits and - _ . ~ is written %XX.
    const QByteArray enc = QUrl::toPercentEncoding(s);
    // The encoding leaves only ASCII bytes, so decoding them as Latin-1 changes nothing.
    return Value::fromText(QString::fromLatin1(enc));
}

// Byte forms such as LEFTB and FINDB point at the same functions as their character forms, so they
// count characters.
const FunctionInfo kText[] = {
    {"LEFT", 1, 2, fLeft, "vv", "text, [num_chars]", "Gives the first characters of a text."},
    {"LEFTB", 1, 2, fLeft, "vv", "text, [num_bytes]", "Gives the first characters of a text (one byte each in this locale)."},
    {"RIGHT", 1, 2, fRight, "vv", "text, [num_chars]", "Gives the last characters of a text."},
    {"RIGHTB", 1, 2, fRight, "vv", "text, [num_bytes]", "Gives the last characters of a text (one byte each in this locale)."},
    {"MID", 3, 3, fMid, "vvv", "text, start_num, num_chars", "Gives characters from the middle of a text."},
    {"MIDB", 3, 3, fMid, "vvv", "text, start_num, num_bytes",
     "Gives characters from the middle of a text (one byte each in this locale)."},
    {"LEN", 1, 1, fLen, "v", "text", "Gives the number of characters in a text."},
    {"LENB", 1, 1, fLen, "v", "text", "Gives the number of bytes of a text (one per character in this locale)."},
    {"FIND", 2, 3, fFind, "vvv", "find_text, within_text, [start_num]",
     "Gives the position of one text in another, matching case exactly."},
    {"FINDB", 2, 3, fFind, "vvv", "find_text, within_text, [start_num]",
     "Gives the byte position of one text in another, matching case (one byte per character in this locale)."},
    {"SEARCH", 2, 3, fSearch, "vvv", "find_text, within_text, [start_num]",
     "Gives the position of one text in another, ignoring case and allowing wildcards."},
    {"SEARCHB", 2, 3, fSearch, "vvv", "find_text, within_text, [start_num]",
     "Gives the byte position of one text in another, ignoring case (one byte per character in this locale)."},
    {"SUBSTITUTE", 3, 4, fSubstitute, "vvvv", "text, old_text, new_text, [instance_num]",
     "Replaces occurrences of a text with another text."},
    {"REPLACE", 4, 4, fReplace, "vvvv", "old_text, start_num, num_chars, new_text",
     "Replaces characters at a position of a text with another text."},
    {"REPLACEB", 4, 4, fReplace, "vvvv", "old_text, start_num, num_bytes, new_text",
     "Replaces characters at a byte position of a text (one byte per character in this locale)."},
    {"UPPER", 1, 1, fUpper, "v", "text", "Converts a text to upper case."},
    {"LOWER", 1, 1, fLower, "v", "text", "Converts a text to lower case."},
    {"PROPER", 1, 1, fProper, "v", "text", "Capitalises the first letter of each word of a text."},
    {"TRIM", 1, 1, fTrim, "v", "text", "Removes spaces from a text except single spaces between words."},
    {"CLEAN", 1, 1, fClean, "v", "text", "Removes the control characters from a text."},
    {"CONCATENATE", 1, -1, fConcatenate, "v", "text1, [text2], ...", "Joins several texts into one."},
    {"CONCAT", 1, -1, fConcat, "r", "text1, [text2], ...", "Joins the texts of values, ranges and arrays into one."},
    {"TEXTJOIN", 3, -1, fTextJoin, "rvr", "delimiter, ignore_empty, text1, [text2], ...",
     "Joins texts, ranges and arrays with a delimiter between the items."},
    {"REPT", 2, 2, fRept, "vv", "text, number_times", "Repeats a text a number of times."},
    {"EXACT", 2, 2, fExact, "vv", "text1, text2", "Tells whether two texts are exactly the same, case included."},
    {"VALUE", 1, 1, fValue, "v", "text", "Converts a text that shows a number, date or time to a number."},
    {"NUMBERVALUE", 1, 3, fNumberValue, "vvv", "text, [decimal_separator], [group_separator]",
     "Converts a text to a number with the given decimal and group separators."},
    {"TEXT", 2, 2, fText, "vv", "value, format_text", "Formats a number as text with a number format."},
    {"FIXED", 1, 3, fFixed, "vvv", "number, [decimals], [no_commas]",
     "Formats a number as text with a fixed number of decimals."},
    {"DOLLAR", 1, 2, fDollar, "vv", "number, [decimals]", "Formats a number as text in currency format."},
    {"CHAR", 1, 1, fChar, "v", "number", "Gives the character of a code of the Windows-1252 character set."},
    {"CODE", 1, 1, fCode, "v", "text", "Gives the Windows-1252 code of the first character of a text."},
    {"UNICHAR", 1, 1, fUnichar, "v", "number", "Gives the Unicode character of a code point."},
    {"UNICODE", 1, 1, fUnicode, "v", "text", "Gives the Unicode code point of the first character of a text."},
    {"T", 1, 1, fT, "v", "value", "Gives a text value unchanged, and empty text for anything else."},
    {"ASC", 1, 1, fAsc, "v", "text", "Converts full-width (double-byte) characters to half-width ones."},
    {"JIS", 1, 1, fJis, "v", "text", "Converts half-width (single-byte) characters to full-width ones."},
    {"ENCODEURL", 1, 1, fEncodeUrl, "v", "text", "Encodes a text for use in a URL."},
};

} // namespace

// kText has static storage, so the span stays valid for the whole run.
std::span<const FunctionInfo> textFunctions() { return kText; }

} // namespace orvane::engine::fn
