#pragma once
// A file written as a whole or not at all: the bytes go to a temporary file
// beside the target, which replaces the target only on commit, so a failed
// write leaves the old file as it was.
//
// The file is unbuffered and every write carries on after a short one, so a
// failure is seen at the write that failed, with the system's own reason
// ("No space left on device", "File too large"), not as "Unknown error" when
// a buffer is flushed later.
#include <QSaveFile>
#include <QString>

namespace orvane {

class AtomicSave {
public:
    explicit AtomicSave(const QString &path) : file_(path) {}

    bool open();
    bool write(QByteArrayView bytes);
    bool write(const char *data, qint64 length) { return write(QByteArrayView(data, length)); }
    // Replaces the target; false (with the reason) when that failed.
    bool commit();
    // Drops the temporary file; the target stays as it was.
    void cancel() { file_.cancelWriting(); }

    // For writers that fill a device themselves through writeFully.
    QSaveFile &device() { return file_; }
    // Why the first failed step failed, as the system says it.
    QString errorString() const;
    // Notes the reason of a write that failed on device(); returns false.
    bool failed();

private:

    QSaveFile file_;
    QString reason_;
};

} // namespace orvane
