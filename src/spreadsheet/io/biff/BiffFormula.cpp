/*
 * Converts formulas between the reverse-Polish token streams of the binary workbook formats and
 * formula text. Decoding runs the tokens through a stack of text operands. Each operand carries a
 * precedence, so parentheses are added only where the order would otherwise change. References,
 * names and sheets are resolved through the FormulaNames callbacks, and array constants are read
 * in turn from the bytes after the tokens. Encoding first walks the engine's compiled items to
 * pick each operand's token class from the argument kind of the function that consumes it, then
 * writes one token per item, with array data going to a separate buffer. The format version sets
 * field widths and the row limit in both directions.
 */
#include "BiffFormula.h"

#include "BiffFunctions.h"
#include "CellAddress.h"
#include "FormulaTree.h"
#include "FunctionTable.h"
#include "Workbook.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace orvane::sheetfiles::biff {

using namespace orvane::engine;

namespace {
// Pairs of an engine error code and the byte the binary formats use for it. Both lookups below
// search these pairs linearly and return the first match.
constexpr int kErrorCodes[][2] = {{int(ErrorCode::Null), 0x00}, {int(ErrorCode::Div0), 0x07},
                                  {int(ErrorCode::Value), 0x0F}, {int(ErrorCode::Ref), 0x17},
                                  {int(ErrorCode::Name), 0x1D}, {int(ErrorCode::Num), 0x24},
                                  {int(ErrorCode::NA), 0x2A}};

QString columnLetters(int col)
{
    QString s;
    // Bijective base 26 on the one-based column. For col 27, c starts at 28 and gives 'B' from 27
    // % 26; c then becomes 1 and gives 'A', so the result is "AB".
    for (int c = col + 1; c > 0; c = (c - 1) / 26) s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

QString numberText(double d)
{
    char buf[40];
    // std::to_chars with no format gives the shortest text that reads back as the same double. "0"
    // is used only if the conversion reports an error.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return ec == std::errc() ? QString::fromLatin1(buf, end - buf) : QStringLiteral("0");
}

// Turns text into a formula string literal by doubling inner quotes: a"b becomes "a""b".
QString quoted(QString s)
{
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

// Returns the sheet name with its "!" separator. A name made only of letters, digits, '_' and '.'
// that doesn't start with a digit stays bare, so Data becomes Data!. Any other name is quoted with
// its apostrophes doubled, so O'Neil 1 becomes 'O''Neil 1'!. An empty name becomes ''!.
QString sheetPrefix(const QString &name)
{
    bool plain = !name.isEmpty() && !name.at(0).isDigit();
    for (QChar c : name)
        if (!c.isLetterOrNumber() && c != u'_' && c != u'.') plain = false;
    if (plain) return name + u'!';
    QString q = name;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + QStringLiteral("'!");
}

// A reference's parts as the token holds them.
struct Cell {
    // Row and column are zero-based. A set Rel flag prints as a missing "$".
    int row = 0, col = 0;
    bool rowRel = false, colRel = false;
};

QString cellText(const Cell &c)
{
    // For example, row 4, col 2, rowRel false and colRel true give "C$5".
    return (c.colRel ? QString() : QStringLiteral("$")) + columnLetters(c.col) + (c.rowRel ? QString() : QStringLiteral("$"))
           + QString::number(c.row + 1);
}

// A decoded piece of formula text with the precedence of its outermost operator. PAtom marks text
// that never needs parentheses.
struct Operand {
    QString text;
    int prec = 100;
};

// Only the order of these values matters. An operand whose precedence is below what the operator
// needs gets wrapped in parentheses.
enum Prec { PCompare = 10, PConcat = 20, PAdd = 30, PMul = 40, PPow = 50, PPercent = 60, PUnary = 70, PRange = 90, PAtom = 100 };

// Built for one formula and run once. Neither the stack nor the read position in the extra bytes
// is ever reset.
class Decoder {
public:
    Decoder(const FormulaNames &n, int hostRow, int hostCol, QByteArrayView extra)
        : names_(n), hostRow_(hostRow), hostCol_(hostCol), extra_(extra)
    {
        b8_ = n.version == Version::Biff8;
        // The last row index of the format: 65535 for BIFF8 and 16383 otherwise. areaText uses it
        // to recognise whole-column ranges.
        maxRow_ = b8_ ? 65535 : 16383;
    }

    // Each token pops its operands and pushes its result text. Decoding stops with false on an
    // unknown token, a short read or oversize text. A well-formed formula leaves exactly one
    // operand, which becomes the output, so an empty token stream fails.
    bool run(QByteArrayView tokens, QString &out)
    {
        ByteReader r(tokens);
        while (!r.atEnd()) {
            if (!token(r) || r.bad || tooLong_) return false;
        }
        if (stack_.size() != 1) return false;
        out = stack_.back().text;
        return true;
    }

private:
    bool pop(Operand &o)
    {
        if (stack_.empty()) return false;
        o = std::move(stack_.back());
        stack_.pop_back();
        return true;
    }
    void push(QString t, int prec = PAtom)
    {
        // Excel's own limit; a longer text can only come from a damaged token stream.
        if (t.size() > 8192) tooLong_ = true;
        // tooLong_ stays set once raised, and run checks it after every token.
        stack_.push_back({std::move(t), prec});
    }

    // b is popped first because it was pushed last. The left operand stays bare at equal
    // precedence, but the right one needs strictly higher, so operators are left-associative. The
    // tokens 1,2,3,-,- give "2-3" (PAdd) on the right of a PAdd operator, which prints as 1-(2-3).
    // The tokens 1,2,-,3,- print 1-2-3.
    bool binary(const char *op, int prec)
    {
        Operand b, a;
        if (!pop(b) || !pop(a)) return false;
        const QString left = a.prec >= prec ? a.text : u'(' + a.text + u')';
        const QString right = b.prec > prec ? b.text : u'(' + b.text + u')';
        push(left + QLatin1String(op) + right, prec);
        return true;
    }
    // Wraps any operand whose precedence is below the operator's. Negating "A1+B1" yields
    // -(A1+B1), and percent applied to "2^3" yields (2^3)%.
    bool unary(const char *op, bool postfix, int prec)
    {
        Operand a;
        if (!pop(a)) return false;
        const QString t = a.prec >= prec ? a.text : u'(' + a.text + u')';
        push(postfix ? t + QLatin1String(op) : QLatin1String(op) + t, prec);
        return true;
    }

    // BIFF8 uses two 16-bit fields, with the relative flags in the top bits of the column word.
    // Older formats put the flags in the row word and use one byte for the column. With
    // relativeToHost, the relative parts are signed offsets added to the host cell and wrapped to
    // the format's range.
    Cell readCell(ByteReader &r, bool relativeToHost)
    {
        Cell c;
        if (b8_) {
            const quint16 rw = r.u16(), col = r.u16();
            c.rowRel = col & 0x8000;
            c.colRel = col & 0x4000;
            c.row = rw;
            c.col = col & 0x00FF;
            if (relativeToHost) {
                // For example, host row 10 and rw 0xFFFF: qint16 gives -1, so the row is 9.
                if (c.rowRel) c.row = (hostRow_ + qint16(rw)) & 0xFFFF;
                if (c.colRel) c.col = (hostCol_ + qint8(col & 0xFF)) & 0xFF;
            }
        } else {
            const quint16 rw = r.u16();
            const quint8 col = r.u8();
            c.rowRel = rw & 0x8000;
            c.colRel = rw & 0x4000;
            c.row = rw & 0x3FFF;
            c.col = col;
            if (relativeToHost) {
                // The 14-bit row offset is sign-extended by hand from bit 0x2000. rw 0x3FFF
                // becomes 0x3FFF - 0x4000 = -1.
                if (c.rowRel) c.row = (hostRow_ + ((rw & 0x2000) ? int(rw & 0x3FFF) - 0x4000 : int(rw & 0x3FFF))) & 0x3FFF;
                if (c.colRel) c.col = (hostCol_ + qint8(col)) & 0xFF;
            }
        }
        return c;
    }

    // Area tokens store both rows first and then both columns. The helpers below rebuild each
    // corner from those split fields, using the same flag layout and host offsets as readCell.
    void readArea(ByteReader &r, bool relativeToHost, Cell &a, Cell &b)
    {
        if (b8_) {
            const quint16 r1 = r.u16(), r2 = r.u16(), c1 = r.u16(), c2 = r.u16();
            a = cellFrom(r1, c1, relativeToHost);
            b = cellFrom(r2, c2, relativeToHost);
        } else {
            const quint16 r1 = r.u16(), r2 = r.u16();
            const quint8 c1 = r.u8(), c2 = r.u8();
            a = cellFrom5(r1, c1, relativeToHost);
            b = cellFrom5(r2, c2, relativeToHost);
        }
    }
    Cell cellFrom(quint16 rw, quint16 col, bool rel)
    {
        Cell c;
        c.rowRel = col & 0x8000;
        c.colRel = col & 0x4000;
        c.row = rw;
        c.col = col & 0xFF;
        if (rel && c.rowRel) c.row = (hostRow_ + qint16(rw)) & 0xFFFF;
        if (rel && c.colRel) c.col = (hostCol_ + qint8(col & 0xFF)) & 0xFF;
        return c;
    }
    Cell cellFrom5(quint16 rw, quint8 col, bool rel)
    {
        Cell c;
        c.rowRel = rw & 0x8000;
        c.colRel = rw & 0x4000;
        c.row = rw & 0x3FFF;
        c.col = col;
        if (rel && c.rowRel) c.row = (hostRow_ + ((rw & 0x2000) ? int(rw & 0x3FFF) - 0x4000 : int(rw & 0x3FFF))) & 0x3FFF;
        if (rel && c.colRel) c.col = (hostCol_ + qint8(col)) & 0xFF;
        return c;
    }

    QString areaText(const Cell &a, const Cell &b)
    {
        // Whole columns and rows as the format spells them become A:B and 1:2.
        if (a.row == 0 && b.row == maxRow_ && !(a.col == 0 && b.col == 255))
            return (a.colRel ? QString() : QStringLiteral("$")) + columnLetters(a.col) + u':'
                   + (b.colRel ? QString() : QStringLiteral("$")) + columnLetters(b.col);
        // Whole rows are a full 0..255 column span with a partial row span, and they print as 1:2.
        // A range covering every row and every column falls through to the corner form below.
        if (a.col == 0 && b.col == 255 && !(a.row == 0 && b.row == maxRow_))
            return (a.rowRel ? QString() : QStringLiteral("$")) + QString::number(a.row + 1) + u':'
                   + (b.rowRel ? QString() : QStringLiteral("$")) + QString::number(b.row + 1);
        return cellText(a) + u':' + cellText(b);
    }

    // The sheet prefix of a 3-D token; false when it names another workbook or several sheets.
    bool sheetOf(ByteReader &r, QString &prefix, bool &deleted)
    {
        // The -1 markers make an unset or failed lookup fail the check below.
        int first = -1, last = -1;
        deleted = false;
        if (b8_) {
            const int ixti = r.u16();
            if (!names_.externSheet || !names_.externSheet(ixti, first, last)) return false;
        } else {
            // In BIFF5 only a negative first field is accepted. The eight skipped bytes lie
            // between it and the first/last sheet pair.
            const qint16 ixals = r.i16();
            r.skip(8);
            first = r.i16();
            last = r.i16();
            if (ixals >= 0) return false; // another workbook
        }
        // References spanning several sheets are not decoded, so the whole formula is rejected.
        if (first < 0 || first != last) return false;
        const QString name = names_.sheetName ? names_.sheetName(first) : QString();
        // A missing callback or an unknown sheet gives an empty name, which rejects the token.
        if (name.isEmpty()) return false;
        prefix = sheetPrefix(name);
        return true;
    }

    // Reads the next array constant starting where the previous one ended, so several array tokens
    // consume their blocks in token order. Rows are joined with ';' and columns with ',', as in
    // {1,2;3,4}.
    bool arrayConstant()
    {
        ByteReader r(extra_, extraPos_);
        // Both dimensions are stored minus one, so a zero byte means one column.
        const int cols = r.u8() + 1;
        const int rows = r.u16() + 1;
        // Every element takes at least one byte, so a size larger than the bytes left is rejected
        // before any text is built.
        if (r.bad || qint64(rows) * cols > r.remaining()) return false;
        QString t = QStringLiteral("{");
        for (int i = 0; i < rows && !r.bad; ++i) {
            if (i) t += u';';
            for (int j = 0; j < cols && !r.bad; ++j) {
                if (j) t += u',';
                const quint8 kind = r.u8();
                switch (kind) {
                // Kind 0x00 holds eight unused bytes and reads as 0.
                case 0x00: r.skip(8); t += QStringLiteral("0"); break;
                case 0x01: t += numberText(r.f64()); break;
                case 0x02: t += quoted(b8_ ? readUnicodeString(r, false) : readByteString(r, true, 1252)); break;
                case 0x04: t += r.u8() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); r.skip(7); break;
                case 0x10: {
                    const int e = errorFromBiff(r.u8());
                    r.skip(7);
                    // An unrecognised error byte reads as #N/A instead of failing.
                    t += errorText(ErrorCode(e ? e : int(ErrorCode::NA)));
                    break;
                }
                default: return false;
                }
            }
        }
        if (r.bad) return false;
        // The position advances only after the whole constant has been read.
        extraPos_ = r.pos();
        push(t + u'}');
        return true;
    }

    // Takes the top argc operands as a block in their original order and prints name(a,b,...).
    // Arguments are never parenthesised because commas separate them, and the result is atomic.
    bool function(int number, int argc)
    {
        if (int(stack_.size()) < argc) return false;
        std::vector<Operand> args(stack_.end() - argc, stack_.end());
        stack_.resize(stack_.size() - std::size_t(argc));
        QString name;
        if (number == 255) {
            // An add-in or newer function: its name is the first argument.
            if (args.empty()) return false;
            name = args.front().text;
            args.erase(args.begin());
            // The "_xlfn." prefix is matched case-insensitively, and mid(6) drops its six
            // characters.
            if (name.startsWith(QLatin1String("_xlfn."), Qt::CaseInsensitive)) name = name.mid(6);
        } else {
            name = functionName(number);
        }
        // An unknown number gives an empty name, which fails the formula.
        if (name.isEmpty()) return false;
        QStringList parts;
        for (const Operand &a : args) parts << a.text;
        push(name + u'(' + parts.join(u',') + u')');
        return true;
    }

    // A fixed-count function token carries no argument count, so the count comes from the engine's
    // function table as minArgs. Returns -1 when either table lacks the function.
    int fixedArgCount(int number)
    {
        const QString name = functionName(number);
        const int id = name.isEmpty() ? -1 : findFunction(name);
        if (id < 0) return -1;
        return functionInfo(id).minArgs;
    }

    bool token(ByteReader &r)
    {
        const quint8 ptg = r.u8();
        // Tokens from 0x20 up come in variants that differ only in bits 0x60. Folding them to the
        // 0x20 form lets one case serve all variants: 0x44 and 0x64 both become 0x24. The class
        // never changes the text.
        const quint8 base = ptg >= 0x20 ? quint8((ptg & 0x1F) | 0x20) : ptg;
        switch (base) {
        case 0x03: return binary("+", PAdd);
        case 0x04: return binary("-", PAdd);
        case 0x05: return binary("*", PMul);
        case 0x06: return binary("/", PMul);
        case 0x07: return binary("^", PPow);
        case 0x08: return binary("&", PConcat);
        case 0x09: return binary("<", PCompare);
        case 0x0A: return binary("<=", PCompare);
        case 0x0B: return binary("=", PCompare);
        case 0x0C: return binary(">=", PCompare);
        case 0x0D: return binary(">", PCompare);
        case 0x0E: return binary("<>", PCompare);
        case 0x11: return binary(":", PRange);
        case 0x12: return unary("+", false, PUnary);
        case 0x13: return unary("-", false, PUnary);
        case 0x14: return unary("%", true, PPercent);
        case 0x15: {
            Operand a;
            if (!pop(a)) return false;
            push(u'(' + a.text + u')');
            return true;
        }
        // A missing argument prints as nothing, leaving an empty slot between the commas.
        case 0x16: push(QString()); return true;
        case 0x17: {
            // In BIFF8 the string has a one-byte character count, then a flag byte whose bit 0
            // selects 16-bit characters.
            if (b8_) {
                const int n = r.u8();
                const bool high = r.u8() & 1;
                push(quoted(readUnicodeChars(r, n, high, {})));
            } else {
                push(quoted(readByteString(r, true, 1252)));
            }
            return true;
        }
        case 0x19: {
            const quint8 kind = r.u8();
            // The kind byte and the 16-bit data field are read for every attribute, so the reader
            // stays aligned even when the stack is left unchanged.
            const quint16 data = r.u16();
            if (kind & 0x04) r.skip((qsizetype(data) + 1) * 2); // CHOOSE's jump table
            if (kind & 0x10) return function(4, 1);              // SUM of one argument
            return true;                                         // jumps, spaces, volatile marks
        }
        case 0x1C: {
            const int e = errorFromBiff(r.u8());
            if (!e) return false;
            push(errorText(ErrorCode(e)));
            return true;
        }
        case 0x1D: push(r.u8() ? QStringLiteral("TRUE") : QStringLiteral("FALSE")); return true;
        // A small integer token holding an unsigned 16-bit value.
        case 0x1E: push(QString::number(r.u16())); return true;
        case 0x1F: {
            const double d = r.f64();
            // Infinite or NaN constants fail the formula instead of being printed.
            if (!std::isfinite(d)) return false;
            push(numberText(d));
            return true;
        }
        // Seven unused bytes follow the array token. The values themselves come from the extra
        // bytes.
        case 0x20: r.skip(7); return arrayConstant();
        case 0x21: {
            const int number = r.u16();
            // For example, a fixed-count function with minArgs 2 in the engine table pops two
            // operands.
            const int argc = fixedArgCount(number);
            return argc >= 0 && function(number, argc);
        }
        case 0x22: {
            // The high bit is masked off both the count byte and the function number.
            const int argc = r.u8() & 0x7F;
            return function(r.u16() & 0x7FFF, argc);
        }
        case 0x23: {
            const int index = r.u16();
            // The bytes after the name index differ by version: 2 in BIFF8, 12 in BIFF5 and 8
            // otherwise.
            r.skip(b8_ ? 2 : names_.version == Version::Biff5 ? 12 : 8);
            const QString name = names_.definedName ? names_.definedName(index) : QString();
            if (name.isEmpty()) return false;
            push(name);
            return true;
        }
        case 0x24: case 0x2C: {
            // Only the 0x2C variant is shifted by the host cell. 0x24 holds absolute row and
            // column numbers.
            const Cell c = readCell(r, base == 0x2C);
            push(cellText(c));
            return true;
        }
        case 0x25: case 0x2D: {
            Cell a, b;
            readArea(r, base == 0x2D, a, b);
            push(areaText(a, b));
            return true;
        }
        case 0x26: case 0x27: case 0x28: r.skip(6); return true; // the tokens after it compute the area
        case 0x29: case 0x2E: case 0x2F: r.skip(2); return true;
        // A deleted reference prints as #REF! once its payload is skipped.
        case 0x2A: r.skip(b8_ ? 4 : 3); push(QStringLiteral("#REF!")); return true;
        case 0x2B: r.skip(b8_ ? 8 : 6); push(QStringLiteral("#REF!")); return true;
        // Names in other workbooks are decoded only for BIFF8. The text is whatever the externName
        // callback returns.
        case 0x39: {
            if (!b8_) return false;
            const int ixti = r.u16(), index = r.u16();
            r.skip(2);
            const QString name = names_.externName ? names_.externName(ixti, index) : QString();
            if (name.isEmpty()) return false;
            push(name);
            return true;
        }
        case 0x3A: case 0x3C: {
            QString prefix;
            bool deleted;
            if (!sheetOf(r, prefix, deleted)) return false;
            const Cell c = readCell(r, false);
            // The deleted 3-D variants still read their sheet and cell fields to stay aligned, and
            // their sheet must still resolve, but they print #REF!.
            push(base == 0x3C ? QStringLiteral("#REF!") : prefix + cellText(c));
            return true;
        }
        case 0x3B: case 0x3D: {
            QString prefix;
            bool deleted;
            if (!sheetOf(r, prefix, deleted)) return false;
            Cell a, b;
            // 3-D areas are never offset by the host cell.
            readArea(r, false, a, b);
            push(base == 0x3D ? QStringLiteral("#REF!") : prefix + areaText(a, b));
            return true;
        }
        default:
            return false; // tokens this reader does not know
        }
    }

    const FormulaNames &names_;
    int hostRow_, hostCol_;
    // The bytes that follow the tokens in the record.
    QByteArrayView extra_;
    // The read position in extra_, shared by all array constants of the formula.
    qsizetype extraPos_ = 0;
    bool b8_ = true;
    int maxRow_ = 65535;
    std::vector<Operand> stack_;
    bool tooLong_ = false;
};

// ---- writing

class Encoder {
public:
    // Built once per formula. It only appends to tokens and extra, which encodeFormula clears
    // first.
    Encoder(const FormulaTarget &t, QByteArray &tokens, QByteArray &extra) : t_(t), out_(tokens), extra_(extra)
    {
        b8_ = t.version == Version::Biff8;
        maxRow_ = b8_ ? 65535 : 16383;
    }

    bool run(const FormulaCode &code)
    {
        // Which class each operand needs: a reference where a function takes
        // one, a value everywhere else.
        const auto &items = code.items;
        std::vector<quint8> cls(items.size(), 0x40);
        // roots holds the indices of the items whose results are on the evaluation stack. A
        // function's last n roots are its arguments, in order, and each gets class 0x20, 0x40 or
        // 0x60 from the function's argument kind. For items A1, B1, F, where F takes a non-Value,
        // non-Array kind and then a Value, this gives cls[0]=0x20 and cls[1]=0x40. Every other
        // item keeps 0x40.
        std::vector<std::size_t> roots;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const int n = operandCount(items[i]);
            // An item needing more operands than the stack holds fails the encoding.
            if (int(roots.size()) < n) return false;
            if (items[i].op == Op::Func) {
                const FunctionInfo &info = functionInfo(items[i].fn);
                for (int k = 0; k < n; ++k) {
                    const ArgKind kind = argKind(info, k);
                    cls[roots[roots.size() - std::size_t(n) + std::size_t(k)]] =
                        kind == ArgKind::Value ? 0x40 : kind == ArgKind::Array ? 0x60 : 0x20;
                }
            }
            // The operands are replaced by the item itself, as evaluation would do.
            roots.resize(roots.size() - std::size_t(n));
            roots.push_back(i);
        }
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!item(code, items[i], cls[i])) return false;
        return true;
    }

private:
    void u8(quint8 v) { out_.append(char(v)); }
    // All multi-byte fields are written little-endian.
    void u16(quint16 v) { char b[2]; qToLittleEndian(v, b); out_.append(b, 2); }
    // The double's raw bits are copied and written as eight little-endian bytes.
    void f64(QByteArray &to, double d) { quint64 bits; std::memcpy(&bits, &d, 8); char b[8]; qToLittleEndian(bits, b); to.append(b, 8); }

