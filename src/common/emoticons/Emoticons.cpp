/*
 * Draws the emoticons with QPainter instead of stored bitmaps and supplies their names, grid rows,
 * divider texts and sizes. image makes a white picture sized by baseSize and hands it to paint.
 * paint picks a face recipe from faceOf, draws it through drawFace, drawEye and drawMouth, and
 * adds extras for some tags. Tags from 24 become wider scenes with a face on the left and a prop
 * on the right, and tag 27 is a bomb with no face.
 */
#include "Emoticons.h"

#include "Windows1252.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace Emoticons {

QString name(int tag)
{
    static const char *const names[kCount] = {
        "Angry   :x", "Smiley   :)", "Tongue   :p or :P", "Laugh out Loud   :lol:", "Puke or Sick   +o(",
        "Oh My!   :o", "Unsure or Confused   :s or :?", "Wacko   x)", "ph34r", "Crying   :'(",
        "Mellow or Uninterested   :|", "Question", "Sad   :(", "Big Smile!   :D", "Cool   8)",
        "Wink   ;)", "Crazy   8x)", "Nea", "Sarcastic", "Bye-Bye",
        "Dancing", "Pardon", "Happy Smile   :)", "Hello", "Let's drink on that",
        "Praise", "Bomb", "Yahoo!", "Truce or Surrender"};
    // Tags are 1-based, so tag 1 reads names[0]; zero, negative and larger tags give an empty
    // string.
    return tag >= 1 && tag <= kCount ? QString::fromLatin1(names[tag - 1]) : QString();
}

