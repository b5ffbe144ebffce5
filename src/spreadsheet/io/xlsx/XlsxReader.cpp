/*
 * Loads an .xlsx package into a Workbook by streaming its parts out of the zip archive through XML
 * event handlers. The package relationships lead to the workbook part, and the workbook's own
 * relationships lead to the shared strings, the styles and each worksheet. Strings and styles are
 * parsed first, because worksheet cells refer to both by index. Every sheet is created before any
 * worksheet is read, and formulas are only queued during the sheet pass and parsed afterwards, so
 * a formula can name any sheet. One cell budget is counted down across all worksheets, and any
 * failure leaves load false with the error set, after which readXlsxBytes resets the book.
 */
#include "XlsxReader.h"

#include "CellAddress.h"
#include "FormulaParser.h"
#include "FormulaTree.h"
#include "FunctionTable.h"
#include "OfficeBookRead.h"
#include "OfficeFormula.h"
#include "OfficeUnits.h"
#include "Workbook.h"
#include "XmlEvents.h"
#include "XmlText.h"
#include "ZipArchive.h"

#include <QHash>
#include <map>
#include <string>

namespace orvane::sheetfiles {

using namespace orvane::engine;
using namespace orvane::sheetfiles::office;

namespace {

// Callers fill %1 with a lowercase sentence that ends in a full stop, so the message reads as one
// sentence.
const QString kDamaged = QStringLiteral("The file is damaged: %1");

// Converts by length, so the view does not need a terminating null.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// A null value means the attribute is absent, and the caller picks that result. The check is case
// sensitive, so "TRUE" or "0" count as false.
bool truthy(const char *v, bool absent)
{
    if (!v) return absent;
    const std::string_view s(v);
    return s == "1" || s == "true" || s == "on";
}

// "AB12" into zero-based row and column; false when it is not one cell.
bool parseRef(std::string_view s, int &row, int &col)
{
    // Example "$AB$12": the letters give A=1, then 1*26+2=28, so col 27; the digits give 12, so
    // row 11. Letters are capped at 4 and digits at 8, so the accumulators cannot overflow; a
    // longer run stops short of the end and fails the full-length check.
    std::size_t i = 0;
    long long c = 0, r = 0;
    while (i < s.size() && s[i] == '$') ++i;
    // Marks where the letters begin, after any leading '$'.
    const std::size_t letters = i;
    while (i < s.size() && s[i] >= 'A' && s[i] <= 'Z' && i - letters < 4) c = c * 26 + (s[i++] - 'A' + 1);
    if (i == letters) return false;
    if (i < s.size() && s[i] == '$') ++i;
    const std::size_t digits = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - digits < 8) r = r * 10 + (s[i++] - '0');
    // Rejects a ref with no digits, trailing characters (lowercase letters included), row 0 or a
    // position beyond the sheet.
    if (i == digits || i != s.size() || c > kMaxCols || r < 1 || r > kMaxRows) return false;
    row = int(r - 1);
    col = int(c - 1);
    return true;
}

// A ref without a colon becomes a one-cell block, because substr(0, npos) is the whole view.
// Corners are normalised: "B3:A1" gives r1=0, c1=0, r2=2, c2=1. The sheet field is left for the
// caller.
bool parseBlock(std::string_view s, RangeRef &block)
{
    const auto colon = s.find(':');
    if (!parseRef(s.substr(0, colon), block.r1, block.c1)) return false;
    if (colon == std::string_view::npos) {
        block.r2 = block.r1;
        block.c2 = block.c1;
        return true;
    }
    if (!parseRef(s.substr(colon + 1), block.r2, block.c2)) return false;
    if (block.r2 < block.r1) std::swap(block.r1, block.r2);
    if (block.c2 < block.c1) std::swap(block.c1, block.c2);
    return true;
}

// The parts a package's relationships name, by id.
struct Relations : XmlEvents {
    // Type is stored empty when the attribute is absent. A repeated Id overwrites the earlier
    // entry.
    struct Target { std::string type, target; };
    std::map<std::string, Target> byId;
    void start(std::string_view name, const XmlAttributes &a) override
    {
        // A relationship without Id or Target is ignored.
        if (name == "Relationship" && a.get("Id") && a.get("Target"))
            byId[a.get("Id")] = {a.view("Type").data() ? std::string(a.view("Type")) : std::string(), a.get("Target")};
    }
    // Only start tags carry what is needed.
    void end(std::string_view) override {}
};

// A target relative to the folder of the part that names it.
QString resolve(const QString &base, const std::string &target)
{
    // A leading slash marks a package-absolute target, and zip entry names have no leading slash.
    QString t = QString::fromUtf8(target);
    if (t.startsWith(u'/')) return t.mid(1);
    // Example: base "xl/workbook.xml" with "worksheets/sheet1.xml" gives
    // "xl/worksheets/sheet1.xml". An empty base splits to one empty piece, which is then removed,
    // so the target stands alone. A ".." above the root is dropped.
    QStringList parts = base.split(u'/');
    // Drops the file name of the base, leaving its folder.
    parts.removeLast();
    for (const QString &p : t.split(u'/')) {
        if (p == QLatin1String("..")) {
            if (!parts.isEmpty()) parts.removeLast();
        } else if (p != QLatin1String(".") && !p.isEmpty()) {
            parts << p;
        }
    }
    return parts.join(u'/');
}

// Keeps the sheets in document order, since their position becomes the engine's sheet index,
// together with each defined name and its formula text.
struct WorkbookPart : XmlEvents {
    struct Sheet { QString name; std::string rid; };
    struct Name { QString name; bool local = false; std::string text; };
    std::vector<Sheet> sheets;
    std::vector<Name> names;
    bool inName = false;
    void start(std::string_view name, const XmlAttributes &a) override
    {
        if (name == "sheet") {
            const char *rid = nullptr;
            // The relationship id is found by its local name, not through a.get. A sheet without
            // one gets an empty id, matches no relationship and is later left empty.
            for (const char **p = a.list; p && *p; p += 2)
                if (localName(*p) == "id") rid = p[1];
            sheets.push_back({qs(a.view("name")), rid ? rid : ""});
        } else if (name == "definedName") {
            // Presence of localSheetId marks a sheet-scoped name; namesIn counts those as skipped.
            names.push_back({qs(a.view("name")), a.get("localSheetId") != nullptr, {}});
            // Text may arrive in several pieces, so it is appended until the element closes.
            inName = true;
        }
    }
    void end(std::string_view name) override
    {
        if (name == "definedName") inName = false;
    }
    void text(std::string_view s) override
    {
        if (inName) names.back().text.append(s);
    }
};

// Each si becomes one string, joined from all of its t runs. Its position in items is the index
// that cells of type "s" give.
struct SharedStrings : XmlEvents {
    std::vector<QString> items;
    std::string current;
    bool inItem = false, inText = false;
    // Depth of rPh elements; text inside phonetic runs is left out.
    int phonetic = 0;
    void start(std::string_view name, const XmlAttributes &) override
    {
        if (name == "si") {
            inItem = true;
            // Each item starts from empty text.
            current.clear();
        } else if (name == "rPh") {
            ++phonetic;
        } else if (name == "t" && inItem && phonetic == 0) {
            inText = true;
        }
    }
    void end(std::string_view name) override
    {
        if (name == "si") {
            // Unescaping runs once, on the joined text.
            items.push_back(unescapeExcel(qs(current)));
            inItem = false;
        } else if (name == "rPh") {
            --phonetic;
        } else if (name == "t") {
            inText = false;
        }
    }
    void text(std::string_view s) override
    {
        if (inText) current.append(s);
    }
};

// Colours of the default Office theme, by theme index (light 1 and dark 1 first, as files number them).
constexpr QRgb kTheme[] = {0xFFFFFF, 0x000000, 0xE7E6E6, 0x44546A, 0x4472C4, 0xED7D31,
                           0xA5A5A5, 0xFFC000, 0x5B9BD5, 0x70AD47, 0x0563C1, 0x954F72};

// Reads fonts, fills and borders into lists by position, then builds each cellXfs entry from them
// by index and interns the result in the workbook's style table. A list must be complete before an
// xf names it: an index that has not been seen yet is ignored.
struct Styles : XmlEvents {
    explicit Styles(Workbook &b) : book(b) {}
    Workbook &book;
    QHash<int, QString> formats;
    struct Font { CellStyle s; };
    std::vector<CellStyle> fonts;   // only the font fields used
    struct Fill { int pattern = 0, fg = 0, bg = 0; };
    std::vector<Fill> fills;
    struct Border { std::uint8_t kind[4] = {0, 0, 0, 0}, colour[4] = {0, 0, 0, 0}; };
    std::vector<Border> borders;
    std::vector<std::uint16_t> xfIds; // engine style per cell format
    // rgbColor entries of indexedColors, in order, at most 64.
    QRgb indexed[64];
    int indexedCount = 0;
    // Tells which list the next child element belongs to. cellStyleXfs and dxfs set Other, so
    // their xf and font children are ignored.
    enum class In { None, Fonts, Fills, Borders, CellXfs, Other } in = In::None;
    // The cell format being built between an xf's start and end.
    CellStyle xf;
    // Border edge (0 left, 1 right, 2 top, 3 bottom) that a following color element sets; -1 when
    // none.
    int side = -1;

