/*
 * Talks to scanners through the SANE C library, and each public call opens its own SANE session. A
 * scan opens the device, sets the requested options by name and reads one to three frames into a
 * private temporary file. The frames are then read back and checked against one another. toImage
 * turns them into a 32-bit RGB picture from 1-, 8- or 16-bit grey, interleaved RGB or separate
 * red, green and blue passes. Sizes are bounded twice, by the frame shape the device reports and
 * by the bytes readFrame accepts. Every failing step returns a message and no picture.
 */
#include "ScannerService.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstring>
#include <memory>

namespace {

// Pictures larger than this are refused rather than filling memory.
constexpr qint64 kMaxScanBytes = qint64(512) * 1024 * 1024;
// Largest number of pixels per line, and of lines, accepted from a device.
constexpr int kMaxSide = 40000;

// SANE's own text for a status, in the local 8-bit encoding.
QString reason(SANE_Status status) { return QString::fromLocal8Bit(sane_strstatus(status)); }

// SANE started for the length of one call.
class SaneSession {
public:
    SaneSession() { status_ = sane_init(nullptr, nullptr); }
    // sane_exit runs only when sane_init succeeded, so a failed start leaves nothing to end.
    ~SaneSession()
    {
        if (status_ == SANE_STATUS_GOOD)
            sane_exit();
    }
    bool ok() const { return status_ == SANE_STATUS_GOOD; }
    SANE_Status status() const { return status_; }

private:
    SANE_Status status_;
};

class SaneDevice {
public:
    // A scan still running is cancelled before the handle is closed; a device never opened keeps a
    // null handle and is left alone.
    ~SaneDevice()
    {
        if (handle_) {
            sane_cancel(handle_);
            sane_close(handle_);
        }
    }
    SANE_Status open(const QByteArray &name) { return sane_open(name.constData(), &handle_); }
    SANE_Handle handle() const { return handle_; }

private:
    SANE_Handle handle_ = nullptr;
};

Status setOption(SANE_Handle h, const QString &name, const QVariant &value)
{
    SANE_Int count = 0;
    // Option 0 of a SANE device holds the number of options, counting itself, so the real options
    // are 1 to count - 1.
    if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return Status::failure(QStringLiteral("The scanner does not list its options."));
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor *d = sane_get_option_descriptor(h, i);
        // The first option with exactly this name decides; options without a name are skipped.
        if (!d || !d->name || QString::fromLatin1(d->name) != name)
            continue;
        // Inactive or read-only options fail rather than being passed over, which is why the
        // caller's order of options matters.
        if (!SANE_OPTION_IS_SETTABLE(d->cap) || !SANE_OPTION_IS_ACTIVE(d->cap))
            return Status::failure(QStringLiteral("The scanner option \"%1\" cannot be set now.").arg(name));
        SANE_Status st = SANE_STATUS_INVAL;
        switch (d->type) {
        case SANE_TYPE_BOOL: {
            SANE_Bool b = value.toBool() ? SANE_TRUE : SANE_FALSE;
            st = sane_control_option(h, i, SANE_ACTION_SET_VALUE, &b, nullptr);
            break;
        }
        case SANE_TYPE_INT: {
            // An option larger than one word holds a list and is refused.
            if (d->size != SANE_Int(sizeof(SANE_Word)))
                return Status::failure(QStringLiteral("The scanner option \"%1\" is a list.").arg(name));
            SANE_Int v = value.toInt();
            st = sane_control_option(h, i, SANE_ACTION_SET_VALUE, &v, nullptr);
            break;
        }
        case SANE_TYPE_FIXED: {
            if (d->size != SANE_Int(sizeof(SANE_Word)))
                return Status::failure(QStringLiteral("The scanner option \"%1\" is a list.").arg(name));
            // SANE_FIX turns the double into SANE's 16.16 fixed-point form: 2.5 becomes 163840.
            SANE_Fixed v = SANE_FIX(value.toDouble());
            st = sane_control_option(h, i, SANE_ACTION_SET_VALUE, &v, nullptr);
            break;
        }
        case SANE_TYPE_STRING: {
            QByteArray text = value.toString().toUtf8();
            // The string must fit with its terminating zero, so a 32-byte option takes at most 31
            // bytes of UTF-8; the buffer is then padded with zeros to the full option size.
            if (d->size <= 0 || text.size() >= d->size)
                return Status::failure(QStringLiteral("The value for scanner option \"%1\" is too long.").arg(name));
            text.resize(d->size, '\0');
            st = sane_control_option(h, i, SANE_ACTION_SET_VALUE, text.data(), nullptr);
            break;
        }
        default:
            // Buttons and groups carry no value, so any other type is refused.
            return Status::failure(QStringLiteral("The scanner option \"%1\" takes no value.").arg(name));
        }
        if (st != SANE_STATUS_GOOD)
            return Status::failure(QStringLiteral("The scanner refused \"%1\": %2").arg(name, reason(st)));
        return Status::success();
    }
    return Status::failure(QStringLiteral("The scanner has no option \"%1\".").arg(name));
}

