/*
 * Serialises a Workbook into the XML parts of an OpenDocument spreadsheet package and zips them
 * inside an atomic file write. OdsBuilder appends sheet markup to body_ and, as cells, columns and
 * rows are met, creates one automatic style per distinct cell style id, column width and row
 * height. It also creates data styles from number-format codes and records the fonts used.
 * content() writes every sheet first and only then assembles the header from what was gathered, so
 * the header always lists exactly the styles and fonts the body refers to. writeOds adds the
 * mimetype part first, then content, styles, meta and manifest.
 */
#include "OdsWriter.h"

#include "AtomicFileWrite.h"
#include "NumberFormat.h"
#include "OdfNumberStyle.h"
#include "OfficeFormula.h"
#include "OfficeUnits.h"
#include "Workbook.h"
#include "XmlText.h"
#include "ZipArchive.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
#include <new>

namespace orvane::sheetfiles {

using namespace orvane::engine;
using namespace orvane::sheetfiles::office;

namespace {

// Shared by the root element of content.xml, styles.xml and meta.xml, so all three declare the
// same prefixes and version.
constexpr const char *kNamespaces =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
    " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
    " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
    " xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\""
    " office:version=\"1.2\"";
constexpr const char *kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Masks the palette value to its low 24 bits and left-pads to six lowercase hex digits: 0xFF00
// gives "#00ff00".
QByteArray hexColour(const Workbook &book, int entry)
{
    return '#' + QByteArray::number(book.paletteColour(entry) & 0xFFFFFF, 16).rightJustified(6, '0');
}

// The kind indexes the line table; 0, negatives and anything above 7 give "none". A colour entry
// of 0 or less falls back to black, so kind 2 with colour 0 gives "1.76pt solid #000000".
QByteArray borderText(const Workbook &book, int kind, int colour)
{
    static const char *lines[] = {"none", "0.74pt solid", "1.76pt solid", "0.74pt dashed", "0.74pt dotted", "2.49pt solid", "2.01pt double", "0.26pt solid"};
    if (kind <= 0 || kind > 7) return "none";
    return QByteArray(lines[kind]) + ' ' + (colour > 0 ? hexColour(book, colour) : QByteArray("#000000"));
}

// Font size converts twips to points by dividing by 20, so 220 gives 11pt. The name goes into
// style:font-name, which refers to a font-face declaration, and cellStyle records it in fonts_ so
// content() declares it.
QByteArray textProperties(const Workbook &book, const CellStyle &s)
{
    QByteArray out = "<style:text-properties style:font-name=\"";
    appendEscaped(out, s.fontName);
    out += "\" fo:font-family=\"";
    appendEscaped(out, s.fontName);
    out += "\" fo:font-size=\"";
    appendNumber(out, s.fontTwips / 20.0);
    out += "pt\" fo:font-weight=\"";
    out += s.bold ? "bold" : "normal";
    out += "\" fo:font-style=\"";
    out += s.italic ? "italic" : "normal";
    out += '"';
    if (s.underline) out += " style:text-underline-type=\"single\" style:text-underline-style=\"solid\" style:text-underline-width=\"auto\" style:text-underline-color=\"font-color\"";
    if (s.strikeout) out += " style:text-line-through-style=\"solid\"";
    if (s.outline) out += " style:text-outline=\"true\"";
    if (s.shadow) out += " fo:text-shadow=\"1pt 1pt\"";
    if (s.fontColour > 0) out += " fo:color=\"" + hexColour(book, s.fontColour) + '"';
    out += "/>";
    return out;
}

class OdsBuilder {
public:
    // The builder only reads the book; the buffers, caches and merge map below fill up while
    // content() runs.
    explicit OdsBuilder(const Workbook &book) : book_(book) {}

    QByteArray content(int activeSheet);
    QByteArray styles();

private:
    const QByteArray &cellStyle(std::uint16_t id);
    QByteArray columnStyle(int twips);
    QByteArray rowStyle(int twips);
    void sheet(int s);
    void row(int s, int r, const std::vector<std::pair<int, const CellRecord *>> &cells, const FormulaSyntax &syntax);
    void cell(int s, int r, int c, const CellRecord &rec, bool covered, const FormulaSyntax &syntax);
    enum class NumberKind : std::uint8_t { Unknown, Float, Percent, Date, Time };
    NumberKind numberKind(std::uint16_t id);
    void valueAttributes(const Value &v, std::uint16_t style);
    void paragraphs(const QString &text);