    // Checks that the row is within the format's last row and the column is at most 255.
    bool fits(int row, int col) const { return row >= 0 && row <= maxRow_ && col >= 0 && col <= 255; }

    // Row and column fields with their relative flags.
    void cell(int row, int col, bool rowRel, bool colRel)
    {
        // BIFF8 puts the flags in the top two bits of the column word. Older formats put them in
        // the row word, which fits keeps at or below 0x3FFF, so the flags never overlap the row.
        if (b8_) {
            u16(quint16(row));
            u16(quint16(col | (rowRel ? 0x8000 : 0) | (colRel ? 0x4000 : 0)));
        } else {
            u16(quint16(row | (rowRel ? 0x8000 : 0) | (colRel ? 0x4000 : 0)));
            u8(quint8(col));
        }
    }

    // BIFF8 writes the EXTERNSHEET index from the callback. BIFF5 writes the this-workbook form
    // the decoder accepts: a negative first field, eight zero bytes, then the sheet as both first
    // and last. Sheet 2, for example, gives -3, written as 0xFFFD.
    bool sheetPart(int sheet)
    {
        if (b8_) {
            const int ixti = t_.externSheet ? t_.externSheet(sheet) : -1;
            if (ixti < 0) return false;
            u16(quint16(ixti));
            return true;
        }
        if (t_.version == Version::Biff4) return false; // one sheet only
        u16(quint16(qint16(-(sheet + 1))));
        out_.append(8, '\0');
        u16(quint16(sheet));
        u16(quint16(sheet));
        return true;
    }

