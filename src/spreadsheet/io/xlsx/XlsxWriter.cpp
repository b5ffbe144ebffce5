/*
 * Builds an .xlsx package in a zip stream: content types, package and workbook relationships, the
 * workbook part with its sheet list and defined names, the style sheet, one worksheet part per
 * sheet, and last the shared strings. stylesPart turns each style-table entry into one cellXfs
 * record and reuses identical font, fill, border and custom number-format entries, so a cell's
 * style number goes out unchanged as its s attribute. One SheetWriter serves every sheet and fills
 * the shared-string map as it meets text cells. That is why the shared strings part is written
 * only after all sheets. writeXlsxFile wraps this in an atomic file write.
 */
#include "XlsxWriter.h"

#include "AtomicFileWrite.h"
#include "CellAddress.h"
#include "OfficeFormula.h"
#include "OfficeUnits.h"
#include "Workbook.h"
#include "XmlText.h"
#include "ZipArchive.h"

#include <QHash>
#include <algorithm>
#include <new>

namespace orvane::sheetfiles {

using namespace orvane::engine;
using namespace orvane::sheetfiles::office;

namespace {

constexpr const char *kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char *kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char *kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// ARGB hex text for a palette entry, with the alpha forced to FF. The colour is masked to 24 bits
// and left-padded to six upper-case digits. For example, 0x0000FF becomes "ff", then "0000FF",
// then "FF0000FF".
QByteArray rgbOf(const Workbook &book, int entry)
{
    return "FF" + QByteArray::number(book.paletteColour(entry) & 0xFFFFFF, 16).rightJustified(6, '0').toUpper();
}

// Writes a self-closing colour element. Entry 0 or below means the automatic colour. The font and
// fill callers only pass positive entries, but border sides pass their colour as it stands.
void colourElement(QByteArray &out, const char *tag, const Workbook &book, int entry)
{
    out += '<';
    out += tag;
    if (entry <= 0) out += " auto=\"1\"/>";
    else out += " rgb=\"" + rgbOf(book, entry) + "\"/>";
}

// The style sheet: every style of the workbook's table as one cell format,
// so a cell's style id is its format number.
QByteArray stylesPart(const Workbook &book)
{
    // The hashes map each generated XML snippet (or custom format code) to its id. Identical
    // fonts, fills and borders are written once and shared by every style that produces the same
    // text.
    const StyleTable &table = book.styles();
    QHash<QString, int> numFmts;
    QHash<QByteArray, int> fonts, fills, borders;
    QByteArray fontXml, fillXml, borderXml, xfXml, fmtXml;
    // Excel requires the first two fills to be these.
    fillXml = "<fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>";
    // Styles without a pattern use fill 0. Pattern fills are numbered from 2, after the two fixed
    // fills.
    fills.insert("none", 0);
    // Custom number formats get ids from 164 upward, because lower ids belong to Excel's built-in
    // formats.
    int fillCount = 2, nextFmt = 164;
    for (std::size_t id = 0; id < table.size(); ++id) {
        const CellStyle &s = table.style(std::uint16_t(id));
        // A negative result means the format string has no built-in id, so it needs a numFmt entry
        // of its own. The same string reuses the id it received first.
        int fmt = builtinNumberFormatId(s.numberFormat);
        if (fmt < 0) {
            fmt = numFmts.value(s.numberFormat, -1);
            if (fmt < 0) {
                fmt = nextFmt++;
                numFmts.insert(s.numberFormat, fmt);
                fmtXml += "<numFmt numFmtId=\"" + QByteArray::number(fmt) + "\" formatCode=\"";
                appendEscaped(fmtXml, s.numberFormat);
                fmtXml += "\"/>";
            }
        }
        QByteArray font = "<font>";
        if (s.bold) font += "<b/>";
        if (s.italic) font += "<i/>";
        if (s.strikeout) font += "<strike/>";
        if (s.outline) font += "<outline/>";
        if (s.shadow) font += "<shadow/>";
        if (s.underline) font += "<u/>";
        font += "<sz val=\"";
        // Font size goes from twips to points, so 200 twips is written as sz 10.
        appendNumber(font, s.fontTwips / 20.0);
        font += "\"/>";
        if (s.fontColour > 0) colourElement(font, "color", book, s.fontColour);
        font += "<name val=\"";
        appendEscaped(font, s.fontName);
        font += "\"/></font>";
        // Font ids follow the order of first appearance, which matches the order of the fonts in
        // fontXml.
        int fontId = fonts.value(font, -1);
        if (fontId < 0) {
            fontId = int(fonts.size());
            fonts.insert(font, fontId);
            fontXml += font;
        }
        int fillId = 0;
        if (s.fillPattern > 0) {
            QByteArray fill = "<fill><patternFill patternType=\"";
            fill += xlsxPatternName(s.fillPattern);
            fill += "\">";
            if (s.fillFg > 0) colourElement(fill, "fgColor", book, s.fillFg);
            if (s.fillBg > 0) colourElement(fill, "bgColor", book, s.fillBg);
            fill += "</patternFill></fill>";
            fillId = fills.value(fill, -1);
            if (fillId < 0) {
                fillId = fillCount++;
                fills.insert(fill, fillId);
                fillXml += fill;
            }
        }
        QByteArray border = "<border>";
        static const char *sides[4] = {"left", "right", "top", "bottom"};
        for (int k = 0; k < 4; ++k) {
            border += '<';
            border += sides[k];
            // Only border codes 1 to 7 get a style name and a colour. Any other code leaves that
            // side as an empty element, which means no line.
            if (s.border[k] > 0 && s.border[k] <= 7) {
                border += " style=\"";
                border += xlsxBorderName(s.border[k]);
                border += "\">";
                colourElement(border, "color", book, s.borderColour[k]);
                border += "</";
                border += sides[k];
                border += '>';
            } else {
                border += "/>";
            }
        }
        border += "<diagonal/></border>";
        int borderId = borders.value(border, -1);
        if (borderId < 0) {
            borderId = int(borders.size());
            borders.insert(border, borderId);
            borderXml += border;
        }
        // Every record sets all apply flags, so the reader takes each part from this record and
        // not from the single cellStyleXfs entry.
        xfXml += "<xf numFmtId=\"" + QByteArray::number(fmt) + "\" fontId=\"" + QByteArray::number(fontId)
                 + "\" fillId=\"" + QByteArray::number(fillId) + "\" borderId=\"" + QByteArray::number(borderId)
                 + "\" xfId=\"0\" applyNumberFormat=\"1\" applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\" applyProtection=\"1\">";
        // Index 0 is never chosen: any hAlign outside 1..7 falls back to index 1, "general".
        // Likewise any vAlign outside 1..3 uses index 3, "bottom", so vAlign 2 gives "center" and
        // 0 gives "bottom".
        static const char *hNames[] = {"general", "general", "left", "center", "right", "fill", "justify", "centerContinuous"};
        static const char *vNames[] = {"bottom", "top", "center", "bottom"};
        xfXml += "<alignment horizontal=\"";
        xfXml += hNames[s.hAlign >= 1 && s.hAlign <= 7 ? s.hAlign : 1];
        xfXml += "\" vertical=\"";
        xfXml += vNames[s.vAlign >= 1 && s.vAlign <= 3 ? s.vAlign : 3];
        xfXml += '"';
        if (s.wrap) xfXml += " wrapText=\"1\"";
        // Orientation 1 is written as 255, the value for stacked vertical text. Orientations 2 and
        // 3 are written as plain rotation angles.
        if (s.orientation == 1) xfXml += " textRotation=\"255\"";
        else if (s.orientation == 2) xfXml += " textRotation=\"90\"";
        else if (s.orientation == 3) xfXml += " textRotation=\"180\"";
        xfXml += "/><protection locked=\"";
        xfXml += s.locked ? "1" : "0";
        xfXml += "\" hidden=\"";
        xfXml += s.hidden ? "1" : "0";
        xfXml += "\"/></xf>";
    }
    QByteArray out = kXmlHead;
    out += "<styleSheet xmlns=\"";
    out += kMainNs;
    out += "\">";
    // The numFmts element is left out when every style used a built-in format.
    if (!numFmts.isEmpty()) out += "<numFmts count=\"" + QByteArray::number(numFmts.size()) + "\">" + fmtXml + "</numFmts>";
    out += "<fonts count=\"" + QByteArray::number(fonts.size()) + "\">" + fontXml + "</fonts>";
    out += "<fills count=\"" + QByteArray::number(fillCount) + "\">" + fillXml + "</fills>";
    out += "<borders count=\"" + QByteArray::number(borders.size()) + "\">" + borderXml + "</borders>";
    out += "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    // cellXfs has exactly one record per style-table entry, in table order, so the count is the
    // table size.
    out += "<cellXfs count=\"" + QByteArray::number(qsizetype(table.size())) + "\">" + xfXml + "</cellXfs>";
    out += "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>";
    // The palette, so indexed colours and a changed palette survive.
    out += "<colors><indexedColors>";
    // The eight fixed colours come first, then the workbook's 56 palette entries, giving 64
    // indexed colours. A file that refers to colours by index therefore finds the book's own
    // palette.
    static constexpr QRgb first[8] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
    for (QRgb c : first) out += "<rgbColor rgb=\"FF" + QByteArray::number(c, 16).rightJustified(6, '0').toUpper() + "\"/>";
    for (int e = 1; e <= 56; ++e) out += "<rgbColor rgb=\"" + rgbOf(book, e) + "\"/>";
    out += "</indexedColors></colors></styleSheet>";
    return out;
}

// Writes one worksheet part at a time. It shares two vectors with its caller: sst maps a
// string-table id to its shared-string index (-1 while not yet used), and order lists the ids in
// the order they were first met. Both persist across sheets, so one shared strings part serves the
// whole workbook.
class SheetWriter {
public:
    SheetWriter(const Workbook &book, std::vector<int> &sst, std::vector<std::uint32_t> &sstOrder)
        : book_(book), sst_(sst), order_(sstOrder)
    {
    }
    // Counts formulas across all sheets that were too long to keep and were written as values
    // only.
    int formulasAsValues = 0;