    // A colour element's value as a palette entry (0: automatic).
    int colour(const XmlAttributes &a)
    {
        // Returns a palette index, with 0 meaning automatic.
        if (truthy(a.get("auto"), false)) return 0;
        QRgb rgb;
        if (const char *v = a.get("rgb")) {
            bool ok = false;
            // ARGB text such as "FF112233": right(6) keeps 112233 and drops the alpha. Unparsable
            // text gives automatic.
            rgb = QString::fromLatin1(v).right(6).toUInt(&ok, 16);
            if (!ok) return 0;
        } else if (const char *v = a.get("indexed")) {
            long long i = 0;
            if (!parseInt(v, i) || i < 0 || i >= 64) return 0;
            // Indexes 8 to 63 map directly to palette entries 1 to 56 without an RGB lookup; for
            // example indexed 10 gives entry 3.
            if (i >= 8 && i < 64) return int(i) - 7;
            rgb = i == 0 || i == 1 ? (i == 0 ? 0x000000 : 0xFFFFFF) : QRgb(0);
            if (i < 8) {
                static constexpr QRgb first[8] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
                rgb = first[i];
            }
        } else if (const char *v = a.get("theme")) {
            long long i = 0;
            // Only theme indexes 0 to 11 are taken; anything else is automatic.
            if (!parseInt(v, i) || i < 0 || i >= 12) return 0;
            rgb = kTheme[i];
            double tint = 0;
            if (const char *t = a.get("tint"); t && parseNumber(t, tint) && tint >= -1 && tint <= 1) {
                // A negative tint scales toward black, a positive one toward white. On a channel
                // of 200, tint -0.25 gives 150, and tint 0.5 gives 200+55*0.5, truncated to 227.
                auto shade = [&](int c) { return tint < 0 ? int(c * (1 + tint)) : int(c + (255 - c) * tint); };
                rgb = qRgb(shade(qRed(rgb)), shade(qGreen(rgb)), shade(qBlue(rgb)));
            }
        } else {
            return 0;
        }
        // Black is what automatic shows; producers that always name a colour mean no more.
        if ((rgb & 0xFFFFFF) == 0) return 0;
        // Rebuilding with qRgb forces full alpha before the nearest palette entry is found.
        // Matches made before indexedColors closes use the palette as it was at that point.
        return book.nearestPaletteEntry(qRgb(qRed(rgb), qGreen(rgb), qBlue(rgb)));
    }