    // Writes a length-prefixed string, and longCount selects a 16-bit length instead of 8-bit. In
    // BIFF8, any character above 0xFF makes every character two bytes; otherwise each takes one.
    // Other versions encode to code page 1252 and fail if a character has no byte there or the
    // result exceeds 255 bytes.
    bool string(QByteArray &to, const QString &s, bool longCount)
    {
        if (!longCount && s.size() > 255) return false;
        if (b8_) {
            bool wide = false;
            for (QChar c : s) wide |= c.unicode() > 0xFF;
            if (longCount) { char b[2]; qToLittleEndian(quint16(s.size()), b); to.append(b, 2); }
            else to.append(char(s.size()));
            to.append(char(wide ? 1 : 0));
            for (QChar c : s) {
                if (wide) { char b[2]; qToLittleEndian(c.unicode(), b); to.append(b, 2); }
                else to.append(char(c.unicode()));
            }
            return true;
        }
        bool lossy = false;
        const QByteArray bytes = encodeCodePage(s, 1252, &lossy);
        if (lossy || bytes.size() > 255) return false;
        to.append(char(bytes.size()));
        to.append(bytes);
        return true;
    }

    bool array(const Matrix &m)
    {
        // The bounds match what the minus-one fields can hold: 256 columns in a byte and 65536
        // rows in 16 bits.
        if (m.rows < 1 || m.cols < 1 || m.cols > 256 || m.rows > 65536) return false;
        extra_.append(char(m.cols - 1));
        char b[2];
        qToLittleEndian(quint16(m.rows - 1), b);
        extra_.append(b, 2);
        // Elements are written row by row, each as a kind byte plus eight bytes, except text,
        // which carries its string. Any other value type is written as kind 0x00, which the
        // decoder reads back as 0.
        for (int r = 0; r < m.rows; ++r)
            for (int c = 0; c < m.cols; ++c) {
                const Value &v = m.at(r, c);
                switch (v.type) {
                case Value::Type::Number: extra_.append(char(0x01)); f64(extra_, v.number); break;
                case Value::Type::Text: extra_.append(char(0x02)); if (!string(extra_, v.text, b8_)) return false; break;
                case Value::Type::Logical: extra_.append(char(0x04)); extra_.append(char(v.number != 0)); extra_.append(7, '\0'); break;
                case Value::Type::Error: extra_.append(char(0x10)); extra_.append(char(errorToBiff(int(v.error)))); extra_.append(7, '\0'); break;
                default: extra_.append(char(0x00)); extra_.append(8, '\0'); break;
                }
            }
        return true;
    }

