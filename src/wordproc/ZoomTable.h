#pragma once
// The document window's zoom steps. Step 1 is 100 %; each step adds 10 %.
// Wide screens (width / height >= 1.5) go to step 11 (200 %), narrower ones
// to step 6 (150 %). Zooming in narrows the side panels by a step factor.
#include <QString>

namespace ZoomTable {
int maximumStep(int screenWidth, int screenHeight);
bool isWide(int screenWidth, int screenHeight);
double ratio(int step);                    // 1.0 for step 1
QString panelText(int step, bool wideScreen);
double panelFactor(int step, bool wideScreen);
// Width of each side panel at a step, from the total side width at 100 %.
int sidePanelWidth(int sideWidth, int step, bool wideScreen);
}