QList<QList<int>> rows()
{
    // Three rows of 12, 11 and 6 tags, with tag 11 placed before 10 in the first row; the third
    // row holds the tags baseSize makes wide.
    return {{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 10, 12},
            {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
            {24, 25, 26, 27, 28, 29}};
}

QString dividerText(int tag)
{
    switch (tag) {
    // Tags 30 to 35 are the dividers; tag 30, for example, is 65 dashes between two bars, 67
    // characters in all. Any other tag gives an empty string, which choose treats as nothing to
    // do.
    case 30: return QStringLiteral("|") + QString(65, QLatin1Char('-')) + QStringLiteral("|");
    case 31: return QString(54, QLatin1Char('*'));
    case 32: return QString(25, QLatin1Char('<')) + QLatin1Char(' ') + QString(25, QLatin1Char('>'));
    case 33: return QString(50, QLatin1Char('~'));
    // Repeats the character Windows1252 gives for byte 0x95, the same table the character map
    // uses.
    case 34: return QString(65, Windows1252::charOf(0x95));
    case 35: return QString(49, QLatin1Char('='));
    default: return {};
    }
}

// Any tag from 24 up, dividers included, gets the wide size.
QSize baseSize(int tag) { return tag >= 24 ? QSize(54, 45) : QSize(21, 21); }

namespace {

enum class Eyes { Dots, Closed, Wide, Wink, Cross, Glasses, Angry, Spiral, Sad, Tears, Ninja, Roll };
enum class Mouth { Smile, Grin, Open, Flat, Frown, Tongue, Wavy, Small, Laugh, Smirk, Sick, Zip };

struct Face {
    QColor fill;
    Eyes eyes;
    Mouth mouth;
};

// Picks the fill colour, eyes and mouth. Tag 27 and unknown tags fall to the default yellow smile,
// though paint draws tag 27 as a bomb without calling this.
Face faceOf(int tag)
{
    const QColor yellow(0xFF, 0xD2, 0x3C), red(0xF0, 0x5A, 0x3C), green(0xA8, 0xD8, 0x5A), pale(0xF5, 0xE6, 0x9A),
        dark(0x3A, 0x3A, 0x44);
    switch (tag) {
    case 1: return {red, Eyes::Angry, Mouth::Zip};
    case 2: return {yellow, Eyes::Dots, Mouth::Smile};
    case 3: return {yellow, Eyes::Dots, Mouth::Tongue};
    case 4: return {yellow, Eyes::Closed, Mouth::Laugh};
    case 5: return {green, Eyes::Cross, Mouth::Sick};
    case 6: return {yellow, Eyes::Wide, Mouth::Open};
    case 7: return {yellow, Eyes::Roll, Mouth::Wavy};
    case 8: return {yellow, Eyes::Spiral, Mouth::Smirk};
    case 9: return {dark, Eyes::Ninja, Mouth::Zip};
    case 10: return {yellow, Eyes::Tears, Mouth::Frown};
    case 11: return {pale, Eyes::Dots, Mouth::Flat};
    case 12: return {yellow, Eyes::Roll, Mouth::Small};
    case 13: return {yellow, Eyes::Sad, Mouth::Frown};
    case 14: return {yellow, Eyes::Dots, Mouth::Grin};
    case 15: return {yellow, Eyes::Glasses, Mouth::Smile};
    case 16: return {yellow, Eyes::Wink, Mouth::Smile};
    case 17: return {yellow, Eyes::Spiral, Mouth::Grin};
    case 18: return {yellow, Eyes::Closed, Mouth::Flat};
    case 19: return {yellow, Eyes::Roll, Mouth::Smirk};
    case 20: return {yellow, Eyes::Closed, Mouth::Smile};
    case 21: return {yellow, Eyes::Closed, Mouth::Open};
    case 22: return {yellow, Eyes::Wide, Mouth::Small};
    case 23: return {yellow, Eyes::Closed, Mouth::Grin};
    case 24: return {yellow, Eyes::Dots, Mouth::Grin};
    case 25: return {yellow, Eyes::Closed, Mouth::Smile};
    case 26: return {yellow, Eyes::Closed, Mouth::Open};
    case 28: return {yellow, Eyes::Closed, Mouth::Laugh};
    case 29: return {yellow, Eyes::Sad, Mouth::Small};
    default: return {yellow, Eyes::Dots, Mouth::Smile};
    }
}

void drawEye(QPainter &p, QPointF c, qreal r, Eyes eyes, bool left)
{
    // Sizes and pen width scale with r, which drawFace passes as 7% of the face diameter. Pen and
    // brush are reset on entry because cases such as Tears and Ninja end with NoPen.
    const QPen ink(Qt::black, r * 0.45, Qt::SolidLine, Qt::RoundCap);
    p.setPen(ink);
    p.setBrush(Qt::black);
    switch (eyes) {
    case Eyes::Dots:
        p.drawEllipse(c, r * 0.55, r * 0.8);
        break;
    case Eyes::Closed:
        p.setBrush(Qt::NoBrush);
        // drawArc angles are sixteenths of a degree, counted anticlockwise from three o'clock. 20
        // to 160 degrees is therefore the upper part of the ellipse, which draws a closed eye
        // arching up.
        p.drawArc(QRectF(c.x() - r, c.y() - r * 0.6, 2 * r, 1.4 * r), 20 * 16, 140 * 16);
        break;
    case Eyes::Wide:
        p.setBrush(Qt::white);
        p.drawEllipse(c, r * 1.1, r * 1.2);
        p.setBrush(Qt::black);
        p.drawEllipse(c, r * 0.4, r * 0.4);
        break;
    case Eyes::Wink:
        if (left) {
            p.drawEllipse(c, r * 0.55, r * 0.8);
        } else {
            p.setBrush(Qt::NoBrush);
            p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
        }
        break;
    case Eyes::Cross:
        p.drawLine(c + QPointF(-r * 0.8, -r * 0.8), c + QPointF(r * 0.8, r * 0.8));
        p.drawLine(c + QPointF(-r * 0.8, r * 0.8), c + QPointF(r * 0.8, -r * 0.8));
        break;
    case Eyes::Glasses:
        p.setBrush(QColor(0x20, 0x20, 0x28));
        p.drawRoundedRect(QRectF(c.x() - r * 1.4, c.y() - r, r * 2.8, r * 1.8), r * 0.5, r * 0.5);
        // Only the left lens draws the bridge, reaching right toward the other lens, so it is
        // drawn once.
        if (left)
            p.drawLine(c + QPointF(r * 1.4, -r * 0.3), c + QPointF(r * 2.2, -r * 0.3));
        break;
    case Eyes::Angry:
        p.drawEllipse(c + QPointF(0, r * 0.3), r * 0.5, r * 0.6);
        // The brow is mirrored by left. For the left eye it runs from high and outside at (-1.2r,
        // -1.3r) down to (0.8r, -0.4r) toward the nose.
        p.drawLine(c + QPointF(left ? -r * 1.2 : r * 1.2, -r * 1.3), c + QPointF(left ? r * 0.8 : -r * 0.8, -r * 0.4));
        break;
    case Eyes::Spiral: {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, r * 0.3));
        QPainterPath spiral;
        spiral.moveTo(c);
        for (int i = 1; i <= 24; ++i) {
            // Each of the 24 steps turns 0.55 radians and moves the radius out linearly. The path
            // ends at 13.2 radians, about two turns, at 1.1r from the centre.
            const qreal a = i * 0.55, d = r * 1.1 * i / 24.0;
            spiral.lineTo(c + QPointF(std::cos(a) * d, std::sin(a) * d));
        }
        p.drawPath(spiral);
        break;
    }
    case Eyes::Sad:
        p.drawEllipse(c + QPointF(0, r * 0.2), r * 0.5, r * 0.7);
        // Mirrored like Angry but sloping the other way: low on the outside, high over the nose.
        p.drawLine(c + QPointF(left ? -r * 1.1 : r * 1.1, -r * 0.5), c + QPointF(left ? r * 0.6 : -r * 0.6, -r * 1.2));
        break;
    case Eyes::Tears:
        p.drawEllipse(c, r * 0.5, r * 0.7);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3C, 0x8C, 0xE6));
        // The tear sits two eye radii below the eye, shifted outward on each side.
        p.drawEllipse(c + QPointF(left ? -r * 0.4 : r * 0.4, r * 2.0), r * 0.6, r * 1.0);
        break;
    case Eyes::Ninja:
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(c, r * 0.8, r * 0.5);
        break;
    case Eyes::Roll:
        p.setBrush(Qt::white);
        p.drawEllipse(c, r, r);
        p.setBrush(Qt::black);
        p.drawEllipse(c + QPointF(r * 0.35, -r * 0.45), r * 0.4, r * 0.4);
        break;
    }
}

