/*
 * Adds a document information dictionary to a PDF Qt has written. The PDF writer writes through a
 * TailKeeper, which batches writes and keeps the byte count and the last 4 KiB. After flush,
 * infoUpdate takes that tail and count and returns an incremental update to append: a new object,
 * a one-entry cross-reference section and a trailer chained to the old one by /Prev.
 */
#include "VectorPdf.h"

#include "WriteFully.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>

namespace VectorPdf {

namespace {
QByteArray infoString(const QString &text)
{
    QByteArray hex = "<FEFF";
    for (QChar c : text)
        hex += QByteArray::number(c.unicode() | 0x10000, 16).mid(1).toUpper();
    return hex + '>';
}
}

QByteArray infoUpdate(const QByteArray &tail, qint64 fileSize, const Info &info)
{
    const QString text = QString::fromLatin1(tail);
    // The last /Size in the tail belongs to the final trailer and is one more than the highest
    // object number, so it becomes the new object's number: /Size 42 gives object 42, section "42
    // 1" and /Size 43.
    const auto size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).globalMatch(text);
    QString sizeValue;
    for (auto it = size; it.hasNext();)
        sizeValue = it.next().captured(1);
    const auto root = QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+)\\s+R")).match(text);
    const int at = text.lastIndexOf(QLatin1String("startxref"));
    if (sizeValue.isEmpty() || !root.hasMatch() || at < 0)
        return {};
    // The number after the last "startxref" (9 characters) is the previous cross-reference offset,
    // used as /Prev.
    const qint64 previous = text.mid(at + 9).trimmed().section(QRegularExpression(QStringLiteral("\\s")), 0, 0).toLongLong();
    const int object = sizeValue.toInt();
    QByteArray update;
    // A newline is added when the file lacks one, and the object's offset counts it.
    if (!tail.endsWith('\n'))
        update += '\n';
    const qint64 objectOffset = fileSize + update.size();
    const QByteArray date = "(D:" + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)";
    update += QByteArray::number(object) + " 0 obj\n<< /Title " + infoString(info.title) + " /Author "
              + infoString(info.author) + " /Subject " + infoString(info.subject) + " /Keywords "
              + infoString(info.keywords) + " /Creator " + infoString(info.creator) + " /Producer "
              + infoString(info.producer) + " /CreationDate " + date + " >>\nendobj\n";
    const qint64 xref = fileSize + update.size();
    update += "xref\n" + QByteArray::number(object) + " 1\n" + QByteArray::number(objectOffset).rightJustified(10, '0')
              + " 00000 n\r\ntrailer\n<< /Size " + QByteArray::number(object + 1) + " /Root " + root.captured(1).toLatin1()
              + " R /Info " + QByteArray::number(object) + " 0 R /Prev " + QByteArray::number(previous)
              + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return update;
}

qint64 TailKeeper::writeData(const char *data, qint64 length)
{
    if (!failure_.isEmpty())
        return -1;
    pending_.append(data, qsizetype(length));
    written_ += length;
    // Only the last 4096 bytes are kept: each write adds at most that much to the tail, then the
    // front is trimmed.
    const qint64 kept = std::min<qint64>(length, 4096);
    tail_.append(data + length - kept, qsizetype(kept));
    if (tail_.size() > 4096)
        tail_.remove(0, tail_.size() - 4096);
    // Data leaves in blocks of at least 64 KiB; after a failure every later write returns -1.
    if (pending_.size() >= 64 * 1024 && !flush())
        return -1;
    return length;
}

bool TailKeeper::flush()
{
    if (!failure_.isEmpty())
        return false;
    errno = 0;
    if (!orvane::writeFully(target_, pending_)) {
        const int code = errno;
        failure_ = target_.errorString();
        if ((failure_.isEmpty() || failure_ == QLatin1String("Unknown error")) && code != 0)
            failure_ = QString::fromLocal8Bit(std::strerror(code));
        setErrorString(failure_);
        return false;
    }
    pending_.clear();
    return true;
}

}
