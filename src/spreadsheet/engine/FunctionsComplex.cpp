// Complex numbers as text ("3+4i").
#include "FunctionHelpers.h"

#include <QRegularExpression>
#include <cmath>
#include <complex>

namespace orvane::engine::fn {

namespace {

using Complex = std::complex<double>;

// A complex number with the letter it was written with: 'i', 'j', or 0 when
// it was written without an imaginary part and so takes either.
struct Parsed {
    // The value both parts were read as.
    Complex z;
    // Only 'i', 'j' or 0 are ever stored here.
    char suffix = 0;
};

bool parseReal(QStringView s, double &out)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!re.match(s.toString()).hasMatch()) return false;
    bool ok = false;
    out = s.toDouble(&ok);
    return ok;
}

// "3", "4i", "-i", "3+4i", "1.5e3-2j": no spaces, the imaginary part last.
bool parseComplex(const QString &t, Parsed &p)
{
    if (t.isEmpty()) return false;
    const QChar last = t.back();
    // With no trailing letter the whole text must be a real number, and it takes no suffix.
    if (last != u'i' && last != u'j') {
        double r;
        if (!parseReal(t, r)) return false;
        p = {Complex(r, 0), 0};
        return true;
    }
    p.suffix = char(last.unicode());
    // The text without its trailing letter.
    const QStringView body = QStringView(t).left(t.size() - 1);
    // The imaginary part starts at the last sign that is not an exponent's.
    qsizetype split = -1;
    // Index 0 is never a split point, so a leading sign stays with the first part. In "1e-3+2i",
    // the '-' follows 'e' and is skipped, so the split falls at the '+'.
    for (qsizetype k = body.size() - 1; k > 0; --k)
        if ((body[k] == u'+' || body[k] == u'-') && body[k - 1] != u'e' && body[k - 1] != u'E') { split = k; break; }
    // With no split, the whole body is the imaginary part. For example, "-4i" gives real 0.
    const QStringView realText = split < 0 ? QStringView() : body.left(split);
    const QStringView imagText = split < 0 ? body : body.mid(split);
    double re = 0, im;
    if (!realText.isEmpty() && !parseReal(realText, re)) return false;
    // A bare letter or a lone sign means a unit imaginary part: "i" and "3+i" give 1, while "-i"
    // gives -1.
    if (imagText.isEmpty() || imagText == u"+") im = 1;
    else if (imagText == u"-") im = -1;
    else if (!parseReal(imagText, im)) return false;
    p.z = Complex(re, im);
    return true;
}

// Argument i as a complex number: text in the forms above, a number, or an
// empty cell (zero). Logicals are #VALUE!, unreadable text #NUM!.
bool complexArg(EvalContext &ctx, const Value &arg, Parsed &p, Value &error)
{
    const Value v = ctx.scalar(arg);
    if (v.isError()) { error = v; return false; }
    // An empty cell counts as 0 with no suffix, so it mixes with either letter.
    if (v.isEmpty()) { p = {}; return true; }
    if (v.isNumber()) { p = {Complex(v.number, 0), 0}; return true; }
    // Logicals are caught before text parsing, so TRUE gives #VALUE! rather than #NUM!.
    if (v.isLogical()) { error = err(ErrorCode::Value); return false; }
    if (!parseComplex(v.text, p)) { error = err(ErrorCode::Num); return false; }
    return true;
}

// Joins the letters of several operands: i and j do not mix.
bool joinSuffix(char &acc, char next)
{
    // A missing letter is neutral: 'i' joined with 0 stays 'i', but 'i' joined with 'j' fails.
    if (!next) return true;
    if (acc && acc != next) return false;
    acc = next;
    return true;
}

// Both 0 and -0 compare equal to 0, so a negative zero is written as plain 0.
QString partText(double d) { return EvalContext::numberText(d == 0 ? 0.0 : d); }

// Writes a complex number as spreadsheets do: "3+4i", "-i", "2.5", with 15
// significant digits in each part.
Value complexText(Complex z, char suffix)
{
    // Overflow or NaN from any operation ends up here as #NUM!.
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) return err(ErrorCode::Num);
    // Results with no letter from their operands are written with 'i'.
    const QChar letter = QLatin1Char(suffix ? suffix : 'i');
    const double re = z.real(), im = z.imag();
    if (im == 0) return Value::fromText(partText(re));
    QString s = re == 0 ? QString() : partText(re);
    // A unit imaginary part is written as the bare letter: (3, 1) gives "3+i" and (0, 1) gives
    // "i".
    if (im == 1) s += re == 0 ? QString() : QStringLiteral("+");
    else if (im == -1) s += u'-';
    else s += (im > 0 && re != 0 ? QStringLiteral("+") : QString()) + partText(im);
    return Value::fromText(s + letter);
}

