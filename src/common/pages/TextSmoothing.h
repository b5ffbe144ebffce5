#pragma once
// Whether text is drawn smoothed (anti-aliased): one switch for the whole
// program, read by every page painter and set by the font smoothing options.
class QPainter;

namespace TextSmoothing {
bool enabled();
void setEnabled(bool on);
void applyTo(QPainter &painter);
}
