#pragma once
// Starts sibling programs and hands documents and web addresses to the
// desktop. Programs are started only by absolute path from the program
// folder, with an argument list and never through a shell; addresses only
// with the schemes http, https and mailto; documents only when they name an
// existing regular file.
#include "Result.h"

#include <QStringList>
#include <QUrl>

class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts an executable of the program folder, named by its bare file name.
    virtual Status startProgram(const QString &fileName, const QStringList &arguments = {}) = 0;
    virtual Status openAddress(const QUrl &address) = 0;
    virtual Status openDocument(const QString &path) = 0;

    static bool isAllowedAddress(const QUrl &address);
    // The absolute path of a program folder executable, or an error naming it.
    static Result<QString> programPath(const QString &fileName);
};

class DesktopLauncher : public Launcher {
public:
    Status startProgram(const QString &fileName, const QStringList &arguments) override;
    Status openAddress(const QUrl &address) override;
    Status openDocument(const QString &path) override;
};
