/*
 * Builds the input boxes of the value-asking colour commands and reads their answers. The prompts
 * take their starting answers from the first range's statistics, and the readers turn an answer
 * into a number, a percentage or the error text that ends the command. Numbers are read and
 * written in the C locale, so the decimal point is a dot whatever the user's locale.
 */
#include "ColourPrompts.h"

#include <QLocale>
#include <cmath>

namespace orvane::spreadsheet::colour {

namespace {
const QString kPercentPrompt = QStringLiteral("Enter your custom value: 1% - 99%");

QString notFloat(const QString &text) { return QStringLiteral("'%1' is not a valid floating point value").arg(text); }
QString notInteger(const QString &text) { return QStringLiteral("'%1' is not a valid integer value").arg(text); }

// Fails on text the C locale cannot read, and on infinities and NaN; surrounding spaces are
// ignored.
bool toNumber(const QString &text, double &out)
{
    bool ok = false;
    out = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(out);
}
} // namespace

// Shortest round-trip precision: 0.1 is written as "0.1", not with seventeen digits.
QString numberText(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

PromptText customSplitPrompt() { return {QStringLiteral("Custom Percentage Split"), kPercentPrompt, QStringLiteral("50")}; }
PromptText customValuePrompt() { return {QStringLiteral("Find Custom Percentage Value"), kPercentPrompt, QStringLiteral("50")}; }

PromptText betweenPrompt(const RangeStats &first)
{
    // The starting answer is written in the "low < high" form that readBetween splits, and the
    // prompt repeats it as its example.
    const QString initial = numberText(first.min + first.max * 0.25) + QStringLiteral(" < ") + numberText(first.max * 0.75);
    return {QStringLiteral("Find A Value Between"), QStringLiteral("Find values between: e.g. ") + initial, initial};
}

PromptText equalToPrompt(const RangeStats &first)
{
    return {QStringLiteral("Find A Value Equal To"), QStringLiteral("Find values equal to:"), numberText(first.average())};
}

PromptText lessThanPrompt(const RangeStats &first)
{
    return {QStringLiteral("Find A Value Less Than"), QStringLiteral("Find values less than:"), numberText(first.average())};
}

PromptText greaterThanPrompt(const RangeStats &first)
{
    return {QStringLiteral("Find A Value Greater Than"), QStringLiteral("Find values greater than:"),
            numberText(first.average())};
}

PercentAnswer readPercent(const QString &answer)
{
    PercentAnswer out;
    bool ok = false;
    // Only whole numbers pass: "50.0" or "fifty" is an error, and so is a number beyond the range
    // of qlonglong.
    const qlonglong value = answer.trimmed().toLongLong(&ok);
    if (!ok) {
        out.error = notInteger(answer);
        return out;
    }
    if (value < 1 || value > 99) {
        out.outcome = PercentAnswer::Outcome::AskAgain;
        return out;
    }
    out.outcome = PercentAnswer::Outcome::Taken;
    out.percent = int(value);
    return out;
}

NumberAnswer readNumber(const QString &answer)
{
    NumberAnswer out;
    out.ok = toNumber(answer, out.low);
    if (!out.ok)
        out.error = notFloat(answer);
    return out;
}

NumberAnswer readBetween(const QString &answer)
{
    // Without a "<" the whole answer is the low bound and the empty high bound fails, so "10"
    // alone is refused; "10 < 20" gives 10 and 20 once each side is trimmed.
    const qsizetype at = answer.indexOf(u'<');
    const QString low = at < 0 ? answer : answer.left(at), high = at < 0 ? QString() : answer.mid(at + 1);
    NumberAnswer out;
    if (!toNumber(low, out.low)) {
        out.error = notFloat(low);
        return out;
    }
    if (!toNumber(high, out.high)) {
        out.error = notFloat(high);
        return out;
    }
    out.ok = true;
    return out;
}

} // namespace orvane::spreadsheet::colour