void drawMouth(QPainter &p, QPointF c, qreal w, Mouth mouth)
{
    // Everything scales with w, the mouth width; drawFace passes 45% of the face diameter, so the
    // stroke is about 5.4% of the diameter.
    const QPen ink(Qt::black, w * 0.12, Qt::SolidLine, Qt::RoundCap);
    p.setPen(ink);
    p.setBrush(Qt::NoBrush);
    // The square arc box is centred on c, so its point at 180 degrees is (c.x - w/2, c.y), where
    // the Grin and Laugh path starts.
    const QRectF arc(c.x() - w / 2, c.y() - w / 2, w, w);
    switch (mouth) {
    // 200 to 340 degrees is the lower arc, which draws a smile.
    case Mouth::Smile: p.drawArc(arc, 200 * 16, 140 * 16); break;
    case Mouth::Grin:
    case Mouth::Laugh: {
        QPainterPath path;
        path.moveTo(c.x() - w / 2, c.y());
        // Unlike drawArc, arcTo takes whole degrees. 180 to 360 runs along the bottom, and
        // closeSubpath adds the straight top edge, giving a half-disc filled white for Grin or
        // dark red for Laugh.
        path.arcTo(arc, 180, 180);
        path.closeSubpath();
        p.setBrush(mouth == Mouth::Laugh ? QColor(0x80, 0x20, 0x20) : Qt::white);
        p.drawPath(path);
        break;
    }
    case Mouth::Open: p.setBrush(QColor(0x80, 0x20, 0x20)); p.drawEllipse(c + QPointF(0, w * 0.15), w * 0.22, w * 0.3); break;
    case Mouth::Flat: p.drawLine(c + QPointF(-w * 0.4, w * 0.2), c + QPointF(w * 0.4, w * 0.2)); break;
    // The closed-eye arc moved down by 0.45w, so it arches up below the eyes.
    case Mouth::Frown: p.drawArc(arc.translated(0, w * 0.45), 20 * 16, 140 * 16); break;
    case Mouth::Tongue:
        p.drawLine(c + QPointF(-w * 0.45, w * 0.1), c + QPointF(w * 0.45, w * 0.1));
        p.setBrush(QColor(0xE8, 0x50, 0x70));
        p.drawChord(QRectF(c.x() - w * 0.1, c.y() - w * 0.15, w * 0.4, w * 0.55), 180 * 16, 180 * 16);
        break;
    case Mouth::Wavy: {
        QPainterPath path(c + QPointF(-w * 0.45, w * 0.2));
        path.cubicTo(c + QPointF(-w * 0.2, -w * 0.05), c + QPointF(w * 0.05, w * 0.45), c + QPointF(w * 0.45, w * 0.15));
        p.drawPath(path);
        break;
    }
    case Mouth::Small: p.setBrush(Qt::black); p.drawEllipse(c + QPointF(0, w * 0.2), w * 0.1, w * 0.1); break;
    case Mouth::Smirk: p.drawArc(arc.translated(w * 0.2, 0), 220 * 16, 90 * 16); break;
    case Mouth::Sick:
        p.setBrush(QColor(0x60, 0xA0, 0x30));
        p.drawEllipse(c + QPointF(0, w * 0.2), w * 0.35, w * 0.22);
        break;
    case Mouth::Zip:
        p.drawLine(c + QPointF(-w * 0.4, w * 0.2), c + QPointF(w * 0.4, w * 0.2));
        // Seven ticks from -0.3w to 0.3w cross the line as zip teeth.
        for (int i = -3; i <= 3; ++i)
            p.drawLine(c + QPointF(w * 0.1 * i, w * 0.1), c + QPointF(w * 0.1 * i, w * 0.3));
        break;
    }
}

