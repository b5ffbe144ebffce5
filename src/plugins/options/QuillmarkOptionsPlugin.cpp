// "Options.dll": the word processor's start-up options editor.
#include "OptionsDialogs.h"
#include "PluginFolder.h"

#include <QDir>

extern "C" __attribute__((visibility("default"))) void ShowForm()
{
    const QString folder = pluginFolder(reinterpret_cast<const void *>(&ShowForm));
    QuillmarkOptionsDialog dialog(QDir(folder).filePath(QuillmarkOptions::fileName()));
    dialog.exec();
}
