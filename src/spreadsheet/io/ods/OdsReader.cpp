/*
 * Reads an OpenDocument spreadsheet into an engine Workbook. readOdsBytes checks for content.xml
 * and the mimetype, then streams styles.xml through a StylesReader. It then streams content.xml
 * through a combined handler that gives everything before the body to a second StylesReader and
 * the body to a ContentReader; all of them share one StyleSheet. ContentReader places values,
 * styles, merges, sizes and hidden rows and columns as each row ends, but only collects formulas
 * and names; these are parsed and defined after the whole part has been read, when every sheet
 * exists. A cell budget from the read limits stops files whose repeated rows and cells would
 * expand past it.
 */
#include "OdsReader.h"

#include "FormulaParser.h"
#include "OdfNumberStyle.h"
#include "OfficeBookRead.h"
#include "OfficeFormula.h"
#include "OfficeUnits.h"
#include "Workbook.h"
#include "XmlEvents.h"
#include "ZipArchive.h"

#include <QHash>
#include <map>
#include <optional>
#include <string>

namespace orvane::sheetfiles {

using namespace orvane::engine;
using namespace orvane::sheetfiles::office;

namespace {

const QString kDamaged = QStringLiteral("The file is damaged: %1");
// Applies only to empty styled cells: a run is kept while its column repeat times its row repeat
// stays within this. For example, 1024 columns in a row repeated 100 times gives 102400, so the
// run is dropped.
constexpr qint64 kMaxRepeatedStyledCells = 65536; // empty styled cells worth keeping in one run

// The length is passed explicitly, so the view need not be null-terminated.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// A missing, unparsable, zero or negative count gives 1, so a bad attribute can never skip cells
// or move the cursor backwards.
long long repeatOf(const char *v)
{
    long long n = 1;
    if (!v || !parseInt(v, n) || n < 1) return 1;
    return n;
}

// A cell style as the file states it: only what it sets, so a parent's
// properties can fill the rest.
struct StyleProps {
    // parent names the style whose properties fill the gaps; dataStyle names an entry of
    // StyleSheet::numberCodes.
    QString parent, dataStyle;
    std::optional<QString> fontName;
    // fontTwips is in twentieths of a point. The colours are palette indices, with 0 as automatic.
    // hAlign, vAlign and orientation hold the engine codes that cellProps picks.
    std::optional<int> fontTwips, fontColour, fillColour, hAlign, vAlign, orientation;
    std::optional<bool> bold, italic, underline, strikeout, wrap, outline, shadow, locked, hidden;
    // Indexed 0 left, 1 right, 2 top, 3 bottom, as cellProps passes them.
    std::optional<std::uint8_t> border[4], borderColour[4];
};

// Everything about styles that both style parts hold.
struct StyleSheet {
    // Keyed by style name; "*default*" holds the default cell style.
    std::map<QString, StyleProps> cell;
    // Column widths and row heights in twips, keyed by column or row style name; rows marked for
    // optimal height are left out.
    std::map<QString, int> columnTwips;
    std::map<QString, int> rowTwips;
    std::map<QString, QString> numberCodes;  // a data style's code, with its mapped sections
    // The conditional maps of each data style, joined to the code by numberCode.
    std::map<QString, std::vector<OdfCodeBuilder::Map>> numberMaps;
    std::map<QString, bool> numberPercent;
};

// family_ and current_ track the enclosing style element, so that its property children land in
// that style. Inside a number style, every element goes to numberChild until the style's closing
// tag is seen.
class StylesReader : public XmlEvents {
public:
    StylesReader(StyleSheet &sheet, Workbook &book) : s_(sheet), book_(book) {}

    void start(std::string_view name, const XmlAttributes &a) override
    {
        // A number style's children share names with other elements (text-properties, text), so
        // nothing else is matched until end() closes the style.
        if (inNumber_) { numberChild(name, a); return; }
        if (name == "style") {
            family_ = a.view("family");
            current_ = qs(a.view("name"));
            // Only cell styles get a StyleProps entry. Other families only set current_, so their
            // column or row properties are stored under the style name.
            if (family_ == "table-cell") {
                StyleProps &p = s_.cell[current_];
                p.parent = qs(a.view("parent-style-name"));
                p.dataStyle = qs(a.view("data-style-name"));
            }
        } else if (name == "default-style") {
            family_ = a.view("family");
            current_ = QStringLiteral("*default*");
            // operator[] creates an empty entry, so the default style's property children pass the
            // count check in the last branch.
            if (family_ == "table-cell") s_.cell[current_];
        } else if (name == "number-style" || name == "currency-style" || name == "percentage-style" || name == "date-style"
                   || name == "time-style" || name == "text-style" || name == "boolean-style") {
            inNumber_ = true;
            numberName_ = qs(a.view("name"));
            builder_.begin(name, a.view("truncate-on-overflow") == "false");
            percent_ = name == "percentage-style";
        } else if (name == "table-column-properties" && family_ == "table-column") {
            const int t = twipsFromLength(a.view("column-width"));
            // A negative result from twipsFromLength is not stored.
            if (t >= 0) s_.columnTwips[current_] = t;
        } else if (name == "table-row-properties" && family_ == "table-row") {
            const int t = twipsFromLength(a.view("row-height"));
            // Optimal-height rows are left at the default height, so only fixed heights are
            // stored.
            if (t >= 0 && a.view("use-optimal-row-height") != "true") s_.rowTwips[current_] = t;
        } else if (family_ == "table-cell" && s_.cell.count(current_)) {
            cellProps(name, a, s_.cell[current_]);
        }
    }

