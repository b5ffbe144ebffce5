#pragma once
// How a program presents itself to the desktop: the desktop entry it belongs
// to (so the task bar groups its windows under the right picture), the icon
// theme of its commands, and its window picture.
#include "ProgramArt.h"

namespace DesktopIdentity {
// Call once at start, before the first window.
void apply(Program program);
// "org.orvane.Quillmark": the desktop entry's and the application picture's name.
QString applicationId(Program program);
}