    // Writes cells in row-major order. Rows are merged from two sorted sources: rows that hold
    // cells, and rows that only carry a height or a hidden flag. Each row element is written once,
    // even when a row is in both sources.
    QByteArray write(int s, bool selected)
    {
        const SheetData &data = book_.sheet(s);
        struct Cell { int row, col; const CellRecord *rec; };
        std::vector<Cell> cells;
        cells.reserve(data.cells.cellCount());
        const int lastRow = data.cells.lastRow(), lastCol = data.cells.lastCol();
        // A negative last row means the sheet has no cells, so the range walk is skipped.
        if (lastRow >= 0)
            data.cells.forEach(0, 0, lastRow, lastCol, [&](int r, int c, const CellRecord &rec) { cells.push_back({r, c, &rec}); });
        // The cell walk's order is not relied on. Sorting by row and then column gives the
        // ascending order that the row loop below consumes.
        std::sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
        // Rows that carry only a height or are hidden are written too.
        std::vector<int> extraRows;
        for (const auto &[r, t] : data.rowTwips) extraRows.push_back(r);
        for (int r : data.hiddenRows) extraRows.push_back(r);
        std::sort(extraRows.begin(), extraRows.end());
        extraRows.erase(std::unique(extraRows.begin(), extraRows.end()), extraRows.end());

        QByteArray out;
        out.reserve(qsizetype(cells.size()) * 32 + 4096);
        out += kXmlHead;
        out += "<worksheet xmlns=\"";
        out += kMainNs;
        out += "\" xmlns:r=\"";
        out += kRelNs;
        out += "\"><sheetViews><sheetView workbookViewId=\"0\"";
        if (selected) out += " tabSelected=\"1\"";
        out += "/></sheetViews><sheetFormatPr defaultRowHeight=\"12.75\"/>";
        std::vector<int> cols;
        // Columns with a width or a hidden flag are merged into one sorted list. Each is written
        // as a one-column range with a 1-based index. A hidden column without its own width is
        // written with the default width.
        for (const auto &[c, t] : data.colTwips) cols.push_back(c);
        for (int c : data.hiddenCols) cols.push_back(c);
        std::sort(cols.begin(), cols.end());
        cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
        if (!cols.empty()) {
            out += "<cols>";
            for (int c : cols) {
                const auto w = data.colTwips.find(c);
                out += "<col min=\"" + QByteArray::number(c + 1) + "\" max=\"" + QByteArray::number(c + 1) + "\" width=\"";
                appendNumber(out, columnCharsFromTwips(w != data.colTwips.end() ? w->second : kDefaultColTwips));
                out += "\" customWidth=\"1\"";
                if (data.hiddenCols.count(c)) out += " hidden=\"1\"";
                out += "/>";
            }
            out += "</cols>";
        }
        out += "<sheetData>";
        std::size_t i = 0, e = 0;
        const FormulaSyntax syntax = book_.syntaxFor(s);
        while (i < cells.size() || e < extraRows.size()) {
            // kMaxRows serves as "no more" for whichever source is used up. Each pass takes the
            // smaller next row and advances every source that holds it, so the loop always ends.
            const int row = std::min(i < cells.size() ? cells[i].row : kMaxRows, e < extraRows.size() ? extraRows[e] : kMaxRows);
            if (e < extraRows.size() && extraRows[e] == row) ++e;
            // rowName_ must be set before any cell of the row is opened, because open appends it
            // to the column letters to form the cell reference.
            rowName_ = QByteArray::number(row + 1);
            out += "<row r=\"" + rowName_ + '"';
            if (const auto h = data.rowTwips.find(row); h != data.rowTwips.end()) {
                out += " ht=\"";
                // Heights are kept in twips and written in points, so 255 twips becomes ht 12.75.
                appendNumber(out, h->second / 20.0);
                out += "\" customHeight=\"1\"";
            }
            if (data.hiddenRows.count(row)) out += " hidden=\"1\"";
            out += '>';
            for (; i < cells.size() && cells[i].row == row; ++i) cell(out, s, cells[i].row, cells[i].col, *cells[i].rec, syntax);
            out += "</row>";
        }
        out += "</sheetData>";
        if (!data.mergedCells.empty()) {
            out += "<mergeCells count=\"" + QByteArray::number(qsizetype(data.mergedCells.size())) + "\">";
            for (const RangeRef &m : data.mergedCells)
                out += "<mergeCell ref=\"" + (cellName(m.r1, m.c1) + u':' + cellName(m.r2, m.c2)).toLatin1() + "\"/>";
            out += "</mergeCells>";
        }
        out += "<pageMargins left=\"0.75\" right=\"0.75\" top=\"1\" bottom=\"1\" header=\"0.5\" footer=\"0.5\"/></worksheet>";
        return out;
    }

private:
    // Caches the letters for each column index and grows the cache on demand. Each name is built
    // once per writer, not once per cell.
    const QByteArray &colName(int c)
    {
        if (std::size_t(c) >= colNames_.size()) colNames_.resize(std::size_t(c) + 1);
        QByteArray &n = colNames_[std::size_t(c)];
        if (n.isEmpty()) n = columnName(c).toLatin1();
        return n;
    }