    void end(std::string_view name) override
    {
        // Within a number style, the end of text or currency-symbol hands the collected text to
        // the builder.
        if (inNumber_) {
            if (name == "number-style" || name == "currency-style" || name == "percentage-style" || name == "date-style"
                || name == "time-style" || name == "text-style" || name == "boolean-style") {
                inNumber_ = false;
                // Entries are stored by style name, so an automatic style in content.xml replaces
                // a same-named one read from styles.xml.
                s_.numberCodes[numberName_] = builder_.code();
                s_.numberMaps[numberName_] = builder_.maps();
                s_.numberPercent[numberName_] = percent_;
            } else if (name == "text" || name == "currency-symbol") {
                inText_ = false;
                builder_.text(pendingText_);
                pendingText_.clear();
            }
            return;
        }
        // Clearing the family stops property elements outside any style from being attached to the
        // last style.
        if (name == "style" || name == "default-style") family_.clear();
    }

    void text(std::string_view chars) override
    {
        // Text is gathered only inside a number style's text or currency-symbol element.
        if (inText_) pendingText_ += qs(chars);
    }

private:
    // Accepts only "#rrggbb". For example, "#ff0000" parses to 0xff0000, is rebuilt opaque and is
    // mapped to the nearest palette entry; any other form gives -1.
    int colour(std::string_view v)
    {
        if (v.size() != 7 || v[0] != '#') return -1;
        bool ok = false;
        const QRgb rgb = qs(v.substr(1)).toUInt(&ok, 16);
        return ok ? book_.nearestPaletteEntry(qRgb(qRed(rgb), qGreen(rgb), qBlue(rgb))) : -1;
    }

    // Parses "width kind colour", for example "0.74pt solid #000000": sp1 ends the width, "solid"
    // is the kind, and the width is about 15 twips. That is neither 8 or less nor above 20, so the
    // line gets code 1 and black leaves its colour unset.
    void border(std::string_view v, StyleProps &p, int side)
    {
        if (v.empty()) return;
        if (v == "none" || v == "hidden") {
            p.border[side] = 0;
            p.borderColour[side] = 0;
            return;
        }
        // "0.74pt solid #000000"
        const auto sp1 = v.find(' ');
        const auto sp2 = sp1 == std::string_view::npos ? sp1 : v.find(' ', sp1 + 1);
        const int width = twipsFromLength(v.substr(0, sp1));
        const std::string_view kind = sp1 == std::string_view::npos ? std::string_view() : v.substr(sp1 + 1, sp2 - sp1 - 1);
        if (kind == "none" || kind == "hidden") {
            p.border[side] = 0;
            p.borderColour[side] = 0;
            return;
        }
        // Codes: double 6, dashed kinds 3, dotted 4, then by width: 0 to 8 twips 7, above 40 twips
        // 5, above 20 twips 2, otherwise 1. An unreadable width gives a negative value and so 1.
        int k = 1;
        if (kind.substr(0, 6) == "double") k = 6;
        else if (kind == "dashed" || kind == "fine-dashed" || kind == "dash-dot" || kind == "dash-dot-dot" || kind == "long-dash") k = 3;
        else if (kind == "dotted" || kind == "fine-dashed") k = 4;
        else if (width >= 0 && width <= 8) k = 7;
        else if (width > 40) k = 5;
        else if (width > 20) k = 2;
        p.border[side] = std::uint8_t(k);
        // Black is the automatic colour of a line, as the writer spells it.
        if (sp2 != std::string_view::npos && v.substr(sp2 + 1) != "#000000") {
            const int c = colour(v.substr(sp2 + 1));
            // A colour in another form falls back to automatic, 0.
            p.borderColour[side] = std::uint8_t(c < 0 ? 0 : c);
        }
    }

