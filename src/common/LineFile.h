#pragma once
// The suite's "one entry per line" data files (document history, phrases,
// template lists). Written as UTF-8 without byte-order mark with CR LF after
// every line, an empty list as an empty file, and always atomically. Read
// with CR, LF or CR LF ending a line; a NUL byte ends the text; a file that
// is not valid UTF-8 is decoded as Windows-1252.
#include "Result.h"

#include <QByteArray>
#include <QStringList>

class LineFile {
public:
    enum class Outcome { Read, Missing, Unreadable };
    struct Contents {
        Outcome outcome = Outcome::Missing;
        QStringList lines;
        QString error; // set for Unreadable
        bool ok() const { return outcome != Outcome::Unreadable; }
    };

    // Larger files are refused as unreadable rather than filling memory.
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

    static Contents read(const QString &path);
    static Status write(const QString &path, const QStringList &lines);

    static QStringList parse(const QByteArray &bytes);
    static QByteArray format(const QStringList &lines);
};
