/*
 * Maps a zoom step to a display ratio, a status text and the side panel width. The wide or narrow
 * table is chosen from the screen's aspect ratio. Step factors are kept in thousandths.
 */
#include "ZoomTable.h"

#include <array>
#include <QtGlobal>

namespace {
// Step factors in thousandths, so the products are exact.
constexpr std::array<int, 12> kWide{0, 0, 100, 150, 200, 250, 300, 355, 450, 500, 600, 650};
constexpr std::array<int, 7> kNarrow{0, 0, 200, 300, 420, 560, 680};

// Steps below 1 give 0. Steps past the table end use the last entry, e.g. narrow step 9 gives 680.
int perMille(int step, bool wideScreen)
{
    if (step < 1)
        return 0;
    if (wideScreen)
        return step < int(kWide.size()) ? kWide[step] : kWide.back();
    return step < int(kNarrow.size()) ? kNarrow[step] : kNarrow.back();
}
}

namespace ZoomTable {

bool isWide(int screenWidth, int screenHeight)
{
    // A height of zero or less counts as narrow and avoids dividing by zero. For example,
    // 1920x1080 gives 1.78, which is wide.
    return screenHeight > 0 && double(screenWidth) / double(screenHeight) >= 1.5;
}

int maximumStep(int screenWidth, int screenHeight)
{
    return isWide(screenWidth, screenHeight) ? 11 : 6;
}

double ratio(int step)
{
    // Example: step 4 gives (10 + 3) / 10 = 1.3.
    return step <= 1 ? 1.0 : (10 + step - 1) / 10.0;
}

QString panelText(int step, bool wideScreen)
{
    if (step <= 1)
        return QStringLiteral("Zoom Factor: 100% - Minimum");
    const QString text = QStringLiteral("Zoom Factor: %1%").arg(100 + (step - 1) * 10);
    if (step == (wideScreen ? 11 : 6))
        return text + QStringLiteral(" - Maximum");
    return text;
}

double panelFactor(int step, bool wideScreen)
{
    return perMille(step, wideScreen) / 1000.0;
}

int sidePanelWidth(int sideWidth, int step, bool wideScreen)
{
    // Example: sideWidth 400 at wide step 3 is 150 per mille, so shrink is 60 and each panel is
    // (400 - 60) / 2 = 170. The qint64 keeps the product from overflowing int.
    const int shrink = int(qint64(sideWidth) * perMille(step, wideScreen) / 1000);
    return (sideWidth - shrink) / 2;
}

}