void drawFace(QPainter &p, const QRectF &box, int tag)
{
    const Face f = faceOf(tag);
    // The face is a circle of the smaller side, centred, so a box that is not square still gives a
    // round face. A 42 x 42 image, for example, gives d = 42 and r = 2.94.
    const qreal d = std::min(box.width(), box.height());
    const QRectF circle(box.center().x() - d / 2, box.center().y() - d / 2, d, d);
    // The gradient's centre is offset up and to the left, lighter there and darker toward the rim.
    QRadialGradient shade(circle.center() - QPointF(d * 0.2, d * 0.2), d * 0.7);
    shade.setColorAt(0, f.fill.lighter(135));
    shade.setColorAt(1, f.fill.darker(115));
    p.setPen(QPen(f.fill.darker(170), d * 0.05));
    p.setBrush(shade);
    // Inset by 3% of d per side so the 5%-wide outline, half of which falls outside the ellipse,
    // stays within the box.
    p.drawEllipse(circle.adjusted(d * 0.03, d * 0.03, -d * 0.03, -d * 0.03));
    const qreal r = d * 0.07;
    const QPointF c = circle.center();
    // The grey band goes across the eye line before the eyes are drawn, so the white slits are
    // painted on top of it.
    if (f.eyes == Eyes::Ninja) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x60, 0x60, 0x70));
        p.drawRect(QRectF(circle.left() + d * 0.1, c.y() - d * 0.18, d * 0.8, d * 0.18));
    }
    drawEye(p, c + QPointF(-d * 0.17, -d * 0.1), r, f.eyes, true);
    drawEye(p, c + QPointF(d * 0.17, -d * 0.1), r, f.eyes, false);
    drawMouth(p, c + QPointF(0, d * 0.12), d * 0.45, f.mouth);
    if (f.eyes == Eyes::Glasses && tag == 17) {
        p.setPen(QPen(Qt::black, d * 0.04));
        p.drawLine(c + QPointF(-d * 0.3, -d * 0.35), c + QPointF(d * 0.3, -d * 0.25));
    }
}