    bool item(const FormulaCode &code, const FormulaItem &it, quint8 cls)
    {
        switch (it.op) {
        case Op::Number:
            if (!std::isfinite(it.number)) return false;
            // Whole numbers from 0 to 65535 use the three-byte integer token, so 3 becomes 1E 03
            // 00. Values like 2.5 or -1 take the nine-byte double token.
            if (it.number >= 0 && it.number <= 65535 && std::floor(it.number) == it.number) {
                u8(0x1E);
                u16(quint16(it.number));
            } else {
                u8(0x1F);
                f64(out_, it.number);
            }
            return true;
        case Op::Text:
            // For text items, fn indexes code.strings.
            if (it.fn < 0 || it.fn >= code.strings.size()) return false;
            u8(0x17);
            return string(out_, code.strings.at(it.fn), false);
        case Op::Logical: u8(0x1D); u8(it.number != 0); return true;
        case Op::Error: u8(0x1C); u8(quint8(errorToBiff(int(it.number)))); return true;
        case Op::Missing: u8(0x16); return true;
        case Op::Ref:
        case Op::Area: {
            const bool area = it.op == Op::Area;
            // A 3-D token is used when the target wants a sheet on every reference (never in
            // BIFF4), when the source named a sheet explicitly, or when the reference points at a
            // sheet other than the host.
            const bool other = (t_.alwaysSheet && t_.version != Version::Biff4) || (it.flags & ExplicitSheet) || it.sheet != t_.hostSheet;
            int r1 = it.r1, c1 = it.c1, r2 = area ? it.r2 : it.r1, c2 = area ? it.c2 : it.c1;
            // The whole-column and whole-row flags widen the span to the format's full extent,
            // which the decoder prints back as A:B or 1:2.
            if (it.flags & WholeCols) { r1 = 0; r2 = maxRow_; }
            if (it.flags & WholeRows) { c1 = 0; c2 = 255; }
            if (it.flags & Deleted) {
                // A deleted reference keeps only its class bits and writes a zero payload the size
                // of the plain token's. It never becomes a 3-D token.
                u8(quint8((area ? 0x2B : 0x2A) | (cls & 0x60)));
                out_.append(area ? (b8_ ? 8 : 6) : (b8_ ? 4 : 3), '\0');
                return true;
            }
            if (!fits(r1, c1) || !fits(r2, c2)) return false;
            // The class replaces bits 0x60 of the base token, so a plain area 0x25 in value class
            // becomes 0x45.
            const quint8 ptg = quint8((other ? (area ? 0x3B : 0x3A) : (area ? 0x25 : 0x24)) & 0x1F) | (cls & 0x60);
            u8(ptg);
            if (other && !sheetPart(it.sheet)) return false;
            // The relative bits are the inverse of the Abs flags.
            const bool rr1 = !(it.flags & RowAbs1), cr1 = !(it.flags & ColAbs1);
            const bool rr2 = !(it.flags & RowAbs2), cr2 = !(it.flags & ColAbs2);
            if (!area) {
                cell(r1, c1, rr1, cr1);
            } else if (b8_) {
                u16(quint16(r1)); u16(quint16(r2));
                u16(quint16(c1 | (rr1 ? 0x8000 : 0) | (cr1 ? 0x4000 : 0)));
                u16(quint16(c2 | (rr2 ? 0x8000 : 0) | (cr2 ? 0x4000 : 0)));
            } else {
                u16(quint16(r1 | (rr1 ? 0x8000 : 0) | (cr1 ? 0x4000 : 0)));
                u16(quint16(r2 | (rr2 ? 0x8000 : 0) | (cr2 ? 0x4000 : 0)));
                u8(quint8(c1)); u8(quint8(c2));
            }
            return true;
        }
        case Op::Name: {
            if (it.fn < 0 || it.fn >= code.strings.size() || t_.version == Version::Biff4) return false;
            const int index = t_.nameIndex ? t_.nameIndex(code.strings.at(it.fn)) : 0;
            // With no callback or an unknown name the index is not positive, and encoding fails.
            if (index <= 0) return false;
            u8(quint8(0x23 | (cls & 0x60)));
            u16(quint16(index));
            out_.append(b8_ ? 2 : 12, '\0');
            return true;
        }
        case Op::Array:
            if (it.fn < 0 || std::size_t(it.fn) >= code.arrays.size() || !code.arrays[std::size_t(it.fn)]) return false;
            // An array token of class 0x60 followed by seven zero bytes. Its values go to extra_.
            u8(0x60);
            out_.append(7, '\0');
            return array(*code.arrays[std::size_t(it.fn)]);
        case Op::Func: {
            const FunctionInfo &info = functionInfo(it.fn);
            const int number = functionNumber(QString::fromLatin1(info.name));
            // Functions missing from the binary numbering, or calls with more than 30 arguments,
            // fail the encoding.
            if (number < 0 || it.argc > 30) return false;
            // The function token takes reference class only when its consumer asked for a
            // reference. An array demand gets value class.
            const quint8 fcls = cls == 0x20 ? 0x20 : 0x40;
            // The fixed-count form is used only when the function's arity is fixed and matched,
            // since the decoder recovers the count from minArgs. Otherwise the count byte is
            // written.
            if (info.minArgs == info.maxArgs && it.argc == info.minArgs) {
                u8(0x01 | fcls);
                u16(quint16(number));
            } else {
                u8(0x02 | fcls);
                u8(quint8(it.argc));
                u16(quint16(number));
            }
            return true;
        }
        // Operator tokens carry no class bits.
        case Op::Neg: u8(0x13); return true;
        case Op::Pos: u8(0x12); return true;
        case Op::Percent: u8(0x14); return true;
        case Op::Add: u8(0x03); return true;
        case Op::Sub: u8(0x04); return true;
        case Op::Mul: u8(0x05); return true;
        case Op::Div: u8(0x06); return true;
        case Op::Pow: u8(0x07); return true;
        case Op::Concat: u8(0x08); return true;
        case Op::Lt: u8(0x09); return true;
        case Op::Le: u8(0x0A); return true;
        case Op::Eq: u8(0x0B); return true;
        case Op::Ge: u8(0x0C); return true;
        case Op::Gt: u8(0x0D); return true;
        case Op::Ne: u8(0x0E); return true;
        case Op::RangeOp: u8(0x11); return true;
        case Op::Paren: u8(0x15); return true;
        }
        return false;
    }