    const Workbook &book_;
    // body_ holds the table markup; autoStyles_ and dataStyles_ collect the style XML that
    // content() places ahead of it.
    QByteArray body_, autoStyles_, dataStyles_;
    // Style id to automatic style name, so each id's XML is appended only once.
    QHash<std::uint16_t, QByteArray> cellStyles_;
    // Number-format code to data style name; an empty name means the code produced no XML.
    QHash<QString, QByteArray> dataStyleNames_;
    // Keyed by width or height in twips; the names count up in order of first use.
    std::map<int, QByteArray> columnStyles_, rowStyles_;
    QSet<QString> fonts_;
    // Indexed by style id and grown on demand; Unknown means not yet worked out.
    std::vector<NumberKind> kinds_;
    // Columns covered by merged blocks in the row being written (not their first cell).
    std::vector<std::pair<int, int>> covered_;
    // Top-left (row, column) of each merged block in the current sheet, pointing into its
    // mergedCells; rebuilt for each sheet.
    std::map<std::pair<int, int>, const RangeRef *> mergeStarts_;
};

// Returns the cached name when the id was seen. Otherwise it appends a "ce<id>" style to
// autoStyles_, caches the name and returns it.
const QByteArray &OdsBuilder::cellStyle(std::uint16_t id)
{
    auto it = cellStyles_.find(id);
    if (it != cellStyles_.end()) return *it;
    const CellStyle &s = book_.styles().style(id);
    const QByteArray name = "ce" + QByteArray::number(id);
    QByteArray dataStyle;
    // "General" in any case, and an empty code, get no data style.
    if (s.numberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) != 0 && !s.numberFormat.isEmpty()) {
        dataStyle = dataStyleNames_.value(s.numberFormat);
        if (dataStyle.isEmpty()) {
            // Named N1, N2 and so on from the map's size, so each new code gets a fresh number.
            dataStyle = "N" + QByteArray::number(dataStyleNames_.size() + 1);
            const QByteArray xml = odfDataStyles(s.numberFormat, QString::fromLatin1(dataStyle));
            // A code that yields no XML leaves the cell style without a data-style attribute.
            if (xml.isEmpty()) dataStyle.clear();
            else dataStyles_ += xml;
            dataStyleNames_.insert(s.numberFormat, dataStyle);
        }
    }
    fonts_.insert(s.fontName);
    QByteArray &x = autoStyles_;
    x += "<style:style style:name=\"" + name + "\" style:family=\"table-cell\" style:parent-style-name=\"Default\"";
    if (!dataStyle.isEmpty()) x += " style:data-style-name=\"" + dataStyle + '"';
    x += "><style:table-cell-properties";
    // A background is written only when a fill pattern is set and the foreground entry is
    // positive.
    if (s.fillPattern > 0 && s.fillFg > 0) x += " fo:background-color=\"" + hexColour(book_, s.fillFg) + '"';
    static const char *sides[4] = {"left", "right", "top", "bottom"};
    // All four sides are always written, as "none" when a side has no border.
    for (int k = 0; k < 4; ++k) {
        x += QByteArray(" fo:border-") + sides[k] + "=\"" + borderText(book_, s.border[k], s.borderColour[k]) + '"';
        // Kind 6, the double line in borderText's table, also gets explicit inner, gap and outer
        // widths.
        if (s.border[k] == 6) x += QByteArray(" style:border-line-width-") + sides[k] + "=\"0.0071in 0.0102in 0.0071in\"";
    }
    if (s.wrap) x += " fo:wrap-option=\"wrap\"";
    // 1 is top, 2 is middle, and every other value, 0 included, is bottom.
    x += s.vAlign == 1 ? " style:vertical-align=\"top\"" : s.vAlign == 2 ? " style:vertical-align=\"middle\"" : " style:vertical-align=\"bottom\"";
    if (s.orientation == 1) x += " style:direction=\"ttb\"";
    else if (s.orientation == 2) x += " style:rotation-angle=\"90\"";
    else if (s.orientation == 3) x += " style:rotation-angle=\"270\"";
    // locked and hidden together select one of four protection values; unlocked and not hidden is
    // "none".
    x += s.locked ? (s.hidden ? " style:cell-protect=\"hidden-and-protected\"" : " style:cell-protect=\"protected\"")
                  : (s.hidden ? " style:cell-protect=\"formula-hidden\"" : " style:cell-protect=\"none\"");
    // Alignment is fixed only for hAlign above 1; 0 and 1 leave it to the value's type.
    if (s.hAlign > 1) x += " style:text-align-source=\"fix\"";
    x += "/>";
    if (s.hAlign > 1) {
        // 2 gives start, 3 and 7 center, 4 end, 6 justify; any other value above 1, such as 5,
        // falls back to start.
        const char *align = s.hAlign == 2 ? "start" : s.hAlign == 3 || s.hAlign == 7 ? "center" : s.hAlign == 4 ? "end" : s.hAlign == 6 ? "justify" : "start";
        x += "<style:paragraph-properties fo:text-align=\"";
        x += align;
        x += "\"/>";
    }
    x += textProperties(book_, s);
    x += "</style:style>";
    return *cellStyles_.insert(id, name);
}

// Returns the name already made for this width or appends a new "co<n>" column style.
QByteArray OdsBuilder::columnStyle(int twips)
{
    auto it = columnStyles_.find(twips);
    if (it != columnStyles_.end()) return it->second;
    const QByteArray name = "co" + QByteArray::number(columnStyles_.size() + 1);
    autoStyles_ += "<style:style style:name=\"" + name + "\" style:family=\"table-column\"><style:table-column-properties fo:break-before=\"auto\" style:column-width=\""
                   + lengthFromTwips(twips).toLatin1() + "\"/></style:style>";
    columnStyles_[twips] = name;
    return name;
}

// Same scheme as columnStyle with "ro<n>" names. Only rows of the default height are marked for
// optimal height, so readers may size those rows themselves.
QByteArray OdsBuilder::rowStyle(int twips)
{
    auto it = rowStyles_.find(twips);
    if (it != rowStyles_.end()) return it->second;
    const QByteArray name = "ro" + QByteArray::number(rowStyles_.size() + 1);
    autoStyles_ += "<style:style style:name=\"" + name + "\" style:family=\"table-row\"><style:table-row-properties style:row-height=\""
                   + lengthFromTwips(twips).toLatin1() + "\" fo:break-before=\"auto\" style:use-optimal-row-height=\""
                   + (twips == kDefaultRowTwips ? "true" : "false") + "\"/></style:style>";
    rowStyles_[twips] = name;
    return name;
}

// Each line separated by \n becomes one text:p, so empty text still gives one empty paragraph.
// Tabs become text:tab. A space at the start of a line, or one that follows another space, starts
// a text:s run: "a   b" gives "a " then text:c="2" then "b", because only the first space after a
// non-space stays literal.
void OdsBuilder::paragraphs(const QString &text)
{
    for (const QString &line : text.split(u'\n')) {
        body_ += "<text:p>";
        QString run;
        auto flush = [&] { appendEscaped(body_, run); run.clear(); };
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (c == u'\t') { flush(); body_ += "<text:tab/>"; continue; }
            if (c == u' ' && (i == 0 || line[i - 1] == u' ')) {
                qsizetype j = i;
                while (j < line.size() && line[j] == u' ') ++j;
                flush();
                body_ += "<text:s text:c=\"" + QByteArray::number(j - i) + "\"/>";
                i = j - 1;
                continue;
            }
            // Carriage returns are dropped, so CRLF text leaves no stray characters.
            if (c != u'\r') run += c;
        }
        flush();
        body_ += "</text:p>";
    }
}

