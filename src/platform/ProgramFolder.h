#pragma once
// The folder of the running executable. Every data file of the suite is this
// folder plus its fixed name. Tests point it at a temporary folder.
#include <QString>

class ProgramFolder {
public:
    static QString path();                    // without a trailing separator
    static QString file(const QString &name); // folder + "/" + name
    static void setOverride(const QString &folder); // empty restores the default
};
