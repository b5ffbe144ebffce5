/*
 * libpng callbacks: an error leaves its message in the caller's ErrorSink and jumps back to the
 * caller's setjmp; warnings are dropped.
 */
#include "PngLibrary.h"

#include <cstring>

namespace orvane::pnglib {

void PNGCBAPI recordError(png_structp png, png_const_charp message)
{
    if (auto *sink = static_cast<ErrorSink *>(png_get_error_ptr(png))) {
        // Truncated to 255 characters.
        std::strncpy(sink->text, message ? message : "libpng error", sizeof sink->text - 1);
        sink->text[sizeof sink->text - 1] = '\0';
    }
    png_longjmp(png, 1);
}

void PNGCBAPI ignoreWarning(png_structp, png_const_charp)
{
}

} // namespace orvane::pnglib