    void cellProps(std::string_view name, const XmlAttributes &a, StyleProps &p)
    {
        if (name == "text-properties") {
            // A numeric weight of 600 or more counts as bold. "700" is bold; "normal" reads as 0
            // through atoi and is not.
            if (const char *v = a.get("font-weight")) p.bold = std::string_view(v) == "bold" || std::atoi(v) >= 600;
            if (const char *v = a.get("font-style")) p.italic = std::string_view(v) == "italic" || std::string_view(v) == "oblique";
            if (const char *v = a.get("text-underline-style")) p.underline = std::string_view(v) != "none";
            if (const char *v = a.get("text-line-through-style")) p.strikeout = std::string_view(v) != "none";
            if (const char *v = a.get("text-outline")) p.outline = std::string_view(v) == "true";
            if (const char *v = a.get("text-shadow")) p.shadow = std::string_view(v) != "none";
            // font-name wins. Otherwise font-family is used with its quotes stripped, so "'My
            // Font'" becomes My Font.
            if (const char *v = a.get("font-name")) p.fontName = qs(v);
            else if (const char *f = a.get("font-family")) p.fontName = qs(f).remove(u'\'');
            if (const char *v = a.get("font-size")) {
                const int t = twipsFromLength(v);
                // Only sizes from 1pt to 409pt (20 to 8180 twips) are kept; others leave the size
                // inherited.
                if (t >= 20 && t <= 409 * 20) p.fontTwips = t;
            }
            if (const char *v = a.get("color")) {
                // Black is what automatic shows; producers that always name a colour mean no more.
                const int c = std::string_view(v) == "#000000" ? 0 : colour(v);
                if (c >= 0) p.fontColour = c;
            }
            // Runs after color, so the window-colour flag overrides any named colour with
            // automatic.
            if (const char *v = a.get("use-window-font-color"); v && std::string_view(v) == "true") p.fontColour = 0;
        } else if (name == "table-cell-properties") {
            if (const char *v = a.get("background-color")) {
                const int c = colour(v);
                // An unreadable value such as "transparent" gives 0, which styleId turns into no
                // fill pattern.
                p.fillColour = c < 0 ? 0 : c;
            }
            // The shorthand is applied to all four sides first. The per-side attributes then
            // override it, and border() ignores empty strings, so absent sides keep the shorthand.
            if (const char *v = a.get("border")) for (int k = 0; k < 4; ++k) border(v, p, k);
            border(a.view("border-left"), p, 0);
            border(a.view("border-right"), p, 1);
            border(a.view("border-top"), p, 2);
            border(a.view("border-bottom"), p, 3);
            if (const char *v = a.get("wrap-option")) p.wrap = std::string_view(v) == "wrap";
            const std::string_view va = a.view("vertical-align");
            // "automatic" is treated like bottom.
            if (va == "top") p.vAlign = 1;
            else if (va == "middle") p.vAlign = 2;
            else if (va == "bottom" || va == "automatic") p.vAlign = 3;
            // Stacked text (ttb) gives 1. Otherwise a rotation of 90 gives 2, 270 gives 3, and any
            // other angle gives 0.
            if (a.view("direction") == "ttb") p.orientation = 1;
            else if (const char *v = a.get("rotation-angle")) {
                long long deg = 0;
                if (parseInt(v, deg)) p.orientation = deg == 90 ? 2 : deg == 270 ? 3 : 0;
            }
            const std::string_view protect = a.view("cell-protect");
            if (!protect.empty()) {
                // Substring tests let a combined value such as "hidden-and-protected" set both
                // flags.
                p.locked = protect.find("protected") != std::string_view::npos;
                p.hidden = protect.find("hidden") != std::string_view::npos;
            }
        } else if (name == "paragraph-properties") {
            const std::string_view ta = a.view("text-align");
            // Engine codes: 2 left, 3 centre, 4 right, 6 justify; other values leave the alignment
            // inherited.
            if (ta == "start" || ta == "left") p.hAlign = 2;
            else if (ta == "center") p.hAlign = 3;
            else if (ta == "end" || ta == "right") p.hAlign = 4;
            else if (ta == "justify") p.hAlign = 6;
        }
    }

    void numberChild(std::string_view name, const XmlAttributes &a)
    {
        // A missing attribute gives the default. Every value is clamped to 0 to 30, so a digit
        // count can never be negative or huge.
        auto num = [&](std::string_view attr, int dflt) {
            long long v = dflt;
            if (const char *s = a.get(attr)) parseInt(s, v);
            return int(std::clamp<long long>(v, 0, 30));
        };
        if (name == "number") {
            int factor = 0;
            double f = 1;
            // Counts powers of a thousand in the display factor: 1000000 gives factor 2, 1000
            // gives 1, and anything below 1000 gives 0.
            if (parseNumber(a.view("display-factor"), f)) for (double x = f; x >= 1000; x /= 1000) ++factor;
            // Without decimal places the number part is General-like, keeping only the minimum
            // integer digits and grouping.
            if (!a.get("decimal-places")) {
                builder_.general(num("min-integer-digits", 1), a.view("grouping") == "true");
                return;
            }
            const int decimals = num("decimal-places", 0);
            builder_.number(decimals, num("min-integer-digits", 0), a.view("grouping") == "true", factor,
                            a.get("min-decimal-places") ? num("min-decimal-places", decimals) : decimals);
        } else if (name == "scientific-number") {
            builder_.scientific(num("decimal-places", 0), num("min-integer-digits", 1), num("min-exponent-digits", 1));
        } else if (name == "fraction") {
            // -1 marks an absent integer part, which is different from an explicit 0.
            builder_.fraction(a.get("min-integer-digits") ? num("min-integer-digits", 0) : -1, num("min-numerator-digits", 1),
                              num("min-denominator-digits", 1), num("denominator-value", 0));
        } else if (name == "text" || name == "currency-symbol") {
            // The element's characters build up through text() and are handed over when end() sees
            // the element close.
            inText_ = true;
            pendingText_.clear();
        } else if (name == "text-content") {
            builder_.textContent();
        } else if (name == "text-properties") {
            if (const char *c = a.get("color")) builder_.colour(qs(c));
        } else if (name == "map") {
            builder_.map(qs(a.view("condition")), qs(a.view("apply-style-name")));
        } else if (name == "year" || name == "month" || name == "day" || name == "day-of-week" || name == "hours"
                   || name == "minutes" || name == "seconds" || name == "am-pm") {
            builder_.datePart(name, a.view("style") == "long", a.view("textual") == "true", num("decimal-places", 0));
        } else if (name == "boolean") {
            builder_.general(1, false); // logicals show as themselves
        }
    }

