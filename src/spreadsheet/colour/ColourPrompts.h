#pragma once
// The input boxes of the colour commands that ask for a value (caption,
// prompt and starting answer, computed from the first selected range) and
// how their answers are read.
#include "ColourArithmetic.h"

#include <QString>

namespace orvane::spreadsheet::colour {

struct PromptText {
    QString caption, prompt, initial;
};

PromptText customSplitPrompt();
PromptText customValuePrompt();
PromptText betweenPrompt(const RangeStats &first);
PromptText equalToPrompt(const RangeStats &first);
PromptText lessThanPrompt(const RangeStats &first);
PromptText greaterThanPrompt(const RangeStats &first);

// A number as the prompts write it: the shortest text that reads back as the same double.
QString numberText(double v);

// A percentage answer: a whole number from 1 to 99 is taken, another whole
// number asks again, anything else ends the command with `error`.
struct PercentAnswer {
    enum class Outcome { Taken, AskAgain, Refused } outcome = Outcome::Refused;
    int percent = 0;
    QString error;
};
PercentAnswer readPercent(const QString &answer);

// A number answer, or the error that ends the command.
struct NumberAnswer {
    bool ok = false;
    double low = 0, high = 0; // one number: low
    QString error;
};
NumberAnswer readNumber(const QString &answer);
// "low < high": the answer is split at its first "<".
NumberAnswer readBetween(const QString &answer);

} // namespace orvane::spreadsheet::colour