// Reads a[i] directly and returns complexArg's error from the enclosing function.
#define FN_COMPLEX(i, var) Parsed var; { Value e_; if (!complexArg(ctx, a[i], var, e_)) return e_; }

Value fComplex(EvalContext &ctx, Args a)
{
    FN_NUM(0, re); FN_NUM(1, im);
    char suffix = 'i';
    if (has(a, 2)) {
        FN_TEXT(2, s);
        // Only lowercase "i" or "j", or empty text (read as 'i'), are accepted; anything else
        // gives #VALUE!.
        if (s == u"j") suffix = 'j';
        else if (!s.isEmpty() && s != u"i") return err(ErrorCode::Value);
    }
    return complexText(Complex(re, im), suffix);
}

Value fImReal(EvalContext &ctx, Args a) { FN_COMPLEX(0, p); return num(p.z.real()); }
Value fImaginary(EvalContext &ctx, Args a) { FN_COMPLEX(0, p); return num(p.z.imag()); }
Value fImAbs(EvalContext &ctx, Args a) { FN_COMPLEX(0, p); return num(std::abs(p.z)); }
Value fImArgument(EvalContext &ctx, Args a)
{
    FN_COMPLEX(0, p);
    // The angle of zero is undefined, so it gives #DIV/0! rather than 0.
    if (p.z == Complex(0, 0)) return err(ErrorCode::Div0);
    return num(std::arg(p.z));
}
// The conjugate keeps the input's letter. A plain real input gets 'i' from complexText.
Value fImConjugate(EvalContext &ctx, Args a) { FN_COMPLEX(0, p); return complexText(std::conj(p.z), p.suffix); }

// Functions of one complex number; those with poles give #NUM! there.
Value unaryComplex(EvalContext &ctx, Args a, Complex (*f)(Complex), bool zeroIsPole = false)
{
    FN_COMPLEX(0, p);
    // Only an exact zero is tested here. Elsewhere, a zero denominator makes the result
    // non-finite, and complexText turns that into #NUM!.
    if (zeroIsPole && p.z == Complex(0, 0)) return err(ErrorCode::Num);
    return complexText(f(p.z), p.suffix);
}
Value fImExp(EvalContext &ctx, Args a) { return unaryComplex(ctx, a, [](Complex z) { return std::exp(z); }); }
Value fImLn(EvalContext &ctx, Args a) { return unaryComplex(ctx, a, [](Complex z) { return std::log(z); }, true); }
// The logarithm is rebased by dividing the complex log by the real log of the base.
Value fImLog10(EvalContext &ctx, Args a) { return unaryComplex(ctx, a, [](Complex z) { return std::log(z) / std::log(10.0); }, true); }
Value fImLog2(EvalContext &ctx, Args a) { return unaryComplex(ctx, a, [](Complex z) { return std::log(z) / std::log(2.0); }, true); }
Value fImSin(EvalContext &ctx, Args a) { return unaryComplex(ctx, a, [](Complex z) { return std::sin(z); }); }
Value fImCos(EvalContext &ctx, Args a) { return unaryComplex(ctx, a, [](Complex z) { return std::cos(z); }); }
// The quotients below are written with double angles, as the usual
// textbook forms: tan z = (sin 2x + i sinh 2y) / (cos 2x + cosh 2y) and so
// on, which keeps the last digit where spreadsheets put it.
Complex tanOf(Complex z)
{
    // Where d is 0 the quotient is not finite, and complexText reports #NUM!.
    const double x = z.real(), y = z.imag(), d = std::cos(2 * x) + std::cosh(2 * y);
    return Complex(std::sin(2 * x) / d, std::sinh(2 * y) / d);
}
Complex cotOf(Complex z)
{
    // Uses the difference cosh 2y - cos 2x, which is 0 at z = 0; that is why IMCOT also marks zero
    // as a pole.
    const double x = z.real(), y = z.imag(), d = std::cosh(2 * y) - std::cos(2 * x);
    return Complex(std::sin(2 * x) / d, -std::sinh(2 * y) / d);
}
Complex secOf(Complex z)
{
    const double x = z.real(), y = z.imag(), d = std::cos(2 * x) + std::cosh(2 * y);
    return Complex(2 * std::cos(x) * std::cosh(y) / d, 2 * std::sin(x) * std::sinh(y) / d);
}
Complex cscOf(Complex z)
{
    // Uses the same difference as cotOf, so IMCSC shares the pole at zero.
    const double x = z.real(), y = z.imag(), d = std::cosh(2 * y) - std::cos(2 * x);
    return Complex(2 * std::sin(x) * std::cosh(y) / d, -2 * std::cos(x) * std::sinh(y) / d);
}
Complex sechOf(Complex z)
{
    const double x = z.real(), y = z.imag(), d = std::cosh(2 * x) + std::cos(2 * y);
    return Complex(2 * std::cosh(x) * std::cos(y) / d, -2 * std::sinh(x) * std::sin(y) / d);
}
Complex cschOf(Complex z)
{
    // Uses the difference cosh 2x - cos 2y, which is 0 at z = 0; IMCSCH marks zero as a pole.
    const double x = z.real(), y = z.imag(), d = std::cosh(2 * x) - std::cos(2 * y);
    return Complex(2 * std::sinh(x) * std::cos(y) / d, -2 * std::cosh(x) * std::sin(y) / d);
}
Value fImTan(EvalContext &ctx, Args a) { return unaryComplex(ctx, a, tanOf); }
Value fImCot(EvalContext &ctx, Args a) { return unaryComplex(ctx, a, cotOf, true); }
Value fImSec(EvalContext &ctx, Args a) { return unaryComplex(ctx, a, secOf); }
Value fImCsc(EvalContext &ctx, Args a) { return unaryComplex(ctx, a, cscOf, true); }
Value fImSinh(EvalContext &ctx, Args a) { return unaryComplex(ctx, a, [](Complex z) { return std::sinh(z); }); }
Value fImCosh(EvalContext &ctx, Args a) { return unaryComplex(ctx, a, [](Complex z) { return std::cosh(z); }); }
Value fImSech(EvalContext &ctx, Args a) { return unaryComplex(ctx, a, sechOf); }
Value fImCsch(EvalContext &ctx, Args a) { return unaryComplex(ctx, a, cschOf, true); }

