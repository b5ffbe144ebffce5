#pragma once
// What the history dialog shows about a listed document, read from the real
// file: the file system's size, times, link count and file identifier, and
// the MIME database's type name.
#include "Result.h"

#include <QDateTime>
#include <QString>

struct FileProperties {
    qint64 size = 0;
    QDateTime created;   // birth time where the file system keeps one, else the last status change
    QDateTime modified;
    QDateTime accessed;
    quint64 links = 0;
    quint64 identifier = 0; // the inode number
    bool hidden = false;    // a dot file
    bool offline = false;   // no such state on this platform
    QString typeName;       // "RTF document"
    QString mimeName;       // "text/rtf"

    // Opens the file for reading and takes the values from it; fails with
    // the reason when it cannot be opened.
    static Result<FileProperties> read(const QString &path);
};
