#pragma once
// A Launcher for Startdeck's tests: records every start with its arguments
// and can refuse programs, as a missing program is refused.
#include "Launcher.h"

#include <QSet>

class ArgumentLauncher : public Launcher {
public:
    struct Start {
        QString program;
        QStringList arguments;
    };
    QList<Start> starts;
    QStringList addresses, documents;
    QSet<QString> missing; // programs reported as not found

    Status startProgram(const QString &fileName, const QStringList &arguments) override
    {
        if (missing.contains(fileName))
            return Status::failure(QStringLiteral("Cannot find \"/programs/%1\".").arg(fileName));
        starts << Start{fileName, arguments};
        return Status::success();
    }
    Status openAddress(const QUrl &address) override { addresses << address.toString(); return Status::success(); }
    Status openDocument(const QString &path) override { documents << path; return Status::success(); }
};
