#pragma once
// Outside libraries of the suite (options editors, about box): loaded by
// absolute path from the program folder, asked for their "ShowForm" entry,
// called and unloaded again.
#include <QString>

class PluginLibrary {
public:
    enum class Outcome { Shown, NotLoaded, NoEntry };
    // fileName is a bare name in the program folder.
    static Outcome showForm(const QString &fileName);
};
