#pragma once
// The OLE2 compound file that holds Excel 5.0 and 97-2003 workbooks: a small
// file system of 512-byte sectors chained through an allocation table. The
// reader checks every sector number, chain length and size against the file
// before use, so a damaged or hostile file gives an error, never a loop or a
// read outside the data. The writer makes a version 3 file (512-byte sectors)
// with streams in the root storage.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace orvane::sheetfiles::biff {

struct CompoundStream {
    QString name;
    QByteArray data;
};

struct CompoundRead {
    QString error;   // empty when the stream was found and read whole
    QString name;    // the stream's name as the file spells it
    QByteArray data;
    bool ok() const { return error.isEmpty(); }
};

bool isCompoundFile(QByteArrayView data);
// The first stream of the root storage whose name matches one of `names`
// (case-insensitive, tried in order). Only that stream is read, so a file
// whose entries all point at the same sectors costs no more than one.
CompoundRead readCompoundStream(QByteArrayView data, const QStringList &names);
QByteArray writeCompoundFile(const std::vector<CompoundStream> &streams);

} // namespace orvane::sheetfiles::biff