    StyleSheet &s_;
    Workbook &book_;
    std::string family_;
    QString current_;
    // inNumber_ routes elements to numberChild; inText_ lets text() collect characters.
    bool inNumber_ = false, inText_ = false, percent_ = false;
    QString numberName_, pendingText_;
    OdfCodeBuilder builder_;
};

// A formula held until the body is read. array keeps r2 = -1 unless the cell declares a matrix of
// more than zero rows and columns.
struct PendingFormula {
    int sheet, row, col;
    QString text; // the engine's A1 text
    RangeRef array;
};

// Walks table, column, row and cell elements with a cursor of sheet_, row_ and col_. Each cell is
// gathered in cell_ and pushed to rowCells_, and rowEnd writes the row, repeated by its repeat
// count. annotation_ counts open comment and drawing elements, whose content is skipped.
class ContentReader : public XmlEvents {
public:
    ContentReader(Workbook &b, StyleSheet &styles, qint64 budget) : book_(b), styles_(styles), budget_(budget) {}

    // Filled during the pass and read by readOdsBytes afterwards.
    std::vector<PendingFormula> formulas;
    struct Name { QString name, text; bool expression, local; };
    std::vector<Name> names;
    int unreadFormulas = 0;
    int skippedNames = 0;

    void start(std::string_view name, const XmlAttributes &a) override
    {
        // Inside a comment or drawing only the nesting depth is tracked, so their paragraphs never
        // reach the cell text.
        if (annotation_ > 0) {
            if (name == "annotation") ++annotation_;
            return;
        }
        if (inCell_) { cellChild(name, a); return; }
        if (name == "table-cell" || name == "covered-table-cell") {
            cellStart(a, name == "covered-table-cell");
        } else if (name == "table-row") {
            rowRepeat_ = repeatOf(a.get("number-rows-repeated"));
            rowStyle_ = qs(a.view("default-cell-style-name"));
            // Both "collapse" and "filter" rows are stored as hidden.
            rowHidden_ = a.view("visibility") == "collapse" || a.view("visibility") == "filter";
            const auto h = styles_.rowTwips.find(qs(a.view("style-name")));
            // -1 means the row has no fixed height.
            rowTwips_ = h == styles_.rowTwips.end() ? -1 : h->second;
            col_ = 0;
            rowCells_.clear();
        } else if (name == "table-column") {
            column(a);
        } else if (name == "table") {
            tableStart(a);
        } else if (name == "named-range" || name == "named-expression") {
            const bool expression = name == "named-expression";
            // local is true for names declared inside a table; readOdsBytes counts those as
            // skipped.
            names.push_back({qs(a.view("name")), qs(a.view(expression ? "expression" : "cell-range-address")), expression, sheet_ >= 0});
        } else if (name == "shapes") {
            ++annotation_; // drawings carry text of their own, not cells'
        }
    }

    void end(std::string_view name) override
    {
        if (annotation_ > 0) {
            if (name == "annotation" || name == "shapes") --annotation_;
            return;
        }
        if (name == "table-cell" || name == "covered-table-cell") {
            if (inCell_) cellEnd();
            return;
        }
        if (inCell_) {
            // Counting finished paragraphs lets cellChild put a newline before the next one.
            if (name == "p" || name == "h") {
                ++paragraphs_;
                inParagraph_ = false;
            }
            return;
        }
        if (name == "table-row") rowEnd();
        else if (name == "table") sheet_ = -1;
    }

    void text(std::string_view chars) override
    {
        // Only paragraph text outside comments goes into the cell text.
        if (inCell_ && annotation_ == 0 && inParagraph_) cellText_.append(chars);
    }

private:
    // col is the first column and repeat the run length. number also holds a logical as 0 or 1.
    // style 0 is the default style. The spans make merges, and the matrix sizes make an array
    // formula area, where 0 means none.
    struct Cell {
        int col = 0;
        long long repeat = 1;
        enum Kind : std::uint8_t { None, Number, Text, Logical, Error } kind = None;
        double number = 0;
        QString text;
        QString formula;
        std::uint16_t style = 0;
        int spanCols = 1, spanRows = 1, matrixCols = 0, matrixRows = 0;
    };

    void tableStart(const XmlAttributes &a)
    {
        ++tables_;
        // A workbook with more than 4096 tables fails the whole read.
        if (tables_ > 4096) { fail(QStringLiteral("The workbook has more sheets than Tabulon opens.")); return; }
        QString name = qs(a.view("name")).trimmed();
        if (tables_ == 1) {
            // The first table reuses sheet 0. If its name is empty or the rename is refused, a
            // free name is used instead.
            if (name.isEmpty() || !book_.renameSheet(0, name).ok()) book_.renameSheet(0, book_.freeSheetName());
            sheet_ = 0;
        } else {
            // An empty or duplicate name is replaced by a free one, so insertSheet always gets a
            // new name.
            if (name.isEmpty() || book_.sheetIndex(name) >= 0) name = book_.freeSheetName();
            sheet_ = book_.sheetCount();
            book_.insertSheet(sheet_, name);
        }
        row_ = 0;
        colIndex_ = 0;
        columnStyles_.clear();
    }

