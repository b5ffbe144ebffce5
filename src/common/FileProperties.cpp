/*
 * Reads a regular file's properties: the open file is passed to fstat for its size, link count and
 * inode number, and QFileInfo and QMimeDatabase give the times, the hidden flag and the type. A
 * path that is not a file or cannot be opened fails with QFile's error string.
 */
#include "FileProperties.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <sys/stat.h>

Result<FileProperties> FileProperties::read(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return Result<FileProperties>::failure(file.errorString());
    struct stat st {};
    if (::fstat(file.handle(), &st) != 0)
        return Result<FileProperties>::failure(QStringLiteral("Cannot read the properties of \"%1\".").arg(path));

    FileProperties p;
    p.size = qint64(st.st_size);
    p.links = quint64(st.st_nlink);
    p.identifier = quint64(st.st_ino);
    const QFileInfo info(path);
    // Uses the metadata change time when the file system reports no birth time.
    p.created = info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime();
    p.modified = info.lastModified();
    p.accessed = info.lastRead();
    // Hidden means only a name starting with a dot.
    p.hidden = info.fileName().startsWith(u'.');
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info);
    p.mimeName = mime.name();
    p.typeName = mime.comment().isEmpty() ? mime.name() : mime.comment();
    return p;
}
