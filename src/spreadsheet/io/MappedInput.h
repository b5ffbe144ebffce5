#pragma once
// A workbook file's bytes for a reader: mapped when the system allows it,
// read whole otherwise, with the window's texts when it cannot be opened.
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace orvane::sheetfiles {

class MappedInput {
public:
    // False with `error` set when the file cannot be read or is larger than `maxBytes`.
    bool open(const QString &path, QString &error, qint64 maxBytes = kMaxBytes);
    static constexpr qint64 kMaxBytes = qint64(1) << 31;
    QByteArrayView bytes() const { return bytes_; }

private:
    QFile file_;
    QByteArray owned_;
    QByteArrayView bytes_;
};

} // namespace orvane::sheetfiles