// How a number under a style is typed in the file, worked out once per style.
OdsBuilder::NumberKind OdsBuilder::numberKind(std::uint16_t id)
{
    // Grows the cache to id + 1 entries, filling the new ones with Unknown.
    if (id >= kinds_.size()) kinds_.resize(std::size_t(id) + 1, NumberKind::Unknown);
    NumberKind &k = kinds_[id];
    if (k == NumberKind::Unknown) {
        const QString &code = book_.styles().style(id).numberFormat;
        // A date format with no y and no d is a time: "h:mm" and "mm:ss" are Time, "m/d/yyyy" is
        // Date.
        if (isDateFormat(code))
            k = !code.contains(u'y', Qt::CaseInsensitive) && !code.contains(u'd', Qt::CaseInsensitive) ? NumberKind::Time : NumberKind::Date;
        else
            k = isPercentCode(code) ? NumberKind::Percent : NumberKind::Float;
    }
    return k;
}

// Adds only the value-type attributes; cell() writes the visible text that goes with text and
// error values. Empty values add nothing.
void OdsBuilder::valueAttributes(const Value &v, std::uint16_t style)
{
    if (v.isNumber()) {
        const NumberKind kind = numberKind(style);
        // A time of day under a format without a date is a time, as readers expect it.
        if (kind == NumberKind::Time && v.number >= 0 && v.number < 1) {
            body_ += " office:value-type=\"time\" office:time-value=\"" + isoDurationFromSerial(v.number).toLatin1() + '"';
            return;
        }
        // Dates, and times of one day or more, become date-values when the serial converts.
        // Negative serials and failed conversions fall through to a plain float.
        if ((kind == NumberKind::Date || kind == NumberKind::Time) && v.number >= 0) {
            const QString iso = isoDateFromSerial(v.number);
            if (!iso.isEmpty()) {
                body_ += " office:value-type=\"date\" office:date-value=\"" + iso.toLatin1() + '"';
                return;
            }
        }
        // A percentage keeps the raw fraction as its value, so 0.25 is written as 0.25.
        body_ += kind == NumberKind::Percent ? " office:value-type=\"percentage\" office:value=\"" : " office:value-type=\"float\" office:value=\"";
        appendNumber(body_, v.number);
        body_ += '"';
    } else if (v.isLogical()) {
        body_ += v.number != 0 ? " office:value-type=\"boolean\" office:boolean-value=\"true\"" : " office:value-type=\"boolean\" office:boolean-value=\"false\"";
    } else if (v.isText()) {
        body_ += " office:value-type=\"string\"";
    } else if (v.isError()) {
        // Errors are typed as empty strings; their text appears only in the paragraph.
        body_ += " office:value-type=\"string\" office:string-value=\"\"";
    }
}

