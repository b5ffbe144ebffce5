#pragma once
// A file embedded in the text as an object: its bytes travel inside the
// document, shown as an icon with the file's name, and open in the program
// the desktop gives the file's type. In RTF it is an \object group of the
// class "Package" (the form other word processors write for embedded
// files), with the icon as its result picture, so the file survives a save
// and other programs show the icon.
#include "Result.h"

#include <QByteArray>
#include <QImage>
#include <QString>

class QTextCursor;
class QTextImageFormat;

struct EmbeddedFile {
    QString name;    // file name without folder
    QByteArray data; // the file's bytes

    static constexpr qint64 kMaxBytes = qint64(64) << 20;

    static Result<EmbeddedFile> fromFile(const QString &path);

    // The RTF \object group that carries it, with the icon as result.
    QByteArray rtfObject() const;
    // The file back from an \object group written by rtfObject (or another
    // writer of packaged files); an error for anything else.
    static Result<EmbeddedFile> fromRtfObject(const QByteArray &group);
    // The embedded file of a picture in the text, if it is one.
    static Result<EmbeddedFile> fromFormat(const QTextImageFormat &format);
    // Whether a picture in the text carries an embedded file, without reading it.
    static bool carriesFile(const QTextImageFormat &format);

    QImage icon() const;
    void insert(QTextCursor &cursor) const;

    // Writes the bytes under the file's own name into a private folder and
    // returns the path (for handing to the desktop).
    Result<QString> writeCopy(const QString &folder) const;
};
