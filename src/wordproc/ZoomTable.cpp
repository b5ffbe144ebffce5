#include "ZoomTable.h"

#include <array>
#include <cmath>

namespace {
constexpr std::array<double, 12> kWide{0, 0, 0.1, 0.15, 0.2, 0.25, 0.3, 0.355, 0.45, 0.5, 0.6, 0.65};
constexpr std::array<double, 7> kNarrow{0, 0, 0.2, 0.3, 0.42, 0.56, 0.68};
}

namespace ZoomTable {

bool isWide(int screenWidth, int screenHeight)
{
    return screenHeight > 0 && double(screenWidth) / double(screenHeight) >= 1.5;
}

int maximumStep(int screenWidth, int screenHeight)
{
    return isWide(screenWidth, screenHeight) ? 11 : 6;
}

double ratio(int step)
{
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
    if (step < 1)
        return 0;
    if (wideScreen)
        return step < int(kWide.size()) ? kWide[step] : kWide.back();
    return step < int(kNarrow.size()) ? kNarrow[step] : kNarrow.back();
}

int sidePanelWidth(int sideWidth, int step, bool wideScreen)
{
    const int shrink = int(std::trunc(sideWidth * panelFactor(step, wideScreen)));
    return (sideWidth - shrink) / 2;
}

}