// Reads one frame's bytes into the file; the bytes read, or the reason it failed.
Result<qint64> readFrame(SANE_Handle h, QFile &out, qint64 limit, const std::function<void()> &progress)
{
    qint64 total = 0;
    // Blocks of up to 64 KiB are read until SANE reports the end of the frame.
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        SANE_Int length = 0;
        const SANE_Status st = sane_read(h, reinterpret_cast<SANE_Byte *>(buffer.data()), SANE_Int(buffer.size()), &length);
        if (st == SANE_STATUS_EOF)
            return total;
        if (st != SANE_STATUS_GOOD)
            return Result<qint64>::failure(QStringLiteral("The scan failed: %1").arg(reason(st)));
        // A length outside the buffer is refused before it is counted or written.
        if (length < 0 || length > buffer.size())
            return Result<qint64>::failure(QStringLiteral("The scan failed: the scanner sent a bad block."));
        total += length;
        // The limit is checked before the block is written, so a frame that grows past it stops
        // with no more than the limit on disk.
        if (total > limit)
            return Result<qint64>::failure(QStringLiteral("The scan failed: the picture is larger than expected."));
        if (out.write(buffer.constData(), length) != length)
            return Result<qint64>::failure(QStringLiteral("The scan could not be written: %1").arg(out.errorString()));
        // Called once per block, after that block is on disk.
        if (progress)
            progress();
    }
}

QImage toImage(const QByteArray &data, const SANE_Parameters &p, int lines, bool threePass, const QByteArray &green,
               const QByteArray &blue)
{
    const int w = p.pixels_per_line;
    const int bpl = p.bytes_per_line;
    // A picture too large to allocate comes back null, which scan reports as too large for memory.
    QImage image(w, lines, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    auto sample = [&](const QByteArray &bytes, int y, int x, int channel, int channels) -> int {
        // Rows are bytes_per_line apart, which may be more than the pixel data needs, so each row
        // is addressed from its own start.
        const uchar *row = reinterpret_cast<const uchar *>(bytes.constData()) + qsizetype(y) * bpl;
        if (p.depth == 1) {
            // Line art packs bits from the most significant end: in grey, x = 9 is bit 9, in byte
            // 1 under mask 0x80 >> 1 = 0x40.
            const int bit = x * channels + channel;
            return (row[bit / 8] & (0x80 >> (bit % 8))) ? 0 : 255; // 1 is black in SANE line art
        }
        if (p.depth == 16) {
            // SANE sends 16-bit samples in the machine's own byte order.
            quint16 value = 0;
            // memcpy reads the sample whatever its alignment; keeping the high byte maps 0..65535
            // to 0..255, so 0x1234 becomes 0x12.
            std::memcpy(&value, row + (x * channels + channel) * 2, sizeof value);
            return value >> 8;
        }
        return row[x * channels + channel];
    };
    const bool colour = p.format == SANE_FRAME_RGB;
    for (int y = 0; y < lines; ++y) {
        auto *dst = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Three-pass data keeps one channel per frame, single-pass RGB interleaves three
            // samples per pixel, and grey repeats one sample in all three colours.
            if (threePass)
                dst[x] = qRgb(sample(data, y, x, 0, 1), sample(green, y, x, 0, 1), sample(blue, y, x, 0, 1));
            else if (colour)
                dst[x] = qRgb(sample(data, y, x, 0, 3), sample(data, y, x, 1, 3), sample(data, y, x, 2, 3));
            else {
                const int g = sample(data, y, x, 0, 1);
                dst[x] = qRgb(g, g, g);
            }
        }
    }
    return image;
}

}

