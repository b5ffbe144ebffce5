#pragma once
// The format painter: arming records the selection's character format and
// the caret paragraph's layout; applying copies them to the target.
#include <QColor>
#include <QTextCursor>

class FormatPainter {
public:
    bool isArmed() const { return armed_; }
    void arm(const QTextCursor &caret);
    // With no selection: the word at the caret gets the characters and the
    // paragraph gets the layout (with 32 tab stops at multiples of the first
    // recorded one). With a selection: only the characters. Disarms.
    void apply(QTextCursor &caret);
    void disarm() { armed_ = false; }

    // Style bits: bold 1, italic 2, underline 4, strikeout 8.
    int styleBits() const { return styleBits_; }

private:
    bool armed_ = false;
    int styleBits_ = 0;
    int charset_ = 0;
    QBrush background_;
    QBrush foreground_;
    QStringList families_;
    double points_ = 0;
    double leftMargin_ = 0, rightMargin_ = 0, textIndent_ = 0, spaceAfter_ = 0, spaceBefore_ = 0;
    double firstTab_ = 0;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    double lineHeight_ = 100;
    int lineHeightType_ = 0;
};