    void column(const XmlAttributes &a)
    {
        if (sheet_ < 0) return;
        const long long repeat = repeatOf(a.get("number-columns-repeated"));
        const auto w = styles_.columnTwips.find(qs(a.view("style-name")));
        const bool hidden = a.view("visibility") == "collapse" || a.view("visibility") == "filter";
        const QString cellStyle = qs(a.view("default-cell-style-name"));
        SheetData &data = book_.sheet(sheet_);
        // The run is clamped to the sheet width. A repeat that reaches past kMaxCols stops there,
        // and colIndex_ then stays at the edge, so later columns add nothing.
        const long long end = std::min<long long>(colIndex_ + repeat, kMaxCols);
        for (long long c = colIndex_; c < end; ++c) {
            // Widths within 15 twips of the default are not stored.
            if (w != styles_.columnTwips.end() && std::abs(w->second - kDefaultColTwips) > 15) data.colTwips[int(c)] = w->second;
            if (hidden) data.hiddenCols.insert(int(c));
            // Remembered for cells of this column that name no style and whose row has no default
            // style.
            if (!cellStyle.isEmpty() && cellStyle != QLatin1String("Default")) columnStyles_[int(c)] = cellStyle;
        }
        colIndex_ = end;
    }

    void cellStart(const XmlAttributes &a, bool covered)
    {
        inCell_ = true;
        cellText_.clear();
        paragraphs_ = 0;
        inParagraph_ = false;
        cell_ = Cell();
        cell_.col = col_;
        cell_.repeat = repeatOf(a.get("number-columns-repeated"));
        // A covered cell keeps only its position and repeat, so it advances the cursor but carries
        // no value or style.
        if (covered) return;
        const std::string_view named = a.view("style-name");
        // Style precedence is the cell's own style, then the row's default, then the column's
        // default, then style 0.
        if (!named.empty()) {
            // Neighbouring cells mostly share a style: the last name is remembered.
            if (named != lastStyleName_) {
                lastStyleName_.assign(named);
                lastStyleId_ = styleId(qs(named));
            }
            cell_.style = lastStyleId_;
        } else {
            QString styleName = rowStyle_;
            if (styleName.isEmpty()) {
                const auto cs = columnStyles_.find(col_);
                if (cs != columnStyles_.end()) styleName = cs->second;
            }
            cell_.style = styleId(styleName);
        }
        std::string_view type = a.view("value-type");
        // Producers mark error results with their own attribute beside the standard one.
        for (const char **p = a.list; p && *p; p += 2)
            if (localName(*p) == "value-type" && std::string_view(p[1]) == "error") type = "error";
        // Percentages and currencies keep only the plain number; how they show comes from the cell
        // style.
        if (type == "float" || type == "percentage" || type == "currency") {
            if (parseNumber(a.view("value"), cell_.number)) cell_.kind = Cell::Number;
        } else if (type == "date") {
            if (serialFromIsoDate(a.view("date-value"), cell_.number)) cell_.kind = Cell::Number;
        } else if (type == "time") {
            if (serialFromIsoDuration(a.view("time-value"), cell_.number)) cell_.kind = Cell::Number;
        } else if (type == "boolean") {
            const std::string_view v = a.view("boolean-value");
            cell_.kind = Cell::Logical;
            // "true" and "1" are true; anything else, including a missing value, is false.
            cell_.number = v == "true" || v == "1" ? 1 : 0;
        } else if (type == "string") {
            cell_.kind = Cell::Text;
            // A string-value attribute takes precedence over the paragraph text; stringValue_
            // tells cellEnd which of the two to use.
            if (const char *v = a.get("string-value")) { cell_.text = qs(v); stringValue_ = true; }
            else stringValue_ = false;
        } else if (type == "error") {
            cell_.kind = Cell::Error;
        }
        // A non-finite number from a parse leaves the cell with no value; for text, logical and
        // error cells number stays 0.
        if (!std::isfinite(cell_.number)) cell_.kind = Cell::None;
        if (const char *f = a.get("formula")) cell_.formula = qs(f);
        long long v = 1;
        // Each span is clamped from 1 up to the sheet's size in that direction.
        if (parseInt(a.view("number-columns-spanned"), v)) cell_.spanCols = int(std::clamp<long long>(v, 1, kMaxCols));
        if (parseInt(a.view("number-rows-spanned"), v)) cell_.spanRows = int(std::clamp<long long>(v, 1, kMaxRows));
        if (parseInt(a.view("number-matrix-columns-spanned"), v)) cell_.matrixCols = int(std::clamp<long long>(v, 1, kMaxCols));
        if (parseInt(a.view("number-matrix-rows-spanned"), v)) cell_.matrixRows = int(std::clamp<long long>(v, 1, kMaxRows));
    }

    void cellChild(std::string_view name, const XmlAttributes &a)
    {
        if (name == "annotation") { ++annotation_; return; }
        if (name == "p" || name == "h") {
            // Paragraphs after the first are joined with a newline, so two paragraphs "a" and "b"
            // become "a\nb".
            if (paragraphs_ > 0) cellText_ += '\n';
            inParagraph_ = true;
        } else if (name == "s") {
            // <s c="3"/> adds three spaces. The count is capped at 32767, so one element cannot
            // inflate the text without bound.
            const long long n = std::min<long long>(repeatOf(a.get("c")), 32767);
            cellText_.append(std::size_t(n), ' ');
        } else if (name == "tab") {
            cellText_ += '\t';
        } else if (name == "line-break") {
            cellText_ += '\n';
        }
    }

