#pragma once
// The document information dictionary Qt's PDF writer cannot fill (author,
// subject, keywords): added by an incremental update at the end of the
// file, a new information object and a trailer that points to it and to
// the previous cross-reference section.
#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace VectorPdf {
struct Info {
    QString title, author, subject, keywords, creator, producer;
};
// The bytes to append to a finished PDF of `fileSize` bytes whose last
// bytes are `tail` (its trailer and startxref). Empty when no trailer is found.
QByteArray infoUpdate(const QByteArray &tail, qint64 fileSize, const Info &info);

// Passes writes on to a device in blocks of 64 KiB (the PDF writer makes
// many small writes) and keeps the count and the last bytes, so the update
// can be formed without reading the file back. flush() sends the rest.
class TailKeeper : public QIODevice {
public:
    explicit TailKeeper(QIODevice &target) : target_(target) { open(QIODevice::WriteOnly); }
    QByteArray tail() const { return tail_; }
    qint64 written() const { return written_; }
    bool isSequential() const override { return true; }
    // The first write that failed, in the system's words; empty when none did.
    QString failure() const { return failure_; }
    bool flush();

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override;

private:
    QIODevice &target_;
    QByteArray tail_;
    qint64 written_ = 0;
    QString failure_;
    QByteArray pending_;
};
}
