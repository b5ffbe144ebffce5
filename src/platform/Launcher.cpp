/*
 * Checks each request before handing it on: programPath reduces a name to a regular executable
 * file in the program folder, isAllowedAddress admits three schemes, and openDocument needs an
 * existing file. DesktopLauncher then starts the program detached or passes the address or file
 * URL to the desktop.
 */
#include "Launcher.h"

#include "ProgramFolder.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

bool Launcher::isAllowedAddress(const QUrl &address)
{
    // The scheme is lowercased, so "HTTPS:" passes too; an invalid URL fails whatever its scheme.
    const QString scheme = address.scheme().toLower();
    return address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")
                                 || scheme == QLatin1String("mailto"));
}

Result<QString> Launcher::programPath(const QString &fileName)
{
    // A bare file name only: no folders, so nothing outside the program folder runs.
    if (fileName.isEmpty() || fileName.contains(u'/') || fileName == QLatin1String("..")
        || fileName == QLatin1String("."))
        return Result<QString>::failure(QStringLiteral("Invalid program name \"%1\".").arg(fileName));
    const QString path = ProgramFolder::file(fileName);
    const QFileInfo info(path);
    if (!info.isFile() || !info.isExecutable())
        return Result<QString>::failure(QStringLiteral("Cannot find \"%1\".").arg(path));
    return path;
}

Status DesktopLauncher::startProgram(const QString &fileName, const QStringList &arguments)
{
    const auto path = programPath(fileName);
    if (!path)
        return Status::failure(path.error());
    // The arguments reach the program as a list, it starts in the program folder, and it keeps
    // running after this process ends.
    if (!QProcess::startDetached(path.value(), arguments, ProgramFolder::path()))
        return Status::failure(QStringLiteral("Cannot start \"%1\".").arg(path.value()));
    return Status::success();
}

Status DesktopLauncher::openAddress(const QUrl &address)
{
    if (!isAllowedAddress(address))
        return Status::failure(QStringLiteral("Only web and mail addresses can be opened: \"%1\".")
                                   .arg(address.toDisplayString()));
    if (!QDesktopServices::openUrl(address))
        return Status::failure(QStringLiteral("Cannot open \"%1\".").arg(address.toDisplayString()));
    return Status::success();
}

Status DesktopLauncher::openDocument(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return Status::failure(QStringLiteral("Cannot find \"%1\".").arg(path));
    // A relative path is made absolute first, since a file URL needs one.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())))
        return Status::failure(QStringLiteral("Cannot open \"%1\".").arg(path));
    return Status::success();
}