    const FormulaTarget &t_;
    QByteArray &out_;
    QByteArray &extra_;
    bool b8_ = true;
    int maxRow_ = 65535;
};
} // namespace

int errorToBiff(int engineError)
{
    for (const auto &e : kErrorCodes)
        if (e[0] == engineError) return e[1];
    // An engine error missing from the table maps to the byte paired with NA.
    return 0x2A;
}

int errorFromBiff(int biffError)
{
    for (const auto &e : kErrorCodes)
        if (e[1] == biffError) return e[0];
    // Returns 0 for a byte not in the table. The decoder treats 0 as unknown.
    return 0;
}

bool decodeFormula(QByteArrayView tokens, QByteArrayView extra, const FormulaNames &names, int hostRow, int hostCol,
                   QString &text)
{
    Decoder d(names, hostRow, hostCol, extra);
    return d.run(tokens, text);
}

bool encodeFormula(const FormulaCode &code, const FormulaTarget &target, QByteArray &tokens, QByteArray &extra)
{
    tokens.clear();
    extra.clear();
    Encoder e(target, tokens, extra);
    // Token output over 1800 bytes fails even after a successful encoding. The extra bytes are not
    // limited.
    return e.run(code) && tokens.size() <= 1800;
}

} // namespace orvane::sheetfiles::biff