    void cellEnd()
    {
        inCell_ = false;
        inParagraph_ = false;
        if (cell_.kind == Cell::Text && !stringValue_) cell_.text = qs(cellText_);
        if (cell_.kind == Cell::Error) {
            cell_.text = qs(cellText_);
        }
        // A cell with no value type, no formula and some text is kept as text.
        if (cell_.kind == Cell::None && !cellText_.empty() && cell_.formula.isEmpty()) {
            cell_.kind = Cell::Text; // text with no value type, as some producers write
            cell_.text = qs(cellText_);
        }
        stringValue_ = false;
        // The cursor moves even for cells that are dropped below, so later cells keep their
        // columns.
        col_ += int(std::min<long long>(cell_.repeat, kMaxCols));
        if (cell_.col >= kMaxCols) return;
        if (cell_.kind == Cell::None && cell_.formula.isEmpty() && cell_.spanCols == 1 && cell_.spanRows == 1) {
            // Empty unstyled cells are dropped. Empty styled runs are dropped when large: 1024
            // columns in a row repeated 1000 times is 1,024,000, above the limit. Merge-only cells
            // are always kept.
            if (cell_.style == 0 || cell_.repeat * rowRepeat_ > kMaxRepeatedStyledCells) return;
        }
        rowCells_.push_back(std::move(cell_));
    }

    void rowEnd()
    {
        if (sheet_ < 0) return;
        SheetData &data = book_.sheet(sheet_);
        // Clamped so the repeat never runs past the last row.
        const long long rows = std::min<long long>(rowRepeat_, kMaxRows - row_);
        if (!rowCells_.empty() || rowTwips_ >= 0 || rowHidden_) {
            // Each cell run counts up to the sheet edge, and the total times the rows is taken
            // from the budget. Three single cells in a row repeated 1000 times use 3000.
            const long long cells = [&] {
                long long n = 0;
                for (const Cell &c : rowCells_) n += std::min<long long>(c.repeat, kMaxCols - c.col);
                return n;
            }();
            if (cells * rows > budget_) { fail(QStringLiteral("The file holds more cells than Tabulon can open.")); return; }
            budget_ -= cells * rows;
            // Rows that only repeat a height are taken up to the last row that holds anything.
            const long long heightRows = rowCells_.empty() && !rowHidden_ ? std::min<long long>(rows, 1024) : rows;
            for (long long k = 0; k < heightRows; ++k) {
                const int r = int(row_ + k);
                // Heights within 10 twips of the default are not stored.
                if (rowTwips_ >= 0 && std::abs(rowTwips_ - kDefaultRowTwips) > 10) data.rowTwips[r] = rowTwips_;
                if (rowHidden_) data.hiddenRows.insert(r);
            }
            // Each repeated row gets its own copy of every cell in the row.
            for (long long k = 0; k < rows && !rowCells_.empty(); ++k)
                for (const Cell &c : rowCells_) place(int(row_ + k), c);
        }
        row_ += rows;
        if (row_ >= kMaxRows) row_ = kMaxRows;
    }

    // Writes one cell run into row r, column by column: the value, the style, a pending formula
    // and a merge for each column.
    void place(int r, const Cell &c)
    {
        const long long end = std::min<long long>(c.col + c.repeat, kMaxCols);
        for (long long col = c.col; col < end; ++col) {
            const int cc = int(col);
            switch (c.kind) {
            case Cell::Number: book_.setNumber(sheet_, r, cc, c.number); break;
            case Cell::Text: book_.setText(sheet_, r, cc, c.text); break;
            case Cell::Logical: book_.setLogical(sheet_, r, cc, c.number != 0); break;
            case Cell::Error: {
                const auto e = errorFromText(c.text.trimmed());
                // Error text that errorFromText does not know becomes the Value error.
                book_.setError(sheet_, r, cc, e ? *e : ErrorCode::Value);
                break;
            }
            case Cell::None: break;
            }
            if (c.style) book_.setStyleId(sheet_, r, cc, c.style);
            if (!c.formula.isEmpty()) {
                PendingFormula p{sheet_, r, cc, QString(), RangeRef{sheet_, 0, 0, -1, -1}};
                // An untranslatable formula is only counted; the value already placed stays in the
                // cell.
                if (!formulaFromOds(c.formula, p.text)) {
                    ++unreadFormulas;
                } else {
                    if (c.matrixCols > 0 && c.matrixRows > 0)
                        p.array = RangeRef{sheet_, r, cc, std::min(r + c.matrixRows, kMaxRows) - 1, std::min(cc + c.matrixCols, kMaxCols) - 1};
                    formulas.push_back(std::move(p));
                }
            }
            // Each column of a repeated merged cell adds its own merge, clamped to the sheet.
            if (c.spanCols > 1 || c.spanRows > 1)
                book_.sheet(sheet_).mergedCells.push_back(
                    RangeRef{sheet_, r, cc, std::min(r + c.spanRows, kMaxRows) - 1, std::min(cc + c.spanCols, kMaxCols) - 1});
        }
    }