    void start(std::string_view name, const XmlAttributes &a) override
    {
        // Custom codes are kept by id for cellXf, which falls back to built-in codes.
        if (name == "numFmt") {
            long long id = 0;
            if (parseInt(a.view("numFmtId"), id) && a.get("formatCode")) {
                QString code = qs(a.view("formatCode"));
                // Logicals show as themselves; a format spelling them out says nothing more.
                if (code == QLatin1String("\"TRUE\";\"TRUE\";\"FALSE\"")) code = QStringLiteral("General");
                formats.insert(int(id), code);
            }
        } else if (name == "rgbColor" && indexedCount < 64) {
            bool ok = false;
            // A missing rgb parses as empty text and stores 0.
            const QRgb rgb = QString::fromLatin1(a.view("rgb").data() ? a.get("rgb") : "").right(6).toUInt(&ok, 16);
            indexed[indexedCount++] = ok ? rgb : 0;
        } else if (name == "fonts") {
            in = In::Fonts;
        } else if (name == "fills") {
            in = In::Fills;
        } else if (name == "borders") {
            in = In::Borders;
        } else if (name == "cellXfs") {
            in = In::CellXfs;
        } else if (name == "cellStyleXfs" || name == "dxfs") {
            in = In::Other;
        } else if (in == In::Fonts) {
            // Any element that is not a section name goes to the handler of the section it is in.
            font(name, a);
        } else if (in == In::Fills) {
            fill(name, a);
        } else if (in == In::Borders) {
            border(name, a);
        } else if (in == In::CellXfs) {
            cellXf(name, a);
        }
    }

    // A "font" element opens a new entry, and its children set fields on the last entry. Children
    // seen before any font are ignored.
    void font(std::string_view name, const XmlAttributes &a)
    {
        if (name == "font") { fonts.emplace_back(); return; }
        if (fonts.empty()) return;
        CellStyle &f = fonts.back();
        const char *val = a.get("val");
        // An element without val means on.
        if (name == "b") f.bold = truthy(val, true);
        else if (name == "i") f.italic = truthy(val, true);
        else if (name == "strike") f.strikeout = truthy(val, true);
        else if (name == "outline") f.outline = truthy(val, true);
        else if (name == "shadow") f.shadow = truthy(val, true);
        else if (name == "u") f.underline = !val || std::string_view(val) != "none";
        else if (name == "name" && val) f.fontName = qs(val);
        else if (name == "sz" && val) {
            double pt = 0;
            // Points become twips at 20 per point: 11 gives 220, and 10.5 gives 210. Sizes outside
            // 1 to 409 are ignored.
            if (parseNumber(val, pt) && pt >= 1 && pt <= 409) f.fontTwips = int(std::lround(pt * 20));
        } else if (name == "color") f.fontColour = colour(a);
    }

    void fill(std::string_view name, const XmlAttributes &a)
    {
        if (name == "fill") { fills.emplace_back(); return; }
        if (fills.empty()) return;
        Fill &f = fills.back();
        // A patternFill without patternType counts as "none".
        if (name == "patternFill") f.pattern = patternFromXlsx(a.view("patternType").data() ? a.view("patternType") : "none");
        else if (name == "fgColor") f.fg = colour(a);
        else if (name == "bgColor") f.bg = colour(a);
        else if (name == "stop" && f.pattern == 0) f.pattern = 1; // a gradient shown as its first colour
        else if (name == "color" && f.pattern == 1 && f.fg == 0) f.fg = colour(a);
    }