// Covered cells use covered-table-cell and never get span attributes. Only a block's top-left
// cell, found in mergeStarts_, gets the column and row spans.
void OdsBuilder::cell(int s, int r, int c, const CellRecord &rec, bool covered, const FormulaSyntax &syntax)
{
    body_ += covered ? "<table:covered-table-cell" : "<table:table-cell";
    // Style 0 is the default style and is left out.
    if (rec.style) body_ += " table:style-name=\"" + cellStyle(rec.style) + '"';
    if (!covered) {
        const auto m = mergeStarts_.find({r, c});
        if (m != mergeStarts_.end()) {
            body_ += " table:number-columns-spanned=\"" + QByteArray::number(m->second->cols()) + "\" table:number-rows-spanned=\""
                     + QByteArray::number(m->second->rows()) + '"';
        }
    }
    Value v;
    switch (rec.kind) {
    case StoredKind::Empty: body_ += covered ? "/>" : "/>"; return;
    case StoredKind::Number: v = Value::fromNumber(rec.number); break;
    case StoredKind::Text: v = Value::fromText(book_.strings().text(rec.ref)); break;
    case StoredKind::Logical: v = Value::fromBool(rec.number != 0); break;
    case StoredKind::Error:
        v = Value::fromError(ErrorCode(rec.ref));
        // A stored error is also written as a formula that evaluates to that error, so a reader
        // that recalculates still gets it.
        body_ += " table:formula=\"of:=" + errorText(v.error).toLatin1() + '"';
        break;
    case StoredKind::Formula: {
        // For a formula, the written value is the engine's cached result.
        v = book_.cellValue(s, r, c);
        RangeRef block;
        const bool inArray = book_.arrayFormulaBlock(s, r, c, block);
        // Inside an array block only the top-left cell carries the formula and the matrix spans;
        // the other cells carry just their results.
        if (!inArray || (block.r1 == r && block.c1 == c)) {
            if (const FormulaCode *code = book_.formulaCode(s, r, c)) {
                body_ += " table:formula=\"";
                // Escaped because the formula text goes into an XML attribute.
                appendEscaped(body_, odsFormulaText(*code, syntax));
                body_ += '"';
                if (inArray)
                    body_ += " table:number-matrix-columns-spanned=\"" + QByteArray::number(block.cols())
                             + "\" table:number-matrix-rows-spanned=\"" + QByteArray::number(block.rows()) + '"';
            }
        }
        break;
    }
    }
    valueAttributes(v, rec.style);
    body_ += '>';
    // Numbers and logicals need no paragraph; text is split into paragraphs, errors show their
    // error text.
    if (v.isText()) paragraphs(v.text);
    else if (v.isError()) { body_ += "<text:p>" + errorText(v.error).toLatin1() + "</text:p>"; }
    body_ += covered ? "</table:covered-table-cell>" : "</table:table-cell>";
}

