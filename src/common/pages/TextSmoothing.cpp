/*
 * Holds one program-wide flag, on at start, which applyTo copies onto a painter's text and shape
 * antialiasing hints.
 */
#include "TextSmoothing.h"

#include <QPainter>

namespace {
bool smoothing = true;
}

namespace TextSmoothing {
bool enabled() { return smoothing; }
void setEnabled(bool on) { smoothing = on; }
void applyTo(QPainter &painter)
{
    painter.setRenderHint(QPainter::TextAntialiasing, smoothing);
    painter.setRenderHint(QPainter::Antialiasing, smoothing);
}
}