QString ScannerService::Device::label() const
{
    // Vendor and model are joined and trimmed: an empty vendor with model Flatbed and name test:0
    // gives Flatbed (test:0), and both empty give the name alone.
    const QString model = QStringLiteral("%1 %2").arg(vendor, this->model).trimmed();
    return model.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(model, name);
}

Result<QList<ScannerService::Device>> ScannerService::devices() const
{
    SaneSession session;
    if (!session.ok())
        return Result<QList<Device>>::failure(QStringLiteral("The scanner service could not start: %1").arg(reason(session.status())));
    const SANE_Device **list = nullptr;
    // SANE_TRUE asks for local devices only; the list belongs to SANE, so its strings are copied
    // while the session is still open.
    const SANE_Status st = sane_get_devices(&list, SANE_TRUE);
    if (st != SANE_STATUS_GOOD)
        return Result<QList<Device>>::failure(QStringLiteral("The scanners could not be listed: %1").arg(reason(st)));
    QList<Device> found;
    for (int i = 0; list && list[i]; ++i) {
        const SANE_Device *d = list[i];
        found << Device{QString::fromLocal8Bit(d->name), QString::fromLocal8Bit(d->vendor), QString::fromLocal8Bit(d->model),
                        QString::fromLocal8Bit(d->type)};
    }
    return found;
}

bool ScannerService::available() const
{
    // Each check runs a whole device search with its own SANE session.
    const auto list = devices();
    return list.ok() && !list.value().isEmpty();
}

