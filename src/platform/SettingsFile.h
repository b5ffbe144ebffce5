#pragma once
// The suite's shared settings file ("Traylet.ini"). Every read takes a fresh
// look at the file and every write opens it, changes one key and replaces the
// file at once, so a value is on disk as soon as the command ends. A missing
// file, section or key gives the default; the first write creates the file.
#include "IniDocument.h"
#include "Result.h"

class SettingsFile {
public:
    explicit SettingsFile(QString path);
    static SettingsFile traylet(); // "Traylet.ini" in the program folder
    static QString trayletName();

    const QString &path() const { return path_; }

    // The whole file; a missing file is an empty document, an unreadable one an error.
    Result<IniDocument> read() const;

    QString readString(const QString &section, const QString &key, const QString &fallback) const;
    int readInt(const QString &section, const QString &key, int fallback) const;
    bool readBool(const QString &section, const QString &key, bool fallback) const;

    Status writeString(const QString &section, const QString &key, const QString &value);
    Status writeInt(const QString &section, const QString &key, int value);
    Status writeBool(const QString &section, const QString &key, bool value);

private:
    IniDocument readOrEmpty() const;
    QString path_;
};
