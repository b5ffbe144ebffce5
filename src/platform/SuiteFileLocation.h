#pragma once
// Where each named file of the suite lives.
//
// A portable suite (the build folder, or a program folder copied anywhere)
// keeps every file beside its programs, as it always has. An installed suite
// is recognised by the layout file that `cmake --install` puts beside the
// programs ("orvane-layout.ini"); it names the read-only data folder under
// the prefix. There:
//   - programs and plugins stay in the program folder;
//   - help pages and the read-me come from the data folder;
//   - settings and option records live in the user's configuration folder,
//     everything else the programs write (histories, phrases, templates,
//     lists, hand-over files) in the user's data folder;
//   - a user file that has a shipped default (the option records) is copied
//     from the default the first time it is asked for, so a writer can
//     change it; nothing else is copied.
#include <QString>

class SuiteFileLocation {
public:
    // The folders of the running user (XDG_CONFIG_HOME/orvane,
    // XDG_DATA_HOME/orvane) for a suite in programFolder.
    explicit SuiteFileLocation(QString programFolder);
    SuiteFileLocation(QString programFolder, QString userConfigFolder, QString userDataFolder);

    static QString layoutFileName() { return QStringLiteral("orvane-layout.ini"); }

    bool installed() const { return !dataFolder_.isEmpty(); }
    QString path(const QString &name) const;

private:
    enum class Kind { Program, SharedData, UserConfig, UserData };
    Kind kindOf(const QString &name) const;
    QString userFile(const QString &folder, const QString &name) const;

    QString programFolder_;
    QString dataFolder_; // empty for a portable suite
    QString configFolder_;
    QString userDataFolder_;
};
