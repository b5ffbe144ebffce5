/*
 * Reads and writes single keys of the ini file at path_ by parsing the whole file each time. The
 * typed readers fall back on an empty document when the file cannot be read. Each write reads the
 * file, changes one value and saves the whole document through AtomicSave, so the file is replaced
 * only after a complete write.
 */
#include "SettingsFile.h"

#include "ProgramFolder.h"
#include "TextFileCodec.h"

#include <QFile>
#include "AtomicSave.h"

SettingsFile::SettingsFile(QString path) : path_(std::move(path)) {}

QString SettingsFile::trayletName() { return QStringLiteral("Traylet.ini"); }

SettingsFile SettingsFile::traylet() { return SettingsFile(ProgramFolder::file(trayletName())); }

Result<IniDocument> SettingsFile::read() const
{
    QFile file(path_);
    // A missing file reads as an empty document, so the first write creates the file instead of
    // failing.
    if (!file.exists())
        return IniDocument();
    if (!file.open(QIODevice::ReadOnly))
        return Result<IniDocument>::failure(file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Result<IniDocument>::failure(file.errorString());
    // The file may be decoded from Windows-1252, but writeString saves it as UTF-8, so an older
    // file changes encoding on its first write.
    return IniDocument::parse(TextFileCodec::decodeDataFile(bytes));
}

IniDocument SettingsFile::readOrEmpty() const
{
    auto doc = read();
    // An unreadable file gives the caller's fallback, the same as a missing key.
    return doc ? doc.value() : IniDocument();
}

QString SettingsFile::readString(const QString &section, const QString &key, const QString &fallback) const
{
    return readOrEmpty().string(section, key, fallback);
}

int SettingsFile::readInt(const QString &section, const QString &key, int fallback) const
{
    return readOrEmpty().integer(section, key, fallback);
}

bool SettingsFile::readBool(const QString &section, const QString &key, bool fallback) const
{
    return readOrEmpty().boolean(section, key, fallback);
}

Status SettingsFile::writeString(const QString &section, const QString &key, const QString &value)
{
    auto doc = read();
    if (!doc) // never replace a file we could not read
        return Status::failure(doc.error());
    doc.value().setValue(section, key, value);
    orvane::AtomicSave file(path_);
    if (!file.open() || !file.write(doc.value().serialize().toUtf8()) || !file.commit())
        return Status::failure(file.errorString());
    return Status::success();
}

Status SettingsFile::writeInt(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

Status SettingsFile::writeBool(const QString &section, const QString &key, bool value)
{
    // Booleans are stored as "1" and "0".
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
