// "TbnOptions.dll": the spreadsheet's start-up options editor.
#include "OptionsDialogs.h"
#include "PluginFolder.h"
#include "SuiteFileLocation.h"

extern "C" __attribute__((visibility("default"))) void ShowForm()
{
    // The record lives where the suite keeps it: beside the plugin, or in the
    // user's folder once the suite is installed.
    const QString folder = pluginFolder(reinterpret_cast<const void *>(&ShowForm));
    TabulonOptionsDialog dialog(SuiteFileLocation(folder).path(TabulonOptions::fileName()));
    dialog.exec();
}
