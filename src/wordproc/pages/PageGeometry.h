#pragma once
// The surfaces pages are rendered on: each output's surface size and the
// rectangle the text is laid out in, in screen pixels, and that rectangle in
// twips (per edge, pixels x 1440 / the logical resolution, horizontal for
// left and right, vertical for top and bottom).
#include <QSize>
#include <QString>

namespace PageGeometry {

enum class Surface {
    PdfSq, PdfHq, Bitmap, Metafile, Png, Jpeg, Tiff, AnimatedGif,
    PresentationFull, PresentationHalf, Screen800, Screen900, Screen1000
};

struct Edges {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Edges &) const = default;
};

struct Frame {
    QSize surface;
    Edges layout; // left, top, right, bottom
};

Frame frameOf(Surface surface);
Edges toTwips(const Edges &pixels, int dpiX, int dpiY);
QString nameOf(Surface surface);

}
