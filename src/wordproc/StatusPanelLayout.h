#pragma once
// Widths of the status bar's panels. Every shown panel is at least as wide as
// its text in the font it is drawn with; when the bar is too narrow for all of
// them, the least important panels are left out (width 0) instead of every
// text being cut. Room to spare goes to the shown panels by their weights.
#include <QVector>

namespace StatusPanelLayout {
struct Panel {
    int needed = 0;   // text width plus frame
    int weight = 1;   // share of spare room
    int priority = 0; // lower is kept longer
};
QVector<int> arrange(int available, const QVector<Panel> &panels, int spacing);
}
