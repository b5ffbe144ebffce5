// "TbnOptions.dll": the spreadsheet's start-up options editor.
#include "OptionsDialogs.h"
#include "PluginFolder.h"

#include <QDir>

extern "C" __attribute__((visibility("default"))) void ShowForm()
{
    const QString folder = pluginFolder(reinterpret_cast<const void *>(&ShowForm));
    TabulonOptionsDialog dialog(QDir(folder).filePath(TabulonOptions::fileName()));
    dialog.exec();
}
