/*
 * Gives CellStyle equality and a hash so StyleTable can store each distinct style once and hand
 * out 16-bit ids. Id 0 is the default style, placed by clear() and replaced in place by
 * setDefault().
 */
#include "CellStyle.h"

#include <cstring>

namespace orvane::engine {

bool CellStyle::operator==(const CellStyle &o) const
{
    // Any field added to CellStyle must be compared here and mixed into qHash, so equal styles
    // keep equal hashes.
    return fontName == o.fontName && fontTwips == o.fontTwips && bold == o.bold && italic == o.italic
           && underline == o.underline && strikeout == o.strikeout && outline == o.outline && shadow == o.shadow
           && fontColour == o.fontColour && hAlign == o.hAlign && wrap == o.wrap && vAlign == o.vAlign
           && orientation == o.orientation && fillPattern == o.fillPattern && fillFg == o.fillFg && fillBg == o.fillBg
           && std::memcmp(border, o.border, 4) == 0 && std::memcmp(borderColour, o.borderColour, 4) == 0
           && numberFormat == o.numberFormat && locked == o.locked && hidden == o.hidden;
}

std::size_t qHash(const CellStyle &s, std::size_t seed)
{
    std::size_t h = qHash(s.fontName, seed) ^ qHash(s.numberFormat, seed);
    // Bools and palette numbers widen to int and are folded in with h*31+p.
    const int parts[] = {s.fontTwips, s.bold, s.italic, s.underline, s.strikeout, s.outline, s.shadow, s.fontColour,
                         s.hAlign, s.wrap, s.vAlign, s.orientation, s.fillPattern, s.fillFg, s.fillBg,
                         s.border[0], s.border[1], s.border[2], s.border[3], s.borderColour[0], s.borderColour[1],
                         s.borderColour[2], s.borderColour[3], s.locked, s.hidden};
    for (int p : parts)
        h = h * 31 + std::size_t(p);
    return h;
}

std::uint16_t StyleTable::intern(const CellStyle &s)
{
    auto it = ids_.constFind(s);
    if (it != ids_.constEnd())
        return *it;
    // With 65535 entries (ids 0..65534), a new style cannot be given an id.
    if (styles_.size() >= 65535)
        return 0; // table full: fall back to the default look rather than fail
    const auto id = std::uint16_t(styles_.size());
    // The id equals the vector index, so style(id) is a direct lookup.
    styles_.push_back(s);
    ids_.insert(s, id);
    return id;
}

void StyleTable::clear()
{
    styles_.clear();
    ids_.clear();
    // Clearing keeps the default style as id 0, so style() always has a fallback entry.
    styles_.push_back(CellStyle());
    ids_.insert(styles_[0], 0);
}

void StyleTable::setDefault(const CellStyle &s)
{
    // The old default's key is dropped first, so interning the old look no longer returns 0.
    ids_.remove(styles_[0]);
    styles_[0] = s;
    ids_.insert(s, 0);
}

} // namespace orvane::engine