    void border(std::string_view name, const XmlAttributes &a)
    {
        // Side elements select the edge, then take its line kind and clear its colour, so only a
        // color child of that side sets the colour. Any other child, such as a diagonal, clears
        // side so its colour is ignored.
        if (name == "border") { borders.emplace_back(); return; }
        if (borders.empty()) return;
        if (name == "left" || name == "start") side = 0;
        else if (name == "right" || name == "end") side = 1;
        else if (name == "top") side = 2;
        else if (name == "bottom") side = 3;
        else if (name == "color" && side >= 0) { borders.back().colour[side] = std::uint8_t(colour(a)); return; }
        else { side = -1; return; }
        borders.back().kind[side] = std::uint8_t(borderFromXlsx(a.view("style")));
        borders.back().colour[side] = 0;
    }

    void cellXf(std::string_view name, const XmlAttributes &a)
    {
        // Each xf starts from a default CellStyle. Ids that fail to parse or fall outside their
        // list leave that part at its default.
        if (name == "xf") {
            xf = CellStyle();
            long long id = 0;
            if (parseInt(a.view("numFmtId"), id)) xf.numberFormat = formats.value(int(id), builtinNumberFormat(int(id)));
            if (parseInt(a.view("fontId"), id) && id >= 0 && std::size_t(id) < fonts.size()) {
                const CellStyle &f = fonts[std::size_t(id)];
                xf.fontName = f.fontName;
                xf.fontTwips = f.fontTwips;
                xf.bold = f.bold;
                xf.italic = f.italic;
                xf.underline = f.underline;
                xf.strikeout = f.strikeout;
                xf.outline = f.outline;
                xf.shadow = f.shadow;
                xf.fontColour = f.fontColour;
            }
            if (parseInt(a.view("fillId"), id) && id >= 0 && std::size_t(id) < fills.size()) {
                const Fill &f = fills[std::size_t(id)];
                xf.fillPattern = f.pattern;
                xf.fillFg = f.fg;
                xf.fillBg = f.pattern == 1 ? 0 : f.bg; // a solid fill shows its foreground only
                if (f.pattern == 17 || f.pattern == 18) xf.fillPattern = 0; // Excel's reserved second fill
            }
            if (parseInt(a.view("borderId"), id) && id >= 0 && std::size_t(id) < borders.size()) {
                for (int k = 0; k < 4; ++k) {
                    xf.border[k] = borders[std::size_t(id)].kind[k];
                    // A colour is kept only on edges that have a line.
                    xf.borderColour[k] = xf.border[k] ? borders[std::size_t(id)].colour[k] : 0;
                }
            }
        } else if (name == "alignment") {
            const std::string_view h = a.view("horizontal"), v = a.view("vertical");
            // Unknown or absent horizontal values leave the default; codes 2 to 7 follow the order
            // of this chain.
            if (h == "left") xf.hAlign = 2;
            else if (h == "center") xf.hAlign = 3;
            else if (h == "right") xf.hAlign = 4;
            else if (h == "fill") xf.hAlign = 5;
            else if (h == "justify" || h == "distributed") xf.hAlign = 6;
            else if (h == "centerContinuous") xf.hAlign = 7;
            if (v == "top") xf.vAlign = 1;
            else if (v == "center" || v == "justify" || v == "distributed") xf.vAlign = 2;
            xf.wrap = truthy(a.get("wrapText"), false);
            long long rot = 0;
            // 255 gives 1, 45 to 90 gives 2, 135 to 180 gives 3, and any other angle gives 0. For
            // example 90 gives 2, 150 gives 3 and 30 gives 0.
            if (parseInt(a.view("textRotation"), rot)) xf.orientation = rot == 255 ? 1 : rot >= 45 && rot <= 90 ? 2 : rot >= 135 && rot <= 180 ? 3 : 0;
        } else if (name == "protection") {
            // locked defaults to on when the attribute is absent; hidden defaults to off.
            xf.locked = truthy(a.get("locked"), true);
            xf.hidden = truthy(a.get("hidden"), false);
        }
    }

