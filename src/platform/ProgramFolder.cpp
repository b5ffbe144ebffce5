#include "ProgramFolder.h"

#include "SuiteFileLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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
    return SuiteFileLocation(path()).path(name);
}

QString ProgramFolder::folderOf(const QString &name)
{
    return QFileInfo(file(name)).absolutePath();
}

void ProgramFolder::setOverride(const QString &folder)
{
    overridePath() = folder;
}