    // Resolves a style name to an engine style id and caches it in ids_. The chain is the named
    // style, then its parents, up to 32 levels, which also ends a parent loop, then "*default*".
    // It is applied from the far end, so nearer styles override: "ce1" with parent "Default"
    // applies *default*, then Default, then ce1, all on top of engine style 0.
    std::uint16_t styleId(const QString &name)
    {
        if (name.isEmpty()) return defaultStyle();
        const auto cached = ids_.constFind(name);
        if (cached != ids_.constEnd()) return *cached;
        CellStyle s = book_.styles().style(0);
        // The chain from the default style down to this one, each level setting what it states.
        std::vector<const StyleProps *> chain;
        QString at = name;
        for (int depth = 0; depth < 32 && !at.isEmpty(); ++depth) {
            const auto it = styles_.cell.find(at);
            if (it == styles_.cell.end()) break;
            chain.push_back(&it->second);
            at = it->second.parent;
        }
        if (const auto d = styles_.cell.find(QStringLiteral("*default*")); d != styles_.cell.end()) chain.push_back(&d->second);
        QString dataStyle;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const StyleProps &p = **it;
            if (p.fontName) s.fontName = *p.fontName;
            if (p.fontTwips) s.fontTwips = *p.fontTwips;
            if (p.fontColour) s.fontColour = *p.fontColour;
            // A fill colour of 0 removes the fill pattern.
            if (p.fillColour) { s.fillPattern = *p.fillColour ? 1 : 0; s.fillFg = *p.fillColour; }
            if (p.hAlign) s.hAlign = *p.hAlign;
            if (p.vAlign) s.vAlign = *p.vAlign;
            if (p.orientation) s.orientation = *p.orientation;
            if (p.bold) s.bold = *p.bold;
            if (p.italic) s.italic = *p.italic;
            if (p.underline) s.underline = *p.underline;
            if (p.strikeout) s.strikeout = *p.strikeout;
            if (p.wrap) s.wrap = *p.wrap;
            if (p.outline) s.outline = *p.outline;
            if (p.shadow) s.shadow = *p.shadow;
            if (p.locked) s.locked = *p.locked;
            if (p.hidden) s.hidden = *p.hidden;
            for (int k = 0; k < 4; ++k) {
                // has_value is tested, so an explicit 0 (no border, automatic colour) still
                // overrides an inherited value.
                if (p.border[k]) s.border[k] = *p.border[k];
                if (p.borderColour[k]) s.borderColour[k] = *p.borderColour[k];
            }
            // The nearest style that names a data style decides the number format.
            if (!p.dataStyle.isEmpty()) dataStyle = p.dataStyle;
        }
        if (!dataStyle.isEmpty()) s.numberFormat = numberCode(dataStyle);
        // The id is cached by name, so each name is resolved only once per read.
        const std::uint16_t id = book_.styles().intern(s);
        ids_.insert(name, id);
        return id;
    }

    std::uint16_t defaultStyle()
    {
        // 0 is the workbook's first style, the one styleId starts from.
        return 0;
    }

    // Builds "[cond]code;" for each map whose target style is known, then appends the style's own
    // code. With two maps, ">0" and "<0" are left unbracketed, and so is a lone ">=0". For
    // example, maps >0→P0 and <0→P1 over "0.00" give "P0's code;P1's code;0.00".
    QString numberCode(const QString &name)
    {
        const auto it = styles_.numberCodes.find(name);
        if (it == styles_.numberCodes.end()) return QStringLiteral("General");
        QString code;
        const auto &maps = styles_.numberMaps[name];
        for (const auto &m : maps) {
            const auto other = styles_.numberCodes.find(m.style);
            if (other == styles_.numberCodes.end()) continue;
            const QString cond = codeCondition(m.condition);
            const bool implied = (maps.size() == 1 && cond == QLatin1String(">=0")) || (maps.size() == 2 && (cond == QLatin1String(">0") || cond == QLatin1String("<0")));
            code += (implied ? QString() : u'[' + cond + u']') + other->second + u';';
        }
        code += it->second;
        // An empty code or a bare "#" becomes General.
        if (code.isEmpty() || code == QLatin1String("#")) return QStringLiteral("General");
        return code;
    }

    Workbook &book_;
    StyleSheet &styles_;
    qint64 budget_;
    // ids_ caches styleId results; lastStyleName_ and lastStyleId_ skip the lookup for runs of the
    // same style name.
    QHash<QString, std::uint16_t> ids_;
    std::string lastStyleName_;
    std::uint16_t lastStyleId_ = 0;
    // The default cell style of each column of the current table, cleared at each table start.
    std::map<int, QString> columnStyles_;
    int sheet_ = -1, tables_ = 0;
    // row_ is the next row to write, colIndex_ the next column for table-column, and rowRepeat_
    // the current row's repeat count.
    long long row_ = 0, colIndex_ = 0, rowRepeat_ = 1;
    // col_ is the next cell column in the current row.
    int col_ = 0, rowTwips_ = -1;
    bool rowHidden_ = false;
    QString rowStyle_;
    std::vector<Cell> rowCells_;
    Cell cell_;
    bool inCell_ = false, inParagraph_ = false, stringValue_ = false;
    int paragraphs_ = 0, annotation_ = 0;
    std::string cellText_;
};

} // namespace