    // Opens a cell element. Style 0 and a null type are left out, which makes the reader assume
    // the default style and a number.
    void open(QByteArray &out, int c, const CellRecord &rec, const char *type)
    {
        out += "<c r=\"";
        out += colName(c);
        out += rowName_;
        out += '"';
        if (rec.style) {
            out += " s=\"";
            appendInt(out, rec.style);
            out += '"';
        }
        if (type) {
            out += " t=\"";
            out += type;
            out += '"';
        }
        out += '>';
    }

    // The first use of a string id gives it the next shared-string index and adds it to order_.
    // Later uses, on any sheet, write the same index.
    void text(QByteArray &out, int c, const CellRecord &rec, std::uint32_t id)
    {
        if (id >= sst_.size()) sst_.resize(id + 1, -1);
        int &index = sst_[id];
        if (index < 0) {
            index = int(order_.size());
            order_.push_back(id);
        }
        open(out, c, rec, "s");
        out += "<v>";
        appendInt(out, index);
        out += "</v></c>";
    }

    void cell(QByteArray &out, int s, int r, int c, const CellRecord &rec, const FormulaSyntax &syntax)
    {
        switch (rec.kind) {
        case StoredKind::Empty:
            if (rec.style) {
                // An empty cell is written only when it carries a style. The closing '>' is
                // replaced to make the element self-closing.
                open(out, c, rec, nullptr);
                out.chop(1);
                out += "/>";
            }
            return;
        case StoredKind::Number:
            open(out, c, rec, nullptr);
            out += "<v>";
            appendNumber(out, rec.number);
            out += "</v></c>";
            return;
        case StoredKind::Text: text(out, c, rec, rec.ref); return;
        case StoredKind::Logical:
            open(out, c, rec, "b");
            out += rec.number != 0 ? "<v>1</v></c>" : "<v>0</v></c>";
            return;
        case StoredKind::Error:
            open(out, c, rec, "e");
            out += "<v>" + errorText(ErrorCode(rec.ref)).toLatin1() + "</v></c>";
            return;
        case StoredKind::Formula: formula(out, s, r, c, rec, syntax); return;
        }
    }

