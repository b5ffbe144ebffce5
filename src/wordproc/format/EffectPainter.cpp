/*
 * Draws, in document coordinates, the character and paragraph effects that Qt's text layout leaves
 * out, reading custom RtfProperty values from block and character formats. paintUnder runs before
 * Qt draws the text and puts paragraph shading and grey drop shadows beneath the glyphs. paintOver
 * runs after it and draws paragraph boxes, emboss and imprint relief, outlined letters, thick
 * underlines, hidden-text markers and the disabled wash on top. Both walk only the blocks that
 * meet the exposed rectangle, then each fragment of those blocks, and take glyph outlines and line
 * geometry from each block's existing QTextLayout, so the document must already be laid out. Each
 * one saves and restores the painter state around its drawing.
 */
#include "EffectPainter.h"

#include "RtfFormatProperties.h"

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

bool hasCharacterEffect(const QTextCharFormat &f)
{
    // Shadow is listed here although paintOver draws nothing for it on its own; the shadow itself
    // comes from paintUnder.
    return f.boolProperty(RtfProperty::Shadow) || f.boolProperty(RtfProperty::Emboss)
           || f.boolProperty(RtfProperty::Imprint) || f.boolProperty(RtfProperty::Outline)
           || f.boolProperty(RtfProperty::Disabled) || f.boolProperty(RtfProperty::Hidden)
           || f.intProperty(RtfProperty::UnderlineKind) == RtfUnderline::Thick;
}

// Visits the blocks whose rectangles meet the exposed area, in order.
template <typename Fn>
void forVisibleBlocks(const QTextDocument &doc, const QRectF &exposed, Fn fn)
{
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    // hitTest returns -1 when the point misses all text, so the walk then starts at the first
    // block; otherwise it starts at the block under the exposed top-left corner.
    const int start = std::max(0, layout->hitTest(exposed.topLeft(), Qt::FuzzyHit));
    for (QTextBlock b = doc.findBlock(start); b.isValid(); b = b.next()) {
        const QRectF rect = layout->blockBoundingRect(b);
        // Blocks are visited in document order, so the first one that begins below the exposed
        // area ends the walk.
        if (rect.top() > exposed.bottom())
            break;
        // Blocks above the area, or without a layout, are skipped but do not stop the walk.
        if (rect.bottom() < exposed.top() || !b.layout())
            continue;
        fn(b, rect);
    }
}

// Rectangles, in document coordinates, that the characters [from, to) of a block cover, line by line.
template <typename Fn>
void forLineSpans(const QTextBlock &b, const QPointF &origin, int from, int to, Fn fn)
{
    const QTextLayout *tl = b.layout();
    for (int i = 0; i < tl->lineCount(); ++i) {
        const QTextLine line = tl->lineAt(i);
        // Clips [from, to) to this line's own characters; a line holding none of them is skipped.
        const int a = std::max(from, line.textStart());
        const int z = std::min(to, line.textStart() + line.textLength());
        if (a >= z)
            continue;
        // min and abs keep the width positive when the run reads right to left and x2 lies left of
        // x1.
        const double x1 = line.cursorToX(a), x2 = line.cursorToX(z);
        fn(QRectF(origin.x() + std::min(x1, x2), origin.y() + line.y(), std::abs(x2 - x1), line.height()), line);
    }
}

void drawRuns(QPainter &p, const QList<QGlyphRun> &runs, const QPointF &at, const QColor &colour)
{
    // The pen colour is the colour drawGlyphRun fills the glyphs with.
    p.setPen(colour);
    for (const QGlyphRun &run : runs)
        p.drawGlyphRun(at, run);
}

QPainterPath glyphPath(const QList<QGlyphRun> &runs, const QPointF &at)
{
    QPainterPath path;
    for (const QGlyphRun &run : runs) {
        const QRawFont font = run.rawFont();
        const auto glyphs = run.glyphIndexes();
        const auto positions = run.positions();
        // Each glyph outline is moved to its position in the run plus `at`, so the path lies where
        // Qt drew the letters.
        for (int i = 0; i < glyphs.size(); ++i)
            path.addPath(font.pathForGlyph(glyphs[i]).translated(at + positions[i]));
    }
    return path;
}

// Paints over the letters Qt drew: filled with `fill`, edged with `edge`.
void repaintLetters(QPainter &p, const QPainterPath &path, const QColor &fill, const QColor &edge, double edgeWidth)
{
    p.setPen(QPen(edge, edgeWidth));
    p.setBrush(fill);
    p.drawPath(path);
}

// Relief colours shared by emboss and imprint: a light edge, a dark edge, and the grey face laid
// over the letters.
const QColor kLight(255, 255, 255);
const QColor kDark(96, 96, 96);
const QColor kFace(224, 224, 224);

}

