#include "PluginFolder.h"

#include <QFileInfo>

#include <dlfcn.h>

// Uses dladdr to find the shared object that contains the address, and returns its folder, or
// empty on failure.
QString pluginFolder(const void *symbolInPlugin)
{
    Dl_info info{};
    if (dladdr(symbolInPlugin, &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}