void drawMark(QPainter &p, const QRectF &box, const QString &text, const QColor &colour)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // The pixel size equals the box height, at least 1, so the glyph fills the box vertically.
    font.setPixelSize(std::max(1, int(box.height())));
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

}

void paint(QPainter &p, const QRectF &box, int tag)
{
    // save and restore bracket every path, both early returns included, so the caller's painter
    // keeps its state.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (tag < 24) {
        const qreal d = std::min(box.width(), box.height());
        const QRectF face(box.center().x() - d / 2, box.center().y() - d / 2, d, d);
        // Tag 12 shrinks its face into the lower-left 0.8d square, freeing the top-right corner
        // for a blue question mark.
        drawFace(p, tag == 12 ? face.adjusted(0, d * 0.2, -d * 0.2, 0) : face, tag);
        if (tag == 12)
            drawMark(p, QRectF(face.right() - d * 0.4, face.top(), d * 0.4, d * 0.55), QStringLiteral("?"), QColor(0x20, 0x60, 0xC0));
        // Tags 17, 18, 20, 21 and 22 add strokes over the round face, placed as fractions of d
        // from the face's corners.
        if (tag == 17) {
            p.setPen(QPen(QColor(0xC0, 0x20, 0x20), d * 0.06));
            p.drawLine(face.topLeft() + QPointF(d * 0.2, d * 0.05), face.topRight() + QPointF(-d * 0.2, d * 0.15));
        }
        if (tag == 18) {
            p.setPen(QPen(Qt::black, d * 0.08));
            p.drawLine(face.topLeft() + QPointF(d * 0.15, d * 0.25), face.topRight() + QPointF(-d * 0.15, d * 0.25));
        }
        if (tag == 20 || tag == 22) {
            p.setPen(QPen(QColor(0xD0, 0x90, 0x20), d * 0.07, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(face.bottomRight() + QPointF(-d * 0.05, -d * 0.15), face.topRight() + QPointF(d * 0.0, d * 0.2));
        }
        if (tag == 21) {
            p.setPen(QPen(QColor(0x30, 0x30, 0x30), d * 0.06));
            p.drawLine(face.bottomLeft() + QPointF(d * 0.1, 0), face.bottomLeft() + QPointF(-d * 0.05, -d * 0.2));
            p.drawLine(face.bottomRight() + QPointF(-d * 0.1, 0), face.bottomRight() + QPointF(d * 0.05, -d * 0.2));
        }
        p.restore();
        return;
    }
    // The last row: wider scenes of a face with something beside it.
    const QRectF face(box.left(), box.top() + box.height() * 0.1, box.height() * 0.85, box.height() * 0.85);
    // For the 2x image the box is 108 x 90, so the face is a 76.5 square at (0, 9) and side is the
    // remaining 31.5 x 90 strip.
    const QRectF side(face.right(), box.top(), box.right() - face.right(), box.height());
    if (tag == 27) {
        // The bomb replaces the face entirely: a circle of 80% of the smaller side, 72 pixels in
        // the 2x image, centred across and resting on the bottom edge.
        const qreal d = std::min(box.width(), box.height()) * 0.8;
        const QRectF bomb(box.center().x() - d / 2, box.bottom() - d, d, d);
        QRadialGradient shade(bomb.center() - QPointF(d * 0.2, d * 0.2), d * 0.6);
        shade.setColorAt(0, QColor(0x70, 0x70, 0x78));
        shade.setColorAt(1, QColor(0x10, 0x10, 0x14));
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawEllipse(bomb);
        p.setPen(QPen(QColor(0x8A, 0x6A, 0x40), d * 0.07));
        QPainterPath fuse(bomb.center() + QPointF(d * 0.25, -d * 0.4));
        fuse.quadTo(bomb.center() + QPointF(d * 0.5, -d * 0.7), bomb.center() + QPointF(d * 0.7, -d * 0.55));
        p.drawPath(fuse);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0x90, 0x20));
        p.drawEllipse(bomb.center() + QPointF(d * 0.72, -d * 0.56), d * 0.09, d * 0.09);
        p.restore();
        return;
    }
    drawFace(p, face, tag);
    const qreal h = side.height();
    switch (tag) {
    case 24: // a raised, waving hand
        p.setPen(QPen(QColor(0xC8, 0x96, 0x1E), h * 0.04));
        p.setBrush(QColor(0xFF, 0xD2, 0x3C));
        p.drawRoundedRect(QRectF(side.left() + h * 0.1, side.top() + h * 0.15, h * 0.3, h * 0.4), h * 0.1, h * 0.1);
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), h * 0.03));
        p.drawArc(QRectF(side.left() + h * 0.3, side.top() + h * 0.05, h * 0.3, h * 0.3), 300 * 16, 120 * 16);
        break;
    case 25: { // a glass
        QPainterPath glass;
        glass.moveTo(side.left() + h * 0.1, side.top() + h * 0.2);
        glass.lineTo(side.left() + h * 0.5, side.top() + h * 0.2);
        glass.lineTo(side.left() + h * 0.42, side.bottom() - h * 0.1);
        glass.lineTo(side.left() + h * 0.18, side.bottom() - h * 0.1);
        glass.closeSubpath();
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), h * 0.03));
        p.setBrush(QColor(0xF0, 0xB0, 0x30, 200));
        p.drawPath(glass);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(side.left() + h * 0.3, side.top() + h * 0.22), h * 0.2, h * 0.07);
        break;
    }
    case 26: // hands raised in praise
        p.setPen(QPen(QColor(0xC8, 0x96, 0x1E), h * 0.05, Qt::SolidLine, Qt::RoundCap));
        // The arms run from the face's sides up to the top of the box, so they overlap the face
        // square rather than the side strip.
        p.drawLine(QPointF(face.left() + face.width() * 0.1, face.top() + face.height() * 0.4), QPointF(face.left(), box.top()));
        p.drawLine(QPointF(face.right() - face.width() * 0.1, face.top() + face.height() * 0.4), QPointF(face.right() + h * 0.1, box.top()));
        drawMark(p, side.adjusted(h * 0.1, 0, 0, -h * 0.5), QStringLiteral("\u2605"), QColor(0xF0, 0xB0, 0x10));
        break;
    case 28:
        drawMark(p, side, QStringLiteral("!"), QColor(0xD0, 0x20, 0x20));
        break;
    case 29: // a white flag on a pole
        p.setPen(QPen(QColor(0x70, 0x50, 0x30), h * 0.04));
        p.drawLine(QPointF(side.left() + h * 0.15, side.bottom()), QPointF(side.left() + h * 0.15, side.top() + h * 0.05));
        p.setPen(QPen(QColor(0x90, 0x90, 0x90), h * 0.02));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(side.left() + h * 0.15, side.top() + h * 0.05, h * 0.45, h * 0.3));
        break;
    // Other tags from 24 up, such as those from 30, get the face with no prop.
    default:
        break;
    }
    p.restore();
}

QImage image(int tag, qreal scale)
{
    // Multiplying a QSize by a real rounds each side, so scale 2 gives 42 x 42 for a round face
    // and 108 x 90 for a wide one.
    const QSize size = baseSize(tag) * scale;
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    // Filled white rather than left transparent, so the copied picture has a white background.
    picture.fill(Qt::white);
    QPainter p(&picture);
    paint(p, QRectF(QPointF(0, 0), QSizeF(size)), tag);
    p.end();
    return picture;
}

}
