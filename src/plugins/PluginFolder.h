#pragma once
// The folder a plugin was loaded from: the program folder, since the
// programs load their plugins only from there.
#include <QString>

QString pluginFolder(const void *symbolInPlugin);
