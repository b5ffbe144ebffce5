#pragma once
// The folder of the running executable, and where each named data file of
// the suite lives: beside the programs in a portable suite, in the user's
// folders or under the prefix in an installed one (SuiteFileLocation).
// Tests point it at a temporary folder.
#include <QString>

class ProgramFolder {
public:
    static QString path();                    // without a trailing separator
    static QString file(const QString &name); // where the file of that name lives
    static QString folderOf(const QString &name); // the folder file(name) is in
    static void setOverride(const QString &folder); // empty restores the default
};
