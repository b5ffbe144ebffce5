#pragma once
// List labels as Word builds them from a list table: each level has a
// number format (\levelnfc), a first number (\levelstartat) and a level
// text in which characters 0 to 8 stand for the current number of that
// level ("\'02\'00.\'01" gives "1.2"). Legal numbering (\levellegal) shows
// the numbers of the levels above in arabic digits.
#include <QList>
#include <QString>
#include <array>

namespace RtfListLabels {
// Number formats of \levelnfc that have a rule here.
enum Format : int {
    Decimal = 0, UpperRoman = 1, LowerRoman = 2, UpperLetter = 3, LowerLetter = 4,
    Ordinal = 5, DecimalZero = 22, Bullet = 23, NoNumber = 255,
};

struct Level {
    int format = Decimal;
    int start = 1;
    QString text;  // characters below 9 are the numbers of those levels
    bool legal = false;
    bool noRestart = false;
};

// The number n in a format ("iv", "D", "07", "3rd").
QString number(int n, int format);

// Counts the paragraphs of one list, level by level, as Word does: a
// paragraph counts at its level and restarts the levels below it.
class Counter {
public:
    // Counts one paragraph at `level` and returns its label.
    QString next(const QList<Level> &levels, int level);

private:
    std::array<int, 9> current_{};
    std::array<bool, 9> started_{};
};
}