    void end(std::string_view name) override
    {
        if (name == "xf" && in == In::CellXfs) {
            // One id is pushed per closed xf, so a cell's s attribute indexes xfIds directly.
            xfIds.push_back(book.styles().intern(xf));
        } else if (name == "fonts" || name == "fills" || name == "borders" || name == "cellXfs" || name == "cellStyleXfs" || name == "dxfs") {
            in = In::None;
        } else if (name == "indexedColors") {
            // Palette entries 1 to 56 take indexes 8 to 63 with opaque alpha; the first eight
            // indexes are not written.
            for (int i = 8; i < indexedCount && i < 64; ++i) book.setPaletteColour(i - 7, 0xFF000000 | indexed[i]);
        }
    }
};

// A formula found while reading cells, queued until every sheet exists.
struct PendingFormula {
    int sheet, row, col;
    QString text;     // empty for a cell that shares its master's formula
    int shared = -1;  // shared formula group of the sheet
    RangeRef array;   // an array formula's block; r2 < 0 for one cell
};

// Handles one worksheet part: values, styles, row heights, column widths, hidden rows and columns
// and merges go straight into the workbook, and formulas go to the shared queue. strings, xfs,
// formulas and the cell budget are references that must outlive the part.
class SheetPart : public XmlEvents {
public:
    SheetPart(Workbook &b, int s, const std::vector<QString> &strings, const std::vector<std::uint16_t> &xfs,
              std::vector<PendingFormula> &formulas, qint64 &cellBudget)
        : book_(b), sheet_(s), data_(b.sheet(s)), strings_(strings), xfs_(xfs), formulas_(formulas), budget_(cellBudget)
    {
    }

    void start(std::string_view name, const XmlAttributes &a) override
    {
        if (name == "c") {
            cellStart(a);
        } else if (name == "v") {
            // Value text is collected until v closes.
            capture(v_);
        } else if (name == "f") {
            fType_ = a.view("t");
            fRef_ = a.view("ref");
            long long si = -1;
            // An si that is negative, at or above 2^30 or unparsable gives -1, which drops a
            // shared formula.
            fShared_ = parseInt(a.view("si"), si) && si >= 0 && si < (1 << 30) ? int(si) : -1;
            hasF_ = true;
            capture(f_);
        } else if (name == "t" && inInline_) {
            target_ = &is_; // the runs of rich text join into one text
        } else if (name == "is") {
            inInline_ = true;
            // Runs of one inline string join into is_.
            is_.clear();
        } else if (name == "rPh") {
            // Text is ignored while inside a phonetic run.
            ++phonetic_;
        } else if (name == "row") {
            rowStart(a);
        } else if (name == "col") {
            column(a);
        } else if (name == "mergeCell") {
            RangeRef block;
            // A single-cell merge is ignored.
            if (parseBlock(a.view("ref"), block) && (block.r1 != block.r2 || block.c1 != block.c2)) {
                block.sheet = sheet_;
                data_.mergedCells.push_back(block);
            }
        }
    }

    void end(std::string_view name) override
    {
        // Closing v, f or t stops capture.
        if (name == "c") cellEnd();
        else if (name == "v" || name == "f" || name == "t") target_ = nullptr;
        else if (name == "is") inInline_ = false;
        else if (name == "rPh") --phonetic_;
    }

    void text(std::string_view s) override
    {
        // The parser may split text, so pieces are appended to the active buffer.
        if (target_ && phonetic_ == 0) target_->append(s);
    }

    bool unreadFormulaValues = false;

private:
    void capture(std::string &into)
    {
        // Clearing here means each element's text starts fresh.
        into.clear();
        target_ = &into;
    }

    void rowStart(const XmlAttributes &a)
    {
        long long r = 0;
        // r is 1-based. Without it the row follows the previous one, and since row_ starts at -1
        // the first such row is 0.
        if (parseInt(a.view("r"), r)) {
            if (r < 1 || r > kMaxRows) { fail(kDamaged.arg(QStringLiteral("a row lies outside the sheet."))); return; }
            row_ = int(r - 1);
        } else {
            ++row_;
        }
        // Cells without an address restart at column 0 on each row.
        col_ = -1;
        // Catches a row without an address running past the last row.
        if (row_ >= kMaxRows) { fail(kDamaged.arg(QStringLiteral("a row lies outside the sheet."))); return; }
        double ht = 0;
        // Heights apply only with customHeight. Points become twips at 20 per point, so 15 gives
        // 300.
        if (truthy(a.get("customHeight"), false) && parseNumber(a.view("ht"), ht) && ht >= 0 && ht <= 409.5)
            data_.rowTwips[row_] = int(std::lround(ht * 20));
        if (truthy(a.get("hidden"), false)) data_.hiddenRows.insert(row_);
    }

    void column(const XmlAttributes &a)
    {
        long long lo = 0, hi = 0;
        // min and max are 1-based and inclusive. A missing or reversed range is skipped.
        if (!parseInt(a.view("min"), lo) || !parseInt(a.view("max"), hi) || lo < 1 || hi < lo) return;
        // A range reaching past the sheet is clipped, so the loop runs at most kMaxCols times.
        hi = std::min<long long>(hi, kMaxCols);
        double width = 0;
        const bool hidden = truthy(a.get("hidden"), false);
        const bool sized = parseNumber(a.view("width"), width) && width >= 0 && width <= 255;
        const int twips = sized ? columnTwipsFromChars(width) : kDefaultColTwips;
        for (long long c = lo; c <= hi; ++c) {
            // Widths within 15 twips of the default are not stored.
            if (sized && std::abs(twips - kDefaultColTwips) > 15) data_.colTwips[int(c - 1)] = twips;
            if (hidden) data_.hiddenCols.insert(int(c - 1));
        }
    }

