#pragma once

// Shared glue between our code and libpng's classic API.
//
// libpng reports errors by longjmp. Every function that calls into libpng
// sets the jump point itself and keeps no objects with destructors in its
// own frame, so the jump never skips a C++ destructor; buffers live in the
// caller's frame and are released there on every path.

#include <png.h>

#include <QString>

namespace orvane::pnglib {

// Where the error handler leaves libpng's message before jumping back.
struct ErrorSink {
    char text[256] = {};
    QString message() const { return QString::fromLatin1(text); }
};

// Error handler that records the message and jumps to the caller's setjmp;
// warnings are ignored (they never stop reading or writing).
void PNGCBAPI recordError(png_structp png, png_const_charp message);
void PNGCBAPI ignoreWarning(png_structp png, png_const_charp message);

} // namespace orvane::pnglib
