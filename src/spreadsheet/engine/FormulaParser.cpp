/*
 * Turns formula text into a postfix list of FormulaItem values and turns that list back into text.
 * A Tokenizer reads one token per call, and the caller tells it whether an operand is expected:
 * this decides whether "+" and "-" are signs or binary operators, and whether a digit may start a
 * number or a row range. parseFormula runs an operator-precedence loop. Operands go straight to
 * code.items, while binary operators wait on a stack that each open parenthesis or function frame
 * bounds from below. Texts, names, arrays and unknown function names go into side tables of
 * FormulaCode, and items refer to them by index. printFormula finds each item's operands with
 * subtreeStarts and writes the tree back with an explicit stack, left to right.
 */
#include "FormulaParser.h"

#include "CellAddress.h"
#include "FormulaTree.h"
#include "FunctionTable.h"
#include "SheetCells.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane::engine {

namespace {

// Token kinds; End marks the end of the text and is not an error, failures are reported through
// next() returning false.
enum class Tok { Operand, Func, Op, LParen, RParen, Sep, End };

// One token: item holds the FormulaItem for operands, functions and operators, text holds the name
// or literal text, and array holds a parsed constant array.
struct Token {
    Tok kind = Tok::End;
    FormulaItem item;       // Operand, Func, Op
    QString text;           // Func / Name / Text literal
    std::shared_ptr<Matrix> array;
};

// Higher binds tighter. parseFormula pops stacked operators whose rank is at least the new one's,
// so operators of equal rank group to the left. Signs outrank Pow, so "-2^2" yields 2 Neg 2 Pow,
// which is (-2)^2. Every operator not listed, the comparisons among them, gets rank 1.
int precedence(Op op)
{
    switch (op) {
    case Op::RangeOp: return 8;
    case Op::Neg: case Op::Pos: return 7;
    case Op::Percent: return 6;
    case Op::Pow: return 5;
    case Op::Mul: case Op::Div: return 4;
    case Op::Add: case Op::Sub: return 3;
    case Op::Concat: return 2;
    default: return 1; // comparisons
    }
}

// A name starts with a letter, "_" or a backslash.
bool isNameStart(QChar c) { return c.isLetter() || c == u'_' || c == u'\\'; }
// Name characters also end a reference test: a cell or range followed by one of them, or by "(",
// is not taken as a reference.
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'\\' || c == u'?'; }

// Reads tokens from a view of the formula text, advancing pos_; the viewed text must outlive the
// tokenizer.
class Tokenizer {
public:
    Tokenizer(QStringView s, const FormulaSyntax &syn) : s_(s), syn_(syn) {}

    // Skips blanks, then dispatches on the first character. Returns false only after fail() has
    // set error. A digit seen when no operand is expected reaches readOperator and fails as an
    // unexpected character, so "1 2" is rejected.
    bool next(Token &t, bool expectOperand)
    {
        // Reset so no field of the previous token leaks into this one.
        t = Token();
        while (pos_ < s_.size() && (s_[pos_] == u' ' || s_[pos_] == u'\n' || s_[pos_] == u'\r' || s_[pos_] == u'\t'))
            ++pos_;
        if (pos_ >= s_.size()) {
            t.kind = Tok::End;
            return true;
        }
        const QChar c = s_[pos_];
        if (c == u'"')
            return readString(t);
        if (c == u'#')
            return readError(t);
        if (c == u'{')
            return readArray(t);
        if (c == u'(') { ++pos_; t.kind = Tok::LParen; return true; }
        if (c == u')') { ++pos_; t.kind = Tok::RParen; return true; }
        // Comma and semicolon both separate function arguments.
        if (c == u',' || c == u';') { ++pos_; t.kind = Tok::Sep; return true; }
        // A row range is tried before a number, so "1:3" becomes one whole-row area rather than 1,
        // a range operator and 3.
        if (expectOperand && (c.isDigit() || c == u'.')) {
            if (tryRowRange(t))
                return true;
            return readNumber(t);
        }
        // An apostrophe opens a quoted sheet name and "$" an absolute reference; both go through
        // readWord.
        if (c == u'\'' || c == u'$' || isNameStart(c))
            return readWord(t);
        return readOperator(t, expectOperand);
    }
    // Message of the last failure; empty while nothing has failed, which lets readWord tell a real
    // failure from "not a reference".
    QString error;
    qsizetype pos() const { return pos_; }

private:
    // Stores the message and returns false, so callers can write "return fail(...)".
    bool fail(const QString &msg) { error = msg; return false; }