// Writes one row's cells in column order, filling the gaps between records with empty or covered
// cells.
void OdsBuilder::row(int s, int r, const std::vector<std::pair<int, const CellRecord *>> &cells, const FormulaSyntax &syntax)
{
    // The columns of merged blocks this row lies in, after their first cell.
    std::vector<std::pair<int, int>> cover;
    for (const RangeRef &m : book_.sheet(s).mergedCells)
        if (r >= m.r1 && r <= m.r2) cover.push_back({m.c1 + (r == m.r1 ? 1 : 0), m.c2});
    std::sort(cover.begin(), cover.end());
    // Returns the last column of the cover range holding c, or -1 when none does.
    auto coveredAt = [&](int c) {
        for (const auto &[a, b] : cover)
            if (c >= a && c <= b) return b;
        return -1;
    };
    // Returns the first cover range start after c, or kMaxCols when there is none.
    auto nextCoverStart = [&](int c) {
        for (const auto &[a, b] : cover)
            if (a > c) return a;
        return kMaxCols;
    };
    int cur = 0;
    // Writes columns cur through upto-1 as runs of plain or covered empty cells with a repeat
    // count. With cur 0, upto 5 and cover (2,3) it writes a plain cell repeated twice, a covered
    // cell repeated twice, then one plain cell.
    auto gap = [&](int upto) {
        while (cur < upto) {
            const int end = coveredAt(cur);
            const int stop = end >= 0 ? std::min(end + 1, upto) : std::min(nextCoverStart(cur), upto);
            body_ += end >= 0 ? "<table:covered-table-cell" : "<table:table-cell";
            if (stop - cur > 1) body_ += " table:number-columns-repeated=\"" + QByteArray::number(stop - cur) + '"';
            body_ += "/>";
            cur = stop;
        }
    };
    for (const auto &[c, rec] : cells) {
        gap(c);
        // A record that lies inside a cover range is written as a covered cell, keeping its style
        // and value.
        cell(s, r, c, *rec, coveredAt(c) >= 0, syntax);
        cur = c + 1;
    }
    int lastCover = -1;
    for (const auto &[a, b] : cover) lastCover = std::max(lastCover, b);
    // Pads the row to the end of its last cover range so every merged block is complete on this
    // row.
    gap(lastCover + 1);
    // A table-row needs at least one cell, even when it is empty.
    if (cells.empty() && lastCover < 0) body_ += "<table:table-cell/>";
}

