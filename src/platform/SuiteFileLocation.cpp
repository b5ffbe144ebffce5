#include "SuiteFileLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
// Files the user changes, kept with the settings rather than with the data.
bool isConfiguration(const QString &name)
{
    return name == QLatin1String("Traylet.ini") || name == QLatin1String("Startdeck.ini")
        || name.endsWith(QLatin1String("Options.bin"));
}

// Files shipped read-only: the help pages and the read-me.
bool isSharedData(const QString &name)
{
    return name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) || name == QLatin1String("HD_Read-me.rtf");
}

QString suiteFolderUnder(QStandardPaths::StandardLocation location)
{
    return QDir(QStandardPaths::writableLocation(location)).filePath(QStringLiteral("orvane"));
}

// The data folder an installed suite names in its layout file, or empty.
QString dataFolderOf(const QString &programFolder)
{
    const QString layout = QDir(programFolder).filePath(SuiteFileLocation::layoutFileName());
    if (!QFileInfo(layout).isFile())
        return {};
    const QSettings settings(layout, QSettings::IniFormat);
    const QString data = settings.value(QStringLiteral("Layout/DataFolder")).toString();
    if (data.isEmpty())
        return {};
    return QDir::cleanPath(QDir(programFolder).absoluteFilePath(data));
}
}

SuiteFileLocation::SuiteFileLocation(QString programFolder)
    : SuiteFileLocation(std::move(programFolder), suiteFolderUnder(QStandardPaths::GenericConfigLocation),
                        suiteFolderUnder(QStandardPaths::GenericDataLocation))
{
}

SuiteFileLocation::SuiteFileLocation(QString programFolder, QString userConfigFolder, QString userDataFolder)
    : programFolder_(std::move(programFolder)), dataFolder_(dataFolderOf(programFolder_)),
      configFolder_(std::move(userConfigFolder)), userDataFolder_(std::move(userDataFolder))
{
}

SuiteFileLocation::Kind SuiteFileLocation::kindOf(const QString &name) const
{
    if (isConfiguration(name))
        return Kind::UserConfig;
    if (isSharedData(name))
        return Kind::SharedData;
    // Programs, plugins and the mail programs a user drops beside them.
    if (QFileInfo::exists(QDir(programFolder_).filePath(name)))
        return Kind::Program;
    return Kind::UserData;
}

QString SuiteFileLocation::path(const QString &name) const
{
    if (!installed())
        return QDir(programFolder_).filePath(name);
    switch (kindOf(name)) {
    case Kind::Program:
        return QDir(programFolder_).filePath(name);
    case Kind::SharedData:
        return QDir(dataFolder_).filePath(name);
    case Kind::UserConfig:
        return userFile(configFolder_, name);
    case Kind::UserData:
        break;
    }
    return userFile(userDataFolder_, name);
}

QString SuiteFileLocation::userFile(const QString &folder, const QString &name) const
{
    const QString mine = QDir(folder).filePath(name);
    if (QFileInfo::exists(mine))
        return mine;
    const QString shipped = QDir(dataFolder_).filePath(name);
    if (!QFileInfo(shipped).isFile()) {
        // The writer creates the file; it needs the folder. When the folder
        // cannot be made the writer's own error tells the user why.
        QDir().mkpath(folder);
        return mine;
    }
    // A user copy of a shipped default, made once so the user can change it.
    // If it cannot be made (a read-only home), the default is still read.
    if (QDir().mkpath(folder) && QFile::copy(shipped, mine)) {
        QFile::setPermissions(mine, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        return mine;
    }
    return shipped;
}
