/*
 * Steps the screen size through a fixed list of three sizes and maps the page-size choice, plus
 * the screen size, onto the surface the export renders on.
 */
#include "PresentationSettings.h"

#include <QStringList>

namespace {
const QStringList kScreens = {QStringLiteral("800 x 600"), QStringLiteral("900 x 675"), QStringLiteral("1000 x 750")};
}

void PresentationSettings::larger()
{
    // indexOf gives -1 for a size not in the list, so larger() lands on the first entry; at the
    // last entry, min keeps index 2.
    const qsizetype i = kScreens.indexOf(screenSize);
    screenSize = kScreens.value(std::min<qsizetype>(i + 1, kScreens.size() - 1));
}

void PresentationSettings::smaller()
{
    const qsizetype i = kScreens.indexOf(screenSize);
    screenSize = kScreens.value(std::max<qsizetype>(i - 1, 0));
}

PageGeometry::Surface PresentationSettings::surface() const
{
    using S = PageGeometry::Surface;
    switch (pageSize) {
    case PageSize::Full: return S::PresentationFull;
    case PageSize::Half: return S::PresentationHalf;
    case PageSize::Screen: break;
    }
    // Screen compares the stored string, so any size not in the list renders as Screen800.
    if (screenSize == kScreens[1])
        return S::Screen900;
    if (screenSize == kScreens[2])
        return S::Screen1000;
    return S::Screen800;
}