    void cellStart(const XmlAttributes &a)
    {
        // A cell without an address takes the next column of the current row.
        int r = row_, c = col_ + 1;
        if (const char *ref = a.get("r")) {
            if (!parseRef(ref, r, c)) { fail(kDamaged.arg(QStringLiteral("a cell has no valid address."))); return; }
        }
        // r stays negative for an unaddressed cell that comes before any row.
        if (r < 0 || c >= kMaxCols) { fail(kDamaged.arg(QStringLiteral("a cell lies outside the sheet."))); return; }
        // The budget is shared with every other sheet, and running out fails the whole read.
        if (--budget_ < 0) { fail(QStringLiteral("The file holds more cells than Tabulon can open.")); return; }
        row_ = r;
        col_ = c;
        long long s = 0;
        // A missing or out-of-range s gives style 0, which is never written to the cell.
        style_ = parseInt(a.view("s"), s) && s >= 0 && std::size_t(s) < xfs_.size() ? xfs_[std::size_t(s)] : 0;
        const std::string_view t = a.view("t");
        // "str" is a formula's text result and maps to 'f'. An absent or unknown type is read as a
        // number.
        type_ = t.empty() ? 'n' : t == "s" ? 's' : t == "str" ? 'f' : t == "inlineStr" ? 'i' : t == "b" ? 'b' : t == "e" ? 'e' : t == "d" ? 'd' : 'n';
        v_.clear();
        f_.clear();
        is_.clear();
        hasF_ = false;
        inInline_ = false;
    }

    void cellEnd()
    {
        const int r = row_, c = col_;
        // A negative row means no cell position was ever set.
        if (r < 0) return;
        bool any = true;
        switch (type_) {
        case 's': {
            long long i = -1;
            if (v_.empty()) { any = false; break; }
            // A shared-string index outside the table fails the read. An empty v leaves the cell
            // without a value.
            if (!parseInt(v_, i) || i < 0 || std::size_t(i) >= strings_.size()) {
                fail(kDamaged.arg(QStringLiteral("a cell refers to a shared text that does not exist.")));
                return;
            }
            book_.setText(sheet_, r, c, strings_[std::size_t(i)]);
            break;
        }
        case 'f': book_.setText(sheet_, r, c, qs(v_)); break;
        case 'i': book_.setText(sheet_, r, c, unescapeExcel(qs(is_))); break;
        case 'b': book_.setLogical(sheet_, r, c, v_ == "1" || v_ == "true"); break;
        case 'e': {
            const auto e = errorFromText(qs(v_));
            // Error text that errorFromText does not know becomes #N/A.
            book_.setError(sheet_, r, c, e ? *e : ErrorCode::NA);
            break;
        }
        case 'd': {
            double serial = 0;
            // An ISO date becomes a serial number; an unreadable date leaves no value.
            if (serialFromIsoDate(v_, serial)) book_.setNumber(sheet_, r, c, serial);
            else any = false;
            break;
        }
        default: {
            double d = 0;
            if (v_.empty()) { any = false; break; }
            // Unparsable or non-finite numbers fail the read, while an empty v leaves the cell
            // blank.
            if (!parseNumber(v_, d) || !std::isfinite(d)) {
                fail(kDamaged.arg(QStringLiteral("a cell holds a number that cannot be read.")));
                return;
            }
            book_.setNumber(sheet_, r, c, d);
        }
        }
        // Shared children carry no text and are queued by group alone. The value just set stays as
        // the cell's last result until formulasIn replaces it.
        if (hasF_ && (!f_.empty() || fType_ == "shared")) {
            PendingFormula p{sheet_, r, c, qs(f_), -1, RangeRef{sheet_, 0, 0, -1, -1}};
            if (fType_ == "shared") p.shared = fShared_;
            if (fType_ == "array" && !f_.empty()) {
                RangeRef block;
                // The array block is kept only when it starts at this cell; otherwise the formula
                // is treated as a single-cell formula.
                if (parseBlock(fRef_, block) && block.r1 == r && block.c1 == c) {
                    block.sheet = sheet_;
                    p.array = block;
                }
            }
            // Queues only a formula with text or with a valid shared group.
            if (p.shared >= 0 || !p.text.isEmpty()) formulas_.push_back(std::move(p));
        }
        if (style_) book_.setStyleId(sheet_, r, c, style_);
        (void)any;
    }