ReadOutcome readOdsBytes(Workbook &book, QByteArrayView data, const OfficeReadLimits &limits)
{
    // The lambda fills the ReadOutcome that readIntoBook supplies. styles.xml is read first, so
    // automatic styles in content.xml replace same-named entries.
    return readIntoBook(book, [&](ReadOutcome &out) {
        // The inflate budget bounds the total decompressed bytes.
        ZipReader zip(limits.inflateBudget);
        StyleSheet styles;
        QByteArray part;
        bool ok = zip.open(data, out.error);
        if (ok && !zip.contains(QStringLiteral("content.xml"))) {
            out.error = QStringLiteral("The file is not an OpenDocument spreadsheet.");
            ok = false;
        }
        if (ok && zip.contains(QStringLiteral("mimetype"))) {
            ok = zip.read(QStringLiteral("mimetype"), part, out.error);
            // trimmed() and startsWith() let trailing whitespace or a longer subtype such as
            // "…spreadsheet-template" pass.
            if (ok && !part.trimmed().startsWith("application/vnd.oasis.opendocument.spreadsheet")) {
                out.error = QStringLiteral("The file is an OpenDocument file, but not a spreadsheet.");
                ok = false;
            }
        }
        // Parts are inflated and parsed a piece at a time, never in memory whole.
        auto parsePart = [&](const QString &name, XmlEvents &events) {
            XmlPushParser parser(events);
            // Each inflated piece goes straight to the parser, with last set on the final piece;
            // the parser's result is passed back to stream.
            return zip.stream(name, [&](QByteArrayView piece, bool last) { return parser.feed(piece, last, out.error); }, out.error);
        };
        if (ok && zip.contains(QStringLiteral("styles.xml"))) {
            StylesReader sr(styles, book);
            ok = parsePart(QStringLiteral("styles.xml"), sr);
        }
        // maxCells becomes the cell budget charged in rowEnd.
        ContentReader content(book, styles, limits.maxCells);
        if (ok) {
            // Automatic styles come before the body in the same part: one pass reads both.
            StylesReader sr(styles, book);
            // Switches at the first body element. A failure recorded by the ContentReader is
            // copied into this handler after every event.
            struct Both : XmlEvents {
                StylesReader &s;
                ContentReader &c;
                bool body = false;
                Both(StylesReader &a, ContentReader &b) : s(a), c(b) {}
                void start(std::string_view n, const XmlAttributes &a) override
                {
                    if (n == "body") body = true;
                    if (body) c.start(n, a); else s.start(n, a);
                    if (!c.failure().isEmpty()) fail(c.failure());
                }
                void end(std::string_view n) override { if (body) c.end(n); else s.end(n); if (!c.failure().isEmpty()) fail(c.failure()); }
                void text(std::string_view t) override { if (body) c.text(t); else s.text(t); }
            } both(sr, content);
            ok = parsePart(QStringLiteral("content.xml"), both);
        }
        // Frees the mimetype bytes before the formulas are parsed.
        part.clear();
        // When the content failed, its message becomes the error at the else branch.
        if (ok && content.failure().isEmpty()) {
            int failed = content.unreadFormulas;
            for (PendingFormula &p : content.formulas) {
                ParsedFormula parsed = parseFormula(p.text, book.syntaxFor(p.sheet));
                // An unparsable or empty formula is counted, and the cell keeps its calculated
                // value.
                if (!parsed.ok || parsed.code.items.empty()) { ++failed; continue; }
                // A lone error constant is the cell's value, not a formula.
                // So is a lone logical constant: producers without a logical
                // type write TRUE and FALSE cells as "=TRUE()".
                if (parsed.code.items.size() == 1 && parsed.code.items[0].op == Op::Error) {
                    book.setError(p.sheet, p.row, p.col, ErrorCode(int(parsed.code.items[0].number)));
                    continue;
                }
                if (parsed.code.items.size() == 1 && parsed.code.items[0].op == Op::Logical) {
                    book.setLogical(p.sheet, p.row, p.col, parsed.code.items[0].number != 0);
                    continue;
                }
                // An array formula is set only for an area larger than one cell that
                // setArrayFormulaCode accepts; otherwise the top-left cell gets a plain formula.
                if (p.array.r2 >= 0 && (p.array.r2 > p.array.r1 || p.array.c2 > p.array.c1)
                    && book.setArrayFormulaCode(p.array, parsed.code).ok())
                    continue;
                book.setFormulaCode(p.sheet, p.row, p.col, std::move(parsed.code));
            }
            int skipped = 0;
            for (const auto &n : content.names) {
                QString text;
                const bool read = n.expression ? formulaFromOds(n.text, text) : rangeFromOds(n.text, text);
                // Sheet-local names are always counted as skipped, as are names that fail to
                // translate or define.
                if (n.local || !read || !book.defineName(n.name, text).ok()) ++skipped;
            }
            if (failed) out.dropped << QStringLiteral("%1 formula(s) could not be read; their last calculated values were kept.").arg(failed);
            if (skipped) out.dropped << QStringLiteral("%1 name(s) could not be read.").arg(skipped);
        } else if (ok) {
            out.error = content.failure();
        }
    });
}

ReadOutcome readOdsFile(Workbook &book, const QString &path, const OfficeReadLimits &limits)
{
    // readMappedFile maps the file and hands its bytes to readOdsBytes.
    return readMappedFile(path, [&](QByteArrayView bytes) { return readOdsBytes(book, bytes, limits); });
}

} // namespace orvane::sheetfiles