// Powers and roots go through the polar form, r^n (cos n.theta + i sin n.theta),
// so IMPOWER("i",2) keeps the rounding of cos and sin: -1+1.22464679914735E-16i.
Complex polarPower(Complex z, double n)
{
    // std::arg lies in (-pi, pi], so square roots come out in the principal half-plane.
    const double r = std::abs(z), theta = std::arg(z);
    const double rn = std::pow(r, n);
    return Complex(rn * std::cos(n * theta), rn * std::sin(n * theta));
}
Value fImPower(EvalContext &ctx, Args a)
{
    FN_COMPLEX(0, p); FN_NUM(1, n);
    // A zero base gives 0 for positive powers and #NUM! for zero or negative ones.
    if (p.z == Complex(0, 0)) return n > 0 ? complexText(Complex(0, 0), p.suffix) : err(ErrorCode::Num);
    return complexText(polarPower(p.z, n), p.suffix);
}
Value fImSqrt(EvalContext &ctx, Args a)
{
    FN_COMPLEX(0, p);
    // Zero is returned as is, skipping the polar form.
    if (p.z == Complex(0, 0)) return complexText(p.z, p.suffix);
    return complexText(polarPower(p.z, 0.5), p.suffix);
}

Value fImSub(EvalContext &ctx, Args a)
{
    FN_COMPLEX(0, x); FN_COMPLEX(1, y);
    char suffix = x.suffix;
    // Mixed letters give #VALUE!. Otherwise the result takes whichever letter either operand had.
    if (!joinSuffix(suffix, y.suffix)) return err(ErrorCode::Value);
    return complexText(x.z - y.z, suffix);
}
Value fImDiv(EvalContext &ctx, Args a)
{
    FN_COMPLEX(0, x); FN_COMPLEX(1, y);
    char suffix = x.suffix;
    if (!joinSuffix(suffix, y.suffix)) return err(ErrorCode::Value);
    // The squared modulus of the divisor; only an exact zero divisor is rejected.
    const double d = std::norm(y.z);
    if (d == 0) return err(ErrorCode::Num);
    const double re = (x.z.real() * y.z.real() + x.z.imag() * y.z.imag()) / d;
    // Multiplies by the conjugate. For (1+2i)/(3+4i): d = 25, re = (3 + 8) / 25 = 0.44, im = (6 -
    // 4) / 25 = 0.08.
    const double im = (x.z.imag() * y.z.real() - x.z.real() * y.z.imag()) / d;
    return complexText(Complex(re, im), suffix);
}

