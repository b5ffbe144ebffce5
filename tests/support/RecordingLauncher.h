#pragma once
// A Launcher for tests: records what would have been started or opened.
#include "Launcher.h"

class RecordingLauncher : public Launcher {
public:
    QStringList programs, addresses, documents;
    Status startProgram(const QString &fileName, const QStringList &) override { programs << fileName; return Status::success(); }
    Status openAddress(const QUrl &address) override { addresses << address.toString(); return Status::success(); }
    Status openDocument(const QString &path) override { documents << path; return Status::success(); }
};