    Workbook &book_;
    int sheet_;
    SheetData &data_;
    const std::vector<QString> &strings_;
    const std::vector<std::uint16_t> &xfs_;
    std::vector<PendingFormula> &formulas_;
    // Refers to the loader's cell count, so it is shared across sheets.
    qint64 &budget_;
    int row_ = -1, col_ = -1;
    std::uint16_t style_ = 0;
    char type_ = 'n';
    std::string v_, f_, is_;
    // Points at v_, f_ or is_ while one is being captured; null otherwise.
    std::string *target_ = nullptr;
    std::string fType_, fRef_;
    int fShared_ = -1;
    bool hasF_ = false, inInline_ = false;
    int phonetic_ = 0;
};

// 1 for a formula that is only "TRUE()", 0 for "FALSE()", -1 otherwise.
int logicalCall(const FormulaCode &code)
{
    // Matches a single zero-argument call to a known function and nothing else.
    if (code.items.size() != 1 || code.items[0].op != Op::Func || code.items[0].argc != 0 || code.items[0].fn < 0) return -1;
    const QLatin1String name(functionInfo(code.items[0].fn).name);
    return name == QLatin1String("TRUE") ? 1 : name == QLatin1String("FALSE") ? 0 : -1;
}

class XlsxLoader {
public:
    // The inflate budget limits the archive reads, and the cell limit becomes the count that
    // SheetPart decrements.
    XlsxLoader(Workbook &b, const OfficeReadLimits &limits) : book_(b), zip_(limits.inflateBudget), cells_(limits.maxCells) {}

    bool load(QByteArrayView data, QString &error)
    {
        if (!zip_.open(data, error)) return false;
        // Used when there are no package relationships or none of them names an officeDocument
        // part.
        QString workbookPath = QStringLiteral("xl/workbook.xml");
        Relations root;
        if (zip_.contains(QStringLiteral("_rels/.rels"))) {
            if (!parsePart(QStringLiteral("_rels/.rels"), root, error)) return false;
            // The map is ordered by id, so when several officeDocument relationships exist, the
            // one with the greatest id wins.
            for (const auto &[id, t] : root.byId)
                if (t.type.ends_with("/officeDocument")) workbookPath = resolve(QString(), t.target);
        }
        if (!zip_.contains(workbookPath)) {
            error = QStringLiteral("The file is not an Excel workbook.");
            return false;
        }
        WorkbookPart wb;
        if (!parsePart(workbookPath, wb, error)) return false;
        // Example: "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
        const QString relsPath = workbookPath.left(workbookPath.lastIndexOf(u'/') + 1) + QStringLiteral("_rels/")
                                 + workbookPath.mid(workbookPath.lastIndexOf(u'/') + 1) + QStringLiteral(".rels");
        Relations rels;
        // Without this part, rels stays empty: no strings or styles are found, and every sheet is
        // created but left empty.
        if (zip_.contains(relsPath) && !parsePart(relsPath, rels, error)) return false;
        QString stringsPath, stylesPath;
        for (const auto &[id, t] : rels.byId) {
            if (t.type.ends_with("/sharedStrings")) stringsPath = resolve(workbookPath, t.target);
            else if (t.type.ends_with("/styles")) stylesPath = resolve(workbookPath, t.target);
        }
        SharedStrings sst;
        // Both parts are parsed before any sheet, because cells index into them.
        if (!stringsPath.isEmpty() && zip_.contains(stringsPath) && !parsePart(stringsPath, sst, error)) return false;
        Styles styles(book_);
        if (!stylesPath.isEmpty() && zip_.contains(stylesPath) && !parsePart(stylesPath, styles, error)) return false;

        if (wb.sheets.empty()) {
            error = kDamaged.arg(QStringLiteral("the workbook has no sheets."));
            return false;
        }
        if (wb.sheets.size() > 4096) {
            error = QStringLiteral("The workbook has more sheets than Tabulon opens.");
            return false;
        }
        // Sheets first, all of them, so formulas can name any sheet.
        for (std::size_t i = 0; i < wb.sheets.size(); ++i) {
            QString name = wb.sheets[i].name.trimmed();
            // Sheet names are trimmed; an empty or repeated name gets a free generated name.
            if (name.isEmpty() || book_.sheetIndex(name) >= 0) name = book_.freeSheetName();
            if (i == 0) {
                // Sheet 0 is renamed rather than inserted; if the rename fails, it takes a
                // generated name.
                if (!book_.renameSheet(0, name).ok()) book_.renameSheet(0, book_.freeSheetName());
            } else {
                book_.insertSheet(int(i), name);
            }
        }
        std::vector<PendingFormula> formulas;
        for (std::size_t i = 0; i < wb.sheets.size(); ++i) {
            const auto rel = rels.byId.find(wb.sheets[i].rid);
            // Sheets that are skipped keep their slot, so sheet indexes match the workbook part.
            if (rel == rels.byId.end() || !rel->second.type.ends_with("/worksheet")) continue; // chart sheets and the like
            const QString path = resolve(workbookPath, rel->second.target);
            if (!zip_.contains(path)) {
                error = kDamaged.arg(QStringLiteral("a sheet is missing."));
                return false;
            }
            // Every SheetPart appends to the same formulas list and draws on the same cell count.
            SheetPart part(book_, int(i), sst.items, styles.xfIds, formulas, cells_);
            if (!parsePart(path, part, error)) return false;
        }
        // Shared strings are released once all cells hold their text.
        sst.items.clear();
        // Formulas come after all sheets have been read, and names after formulas.
        formulasIn(formulas);
        namesIn(wb.names);
        return true;
    }