    void formula(QByteArray &out, int s, int r, int c, const CellRecord &rec, const FormulaSyntax &syntax)
    {
        // The cell's current result is stored as the cached value. The reader shows it until it
        // recalculates.
        const Value v = book_.cellValue(s, r, c);
        const char *type = v.isText() ? "str" : v.isLogical() ? "b" : v.isError() ? "e" : nullptr;
        RangeRef block;
        const bool inArray = book_.arrayFormulaBlock(s, r, c, block);
        QString text;
        // In an array formula only the top-left cell of the block writes the formula, with the
        // block as its ref. The other cells of the block write just their values.
        if (!inArray || (block.r1 == r && block.c1 == c)) {
            const FormulaCode *code = book_.formulaCode(s, r, c);
            text = code ? xlsxFormulaText(*code, syntax) : QString();
            // A formula whose text is longer than the limit is dropped and counted; the cell keeps
            // only its value. A missing formula code also leaves the text empty.
            if (text.size() > kMaxXlsxFormulaChars) {
                text.clear();
                ++formulasAsValues;
            }
        }
        open(out, c, rec, type);
        if (!text.isEmpty()) {
            if (inArray) out += "<f t=\"array\" ref=\"" + (cellName(block.r1, block.c1) + u':' + cellName(block.r2, block.c2)).toLatin1() + "\">";
            else out += "<f>";
            appendEscaped(out, text);
            out += "</f>";
        }
        out += "<v>";
        if (v.isText()) appendEscaped(out, v.text, true);
        else if (v.isLogical()) out += v.number != 0 ? "1" : "0";
        else if (v.isError()) out += errorText(v.error).toLatin1();
        else appendNumber(out, v.isNumber() ? v.number : 0);
        out += "</v></c>";
    }