    // A doubled quote inside the literal stands for one quote: "a""b" gives a"b. The text stays in
    // t.text; parseFormula moves it into the strings table.
    bool readString(Token &t)
    {
        QString out;
        ++pos_;
        while (true) {
            if (pos_ >= s_.size())
                return fail(QStringLiteral("A text in the formula has no closing quote."));
            if (s_[pos_] == u'"') {
                if (pos_ + 1 < s_.size() && s_[pos_ + 1] == u'"') {
                    out += u'"';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                break;
            }
            out += s_[pos_++];
        }
        t.kind = Tok::Operand;
        t.item.op = Op::Text;
        t.text = out;
        return true;
    }

    // Compares the text at pos_ against each listed error name, ignoring case. The matched code is
    // kept as a double in item.number and read back as ErrorCode(int(number)) by readArray and
    // printFormula.
    bool readError(Token &t)
    {
        static const char *names[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"};
        for (const char *n : names) {
            const QString name = QString::fromLatin1(n);
            if (s_.mid(pos_).startsWith(name, Qt::CaseInsensitive)) {
                pos_ += name.size();
                t.kind = Tok::Operand;
                t.item.op = Op::Error;
                t.item.number = double(int(*errorFromText(name)));
                return true;
            }
        }
        return fail(QStringLiteral("Unknown error value in the formula."));
    }

    // Reads digits, an optional fraction and an exponent. The exponent is taken only when at least
    // one digit follows "e" and the optional sign: "1e5" gives 100000, while from "1e" only "1" is
    // read and "e" is left for the next token.
    bool readNumber(Token &t)
    {
        const qsizetype start = pos_;
        while (pos_ < s_.size() && s_[pos_].isDigit())
            ++pos_;
        if (pos_ < s_.size() && s_[pos_] == u'.') {
            ++pos_;
            while (pos_ < s_.size() && s_[pos_].isDigit())
                ++pos_;
        }
        if (pos_ < s_.size() && (s_[pos_] == u'e' || s_[pos_] == u'E')) {
            qsizetype p = pos_ + 1;
            if (p < s_.size() && (s_[p] == u'+' || s_[p] == u'-'))
                ++p;
            if (p < s_.size() && s_[p].isDigit()) {
                while (p < s_.size() && s_[p].isDigit())
                    ++p;
                pos_ = p;
            }
        }
        bool ok = false;
        const double d = s_.mid(start, pos_ - start).toString().toDouble(&ok);
        if (!ok)
            return fail(QStringLiteral("A number in the formula is not valid."));
        t.kind = Tok::Operand;
        t.item.op = Op::Number;
        t.item.number = d;
        return true;
    }

    // "$1:$3" style whole-row ranges; positions are kept if the text is not one.
    bool tryRowRange(Token &t, int sheet = -1, bool explicitSheet = false)
    {
        // Works on a copy of the position, so pos_ moves only on success and a failed try leaves
        // the text for readNumber.
        qsizetype p = pos_;
        int r1, r2;
        bool a1, a2;
        if (!readRowNumber(p, r1, a1) || p >= s_.size() || s_[p] != u':')
            return false;
        ++p;
        if (!readRowNumber(p, r2, a2))
            return false;
        // Trailing name characters or "(" mean this is not a row range, so the text is left for
        // other readers.
        if (p < s_.size() && (isNameChar(s_[p]) || s_[p] == u'('))
            return false;
        pos_ = p;
        t.kind = Tok::Operand;
        t.item.op = Op::Area;
        // A negative sheet means the formula's own sheet.
        t.item.sheet = sheet < 0 ? syn_.hostSheet : sheet;
        // Rows are stored zero-based and ordered: "5:2" gives r1 = 1 and r2 = 4.
        t.item.r1 = std::min(r1, r2);
        t.item.r2 = std::max(r1, r2);
        // Whole rows span every column, and both column bounds are flagged absolute.
        t.item.c1 = 0;
        t.item.c2 = kMaxCols - 1;
        t.item.flags = WholeRows | (a1 ? RowAbs1 : 0) | (a2 ? RowAbs2 : 0) | ColAbs1 | ColAbs2
                       | (explicitSheet ? ExplicitSheet : 0);
        return true;
    }
    // Turns a 1-based row number, with an optional "$", into a zero-based row. Digits stop being
    // read once n passes kMaxRows, so a long run of digits cannot overflow; 0 and numbers above
    // kMaxRows fail. p may have moved on failure, so callers pass a copy.
    bool readRowNumber(qsizetype &p, int &row, bool &abs)
    {
        abs = p < s_.size() && s_[p] == u'$';
        if (abs)
            ++p;
        const qsizetype st = p;
        qint64 n = 0;
        while (p < s_.size() && s_[p].isDigit() && n <= kMaxRows)
            n = n * 10 + (s_[p++].unicode() - '0');
        if (p == st || n < 1 || n > kMaxRows)
            return false;
        row = int(n - 1);
        return true;
    }
    // Reads ASCII letters after an optional "$"; it succeeds only when parseColumnName returns a
    // column of 0 or more.
    bool readColLetters(qsizetype &p, int &col, bool &abs)
    {
        abs = p < s_.size() && s_[p] == u'$';
        if (abs)
            ++p;
        const qsizetype st = p;
        while (p < s_.size() && s_[p].isLetter() && s_[p].unicode() < 128)
            ++p;
        col = parseColumnName(s_.mid(st, p - st));
        return col >= 0;
    }
    // Cell "A1" or "$A$1" starting at p.
    bool readCell(qsizetype &p, int &row, int &col, bool &ra, bool &ca)
    {
        // Advances p only when the column, the row and the check of the next character all pass.
        // Text such as "LOG10(" or "A1B" is therefore left for function and name handling.
        qsizetype q = p;
        if (!readColLetters(q, col, ca))
            return false;
        if (!readRowNumber(q, row, ra))
            return false;
        if (q < s_.size() && (isNameChar(s_[q]) || s_[q] == u'('))
            return false;
        p = q;
        return true;
    }

    // Tries a cell or cell range, then whole columns "A:C", then whole rows "1:3" at pos_. On no
    // match it returns false with pos_ unchanged, so readWord can still read the text as a name.
    bool readReference(Token &t, int sheet, bool explicitSheet)
    {
        qsizetype p = pos_;
        int r1, c1, r2, c2;
        bool ra1, ca1, ra2, ca2;
        // ExplicitSheet makes refText write the sheet prefix even when it names the formula's own
        // sheet.
        const std::uint8_t sf = explicitSheet ? ExplicitSheet : 0;
        if (readCell(p, r1, c1, ra1, ca1)) {
            qsizetype q = p;
            // If the text after ":" is not a cell, a single Ref is returned and ":" is left to
            // become the range operator.
            if (q < s_.size() && s_[q] == u':') {
                ++q;
                if (readCell(q, r2, c2, ra2, ca2)) {
                    pos_ = q;
                    t.kind = Tok::Operand;
                    t.item.op = Op::Area;
                    t.item.sheet = sheet;
                    // Keep corners ordered; "$" flags travel with their coordinate.
                    if (r1 > r2) { std::swap(r1, r2); std::swap(ra1, ra2); }
                    if (c1 > c2) { std::swap(c1, c2); std::swap(ca1, ca2); }
                    t.item.r1 = r1; t.item.c1 = c1; t.item.r2 = r2; t.item.c2 = c2;
                    t.item.flags = sf | (ra1 ? RowAbs1 : 0) | (ca1 ? ColAbs1 : 0) | (ra2 ? RowAbs2 : 0) | (ca2 ? ColAbs2 : 0);
                    return true;
                }
            }
            pos_ = p;
            t.kind = Tok::Operand;
            t.item.op = Op::Ref;
            t.item.sheet = sheet;
            t.item.r1 = t.item.r2 = r1;
            t.item.c1 = t.item.c2 = c1;
            t.item.flags = sf | (ra1 ? RowAbs1 : 0) | (ca1 ? ColAbs1 : 0);
            return true;
        }
        // Whole columns "A:C".
        p = pos_;
        if (readColLetters(p, c1, ca1) && p < s_.size() && s_[p] == u':') {
            qsizetype q = p + 1;
            if (readColLetters(q, c2, ca2) && !(q < s_.size() && (isNameChar(s_[q]) || s_[q] == u'('))) {
                pos_ = q;
                if (c1 > c2) { std::swap(c1, c2); std::swap(ca1, ca2); }
                t.kind = Tok::Operand;
                t.item.op = Op::Area;
                t.item.sheet = sheet;
                // Whole columns span every row, and both row bounds are flagged absolute.
                t.item.r1 = 0; t.item.r2 = kMaxRows - 1; t.item.c1 = c1; t.item.c2 = c2;
                t.item.flags = sf | WholeCols | RowAbs1 | RowAbs2 | (ca1 ? ColAbs1 : 0) | (ca2 ? ColAbs2 : 0);
                return true;
            }
        }
        p = pos_;
        // Row ranges may follow a sheet prefix, as in "Sheet2!1:3".
        if (p < s_.size() && (s_[p].isDigit() || s_[p] == u'$'))
            return tryRowRange(t, sheet, explicitSheet);
        return false;
    }

    // Order of tries: sheet prefix, reference on the host sheet, then function call, TRUE/FALSE or
    // name.
    bool readWord(Token &t)
    {
        // Sheet prefix: 'Quoted name'! or Name!
        const qsizetype start = pos_;
        // Inside a quoted sheet name a doubled apostrophe stands for one apostrophe.
        if (s_[pos_] == u'\'') {
            QString name;
            qsizetype p = pos_ + 1;
            while (true) {
                if (p >= s_.size())
                    return fail(QStringLiteral("A sheet name in the formula has no closing quote."));
                if (s_[p] == u'\'') {
                    if (p + 1 < s_.size() && s_[p + 1] == u'\'') { name += u'\''; p += 2; continue; }
                    ++p;
                    break;
                }
                name += s_[p++];
            }
            if (p >= s_.size() || s_[p] != u'!')
                return fail(QStringLiteral("A quoted sheet name must be followed by \"!\"."));
            pos_ = p + 1;
            return readSheetReference(t, name);
        }
        qsizetype p = pos_;
        // An unquoted sheet prefix is a run of name characters and "$" that ends in "!".
        while (p < s_.size() && (isNameChar(s_[p]) || s_[p] == u'$'))
            ++p;
        if (p < s_.size() && s_[p] == u'!') {
            const QString name = s_.mid(pos_, p - pos_).toString();
            pos_ = p + 1;
            return readSheetReference(t, name);
        }
        if (readReference(t, syn_.hostSheet, false))
            return true;
        if (!error.isEmpty())
            return false;
        // Rewind and read the plain word; unlike a reference, it may not contain "$".
        pos_ = start;
        p = pos_;
        // A leading "$" that did not form a reference cannot start a name.
        if (s_[p] == u'$')
            return fail(QStringLiteral("A reference in the formula is not valid."));
        while (p < s_.size() && isNameChar(s_[p]))
            ++p;
        const QString word = s_.mid(pos_, p - pos_).toString();
        pos_ = p;
        {
            // Letters then digits is a cell reference; one outside the sheet is an error, not a name.
            qsizetype k = 0;
            while (k < word.size() && word[k].isLetter() && word[k].unicode() < 128) ++k;
            qsizetype dgt = k;
            while (dgt < word.size() && word[dgt].isDigit()) ++dgt;
            qsizetype after = p;
            while (after < s_.size() && s_[after] == u' ') ++after;
            const bool call = after < s_.size() && s_[after] == u'(';
            // One to three ASCII letters followed only by digits has the shape of a cell, but
            // readReference rejected it, so the column or row lies outside the sheet. Such a word
            // fails unless "(" follows, which keeps "LOG10(" a function.
            if (!call && k >= 1 && k <= 3 && dgt == word.size() && dgt > k)
                return fail(QStringLiteral("The reference %1 lies outside the sheet.").arg(word));
        }
        // Blanks are allowed between a function name and "(". The "(" is taken together with the
        // name, so this one token opens the function's frame.
        qsizetype q = p;
        while (q < s_.size() && s_[q] == u' ')
            ++q;
        if (q < s_.size() && s_[q] == u'(') {
            pos_ = q + 1;
            t.kind = Tok::Func;
            t.text = word;
            t.item.op = Op::Func;
            // A negative result marks an unknown function; parseFormula then keeps its name in the
            // strings table.
            t.item.fn = findFunction(word);
            return true;
        }
        // TRUE and FALSE are logical values only without a following "(", so "TRUE()" stays a
        // function call.
        if (word.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || word.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
            t.kind = Tok::Operand;
            t.item.op = Op::Logical;
            t.item.number = word.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ? 1 : 0;
            return true;
        }
        t.kind = Tok::Operand;
        t.item.op = Op::Name;
        t.text = word;
        return true;
    }

    // The sheetIndex callback is optional; without it every prefix counts as an unknown sheet.
    bool readSheetReference(Token &t, const QString &name)
    {
        const int sheet = syn_.sheetIndex ? syn_.sheetIndex(name) : -1;
        if (sheet < 0) {
            // Keep the formula but make it a #REF!, as happens when a sheet is deleted.
            if (!readReference(t, syn_.hostSheet, true))
                return fail(QStringLiteral("A reference in the formula is not valid."));
            // The reference keeps its coordinates but is flagged Deleted, so refText prints #REF!.
            t.item.flags |= Deleted;
            return true;
        }
        if (!readReference(t, sheet, true))
            return fail(QStringLiteral("A reference in the formula is not valid."));
        return true;
    }

    // Reads a constant array in row-major order: "," separates the cells of a row and ";"
    // separates rows. Each element is a number with an optional sign, a text, an error or
    // TRUE/FALSE. Every row must match the length of the first, so {1,2;3} fails. "{}" also fails,
    // because an element is required before each separator or "}".
    bool readArray(Token &t)
    {
        ++pos_;
        auto m = std::make_shared<Matrix>();
        std::vector<Value> row;
        int cols = -1;
        // Closes a row: the first row fixes cols, and the values are moved into the matrix.
        auto endRow = [&]() -> bool {
            if (cols < 0)
                cols = int(row.size());
            else if (cols != int(row.size()))
                return false;
            for (auto &v : row)
                m->cells.push_back(std::move(v));
            row.clear();
            ++m->rows;
            return true;
        };
        while (true) {
            while (pos_ < s_.size() && s_[pos_] == u' ')
                ++pos_;
            if (pos_ >= s_.size())
                return fail(QStringLiteral("An array in the formula has no closing brace."));
            bool neg = false;
            if (s_[pos_] == u'-' || s_[pos_] == u'+') {
                neg = s_[pos_] == u'-';
                ++pos_;
            }
            Token e;
            if (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == u'.')) {
                if (!readNumber(e))
                    return false;
                row.push_back(Value::fromNumber(neg ? -e.item.number : e.item.number));
            } else if (pos_ < s_.size() && s_[pos_] == u'"') {
                if (!readString(e))
                    return false;
                row.push_back(Value::fromText(e.text));
            } else if (pos_ < s_.size() && s_[pos_] == u'#') {
                if (!readError(e))
                    return false;
                row.push_back(Value::fromError(ErrorCode(int(e.item.number))));
            } else {
                // Only letters are read here, so a word such as TRUE1 leaves "1" behind and fails
                // at the separator check.
                qsizetype p = pos_;
                while (p < s_.size() && s_[p].isLetter())
                    ++p;
                const auto w = s_.mid(pos_, p - pos_);
                if (w.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
                    row.push_back(Value::fromBool(true));
                else if (w.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
                    row.push_back(Value::fromBool(false));
                else
                    return fail(QStringLiteral("An array may hold only numbers, texts, logical and error values."));
                pos_ = p;
            }
            while (pos_ < s_.size() && s_[pos_] == u' ')
                ++pos_;
            if (pos_ >= s_.size())
                return fail(QStringLiteral("An array in the formula has no closing brace."));
            // The separator is consumed; any character other than ",", ";" or "}" fails below.
            const QChar sep = s_[pos_++];
            if (sep == u',')
                continue;
            if (sep == u';') {
                if (!endRow())
                    return fail(QStringLiteral("The rows of an array must have the same length."));
                continue;
            }
            if (sep == u'}') {
                if (!endRow())
                    return fail(QStringLiteral("The rows of an array must have the same length."));
                break;
            }
            return fail(QStringLiteral("An array in the formula is not valid."));
        }
        m->cols = cols;
        t.kind = Tok::Operand;
        t.item.op = Op::Array;
        t.array = m;
        return true;
    }

    // expectOperand decides between sign and binary meaning for "+" and "-". A one-character
    // look-ahead finds "<=", "<>" and ">=". Any other character fails with that character in the
    // message.
    bool readOperator(Token &t, bool expectOperand)
    {
        const QChar c = s_[pos_];
        // A null QChar stands in when the operator is the last character.
        const QChar n = pos_ + 1 < s_.size() ? s_[pos_ + 1] : QChar();
        t.kind = Tok::Op;
        ++pos_;
        switch (c.unicode()) {
        case '+': t.item.op = expectOperand ? Op::Pos : Op::Add; return true;
        case '-': t.item.op = expectOperand ? Op::Neg : Op::Sub; return true;
        case '*': t.item.op = Op::Mul; return true;
        case '/': t.item.op = Op::Div; return true;
        case '^': t.item.op = Op::Pow; return true;
        case '&': t.item.op = Op::Concat; return true;
        case '%': t.item.op = Op::Percent; return true;
        case ':': t.item.op = Op::RangeOp; return true;
        case '=': t.item.op = Op::Eq; return true;
        case '<':
            if (n == u'=') { ++pos_; t.item.op = Op::Le; return true; }
            if (n == u'>') { ++pos_; t.item.op = Op::Ne; return true; }
            t.item.op = Op::Lt;
            return true;
        case '>':
            if (n == u'=') { ++pos_; t.item.op = Op::Ge; return true; }
            t.item.op = Op::Gt;
            return true;
        default:
            break;
        }
        return fail(QStringLiteral("The formula holds the unexpected character \"%1\".").arg(c));
    }

    QStringView s_;
    const FormulaSyntax &syn_;
    qsizetype pos_ = 0;
};

// One frame per open "(" either after a function name or for grouping. Operators on the stack
// below opBase belong to the enclosing expression, and argc counts the separators seen so far.
struct Frame {
    bool isFunc = false;
    FormulaItem func;
    QString funcName;
    int argc = 0;
    std::size_t opBase = 0; // operator stack size when the frame opened
};

} // namespace

// Returns the formula as postfix items in result.code. On any failure the code is reset, ok is
// false and error holds the message.
ParsedFormula parseFormula(QStringView text, const FormulaSyntax &syntax)
{
    ParsedFormula result;
    FormulaCode &code = result.code;
    Tokenizer tz(text, syntax);
    std::vector<FormulaItem> ops;
    std::vector<Frame> frames;
    bool expectOperand = true;
    // Rejects a separator, ")" or end of text that directly follows a binary operator or sign, as
    // in "1+)" or "SUM(1+,2)".
    bool afterOperator = false; // an operator still waits for its operand
    auto fail = [&](const QString &msg) {
        result.ok = false;
        result.error = msg;
        result.code = FormulaCode();
        return result;
    };
    auto popOp = [&]() {
        code.items.push_back(ops.back());
        ops.pop_back();
    };
    // Caps the output at 4194304 items.
    const std::size_t kMaxItems = 1u << 22;
    // Deeper nesting than this is no formula a person writes; it only makes
    // reading and writing slow.
    const std::size_t kMaxNesting = 10000;
    Token t;
    while (true) {
        if (!tz.next(t, expectOperand))
            return fail(tz.error);
        if (code.items.size() > kMaxItems)
            return fail(QStringLiteral("The formula is too long."));
        // Flushing for a separator, ")" or a new operator stops at this index, so operators of
        // enclosing frames stay stacked.
        const std::size_t base = frames.empty() ? 0 : frames.back().opBase;
        if ((t.kind == Tok::Sep || t.kind == Tok::RParen || t.kind == Tok::End) && afterOperator)
            return fail(QStringLiteral("An operand is missing in the formula."));
        // Percent is postfix and needs no operand after it, so "5%)" passes.
        afterOperator = t.kind == Tok::Op && t.item.op != Op::Percent;
        switch (t.kind) {
        case Tok::Operand:
            if (!expectOperand)
                return fail(QStringLiteral("An operator is missing in the formula."));
            // Texts and names go into the strings table, and fn holds their index. A name makes
            // the whole formula volatile.
            if (t.item.op == Op::Text || t.item.op == Op::Name) {
                t.item.fn = int(code.strings.size());
                code.strings.push_back(t.text);
                if (t.item.op == Op::Name)
                    code.isVolatile = true;
            } else if (t.item.op == Op::Array) {
                t.item.fn = int(code.arrays.size());
                code.arrays.push_back(t.array);
            }
            code.items.push_back(t.item);
            expectOperand = false;
            break;
        case Tok::Func: {
            if (!expectOperand)
                return fail(QStringLiteral("An operator is missing in the formula."));
            if (frames.size() >= kMaxNesting)
                return fail(QStringLiteral("The formula is nested more than %1 levels deep.").arg(kMaxNesting));
            Frame f;
            f.isFunc = true;
            f.func = t.item;
            f.funcName = t.text;
            f.opBase = ops.size();
            frames.push_back(f);
            expectOperand = true;
            break;
        }
        case Tok::LParen:
            if (!expectOperand)
                return fail(QStringLiteral("An operator is missing in the formula."));
            if (frames.size() >= kMaxNesting)
                return fail(QStringLiteral("The formula is nested more than %1 levels deep.").arg(kMaxNesting));
            // A grouping frame; expectOperand stays true because an operand must follow "(".
            frames.push_back(Frame{false, {}, {}, 0, ops.size()});
            break;
        case Tok::Sep:
            if (frames.empty() || !frames.back().isFunc)
                return fail(QStringLiteral("A separator is outside a function's parentheses."));
            // Finish the current argument by moving its operators to the output.
            while (ops.size() > base)
                popOp();
            // An empty argument becomes a Missing item: "SUM(,1)" yields Missing, 1 and SUM with
            // an argc of 2.
            if (expectOperand)
                code.items.push_back(FormulaItem{Op::Missing});
            ++frames.back().argc;
            expectOperand = true;
            break;
        case Tok::RParen: {
            if (frames.empty())
                return fail(QStringLiteral("The formula has a closing parenthesis too many."));
            while (ops.size() > base)
                popOp();
            Frame f = frames.back();
            frames.pop_back();
            if (f.isFunc) {
                int argc = f.argc;
                // "F()" has zero arguments and gets no Missing item, while "F(1,)" gets a Missing
                // for its trailing empty argument and an argc of 2.
                if (expectOperand) {
                    if (argc > 0)
                        code.items.push_back(FormulaItem{Op::Missing}), ++argc;
                } else {
                    ++argc;
                }
                FormulaItem fi = f.func;
                // argc is stored in 16 bits, so larger counts are clamped to 65535.
                fi.argc = std::uint16_t(std::min(argc, 65535));
                if (fi.fn >= 0) {
                    const FunctionInfo &info = functionInfo(fi.fn);
                    // Only known functions are checked against their argument range; a negative
                    // maxArgs means no upper limit.
                    if (argc < info.minArgs || (info.maxArgs >= 0 && argc > info.maxArgs))
                        return fail(QStringLiteral("The function %1 does not take %2 arguments.")
                                        .arg(QString::fromLatin1(info.name))
                                        .arg(argc));
                    if (info.flags & FnVolatile)
                        code.isVolatile = true;
                } else {
                    // The upper-cased name of an unknown function is kept in the strings table,
                    // and the sheet field holds its index; printFormula reads it back from there.
                    fi.sheet = int(code.strings.size());
                    code.strings.push_back(f.funcName.toUpper());
                }
                code.items.push_back(fi);
            } else {
                if (expectOperand)
                    return fail(QStringLiteral("Empty parentheses in the formula."));
                // A Paren item keeps the grouping, so printFormula can write the parentheses
                // again.
                code.items.push_back(FormulaItem{Op::Paren});
            }
            expectOperand = false;
            break;
        }
        case Tok::Op: {
            const Op op = t.item.op;
            // Signs are stacked without popping anything and without changing expectOperand, so
            // "--1" stacks two signs before its operand.
            if (op == Op::Neg || op == Op::Pos) {
                ops.push_back(t.item);
                break;
            }
            if (expectOperand)
                return fail(QStringLiteral("An operand is missing in the formula."));
            const int p = precedence(op);
            // Percent applies to the operand already written. It pops only operators of strictly
            // higher rank, then goes straight to the output: "-50%" yields 50 Neg Percent.
            if (op == Op::Percent) {
                while (ops.size() > base && precedence(ops.back().op) > p)
                    popOp();
                code.items.push_back(t.item);
                break;
            }
            // Popping equal ranks too makes "2^3^2" group as (2^3)^2 = 64.
            while (ops.size() > base && precedence(ops.back().op) >= p)
                popOp();
            ops.push_back(t.item);
            expectOperand = true;
            break;
        }
        case Tok::End:
            if (!frames.empty())
                return fail(QStringLiteral("The formula has a missing closing parenthesis."));
            if (expectOperand)
                return fail(code.items.empty() && ops.empty() ? QStringLiteral("The formula is empty.")
                                                              : QStringLiteral("An operand is missing in the formula."));
            // At the end of the text every remaining operator is moved to the output.
            while (!ops.empty())
                popOp();
            markArrayContexts(code);
            result.ok = true;
            return result;
        }
    }
}

namespace {

QString numberToFormulaText(double d)
{
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    QString s = QString::number(d, 'g', 15);
    if (QString::number(s.toDouble(), 'g', 17) != QString::number(d, 'g', 17))
        s = QString::number(d, 'g', 17);
    return s.toUpper();
}

// A plain name (a letter or "_" first, then letters, digits and "_") stays bare unless it parses
// as a cell name such as "A1", which would read back as a reference. Other names are quoted with
// their apostrophes doubled.
QString quoteSheet(const QString &name)
{
    bool plain = !name.isEmpty() && (name[0].isLetter() || name[0] == u'_');
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_'))
            plain = false;
    int r, c;
    if (plain && !parseCellName(name, r, c))
        return name;
    QString q = name;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

// A sheet prefix is written when the sheet was given explicitly or differs from the host sheet. A
// Deleted reference prints as "#REF!" alone, without coordinates.
QString refText(const FormulaItem &it, const FormulaSyntax &syn)
{
    QString prefix;
    if ((it.flags & ExplicitSheet) || it.sheet != syn.hostSheet)
        prefix = (it.flags & Deleted) ? QStringLiteral("#REF!") : quoteSheet(syn.sheetName ? syn.sheetName(it.sheet) : QString()) + u'!';
    if (it.flags & Deleted)
        return prefix.isEmpty() ? QStringLiteral("#REF!") : prefix.left(5);
    if (it.op == Op::Ref)
        return prefix + cellName(it.r1, it.c1, it.flags & RowAbs1, it.flags & ColAbs1);
    if (it.flags & WholeCols)
        return prefix + ((it.flags & ColAbs1) ? QStringLiteral("$") : QString()) + columnName(it.c1) + u':'
               + ((it.flags & ColAbs2) ? QStringLiteral("$") : QString()) + columnName(it.c2);
    if (it.flags & WholeRows)
        return prefix + ((it.flags & RowAbs1) ? QStringLiteral("$") : QString()) + QString::number(it.r1 + 1) + u':'
               + ((it.flags & RowAbs2) ? QStringLiteral("$") : QString()) + QString::number(it.r2 + 1);
    return prefix + cellName(it.r1, it.c1, it.flags & RowAbs1, it.flags & ColAbs1) + u':'
           + cellName(it.r2, it.c2, it.flags & RowAbs2, it.flags & ColAbs2);
}

// Writes one array element back in the form readArray accepts. Logical values are kept in number,
// and types not listed print nothing.
QString valueLiteral(const Value &v)
{
    switch (v.type) {
    case Value::Type::Number: return numberToFormulaText(v.number);
    case Value::Type::Text: { QString s = v.text; s.replace(u'"', QStringLiteral("\"\"")); return u'"' + s + u'"'; }
    case Value::Type::Logical: return v.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Value::Type::Error: return errorText(v.error);
    default: return QString();
    }
}

} // namespace

// Writes parentheses only where Paren items stand, so the output follows the groups of the parsed
// text and needs no precedence checks. The last item is the root of the tree.
QString printFormula(const FormulaCode &code, const FormulaSyntax &syntax)
{
    // Written in one pass over the tree, left to right, into one string, so
    // the time grows with the length of the formula, not with its depth.
    const std::size_t n = code.items.size();
    if (n == 0)
        return QString();
    // start[i] is the index of the first item in the subtree that ends at item i.
    const std::vector<std::size_t> start = subtreeStarts(code);
    // Each item's operand roots in order, flattened: children[childBegin[i] ..].
    std::vector<std::size_t> childBegin(n + 1, 0), children;
    children.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        childBegin[i] = children.size();
        const int count = operandCount(code.items[i]);
        const std::size_t at = children.size();
        std::size_t end = i;
        // Walks back from item i: its last operand ends at i-1, and the one before it ends just
        // before that operand's subtree begins. For "1+2*3", with items 1 2 3 Mul Add, Add gets
        // Mul at index 3 and then 1 at index 0. The guard stops early when there are fewer
        // operands than operandCount says.
        for (int k = 0; k < count && end > start[i]; ++k) {
            children.push_back(end - 1);
            end = start[end - 1];
        }
        // Operands were found right to left, so they are reversed into reading order.
        std::reverse(children.begin() + long(at), children.end());
    }
    childBegin[n] = children.size();

    QString out;
    // next counts how many of the item's operands have been pushed; its value decides which text
    // is written before, between or after the operands.
    struct Step { std::size_t item; std::size_t next; }; // next: the operand to write next
    std::vector<Step> todo{{n - 1, 0}};
    while (!todo.empty()) {
        Step &step = todo.back();
        const FormulaItem &it = code.items[step.item];
        const std::size_t first = childBegin[step.item];
        const std::size_t count = childBegin[step.item + 1] - first;
        // Items without operands are written whole; a function without arguments prints as its
        // name followed by "()".
        if (count == 0) {
            switch (it.op) {
            case Op::Number: out += numberToFormulaText(it.number); break;
            case Op::Text: {
                QString s = code.strings.value(it.fn);
                s.replace(u'"', QStringLiteral("\"\""));
                out += u'"' + s + u'"';
                break;
            }
            case Op::Logical: out += it.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); break;
            case Op::Error: out += errorText(ErrorCode(int(it.number))); break;
            case Op::Ref:
            case Op::Area: out += refText(it, syntax); break;
            case Op::Name: out += code.strings.value(it.fn); break;
            case Op::Array: {
                const auto &m = code.arrays[std::size_t(it.fn)];
                out += u'{';
                for (int r = 0; r < m->rows; ++r) {
                    if (r)
                        out += u';';
                    for (int c = 0; c < m->cols; ++c) {
                        if (c)
                            out += u',';
                        out += valueLiteral(m->at(r, c));
                    }
                }
                out += u'}';
                break;
            }
            case Op::Func:
                out += it.fn >= 0 ? QString::fromLatin1(functionInfo(it.fn).name) : code.strings.value(it.sheet);
                out += QStringLiteral("()");
                break;
            default: break; // Missing writes nothing
            }
            todo.pop_back();
            continue;
        }
        // What comes before the operand about to be written.
        if (step.next == 0) {
            switch (it.op) {
            case Op::Func:
                out += it.fn >= 0 ? QString::fromLatin1(functionInfo(it.fn).name) : code.strings.value(it.sheet);
                out += u'(';
                break;
            case Op::Neg: out += u'-'; break;
            case Op::Pos: out += u'+'; break;
            case Op::Paren: out += u'('; break;
            default: break;
            }
        } else if (step.next < count) {
            // Between operands a function writes a comma and any other item its binary operator
            // text.
            out += it.op == Op::Func ? QStringLiteral(",") : QString::fromLatin1(binaryOperatorText(it.op));
        } else {
            // Every operand is written: close the item.
            if (it.op == Op::Func || it.op == Op::Paren)
                out += u')';
            else if (it.op == Op::Percent)
                out += u'%';
            todo.pop_back();
            continue;
        }
        // Push the next operand; the current step is resumed once that subtree is fully written.
        const std::size_t child = children[first + step.next];
        ++step.next;
        todo.push_back({child, 0}); // may move `step`; it is not used after this
    }
    return out;
}

// Text of each binary operator as printFormula writes it; any other operator gives "?".
const char *binaryOperatorText(Op op)
{
    switch (op) {
    case Op::Add: return "+";
    case Op::Sub: return "-";
    case Op::Mul: return "*";
    case Op::Div: return "/";
    case Op::Pow: return "^";
    case Op::Concat: return "&";
    case Op::Eq: return "=";
    case Op::Ne: return "<>";
    case Op::Lt: return "<";
    case Op::Le: return "<=";
    case Op::Gt: return ">";
    case Op::Ge: return ">=";
    case Op::RangeOp: return ":";
    default: return "?";
    }
}

} // namespace orvane::engine