    QStringList notices;

private:
    // Inflated and parsed a piece at a time: a sheet's markup is never in memory whole.
    bool parsePart(const QString &path, XmlEvents &events, QString &error)
    {
        // Any feed error sets error and returns false, which stops the stream; the stream then
        // fails too.
        XmlPushParser parser(events);
        return zip_.stream(path, [&](QByteArrayView piece, bool last) { return parser.feed(piece, last, error); }, error);
    }

    void formulasIn(std::vector<PendingFormula> &formulas)
    {
        // Shared formulas: the first cell of a group carries the text; the
        // others take its formula moved by their distance from it.
        struct Master { int row, col; FormulaCode code; bool ok; };
        // Keyed by (sheet, shared group), so group numbers may repeat across sheets.
        std::map<std::pair<int, int>, Master> masters;
        int failed = 0;
        for (PendingFormula &p : formulas) {
            const FormulaSyntax syntax = book_.syntaxFor(p.sheet);
            if (p.shared >= 0 && !p.text.isEmpty()) {
                const ParsedFormula parsed = parseFormula(formulaFromXlsx(p.text), syntax);
                // A failed master is still recorded, so its group's children are counted as
                // failed.
                masters[{p.sheet, p.shared}] = Master{p.row, p.col, parsed.code, parsed.ok};
                if (!parsed.ok) { ++failed; continue; }
                book_.setFormulaCode(p.sheet, p.row, p.col, parsed.code);
                continue;
            }
            if (p.shared >= 0) {
                const auto m = masters.find({p.sheet, p.shared});
                // A child met before its master in the queue also counts as failed.
                if (m == masters.end() || !m->second.ok) { ++failed; continue; }
                FormulaCode code = m->second.code;
                // Example: a master at B2 and a child at B5 shift the relative references by 3
                // rows and 0 columns, so A1+1 becomes A4+1.
                shiftRelativeReferences(code, p.row - m->second.row, p.col - m->second.col);
                book_.setFormulaCode(p.sheet, p.row, p.col, std::move(code));
                continue;
            }
            ParsedFormula parsed = parseFormula(formulaFromXlsx(p.text), syntax);
            if (!parsed.ok) { ++failed; continue; }
            // A lone error or logical constant is the cell's value, as other
            // spreadsheets write such cells.
            if (parsed.code.items.size() == 1 && parsed.code.items[0].op == Op::Error) {
                // The item's number holds the error code.
                book_.setError(p.sheet, p.row, p.col, ErrorCode(int(parsed.code.items[0].number)));
                continue;
            }
            if (parsed.code.items.size() == 1 && parsed.code.items[0].op == Op::Logical) {
                book_.setLogical(p.sheet, p.row, p.col, parsed.code.items[0].number != 0);
                continue;
            }
            if (const int truth = logicalCall(parsed.code); truth >= 0) {
                book_.setLogical(p.sheet, p.row, p.col, truth == 1);
                continue;
            }
            // A block spanning more than one cell becomes one array formula over that block.
            if (p.array.r2 >= 0 && (p.array.r2 > p.array.r1 || p.array.c2 > p.array.c1)
                && book_.setArrayFormulaCode(p.array, std::move(parsed.code)).ok())
                continue;
            if (p.array.r2 >= 0 && parsed.code.items.empty()) { ++failed; continue; }
            if (!parsed.code.items.empty()) book_.setFormulaCode(p.sheet, p.row, p.col, std::move(parsed.code));
        }
        // Failed formulas keep the cached value that cellEnd set.
        if (failed)
            notices << QStringLiteral("%1 formula(s) could not be read; their last calculated values were kept.").arg(failed);
    }

    void namesIn(const std::vector<WorkbookPart::Name> &names)
    {
        int skipped = 0;
        for (const WorkbookPart::Name &n : names) {
            // Built-in names such as print areas are passed over without being counted.
            if (n.name.startsWith(QLatin1String("_xlnm."), Qt::CaseInsensitive)) continue; // print areas and titles
            // Sheet-scoped names and names the workbook rejects are counted as skipped.
            if (n.local || !book_.defineName(n.name, formulaFromXlsx(qs(n.text))).ok()) ++skipped;
        }
        if (skipped) notices << QStringLiteral("%1 name(s) could not be read.").arg(skipped);
    }

    Workbook &book_;
    ZipReader zip_;
    qint64 cells_;
};

} // namespace

// Notices are handed back whether or not the load succeeded; a failed load resets the book.
ReadOutcome readXlsxBytes(Workbook &book, QByteArrayView data, const OfficeReadLimits &limits)
{
    return readIntoBook(book, [&](ReadOutcome &out) {
        XlsxLoader loader(book, limits);
        if (!loader.load(data, out.error)) book.reset();
        out.dropped = loader.notices;
    });
}

ReadOutcome readXlsxFile(Workbook &book, const QString &path, const OfficeReadLimits &limits)
{
    // The loader runs inside the callback, so the mapped bytes outlive the ZipReader that reads
    // them.
    return readMappedFile(path, [&](QByteArrayView bytes) { return readXlsxBytes(book, bytes, limits); });
}

} // namespace orvane::sheetfiles
