/*
 * Writes an animated GIF through giflib onto a Qt device, one frame per call. The first addFrame
 * opens the giflib handle with a write callback that forwards bytes to the device, then writes the
 * screen descriptor and, when more frames will follow, the endless-loop block. Each call then adds
 * a control block, a local colour table and the pixel rows. finish writes the comment extension
 * and closes the handle; the destructor closes it only when finish never ran, since finish clears
 * the pointer.
 */
#include "GifAnimation.h"

#include "WriteFully.h"

#include <QIODevice>
#include <gif_lib.h>
#include <vector>

struct GifAnimation::State {
    QIODevice &device;
    QSize screen;
    int delay = 0;
    GifFileType *gif = nullptr;
    int frames = 0;
    bool writeFailed = false;
    QString writeError;
    explicit State(QIODevice &d) : device(d) {}
};

namespace {
// giflib's output callback: it reports the whole length when every byte reached the device and 0
// otherwise, which giflib takes as a failed write.
int writeToDevice(GifFileType *gif, const GifByteType *data, int length)
{
    auto *device = static_cast<QIODevice *>(gif->UserData);
    return orvane::writeFully(*device, reinterpret_cast<const char *>(data), length) ? length : 0;
}

// Forms "what: reason", with a fixed text when giflib has no message for the code.
QString gifError(const char *what, int code)
{
    const char *text = GifErrorString(code);
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLatin1(text ? text : "GIF error"));
}
}

GifAnimation::GifAnimation(QIODevice &device, const QSize &screen, int delayHundredths)
    : d(std::make_unique<State>(device))
{
    d->screen = screen;
    d->delay = delayHundredths;
}

GifAnimation::~GifAnimation()
{
    if (d->gif) {
        int error = 0;
        EGifCloseFile(d->gif, &error);
    }
}

Status GifAnimation::addFrame(const QImage &frame, bool more)
{
    int error = 0;
    // Prefers the device's own message; "Unknown error" is Qt's default and says nothing, so then
    // the giflib code is used: the handle's own, or the one from the open when no handle exists.
    auto failed = [&](const char *what) {
        // A write that failed says why in the device's own words.
        const QString reason = d->device.errorString();
        if (!reason.isEmpty() && reason != QLatin1String("Unknown error"))
            return Status::failure(reason);
        return Status::failure(gifError(what, d->gif ? d->gif->Error : error));
    };
    if (!d->gif) {
        d->gif = EGifOpen(&d->device, writeToDevice, &error);
        if (!d->gif)
            return Status::failure(gifError("GIF", error));
        // true asks for GIF89a, which the extension blocks below need.
        EGifSetGifVersion(d->gif, true);
        // Colour resolution 8, background index 0 and no global colour table: every frame carries
        // its own.
        if (EGifPutScreenDesc(d->gif, d->screen.width(), d->screen.height(), 8, 0, nullptr) == GIF_ERROR)
            return failed("GIF");
        if (more) {
            static const GifByteType loop[3] = {1, 0, 0}; // repeat count 0: endless
            // The application identifier takes 11 bytes; the data sub-block is its id 1 followed
            // by the 16-bit loop count, low byte first.
            if (EGifPutExtensionLeader(d->gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR
                || EGifPutExtensionBlock(d->gif, 11, "NETSCAPE2.0") == GIF_ERROR
                || EGifPutExtensionBlock(d->gif, 3, loop) == GIF_ERROR
                || EGifPutExtensionTrailer(d->gif) == GIF_ERROR)
                return failed("GIF");
        }
    }
    // At most 256 colours, as GIF requires; text pages keep their greys.
    QImage indexed = frame.convertToFormat(QImage::Format_RGB32)
                         .convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    const QVector<QRgb> table = indexed.colorTable();
    // The colour table size must be a power of two: 200 colours give bits 8 (256 entries), 3
    // colours give bits 2 (4 entries); entries past the table stay white.
    int bits = 1;
    while ((1 << bits) < table.size() && bits < 8)
        ++bits;
    std::vector<GifColorType> colours(size_t(1) << bits, GifColorType{255, 255, 255});
    for (int i = 0; i < table.size() && i < 256; ++i)
        colours[size_t(i)] = GifColorType{GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])), GifByteType(qBlue(table[i]))};
    ColorMapObject *map = GifMakeMapObject(1 << bits, colours.data());
    if (!map)
        return Status::failure(gifError("GIF", E_GIF_ERR_NOT_ENOUGH_MEM));
    // Graphic control data: no disposal or transparency flags, the delay in hundredths of a second
    // low byte first (250 gives 0xFA, 0x00), then a transparent index the flags leave unused.
    const GifByteType control[4] = {0, GifByteType(d->delay & 0xFF), GifByteType((d->delay >> 8) & 0xFF), 0};
    bool ok = EGifPutExtension(d->gif, GRAPHICS_EXT_FUNC_CODE, 4, control) != GIF_ERROR
              && EGifPutImageDesc(d->gif, 0, 0, indexed.width(), indexed.height(), false, map) != GIF_ERROR;
    // Rows go top to bottom; only width bytes of each scan line are sent, because Qt pads scan
    // lines to a multiple of four bytes.
    for (int y = 0; ok && y < indexed.height(); ++y)
        ok = EGifPutLine(d->gif, const_cast<GifPixelType *>(indexed.constScanLine(y)), indexed.width()) != GIF_ERROR;
    GifFreeMapObject(map);
    if (!ok)
        return failed("GIF");
    ++d->frames;
    return Status::success();
}

Status GifAnimation::finish(const QStringList &comments)
{
    if (!d->gif)
        return Status::failure(QStringLiteral("GIF: no frames"));
    // All comment lines share one extension and each line becomes one sub-block, cut to 255 bytes
    // because a sub-block's length is a single byte; empty lines are skipped because a zero-length
    // sub-block ends the extension.
    bool ok = EGifPutExtensionLeader(d->gif, COMMENT_EXT_FUNC_CODE) != GIF_ERROR;
    for (const QString &line : comments) {
        const QByteArray bytes = line.toLatin1().left(255);
        if (ok && !bytes.isEmpty())
            ok = EGifPutExtensionBlock(d->gif, int(bytes.size()), bytes.constData()) != GIF_ERROR;
    }
    ok = ok && EGifPutExtensionTrailer(d->gif) != GIF_ERROR;
    // Once a step fails the remaining blocks are skipped, but the handle is still closed and
    // cleared, so the destructor will not close it a second time.
    int error = 0;
    const int closed = EGifCloseFile(d->gif, &error); // writes the trailer byte
    d->gif = nullptr;
    if (!ok || closed == GIF_ERROR) {
        const QString reason = d->device.errorString();
        return Status::failure(reason.isEmpty() || reason == QLatin1String("Unknown error") ? gifError("GIF", error) : reason);
    }
    return Status::success();
}
