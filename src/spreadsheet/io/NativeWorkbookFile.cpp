/*
 * Reads and writes the native workbook file through the engine's VTS reader and writer. Reading
 * maps the file with MappedInput and gives the engine a QByteArray that wraps the mapping without
 * copying, so `input` must outlive the call to readVts. Writing streams the encoder's output into
 * an AtomicSave through SaveFileOutput, and only a successful commit replaces the target; running
 * out of memory or an encoder failure cancels it instead. Every failure is reported as text in the
 * outcome's error.
 */
#include "NativeWorkbookFile.h"

#include "AtomicSave.h"

#include "MappedInput.h"
#include "VtsFile.h"
#include "Workbook.h"

#include <QFile>
#include <QtEndian>
#include <new>

namespace orvane::sheetfiles {

using orvane::AtomicSave;

namespace {
QString cannotWrite(const QString &path, const QString &why)
{
    return QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, why);
}

class SaveFileOutput : public engine::VtsOutput {
public:
    explicit SaveFileOutput(AtomicSave &f) : f_(f) {}
    bool write(const char *data, qsizetype size) override { return f_.write(data, size); }
    // Overwrites the four bytes at offset 8 with `length` in big-endian order, so 300 becomes 00
    // 00 01 2C.
    bool patchLength(quint32 length) override
    {
        char b[4];
        qToBigEndian<quint32>(length, b);
        return f_.device().seek(8) && f_.write(b, 4);
    }

private:
    AtomicSave &f_;
};
} // namespace

ReadOutcome readNativeFile(engine::Workbook &book, const QString &path, int &activeSheet)
{
    ReadOutcome out;
    // Mapped, not copied; the reader inflates the document from it.
    MappedInput input;
    if (!input.open(path, out.error))
        return out;
    const QByteArray data = QByteArray::fromRawData(input.bytes().data(), input.bytes().size());
    try {
        const engine::EngineStatus st = engine::readVts(data, book, &activeSheet);
        if (!st.ok()) out.error = st.error();
    } catch (const std::bad_alloc &) {
        book.reset();
        out.error = QStringLiteral("There is not enough memory to open the file.");
    }
    return out;
}

WriteOutcome writeNativeFile(const engine::Workbook &book, int activeSheet, const QString &path)
{
    WriteOutcome out;
    AtomicSave f(path);
    if (!f.open()) {
        out.error = cannotWrite(path, f.errorString());
        return out;
    }
    SaveFileOutput sink(f);
    bool written = false;
    try {
        written = engine::writeVts(book, activeSheet, sink);
    } catch (const std::bad_alloc &) {
        f.cancel();
        out.error = QStringLiteral("There is not enough memory to write \"%1\".").arg(path);
        return out;
    }
    if (!written) {
        // A device error supplies its own message; a false result without one is taken as the
        // encoder refusing the workbook's size.
        const QString why = !f.errorString().isEmpty() && f.device().error() != QFileDevice::NoError
                                ? f.errorString()
                                : QStringLiteral("the workbook is too large for the file format");
        f.cancel();
        out.error = cannotWrite(path, why);
        return out;
    }
    if (!f.commit())
        out.error = cannotWrite(path, f.errorString());
    return out;
}

} // namespace orvane::sheetfiles