Result<QImage> ScannerService::scan(const QString &deviceName, const Options &options) const
{
    using R = Result<QImage>;
    // Cleared first, so a scan that fails before its file exists reports no file.
    lastScanFile_.clear();
    SaneSession session;
    if (!session.ok())
        return R::failure(QStringLiteral("The scanner service could not start: %1").arg(reason(session.status())));
    QByteArray name = deviceName.toLocal8Bit();
    // An empty name takes the first local device SANE lists.
    if (name.isEmpty()) {
        const SANE_Device **list = nullptr;
        if (sane_get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD || !list || !list[0])
            return R::failure(QStringLiteral("No TWAIN scanner available."));
        name = list[0]->name;
    }
    // Declared after the session, the device is destroyed first, so it is cancelled and closed
    // before sane_exit.
    SaneDevice device;
    SANE_Status st = device.open(name);
    if (st != SANE_STATUS_GOOD)
        return R::failure(QStringLiteral("The scanner \"%1\" could not be opened: %2").arg(QString::fromLocal8Bit(name), reason(st)));
    // Options are set in the given order, and the first refusal ends the scan.
    for (const auto &[optionName, value] : options) {
        const Status set = setOption(device.handle(), optionName, value);
        if (!set)
            return R::failure(set.error());
    }

    // A folder only this user can enter, and a file made fresh inside it.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/orvane-scan-XXXXXX"));
    if (!folder.isValid())
        return R::failure(QStringLiteral("The scan could not be written: %1").arg(folder.errorString()));
    // The folder is limited to its owner before the file is made inside it; QTemporaryDir and
    // QTemporaryFile remove both when this call returns.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QTemporaryFile file(folder.filePath(QStringLiteral("scan-XXXXXX.raw")));
    if (!file.open())
        return R::failure(QStringLiteral("The scan could not be written: %1").arg(file.errorString()));
    // The name stays readable after the file is removed.
    lastScanFile_ = file.fileName();

    SANE_Parameters first{};
    QList<QPair<SANE_Parameters, qint64>> frames; // parameters and start offset of each frame
    qint64 offset = 0;
    // Reads up to three frames: one for grey or RGB, three for separate red, green and blue
    // passes; a frame marked last ends the loop early.
    for (int frame = 0; frame < 3; ++frame) {
        st = sane_start(device.handle());
        if (st != SANE_STATUS_GOOD)
            return R::failure(QStringLiteral("The scan could not start: %1").arg(reason(st)));
        SANE_Parameters p{};
        st = sane_get_parameters(device.handle(), &p);
        if (st != SANE_STATUS_GOOD)
            return R::failure(QStringLiteral("The scan could not start: %1").arg(reason(st)));
        if (p.pixels_per_line <= 0 || p.pixels_per_line > kMaxSide || p.bytes_per_line <= 0
            || (p.depth != 1 && p.depth != 8 && p.depth != 16) || p.lines > kMaxSide)
            return R::failure(QStringLiteral("The scanner sent a picture this program cannot read."));
        const int channels = p.format == SANE_FRAME_RGB ? 3 : 1;
        // Each line must hold its pixels: 2550 RGB pixels at depth 8 need 61200 bits, so
        // bytes_per_line must be at least 7650.
        if (qint64(p.bytes_per_line) * 8 < qint64(p.pixels_per_line) * channels * p.depth)
            return R::failure(QStringLiteral("The scanner sent a picture this program cannot read."));
        // Later passes must match the first frame's width, line length and depth, since toImage
        // reads all of them with the first frame's parameters.
        if (frame == 0)
            first = p;
        else if (p.pixels_per_line != first.pixels_per_line || p.bytes_per_line != first.bytes_per_line || p.depth != first.depth)
            return R::failure(QStringLiteral("The scanner sent a picture this program cannot read."));
        // With a known line count the frame may hold lines × bytes_per_line, such as 3300 × 7650 =
        // 25,245,000 bytes; otherwise it may hold kMaxSide lines, and either way no more than
        // kMaxScanBytes.
        const qint64 limit = p.lines > 0 ? qint64(p.lines) * p.bytes_per_line : std::min<qint64>(kMaxScanBytes, qint64(kMaxSide) * p.bytes_per_line);
        const auto read = readFrame(device.handle(), file, std::min(limit, kMaxScanBytes), progress_);
        if (!read)
            return R::failure(read.error());
        // Each frame's start offset in the file is recorded, and the running total ends as the
        // file's size.
        frames << qMakePair(p, offset);
        offset += read.value();
        if (p.last_frame)
            break;
    }
    if (!file.flush())
        return R::failure(QStringLiteral("The scan could not be written: %1").arg(file.errorString()));

    // The picture comes back from the private file.
    file.seek(0);
    const QByteArray all = file.readAll();
    // The bytes read back must be as many as were written.
    if (all.size() != offset)
        return R::failure(QStringLiteral("The scan could not be read back."));
    // Three-pass is recognised by three frames starting with a red one; any other result must be a
    // single grey or RGB frame.
    const bool threePass = frames.size() == 3 && first.format == SANE_FRAME_RED;
    if (!threePass && frames.size() != 1)
        return R::failure(QStringLiteral("The scanner sent a picture this program cannot read."));
    if (first.format != SANE_FRAME_GRAY && first.format != SANE_FRAME_RGB && !threePass)
        return R::failure(QStringLiteral("The scanner sent a picture this program cannot read."));
    // The line count comes from the first frame's length, rounded down: 1,000,000 bytes at 7650
    // per line give 130 lines, and the last 5,500 bytes are dropped.
    const qint64 frameBytes = threePass ? (frames[1].second - frames[0].second) : offset;
    const int lines = int(frameBytes / first.bytes_per_line);
    if (lines <= 0)
        return R::failure(QStringLiteral("The scan failed: the scanner sent no picture."));
    const QByteArray red = all.mid(0, qsizetype(lines) * first.bytes_per_line);
    // mid returns fewer bytes when a later pass is short, so unequal sizes are caught below
    // instead of being read past.
    const QByteArray green = threePass ? all.mid(frames[1].second, qsizetype(lines) * first.bytes_per_line) : QByteArray();
    const QByteArray blue = threePass ? all.mid(frames[2].second, qsizetype(lines) * first.bytes_per_line) : QByteArray();
    if (threePass && (green.size() != red.size() || blue.size() != red.size()))
        return R::failure(QStringLiteral("The scan failed: the colour parts differ in size."));
    QImage image = toImage(red, first, lines, threePass, green, blue);
    if (image.isNull())
        return R::failure(QStringLiteral("The scan is too large to hold in memory."));
    return image;
}