namespace EffectPainter {

void paintUnder(QPainter &p, const QTextDocument &doc, const QRectF &exposed)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    forVisibleBlocks(doc, exposed, [&](const QTextBlock &b, const QRectF &rect) {
        const QTextBlockFormat bf = b.blockFormat();
        // Shading is translucent black over the whole block rectangle. setShading's weight of 500
        // gives 500 * 255 / 10000 = 12 in integer division, which the clamp raises to alpha 30.
        if (const int weight = bf.intProperty(RtfProperty::ShadingPercent); weight > 0) {
            // Weights are hundredths of a percent; light ones stay visible.
            const int alpha = std::clamp(weight * 255 / 10000, 30, 255);
            p.fillRect(rect, QColor(0, 0, 0, alpha));
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            // Emboss and imprint are drawn over the text (paintOver), where
            // their light face can cover the ink.
            if (!cf.boolProperty(RtfProperty::Shadow) || cf.boolProperty(RtfProperty::Emboss)
                || cf.boolProperty(RtfProperty::Imprint))
                continue;
            // glyphRuns takes a position relative to the block, hence the subtraction. The copy is
            // painted 1.5 right and down in mid grey, and Qt's text drawn afterwards covers all of
            // it except the offset edge.
            const auto runs = b.layout()->glyphRuns(f.position() - b.position(), f.length());
            drawRuns(p, runs, rect.topLeft() + QPointF(1.5, 1.5), QColor(160, 160, 160));
        }
    });
    p.restore();
}

void paintOver(QPainter &p, const QTextDocument &doc, const QRectF &exposed, bool showHiddenText)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    forVisibleBlocks(doc, exposed, [&](const QTextBlock &b, const QRectF &rect) {
        const QTextBlockFormat bf = b.blockFormat();
        // Any non-zero side mask draws a full box, and the individual sides are not read. The
        // half-unit inset keeps the 1-wide pen inside the block rectangle.
        if (bf.intProperty(RtfProperty::BorderSides) != 0) {
            QPen pen(QColor(60, 60, 60), 1, bf.intProperty(RtfProperty::BorderStyle) == RtfBorder::Dashed ? Qt::DashLine : Qt::SolidLine);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            if (!hasCharacterEffect(cf))
                continue;
            const bool hidden = cf.boolProperty(RtfProperty::Hidden);
            if (hidden && !showHiddenText)
                continue; // laid out as nothing; nothing to draw
            const int from = f.position() - b.position();
            const QPointF at = rect.topLeft();
            // Missing brushes fall back to black ink on white paper; the outline and the thick
            // underline use these.
            const QColor ink = cf.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : cf.foreground().color();
            const QColor paper = cf.background().style() == Qt::NoBrush ? QColor(Qt::white) : cf.background().color();
            const bool emboss = cf.boolProperty(RtfProperty::Emboss);
            const bool imprint = cf.boolProperty(RtfProperty::Imprint);
            if (emboss || imprint) {
                // Raised letters catch the light on their upper left and cast
                // a dark edge to the lower right; sunken ones the other way.
                const QPainterPath letters = glyphPath(b.layout()->glyphRuns(from, f.length()), at);
                // For emboss the dark copy goes to (+1, +1) and the light copy to (-1, -1);
                // imprint swaps them. The face is painted last at the original position, so only a
                // one-unit rim of each copy stays visible.
                const QPointF lit = emboss ? QPointF(-1, -1) : QPointF(1, 1);
                p.setPen(Qt::NoPen);
                p.setBrush(kDark);
                p.drawPath(letters.translated(-lit));
                p.setBrush(kLight);
                p.drawPath(letters.translated(lit));
                repaintLetters(p, letters, kFace, kFace, 0.8);
            } else if (cf.boolProperty(RtfProperty::Outline)) {
                // Hollow letters: the inside takes the paper's colour, the edge the ink.
                repaintLetters(p, glyphPath(b.layout()->glyphRuns(from, f.length()), at), paper, ink, 1.0);
            }
            // Underline, hidden mark and disabled wash are drawn line by line, so a fragment that
            // wraps gets them on every line it occupies.
            forLineSpans(b, at, from, from + f.length(), [&](const QRectF &span, const QTextLine &line) {
                // span.top() is the line's top, so adding the ascent gives the baseline.
                const double baseline = span.top() + line.ascent();
                if (cf.intProperty(RtfProperty::UnderlineKind) == RtfUnderline::Thick) {
                    const QColor c = cf.underlineColor().isValid() ? cf.underlineColor() : ink;
                    // The thick bar is 2.5 tall and starts 1.5 below the baseline; an unset
                    // underline colour falls back to the ink.
                    p.fillRect(QRectF(span.left(), baseline + 1.5, span.width(), 2.5), c);
                }
                if (cf.boolProperty(RtfProperty::Hidden)) {
                    p.setPen(QPen(QColor(120, 120, 120), 1, Qt::DotLine));
                    p.drawLine(QPointF(span.left(), baseline + 3), QPointF(span.right(), baseline + 3));
                }
                if (cf.boolProperty(RtfProperty::Disabled))
                    p.fillRect(span, QColor(255, 255, 255, 150)); // greyed, as disabled text is
            });
        }
    });
    p.restore();
}

}
