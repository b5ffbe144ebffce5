#include "PngLibrary.h"
#include "PngUnit.h"

#include <QFile>
#include <QIODevice>

#include <new>
#include <vector>

namespace orvane {
namespace {

struct DecodeState {
    QIODevice *source = nullptr;
    PngUnit::Limits limits;
    QImage image; // RGBA8888: libpng writes the rows straight into it
    std::vector<png_bytep> rows;
};

void PNGCBAPI readFromDevice(png_structp png, png_bytep data, size_t length)
{
    auto *device = static_cast<QIODevice *>(png_get_io_ptr(png));
    while (length > 0) {
        const qint64 got = device->read(reinterpret_cast<char *>(data), qint64(length));
        if (got <= 0)
            png_error(png, "Unexpected end of file");
        data += got;
        length -= size_t(got);
    }
}

// Runs libpng from the signature to the last row. Every image comes out as
// 8-bit red, green, blue, alpha: palettes, greyscale and tRNS colour keys are
// expanded, 16-bit samples scaled down, and images without alpha get an
// opaque filler byte. Returns false after a libpng error (text in the sink).
bool runDecoder(png_structp png, png_infop info, DecodeState &state)
{
    if (setjmp(png_jmpbuf(png)))
        return false;

    png_set_read_fn(png, state.source, readFromDevice);
#ifdef ORVANE_FUZZING
    // Mutated inputs would almost never get past the checksums otherwise.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#endif
    png_set_user_limits(png, state.limits.maxSide, state.limits.maxSide);
    // Ancillary chunks (compressed text, colour profiles) are never needed
    // for the picture; cap what they may allocate and how many are kept.
    png_set_chunk_malloc_max(png, 8u << 20);
    png_set_chunk_cache_max(png, 1000);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (quint64(width) * height > state.limits.maxPixels)
        png_error(png, "Image is too large");

    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (bitDepth < 8)
        png_set_packing(png);
    if (bitDepth == 16)
        png_set_scale_16(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    // The buffer below holds exactly four bytes per pixel; refuse anything
    // the transformations did not bring to that layout rather than let
    // libpng write past a row.
    if (png_get_bit_depth(png, info) != 8 || png_get_channels(png, info) != 4
        || png_get_rowbytes(png, info) != size_t(width) * 4)
        png_error(png, "Unsupported pixel layout");

    state.image = QImage(int(width), int(height), QImage::Format_RGBA8888);
    if (state.image.isNull())
        png_error(png, "Out of memory");
    state.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        state.rows[y] = state.image.scanLine(int(y));

    png_read_image(png, state.rows.data());
    return true;
}

// Composites the decoded pixels over white in place. With t = 255 − alpha
// (the pixel's transparency): t = 0 keeps the colour, t = 255 keeps the white
// background, anything between mixes (t × white + (255 − t) × colour) / 255.
void compositeOverWhite(QImage &image)
{
    constexpr unsigned background = 255;
    for (int y = 0; y < image.height(); ++y) {
        unsigned char *pixel = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, pixel += 4) {
            const unsigned t = 255u - pixel[3];
            if (t == 255) {
                pixel[0] = pixel[1] = pixel[2] = background;
            } else if (t != 0) {
                for (int c = 0; c < 3; ++c)
                    pixel[c] = static_cast<unsigned char>((t * background + (255 - t) * pixel[c]) / 255);
            }
            pixel[3] = 255;
        }
    }
    image.reinterpretAsFormat(QImage::Format_RGBX8888);
}

} // namespace

QString PngUnit::openErrorText(const QString &fileName)
{
    return QStringLiteral("Error Opening File ") + fileName + QLatin1Char('!');
}

QString PngUnit::readErrorText()
{
    return QStringLiteral("Error Reading File!");
}

QString PngUnit::writeErrorText()
{
    return QStringLiteral("Error Writing PNG File!");
}

QString PngUnit::softwareText()
{
    return QStringLiteral("Orvane Office");
}

PngUnit::LoadResult PngUnit::loadPngToBitmap(const QString &fileName, const Limits &limits)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {QImage(), CodecStatus::failure(openErrorText(fileName), file.errorString())};
    return decodePng(file, limits);
}

PngUnit::LoadResult PngUnit::decodePng(QIODevice &source, const Limits &limits)
{
    pnglib::ErrorSink sink;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &sink,
                                             pnglib::recordError, pnglib::ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return {QImage(), CodecStatus::failure(readErrorText(), QStringLiteral("libpng could not start"))};
    }

    DecodeState state;
    state.source = &source;
    state.limits = limits;
    bool decoded = false;
    try {
        decoded = runDecoder(png, info, state);
    } catch (const std::bad_alloc &) {
        qstrncpy(sink.text, "Out of memory", sizeof sink.text);
    }
    png_destroy_read_struct(&png, &info, nullptr);

    if (!decoded)
        return {QImage(), CodecStatus::failure(readErrorText(), sink.message())};
    state.rows = {};
    compositeOverWhite(state.image);
    return {std::move(state.image), CodecStatus::success()};
}

} // namespace orvane
