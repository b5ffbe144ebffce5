#pragma once
// An animated GIF written frame by frame as the pages are rendered, through
// giflib: GIF89a, no global colour table, the looping block (endless) when
// there will be two frames or more, per frame a graphic control block with
// the display time and a local colour table of at most 256 colours, and
// one comment block after the last frame.
#include "Result.h"

#include <QImage>
#include <QStringList>
#include <functional>
#include <memory>

class QIODevice;

class GifAnimation {
public:
    // Frames go to `device` (open for writing) as they are added.
    GifAnimation(QIODevice &device, const QSize &screen, int delayHundredths);
    ~GifAnimation();

    // `more`: whether frames will follow; decides the looping block, which
    // stands before the first frame.
    Status addFrame(const QImage &frame, bool more);
    // Writes the comment block and the trailer.
    Status finish(const QStringList &comments);

private:
    struct State;
    std::unique_ptr<State> d;
};