void OdsBuilder::sheet(int s)
{
    const SheetData &data = book_.sheet(s);
    body_ += "<table:table table:name=\"";
    appendEscaped(body_, book_.sheetName(s));
    body_ += "\" table:style-name=\"ta1\">";
    // The column list reaches the last cell, sized column, hidden column or merge edge, and is at
    // least column 0.
    int lastCol = data.cells.lastCol();
    for (const auto &[c, t] : data.colTwips) lastCol = std::max(lastCol, c);
    for (int c : data.hiddenCols) lastCol = std::max(lastCol, c);
    for (const RangeRef &m : data.mergedCells) lastCol = std::max(lastCol, m.c2);
    lastCol = std::max(lastCol, 0);
    // Groups neighbouring columns with the same width and hidden flag into one table-column with a
    // repeat count.
    for (int c = 0; c <= lastCol;) {
        const auto w = data.colTwips.find(c);
        const int twips = w != data.colTwips.end() ? w->second : kDefaultColTwips;
        const bool hidden = data.hiddenCols.count(c) > 0;
        int end = c + 1;
        while (end <= lastCol) {
            const auto w2 = data.colTwips.find(end);
            if ((w2 != data.colTwips.end() ? w2->second : kDefaultColTwips) != twips || (data.hiddenCols.count(end) > 0) != hidden) break;
            ++end;
        }
        body_ += "<table:table-column table:style-name=\"" + columnStyle(twips) + '"';
        if (end - c > 1) body_ += " table:number-columns-repeated=\"" + QByteArray::number(end - c) + '"';
        if (hidden) body_ += " table:visibility=\"collapse\"";
        body_ += " table:default-cell-style-name=\"Default\"/>";
        c = end;
    }

    // Cells row by row; rows with only a height, hidden, or inside a merged block are written too.
    std::vector<std::tuple<int, int, const CellRecord *>> cells;
    cells.reserve(data.cells.cellCount());
    // An empty sheet has a negative lastRow and is not walked.
    if (data.cells.lastRow() >= 0)
        data.cells.forEach(0, 0, data.cells.lastRow(), data.cells.lastCol(),
                           [&](int r, int c, const CellRecord &rec) { cells.emplace_back(r, c, &rec); });
    // The row loop below consumes records in row then column order, which this sort supplies.
    std::sort(cells.begin(), cells.end(), [](const auto &a, const auto &b) {
        return std::get<0>(a) != std::get<0>(b) ? std::get<0>(a) < std::get<0>(b) : std::get<1>(a) < std::get<1>(b);
    });
    // Rows that must appear even with no records: those with a height, hidden ones and those
    // inside a merged block.
    std::vector<int> extra;
    for (const auto &[r, t] : data.rowTwips) extra.push_back(r);
    for (int r : data.hiddenRows) extra.push_back(r);
    mergeStarts_.clear();
    for (const RangeRef &m : data.mergedCells) {
        mergeStarts_[{m.r1, m.c1}] = &m;
        // Each merge adds at most 65536 rows to this list.
        for (int r = m.r1; r <= m.r2 && r - m.r1 < 65536; ++r) extra.push_back(r);
    }
    std::sort(extra.begin(), extra.end());
    extra.erase(std::unique(extra.begin(), extra.end()), extra.end());

    const FormulaSyntax syntax = book_.syntaxFor(s);
    const QByteArray defaultRow = rowStyle(kDefaultRowTwips);
    int next = 0; // the first row not written yet
    std::size_t i = 0, e = 0;
    std::vector<std::pair<int, const CellRecord *>> rowCells;
    while (i < cells.size() || e < extra.size()) {
        // The next row is the lower of the next record row and the next extra row; kMaxRows stands
        // in for a list that is used up.
        const int r = std::min(i < cells.size() ? std::get<0>(cells[i]) : kMaxRows, e < extra.size() ? extra[e] : kMaxRows);
        if (e < extra.size() && extra[e] == r) ++e;
        // Skipped rows go out as one default row repeated: with next 0 and r 5, a single row
        // repeated 5 times.
        if (r > next) {
            body_ += "<table:table-row table:style-name=\"" + defaultRow + '"';
            if (r - next > 1) body_ += " table:number-rows-repeated=\"" + QByteArray::number(r - next) + '"';
            body_ += "><table:table-cell/></table:table-row>";
        }
        rowCells.clear();
        for (; i < cells.size() && std::get<0>(cells[i]) == r; ++i) rowCells.emplace_back(std::get<1>(cells[i]), std::get<2>(cells[i]));
        const auto h = data.rowTwips.find(r);
        body_ += "<table:table-row table:style-name=\"" + rowStyle(h != data.rowTwips.end() ? h->second : kDefaultRowTwips) + '"';
        if (data.hiddenRows.count(r)) body_ += " table:visibility=\"collapse\"";
        body_ += '>';
        row(s, r, rowCells, syntax);
        body_ += "</table:table-row>";
        next = r + 1;
    }
    // A sheet with no rows at all still gets one row so the table is not empty.
    if (next == 0) body_ += "<table:table-row table:style-name=\"" + defaultRow + "\"><table:table-cell/></table:table-row>";
    body_ += "</table:table>";
}

