/*
 * Reads and writes whole line lists. read checks existence, kind and size before reading, then
 * parse splits the decoded text into lines. write builds the bytes with format and passes them to
 * AtomicSave, committing only after the write succeeded.
 */
#include "LineFile.h"

#include "TextFileCodec.h"

#include <QFile>
#include <QFileInfo>
#include "AtomicSave.h"

LineFile::Contents LineFile::read(const QString &path)
{
    Contents contents;
    const QFileInfo info(path);
    // A missing file is no error: it reads as no lines and no message.
    if (!info.exists()) {
        contents.outcome = Outcome::Missing;
        return contents;
    }
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        contents.outcome = Outcome::Unreadable;
        contents.error = QStringLiteral("Cannot read \"%1\": %2").arg(path, info.isDir() ? QStringLiteral("it is a folder") : file.errorString());
        return contents;
    }
    // The size is checked before reading; reading one byte past the limit below also catches a
    // file that grew in between.
    if (file.size() > kMaxBytes) {
        contents.outcome = Outcome::Unreadable;
        contents.error = QStringLiteral("Cannot read \"%1\": the file is too large.").arg(path);
        return contents;
    }
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxBytes) {
        contents.outcome = Outcome::Unreadable;
        contents.error = QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString());
        return contents;
    }
    contents.outcome = Outcome::Read;
    contents.lines = parse(bytes);
    return contents;
}

QStringList LineFile::parse(const QByteArray &bytes)
{
    QByteArray text = bytes;
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    const QString decoded = TextFileCodec::decodeDataFile(text);

    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = decoded.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = decoded.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines << decoded.mid(start, i - start);
        // CR LF counts as one line end, and a lone CR or LF each ends a line. So a, CR LF, CR LF,
        // b gives "a", "" and "b": empty lines stay as entries.
        if (c == u'\r' && i + 1 < n && decoded.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // A last line without a line end is still an entry.
    if (start < n)
        lines << decoded.mid(start);
    return lines;
}

QByteArray LineFile::format(const QStringList &lines)
{
    QByteArray bytes;
    // Every line, the last included, gets CR LF, so parse gives the same list back for lines that
    // hold no CR or LF.
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

Status LineFile::write(const QString &path, const QStringList &lines)
{
    orvane::AtomicSave file(path);
    if (!file.open())
        return Status::failure(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
    const QByteArray bytes = format(lines);
    if (!file.write(bytes) || !file.commit())
        return Status::failure(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
    return Status::success();
}
