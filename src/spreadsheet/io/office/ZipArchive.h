#pragma once
// The zip container of .xlsx and .ods files, on zlib. The reader takes the
// whole file as bytes (mapped by the caller) and inflates one part at a
// time under a byte budget, so a small archive that inflates to gigabytes
// is refused instead of filling memory; every size and offset the archive
// states is checked against the bytes that are really there. The writer
// streams stored or deflated parts into a device and ends with the central
// directory.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <functional>
#include <vector>

class QIODevice;

namespace orvane::sheetfiles {

class ZipReader {
public:
    // Inflated bytes allowed over all parts read from one archive.
    explicit ZipReader(qint64 inflateBudget = qint64(1) << 30) : budget_(inflateBudget) {}
    // Reads the central directory; false with `error` set when the bytes are
    // no zip archive or it is damaged. `data` must outlive the reader.
    bool open(QByteArrayView data, QString &error);
    bool contains(const QString &name) const { return index_.contains(name); }
    // The inflated part; false with `error` set when it is missing, damaged
    // (sizes or checksum differ from what the directory says) or would go
    // past the budget.
    bool read(const QString &name, QByteArray &out, QString &error);
    // The same, handed to `sink` a piece at a time (`last` with the final
    // piece); a sink that returns false stops the read, which then fails.
    bool stream(const QString &name, const std::function<bool(QByteArrayView chunk, bool last)> &sink, QString &error);

private:
    struct Entry {
        quint16 method = 0;
        quint32 crc = 0;
        qint64 packed = 0, size = 0, localOffset = 0;
    };
    QByteArrayView data_;
    std::vector<Entry> entries_;
    QHash<QString, int> index_;
    qint64 budget_;
};

class ZipWriter {
public:
    explicit ZipWriter(QIODevice &out) : out_(out) {}
    // `compress` deflates the part; the first part of an OpenDocument
    // ("mimetype") is stored as it is.
    bool add(const QString &name, QByteArrayView data, bool compress = true);
    bool finish(); // writes the central directory
    bool failed() const { return failed_; }

private:
    struct Entry {
        QByteArray name;
        quint16 method = 0;
        quint32 crc = 0;
        quint32 packed = 0, size = 0, localOffset = 0;
    };
    bool put(QByteArrayView bytes);
    QIODevice &out_;
    std::vector<Entry> entries_;
    qint64 written_ = 0;
    bool failed_ = false;
};

} // namespace orvane::sheetfiles