// IMSUM and IMPRODUCT over every value of their arguments, ranges included;
// empty cells are left out.
Value foldComplex(EvalContext &ctx, Args a, bool product)
{
    // Starts from the identity of the chosen operation: 1 for a product, 0 for a sum.
    Complex acc = product ? Complex(1, 0) : Complex(0, 0);
    char suffix = 0;
    Value error;
    bool failed = false;
    for (const Value &arg : a) {
        auto take = [&](const Value &v) {
            // Once an operand has failed, later values are ignored, so the first error is the one
            // returned.
            if (failed) return;
            Parsed p;
            if (!complexArg(ctx, v, p, error)) { failed = true; return; }
            if (!joinSuffix(suffix, p.suffix)) { error = err(ErrorCode::Value); failed = true; return; }
            acc = product ? acc * p.z : acc + p.z;
        };
        // Only cells inside ranges and arrays skip empties. An empty direct argument reaches
        // complexArg as 0, which zeroes a product.
        if (arg.isRange() || arg.isArray())
            ctx.forEachValue(arg, [&](const Value &v, bool) { if (!v.isEmpty()) take(v); });
        else
            take(arg);
        // Stops at the first argument that produced an error, without reading the arguments after
        // it.
        if (failed) return error;
    }
    // If no operand carried a letter, the suffix stays 0 and the result is written with 'i'.
    return complexText(acc, suffix);
}
Value fImSum(EvalContext &ctx, Args a) { return foldComplex(ctx, a, false); }
Value fImProduct(EvalContext &ctx, Args a) { return foldComplex(ctx, a, true); }

// IMSUM and IMPRODUCT have a different maximum count and code string from the rest, matching
// foldComplex walking ranges and arrays itself.
const FunctionInfo kComplex[] = {
    {"COMPLEX", 2, 3, fComplex, "v", "real_num, i_num, [suffix]", "Makes a complex number such as 3+4i from its real and imaginary parts."},
    {"IMREAL", 1, 1, fImReal, "v", "inumber", "Gives the real part of a complex number."},
    {"IMAGINARY", 1, 1, fImaginary, "v", "inumber", "Gives the imaginary part of a complex number."},
    {"IMABS", 1, 1, fImAbs, "v", "inumber", "Gives the absolute value (modulus) of a complex number."},
    {"IMARGUMENT", 1, 1, fImArgument, "v", "inumber", "Gives the angle of a complex number, in radians."},
    {"IMCONJUGATE", 1, 1, fImConjugate, "v", "inumber", "Gives the complex conjugate of a complex number."},
    {"IMSUM", 1, -1, fImSum, "r", "inumber1, [inumber2], ...", "Adds complex numbers."},
    {"IMSUB", 2, 2, fImSub, "v", "inumber1, inumber2", "Subtracts one complex number from another."},
    {"IMPRODUCT", 1, -1, fImProduct, "r", "inumber1, [inumber2], ...", "Multiplies complex numbers."},
    {"IMDIV", 2, 2, fImDiv, "v", "inumber1, inumber2", "Divides one complex number by another."},
    {"IMPOWER", 2, 2, fImPower, "v", "inumber, number", "Raises a complex number to a power."},
    {"IMSQRT", 1, 1, fImSqrt, "v", "inumber", "Gives the principal square root of a complex number."},
    {"IMEXP", 1, 1, fImExp, "v", "inumber", "Gives e raised to the power of a complex number."},
    {"IMLN", 1, 1, fImLn, "v", "inumber", "Gives the natural logarithm of a complex number."},
    {"IMLOG10", 1, 1, fImLog10, "v", "inumber", "Gives the base-10 logarithm of a complex number."},
    {"IMLOG2", 1, 1, fImLog2, "v", "inumber", "Gives the base-2 logarithm of a complex number."},
    {"IMSIN", 1, 1, fImSin, "v", "inumber", "Gives the sine of a complex number."},
    {"IMCOS", 1, 1, fImCos, "v", "inumber", "Gives the cosine of a complex number."},
    {"IMTAN", 1, 1, fImTan, "v", "inumber", "Gives the tangent of a complex number."},
    {"IMCOT", 1, 1, fImCot, "v", "inumber", "Gives the cotangent of a complex number."},
    {"IMSEC", 1, 1, fImSec, "v", "inumber", "Gives the secant of a complex number."},
    {"IMCSC", 1, 1, fImCsc, "v", "inumber", "Gives the cosecant of a complex number."},
    {"IMSINH", 1, 1, fImSinh, "v", "inumber", "Gives the hyperbolic sine of a complex number."},
    {"IMCOSH", 1, 1, fImCosh, "v", "inumber", "Gives the hyperbolic cosine of a complex number."},
    {"IMSECH", 1, 1, fImSech, "v", "inumber", "Gives the hyperbolic secant of a complex number."},
    {"IMCSCH", 1, 1, fImCsch, "v", "inumber", "Gives the hyperbolic cosecant of a complex number."},
};

} // namespace

// The span views the static table, so it stays valid for the life of the program.
std::span<const FunctionInfo> complexFunctions() { return kComplex; }

} // namespace orvane::engine::fn
