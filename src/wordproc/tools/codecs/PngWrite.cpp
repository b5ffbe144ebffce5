#include "BitmapRows.h"
#include "PngLibrary.h"
#include "PngUnit.h"
#include "WriteFully.h"

#include <QSaveFile>

#include <new>
#include <vector>

namespace orvane {
namespace {

struct EncodeState {
    QIODevice *target = nullptr;
    QImage words; // the bitmap as 0xAARRGGBB words
    std::optional<QRgb> key;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<unsigned char> rgb; // one row of red, green, blue
    std::vector<unsigned char> row; // the same row as written (RGB or RGBA)
    QByteArray software;
};

void PNGCBAPI writeToDevice(png_structp png, png_bytep data, size_t length)
{
    auto *device = static_cast<QIODevice *>(png_get_io_ptr(png));
    if (!writeFully(*device, reinterpret_cast<const char *>(data), qint64(length)))
        png_error(png, "Write failed");
}

void PNGCBAPI flushDevice(png_structp)
{
}

// Row y as the file stores it: red, green, blue, and with a transparent
// colour a fourth byte, 0 where the pixel has exactly that colour and 255
// elsewhere.
void fillRow(EncodeState &state, png_uint_32 y)
{
    if (!state.key) {
        bitmaprows::copyRgbRow(state.words, int(y), state.row.data());
        return;
    }
    bitmaprows::copyRgbRow(state.words, int(y), state.rgb.data());
    const QRgb key = *state.key & RGB_MASK;
    for (png_uint_32 x = 0; x < state.width; ++x) {
        const unsigned char *in = state.rgb.data() + x * 3;
        unsigned char *out = state.row.data() + x * 4;
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = (qRgb(in[0], in[1], in[2]) & RGB_MASK) == key ? 0 : 255;
    }
}

// Writes IHDR, one uncompressed "Software" tEXt chunk, the IDAT chunks and
// IEND, nothing else, a row at a time. Returns false after a libpng or
// write error.
bool runEncoder(png_structp png, png_infop info, EncodeState &state)
{
    if (setjmp(png_jmpbuf(png)))
        return false;

    png_set_write_fn(png, state.target, writeToDevice, flushDevice);
    png_set_IHDR(png, info, state.width, state.height, 8,
                 state.key ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_text text{};
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = const_cast<char *>("Software");
    text.text = state.software.data();
    text.text_length = size_t(state.software.size());
    png_set_text(png, info, &text, 1);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < state.height; ++y) {
        fillRow(state, y);
        png_write_row(png, state.row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

CodecStatus PngUnit::saveBitmapToPng(const QString &fileName, const QImage &bitmap,
                                     std::optional<QRgb> transparentColour)
{
    if (bitmap.isNull())
        return CodecStatus::failure(writeErrorText(), QStringLiteral("The picture is empty"));

    EncodeState state;
    state.width = png_uint_32(bitmap.width());
    state.height = png_uint_32(bitmap.height());
    state.key = transparentColour;
    state.software = softwareText().toLatin1();
    try {
        state.words = bitmaprows::asArgbWords(bitmap);
        state.rgb.resize(size_t(state.width) * 3);
        state.row.resize(size_t(state.width) * (transparentColour ? 4 : 3));
    } catch (const std::bad_alloc &) {
        return CodecStatus::failure(writeErrorText(), QStringLiteral("Out of memory"));
    }
    if (state.words.isNull())
        return CodecStatus::failure(writeErrorText(), QStringLiteral("Out of memory"));

    QSaveFile file(fileName);
    // Unbuffered, so a failing write is seen at once, with its cause.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return CodecStatus::failure(openErrorText(fileName), file.errorString());
    state.target = &file;

    pnglib::ErrorSink sink;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink,
                                              pnglib::recordError, pnglib::ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return CodecStatus::failure(writeErrorText(), QStringLiteral("libpng could not start"));
    }
    const bool encoded = runEncoder(png, info, state);
    png_destroy_write_struct(&png, &info);

    if (!encoded) {
        const QString cause = file.error() != QFileDevice::NoError ? file.errorString() : sink.message();
        file.cancelWriting();
        return CodecStatus::failure(writeErrorText(), cause);
    }
    if (!file.commit())
        return CodecStatus::failure(writeErrorText(), file.errorString());
    return CodecStatus::success();
}

} // namespace orvane
