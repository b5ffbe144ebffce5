#pragma once
// Pictures read from files for insertion into the text: PNG through the
// suite's PNG reader, JPEG, BMP and GIF through Qt's readers. Every file is
// untrusted: the size in its header is checked before anything is decoded,
// a file that ends before its picture does is refused (decoders would fill
// the rest with grey), and the result is either a whole picture or a message.
#include "Result.h"

#include <QByteArray>
#include <QImage>
#include <QString>

class QTextCursor;

struct PictureLimits {
    int maxSide = 32767;
    qint64 maxPixels = qint64(1) << 26; // 64 Mi pixels, 256 MiB decoded
};

struct LoadedPicture {
    QImage image;
    QByteArray data; // the file's bytes when the document can keep them as they are (PNG, JPEG)
    int kind = 0;    // RtfPicture kind of data, 0 when the picture is kept as PNG
};

namespace PictureFiles {

// The open dialog's filter of "Picture from File...".
QString pictureFilter();
// The open dialog's title and filter of "PNG Image from File...".
QString pngTitle();
QString pngFilter();

Result<LoadedPicture> load(const QString &path, const PictureLimits &limits = {});
// Only through the PNG reader, whatever the file's name says.
Result<LoadedPicture> loadPng(const QString &path, const PictureLimits &limits = {});

// Puts the picture into the text at the cursor, replacing its selection,
// at its size in pixels; the document keeps it and saves it as \pict.
void insert(QTextCursor &cursor, const LoadedPicture &picture);

}
