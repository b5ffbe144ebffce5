#pragma once
// The borderless window shown while a program starts.
#include "ProgramArt.h"

#include <QFont>
#include <QWidget>

class SplashWindow : public QWidget {
public:
    explicit SplashWindow(Program program);
    // Shows the window centred on the screen and paints it at once.
    void showNow();
    // Keeps the messages running until the window's timer has fired once
    // (the spreadsheet holds its splash for at least this long).
    void holdFor(int milliseconds);
    // The font, made smaller pixel by pixel while the text is wider than `width`.
    static QFont fitFont(QFont font, const QString &text, int width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Program program_;
};
