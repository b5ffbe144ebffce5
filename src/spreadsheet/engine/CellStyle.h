#pragma once
// The look of a cell. Cells share style records through a table of unique
// styles, so formatting a million cells alike costs one record.
#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

namespace orvane::engine {

struct CellStyle {
    QString fontName = QStringLiteral("Arial");
    int fontTwips = 200;          // 10 points
    bool bold = false, italic = false, underline = false, strikeout = false;
    bool outline = false, shadow = false;
    int fontColour = 0;           // palette entry, 0 = automatic (black)
    int hAlign = 1;               // 1 general, 2 left, 3 centre, 4 right, 5 fill, 6 justify, 7 centre across
    bool wrap = false;
    int vAlign = 3;               // 1 top, 2 centre, 3 bottom
    int orientation = 0;          // 0 horizontal, 1 stacked, 2 up, 3 down
    int fillPattern = 0;          // 0 none, 1 solid, 2.. hatches
    int fillFg = 0, fillBg = 0;   // palette entries (0 = none)
    // left, right, top, bottom: 0 none, 1 thin, 2 medium, 3 dashed, 4 dotted, 5 thick, 6 double, 7 hair
    std::uint8_t border[4] = {0, 0, 0, 0};
    std::uint8_t borderColour[4] = {0, 0, 0, 0};
    QString numberFormat = QStringLiteral("General");
    bool locked = true, hidden = false;

    bool operator==(const CellStyle &o) const;
};

std::size_t qHash(const CellStyle &s, std::size_t seed = 0);

class StyleTable {
public:
    StyleTable() { clear(); }
    std::uint16_t intern(const CellStyle &s);
    const CellStyle &style(std::uint16_t id) const { return id < styles_.size() ? styles_[id] : styles_[0]; }
    std::size_t size() const { return styles_.size(); }
    void clear();
    // Replaces the default style (id 0) in place, as a workbook-wide default font does.
    void setDefault(const CellStyle &s);

private:
    std::vector<CellStyle> styles_;
    QHash<CellStyle, std::uint16_t> ids_;
};

} // namespace orvane::engine