// Sheets are written first because they fill the automatic styles, data styles and font set that
// the header below needs.
QByteArray OdsBuilder::content(int)
{
    body_.reserve(1 << 20);
    for (int s = 0; s < book_.sheetCount(); ++s) sheet(s);
    // Named ranges are all anchored at A1 of the first sheet and translated with that sheet's
    // syntax, with hostSheet set to -1.
    if (!book_.names().empty()) {
        body_ += "<table:named-expressions>";
        FormulaSyntax syntax = book_.syntaxFor(0);
        syntax.hostSheet = -1;
        for (const auto &[key, name] : book_.names()) {
            body_ += "<table:named-expression table:name=\"";
            appendEscaped(body_, name.name);
            body_ += "\" table:base-cell-address=\"$";
            // A sheet name containing a space is put in single quotes.
            appendEscaped(body_, book_.sheetName(0).contains(u' ') ? u'\'' + book_.sheetName(0) + u'\'' : book_.sheetName(0));
            body_ += ".$A$1\" table:expression=\"";
            appendEscaped(body_, odsFormulaText(name.code, syntax));
            body_ += "\"/>";
        }
        body_ += "</table:named-expressions>";
    }
    QByteArray out = kXmlHead;
    out += "<office:document-content";
    out += kNamespaces;
    out += "><office:font-face-decls>";
    // The used fonts plus the default font, deduplicated and sorted.
    QStringList fonts(fonts_.begin(), fonts_.end());
    fonts << book_.styles().style(0).fontName;
    fonts.removeDuplicates();
    fonts.sort();
    for (const QString &f : fonts) {
        out += "<style:font-face style:name=\"";
        appendEscaped(out, f);
        out += "\" svg:font-family=\"";
        appendEscaped(out, f.contains(u' ') ? u'\'' + f + u'\'' : f);
        out += "\"/>";
    }
    out += "</office:font-face-decls><office:automatic-styles>"
           "<style:style style:name=\"ta1\" style:family=\"table\"><style:table-properties table:display=\"true\"/></style:style>";
    out += dataStyles_;
    out += autoStyles_;
    out += "</office:automatic-styles><office:body><office:spreadsheet>";
    out += body_;
    out += "</office:spreadsheet></office:body></office:document-content>";
    // Empties the body buffer after it has been copied into the result.
    body_.clear();
    return out;
}

// Both the default table-cell style and the "Default" style, the parent of every ce style, take
// their text properties from style 0.
QByteArray OdsBuilder::styles()
{
    const CellStyle &d = book_.styles().style(0);
    QByteArray out = kXmlHead;
    out += "<office:document-styles";
    out += kNamespaces;
    out += "><office:font-face-decls><style:font-face style:name=\"";
    appendEscaped(out, d.fontName);
    out += "\" svg:font-family=\"";
    appendEscaped(out, d.fontName);
    out += "\"/></office:font-face-decls><office:styles><style:default-style style:family=\"table-cell\">";
    out += textProperties(book_, d);
    out += "</style:default-style><style:style style:name=\"Default\" style:family=\"table-cell\">";
    out += textProperties(book_, d);
    out += "</style:style></office:styles></office:document-styles>";
    return out;
}

} // namespace

bool writeOds(const Workbook &book, int activeSheet, QIODevice &device, QString &notice)
{
    (void)notice;
    ZipWriter zip(device);
    // The mimetype entry is added before every other part.
    zip.add(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet", false);
    OdsBuilder builder(book);
    zip.add(QStringLiteral("content.xml"), builder.content(activeSheet));
    zip.add(QStringLiteral("styles.xml"), builder.styles());
    QByteArray meta = kXmlHead;
    meta += "<office:document-meta";
    meta += kNamespaces;
    meta += "><office:meta><meta:generator>Orvane Tabulon</meta:generator></office:meta></office:document-meta>";
    zip.add(QStringLiteral("meta.xml"), meta);
    QByteArray manifest = kXmlHead;
    manifest += "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
                "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
                "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
                "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
                "<manifest:file-entry manifest:full-path=\"meta.xml\" manifest:media-type=\"text/xml\"/>"
                "</manifest:manifest>";
    zip.add(QStringLiteral("META-INF/manifest.xml"), manifest);
    // Succeeds only when the archive finished and no earlier add failed.
    return zip.finish() && !zip.failed();
}

// Writes through writeFileAtomically, catches running out of memory as an error message, and
// passes on the notice only when the write succeeded.
WriteOutcome writeOdsFile(const Workbook &book, int activeSheet, const QString &path)
{
    QString notice;
    WriteOutcome out;
    try {
        out = writeFileAtomically(path, [&](QIODevice &device) { return writeOds(book, activeSheet, device, notice); });
    } catch (const std::bad_alloc &) {
        out.error = QStringLiteral("There is not enough memory to save the file.");
    }
    if (out.ok()) out.notice = notice;
    return out;
}

} // namespace orvane::sheetfiles
