/*
 * Turns a transparency setting into an alpha value: 0 gives opaque 255, and 50 gives 128.
 */
#include "Transparency.h"

namespace Transparency {
int alphaFor(int settingValue)
{
    int v = settingValue & 0xFF;
    if (v == 0)
        return 255;
    if (v > 100)
        v = 100;
    return 255 - v * 255 / 100;
}
}