    const Workbook &book_;
    std::vector<int> &sst_;
    std::vector<std::uint32_t> &order_;
    std::vector<QByteArray> colNames_;
    QByteArray rowName_;
};

} // namespace

bool writeXlsx(const Workbook &book, int activeSheet, QIODevice &device, QString &notice)
{
    ZipWriter zip(device);
    const int sheets = book.sheetCount();
    // An out-of-range active sheet is pulled to the nearest valid index.
    activeSheet = std::clamp(activeSheet, 0, sheets - 1);
    QByteArray types = kXmlHead;
    types += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
             "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
             "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
    // Worksheet parts are numbered from 1, so sheet index s lives in sheet(s+1).xml.
    for (int s = 1; s <= sheets; ++s)
        types += "<Override PartName=\"/xl/worksheets/sheet" + QByteArray::number(s)
                 + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    types += "</Types>";
    zip.add(QStringLiteral("[Content_Types].xml"), types);
    QByteArray rootRels = kXmlHead;
    rootRels += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
                "</Relationships>";
    zip.add(QStringLiteral("_rels/.rels"), rootRels);

    QByteArray wb = kXmlHead;
    wb += "<workbook xmlns=\"";
    wb += kMainNs;
    wb += "\" xmlns:r=\"";
    wb += kRelNs;
    wb += "\"><bookViews><workbookView activeTab=\"" + QByteArray::number(activeSheet) + "\"/></bookViews><sheets>";
    QByteArray rels = kXmlHead;
    rels += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (int s = 0; s < sheets; ++s) {
        wb += "<sheet name=\"";
        appendEscaped(wb, book.sheetName(s));
        wb += "\" sheetId=\"" + QByteArray::number(s + 1) + "\" r:id=\"rId" + QByteArray::number(s + 1) + "\"/>";
        // Relationship ids rId1 to rIdN are the sheets. rId(N+1) is the styles part and rId(N+2)
        // the shared strings, which is why those two ids come after the sheet loop.
        rels += "<Relationship Id=\"rId" + QByteArray::number(s + 1)
                + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet"
                + QByteArray::number(s + 1) + ".xml\"/>";
    }
    wb += "</sheets>";
    if (!book.names().empty()) {
        wb += "<definedNames>";
        // The first sheet's syntax is used for every name.
        FormulaSyntax syntax = book.syntaxFor(0);
        syntax.hostSheet = -1; // every reference of a name names its sheet
        for (const auto &[key, name] : book.names()) {
            wb += "<definedName name=\"";
            appendEscaped(wb, name.name);
            wb += "\">";
            appendEscaped(wb, xlsxFormulaText(name.code, syntax));
            wb += "</definedName>";
        }
        wb += "</definedNames>";
    }
    // Asks the reading application to recalculate every formula when it opens the file.
    wb += "<calcPr fullCalcOnLoad=\"1\"/></workbook>";
    rels += "<Relationship Id=\"rId" + QByteArray::number(sheets + 1)
            + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>";
    rels += "<Relationship Id=\"rId" + QByteArray::number(sheets + 2)
            + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    rels += "</Relationships>";
    zip.add(QStringLiteral("xl/workbook.xml"), wb);
    zip.add(QStringLiteral("xl/_rels/workbook.xml.rels"), rels);
    zip.add(QStringLiteral("xl/styles.xml"), stylesPart(book));

    std::vector<int> sst;
    std::vector<std::uint32_t> order;
    SheetWriter writer(book, sst, order);
    // Stops adding sheets once the zip has failed. The final result then reports the failure.
    for (int s = 0; s < sheets && !zip.failed(); ++s)
        zip.add(QStringLiteral("xl/worksheets/sheet%1.xml").arg(s + 1), writer.write(s, s == activeSheet));
    QByteArray strings = kXmlHead;
    strings += "<sst xmlns=\"";
    strings += kMainNs;
    // Each index is written once per distinct string, so the total count and the unique count are
    // the same number.
    strings += "\" count=\"" + QByteArray::number(qsizetype(order.size())) + "\" uniqueCount=\"" + QByteArray::number(qsizetype(order.size())) + "\">";
    for (std::uint32_t id : order) {
        const QString &t = book.strings().text(id);
        // Leading or trailing spaces and line breaks need xml:space="preserve", or the reader may
        // drop or fold that whitespace.
        strings += (t.startsWith(u' ') || t.endsWith(u' ') || t.contains(u'\n')) ? "<si><t xml:space=\"preserve\">" : "<si><t>";
        appendEscaped(strings, t, true);
        strings += "</t></si>";
    }
    strings += "</sst>";
    zip.add(QStringLiteral("xl/sharedStrings.xml"), strings);
    if (writer.formulasAsValues)
        notice = QStringLiteral("%1 formula(s) longer than Excel keeps were saved as their values.").arg(writer.formulasAsValues);
    // Succeeds only when the zip directory was written and no earlier add failed.
    return zip.finish() && !zip.failed();
}

WriteOutcome writeXlsxFile(const Workbook &book, int activeSheet, const QString &path)
{
    QString notice;
    WriteOutcome out;
    try {
        // The device writes to a temporary file. The path is replaced only when writeXlsx returns
        // true.
        out = writeFileAtomically(path, [&](QIODevice &device) { return writeXlsx(book, activeSheet, device, notice); });
    } catch (const std::bad_alloc &) {
        // Memory exhaustion while building the parts becomes an error outcome instead of escaping
        // the caller.
        out.error = QStringLiteral("There is not enough memory to save the file.");
    }
    // The notice about dropped formulas is passed on only when the save succeeded.
    if (out.ok()) out.notice = notice;
    return out;
}

} // namespace orvane::sheetfiles
