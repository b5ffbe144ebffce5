/*
 * Gives each output surface its pixel size and the rectangle its text is laid out in, converts
 * those edges to twips, and names each surface for display. The layout edges are coordinates, not
 * margins: right and bottom are the far corner of the text rectangle.
 */
#include "PageGeometry.h"

namespace PageGeometry {

Frame frameOf(Surface s)
{
    switch (s) {
    // Text area from 20,20 to 693,950: 673 x 930 pixels reaching the surface's right and bottom
    // edges.
    case Surface::PdfSq: return {{693, 950}, {20, 20, 693, 950}};
    // The same 673 x 930 area as PdfSq, but placed at the origin.
    case Surface::PdfHq: return {{693, 950}, {0, 0, 673, 930}};
    case Surface::Bitmap:
    case Surface::Metafile:
    case Surface::Png:
    case Surface::Jpeg:
    case Surface::Tiff:
    case Surface::AnimatedGif:
    // A 20-pixel margin on every side: 653 x 910 of text on a 693 x 950 surface.
    case Surface::PresentationFull: return {{693, 950}, {20, 20, 673, 930}};
    case Surface::PresentationHalf: return {{693, 485}, {20, 20, 673, 465}};
    case Surface::Screen800: return {{800, 600}, {20, 20, 780, 580}};
    case Surface::Screen900: return {{900, 675}, {20, 20, 880, 655}};
    case Surface::Screen1000: return {{1000, 750}, {20, 20, 980, 730}};
    }
    // An all-zero frame gives a zero-size text area, which DocumentPages::create refuses.
    return {};
}

// Each edge is pixels x 1440 / resolution with integer truncation; at 96 dpi, 20 px gives 300
// twips. A non-positive resolution gives all-zero edges rather than dividing by zero.
Edges toTwips(const Edges &px, int dpiX, int dpiY)
{
    if (dpiX <= 0 || dpiY <= 0)
        return {};
    return {px.left * 1440 / dpiX, px.top * 1440 / dpiY, px.right * 1440 / dpiX, px.bottom * 1440 / dpiY};
}

QString nameOf(Surface s)
{
    switch (s) {
    case Surface::PdfSq: return QStringLiteral("PDF SQ");
    case Surface::PdfHq: return QStringLiteral("PDF HQ");
    case Surface::Bitmap: return QStringLiteral("Windows Bitmap");
    case Surface::Metafile: return QStringLiteral("Enhanced Metafile");
    case Surface::Png: return QStringLiteral("PNG");
    case Surface::Jpeg: return QStringLiteral("JPEG");
    case Surface::Tiff: return QStringLiteral("TIFF");
    case Surface::AnimatedGif: return QStringLiteral("Animated GIF");
    case Surface::PresentationFull: return QStringLiteral("Full Page");
    case Surface::PresentationHalf: return QStringLiteral("Half Page");
    case Surface::Screen800: return QStringLiteral("800 x 600");
    case Surface::Screen900: return QStringLiteral("900 x 675");
    case Surface::Screen1000: return QStringLiteral("1000 x 750");
    }
    return {};
}

}
