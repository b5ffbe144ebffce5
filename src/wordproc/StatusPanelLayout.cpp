/*
 * Gives each panel its needed width in priority order and skips any that no longer fits. It then
 * shares the leftover width among the shown panels by weight.
 */
#include "StatusPanelLayout.h"

#include <algorithm>
#include <numeric>

namespace StatusPanelLayout {

// Example: available 100, spacing 2, panels needing 40, 50 and 30 with priorities 0, 1, 2 and
// weight 1. 40 fits; 50 costs 52, making 92; 30 would cost 32, so it gets 0. The spare 8 splits 4
// and 4, giving 44, 54, 0.
QVector<int> arrange(int available, const QVector<Panel> &panels, int spacing)
{
    QVector<int> order(panels.size());
    std::iota(order.begin(), order.end(), 0);
    // A stable sort keeps panels with equal priority in index order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return panels[a].priority < panels[b].priority; });
    QVector<int> widths(panels.size(), 0);
    int used = 0;
    for (int i : order) {
        const int cost = panels[i].needed + (used > 0 ? spacing : 0);
        // A panel that does not fit is skipped, not a stop, so a cheaper panel with a later
        // priority can still be placed.
        if (used + cost > available)
            continue;
        widths[i] = panels[i].needed;
        used += cost;
    }
    int weights = 0;
    for (int i = 0; i < panels.size(); ++i)
        if (widths[i] > 0)
            weights += panels[i].weight;
    int spare = available - used;
    // Each panel gets its share of what is still spare, divided by the weight still left, so the
    // last shown panel absorbs the rounding remainder.
    for (int i = 0; i < panels.size() && weights > 0 && spare > 0; ++i) {
        if (widths[i] == 0)
            continue;
        const int extra = spare * panels[i].weight / weights;
        widths[i] += extra;
        spare -= extra;
        weights -= panels[i].weight;
    }
    return widths;
}

}
