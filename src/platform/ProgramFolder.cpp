#include "ProgramFolder.h"

#include "SuiteFileLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <optional>

namespace {
QString &overridePath()
{
    static QString path;
    return path;
}
}

QString ProgramFolder::path()
{
    if (!overridePath().isEmpty())
        return overridePath();
    return QCoreApplication::applicationDirPath();
}

QString ProgramFolder::file(const QString &name)
{
    // Whether the suite is installed, and where, does not change while it
    // runs: the layout file is read once per program folder, not per name.
    static QMutex lock;
    static QString folder;
    static std::optional<SuiteFileLocation> location;
    const QString current = path();
    const QMutexLocker locked(&lock);
    if (!location || folder != current) {
        location.emplace(current);
        folder = current;
    }
    return location->path(name);
}

QString ProgramFolder::folderOf(const QString &name)
{
    return QFileInfo(file(name)).absolutePath();
}

void ProgramFolder::setOverride(const QString &folder)
{
    overridePath() = folder;
}
