/*
 * Serializes an engine Workbook as an Excel 4.0 worksheet, an Excel 5.0/95 workbook or an Excel
 * 97-2003 workbook. Writer::run builds every sheet's records first, because writing cells
 * registers the fonts, number formats, cell XFs and shared strings that the globals must list. The
 * globals are then written from that state, and each BOUNDSHEET's stream offset is patched in once
 * the size of the globals is known. Whatever the chosen version cannot keep is counted and
 * reported as a notice. writeBiffWorkbook then wraps Excel 5.0 and 97-2003 streams in a compound
 * file.
 */
#include "BiffWriter.h"

#include "BiffFormula.h"
#include "CompoundFile.h"
#include "Workbook.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace orvane::sheetfiles::biff {

using namespace orvane::engine;

namespace {
// In Excel 5.0 and later files, number formats other than General get indices from 164 upward, in
// order of first use.
constexpr int kFirstCustomFormat = 164;

// Styles that agree on every field share one font record; equality compares all the fields.
struct FontKey {
    QString name;
    int twips, colour;
    bool bold, italic, underline, strike, outline, shadow;
    bool operator==(const FontKey &o) const
    {
        return name == o.name && twips == o.twips && colour == o.colour && bold == o.bold && italic == o.italic
               && underline == o.underline && strike == o.strike && outline == o.outline && shadow == o.shadow;
    }
};

// A cell waiting to be written. The list is sorted by row, then column, before output.
struct CellRef {
    int row, col;
    const CellRecord *rec;
};

class Writer {
public:
    Writer(const Workbook &book, int activeSheet, Version v, BiffWrite &out)
        : book_(book), active_(activeSheet), v_(v), out_(out)
    {
        // Record data longer than maxData_ is split into CONTINUE records. maxRow_ is the last
        // zero-based row the version can hold.
        maxData_ = v == Version::Biff8 ? 8224 : 2080;
        maxRow_ = v == Version::Biff8 ? 65535 : 16383;
    }

    QByteArray run()
    {
        // Sheets first: they decide which styles, fonts and texts the globals list.
        std::vector<int> sheets;
        if (v_ == Version::Biff4) {
            // Excel 4.0 writes only the active sheet, with its index clamped into range.
            sheets.push_back(std::clamp(active_, 0, book_.sheetCount() - 1));
            if (book_.sheetCount() > 1)
                out_.notices << QStringLiteral("An Excel 4.0 worksheet holds one sheet: only \"%1\" was saved.").arg(book_.sheetName(sheets[0]));
        } else {
            for (int s = 0; s < book_.sheetCount(); ++s) sheets.push_back(s);
        }
        // Names are numbered before any formula is encoded, because formulas refer to names by
        // that number.
        prepareNames();
        xfFor(0); // the default look is the first cell XF, which rows and columns name too
        std::vector<QByteArray> bodies;
        for (int s : sheets) bodies.push_back(sheetBody(s));

        if (lostFormulas_)
            out_.notices << QStringLiteral("%1 formulas cannot be held by this file type and were saved as their values.").arg(lostFormulas_);
        if (lostCells_)
            out_.notices << QStringLiteral("Cells beyond row %1 or column IV were not saved.").arg(maxRow_ + 1);
        if (lostText_)
            out_.notices << QStringLiteral("Texts longer than 255 characters or with characters outside Windows-1252 were shortened or changed.");
        if (lostNames_)
            out_.notices << QStringLiteral("%1 defined names cannot be held by this file type and were not saved.").arg(lostNames_);

        if (v_ == Version::Biff4) {
            QByteArray stream;
            bof(stream, 0x0010);
            appendRecord(stream, rec::CodePage, le16(1252));
            styleRecords(stream);
            names(stream);
            // The sheet body opens with its own worksheet BOF. bofSize bytes are cut so the single
            // BOF written above leads the stream, followed by the styles and names.
            stream.append(bodies[0].mid(bofSize()));
            return stream;
        }
        // Globals, with the sheets' offsets patched in once their size is known.
        QByteArray globals;
        // The globals open with BOF type 0x0005 and sheet bodies with 0x0010.
        bof(globals, 0x0005);
        // The declared code page matches how strings are written: UTF-16 or Latin-1 in Excel
        // 97-2003, and Windows-1252 bytes otherwise.
        appendRecord(globals, rec::CodePage, le16(v_ == Version::Biff8 ? 1200 : 1252));
        window1(globals);
        appendRecord(globals, rec::DateMode, le16(0));
        styleRecords(globals);
        std::vector<qsizetype> offsetAt;
        for (int s : sheets) {
            RecordWriter w;
            w.begin(rec::BoundSheet);
            // The stream offset is the first field of the BOUNDSHEET data, four bytes past the
            // record header, and the zero written now is patched below. This holds because a name
            // of at most 255 characters keeps the record under maxData_, so it never splits.
            offsetAt.push_back(globals.size() + 4);
            w.u32(0).u8(0).u8(0);
            shortString(w, book_.sheetName(s));
            w.end(globals, maxData_);
        }
        externSheets(globals);
        names(globals);
        if (v_ == Version::Biff8) sst(globals);
        appendRecord(globals, rec::Eof, {});
        // Sheets follow the globals in order. With 3000 bytes of globals and bodies of 500 and 800
        // bytes, the offsets patched in are 3000 and 3500.
        quint32 at = quint32(globals.size());
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            qToLittleEndian<quint32>(at, globals.data() + offsetAt[i]);
            at += quint32(bodies[i].size());
        }
        // Each sheet's buffer is let go as soon as it is in the stream, so a
        // large workbook is held about twice at most.
        QByteArray stream = std::move(globals);
        stream.reserve(qsizetype(at));
        for (QByteArray &b : bodies) {
            stream.append(b);
            b = QByteArray();
        }
        return stream;
    }

private:
    static QByteArray le16(quint16 v) { QByteArray b(2, '\0'); qToLittleEndian(v, b.data()); return b; }

    void bof(QByteArray &out, quint16 type)
    {
        RecordWriter w;
        if (v_ == Version::Biff4) {
            w.begin(rec::Bof4);
            w.u16(0).u16(type).u16(0x0DBB);
        } else if (v_ == Version::Biff5) {
            w.begin(rec::Bof);
            w.u16(0x0500).u16(type).u16(0x0DBB).u16(0x07CC);
        } else {
            w.begin(rec::Bof);
            w.u16(0x0600).u16(type).u16(0x0DBB).u16(0x07CC).u32(0x000100C1).u32(0x00000406);
        }
        w.end(out, maxData_);
    }

    // The 4-byte header plus the 6, 8 or 16 bytes of BOF data that bof writes for each version.
    qsizetype bofSize() const { return v_ == Version::Biff4 ? 10 : v_ == Version::Biff5 ? 12 : 20; }

    void window1(QByteArray &out)
    {
        RecordWriter w;
        w.begin(rec::Window1);
        w.u16(0x0168).u16(0x001E).u16(0x3A5C).u16(0x23BE).u16(0x0038);
        // The active tab index, clamped the same way as the sheet chosen in run.
        w.u16(quint16(std::clamp(active_, 0, book_.sheetCount() - 1))).u16(0).u16(1).u16(0x0258);
        w.end(out, maxData_);
    }

    // A byte string (8-bit count) or a short Unicode string, as the version writes names.
    void shortString(RecordWriter &w, const QString &text)
    {
        // Excel 97-2003 keeps up to 255 characters. Earlier versions keep 255 bytes of
        // Windows-1252, and only unmappable characters, not the cut, raise lostText_.
        if (v_ == Version::Biff8) {
            const QString s = text.left(255);
            unicodeChars(w, s, true);
            return;
        }
        bool lossy = false;
        QByteArray b = encodeCodePage(text, 1252, &lossy).left(255);
        if (lossy) ++lostText_;
        w.u8(quint8(b.size())).bytes(b);
    }

    static bool isWide(const QString &s)
    {
        for (QChar c : s)
            if (c.unicode() > 0xFF) return true;
        return false;
    }

    void unicodeChars(RecordWriter &w, const QString &s, bool shortCount)
    {
        // A string with any character above U+00FF goes out entirely in 2-byte units; otherwise
        // each character takes one byte. "café" thus takes 4 bytes and "Ω" takes 2.
        const bool wide = isWide(s);
        // The count is not checked here; callers cut the text to 255 or 32767 characters first.
        if (shortCount) w.u8(quint8(s.size())); else w.u16(quint16(s.size()));
        w.u8(wide ? 1 : 0);
        for (QChar c : s) {
            if (wide) w.u16(c.unicode()); else w.u8(quint8(c.unicode()));
        }
    }

    // ---- styles

    int colourIndex(int entry, int automatic) const
    {
        // Palette entries 1..56 become colour indices 8..63. An entry of 0 or out of range gets
        // the automatic value the caller passes: 64 or 65 for cells, 0x7FFF for fonts.
        if (entry <= 0 || entry > 56) return automatic;
        if (v_ != Version::Biff4) return entry + 7;
        if (entry <= 16) return entry + 7;
        // Excel 4.0 has 16 palette entries: the nearest of them stands in.
        const QRgb c = book_.paletteColour(entry);
        // Picks the nearest entry by squared RGB distance, and ties keep the lower entry. An entry
        // whose colour equals entry 5 is written as index 12.
        int best = 1;
        long bestDist = -1;
        for (int e = 1; e <= 16; ++e) {
            const QRgb p = book_.paletteColour(e);
            const long d = long(qRed(p) - qRed(c)) * (qRed(p) - qRed(c)) + long(qGreen(p) - qGreen(c)) * (qGreen(p) - qGreen(c))
                           + long(qBlue(p) - qBlue(c)) * (qBlue(p) - qBlue(c));
            if (bestDist < 0 || d < bestDist) { bestDist = d; best = e; }
        }
        return best + 7;
    }

    int fontIndex(const CellStyle &s)
    {
        const FontKey k{s.fontName, s.fontTwips, s.fontColour, s.bold, s.italic, s.underline, s.strikeout, s.outline, s.shadow};
        // The number returned is provisional: styleRecords later puts four default fonts in front,
        // and xfRecord finds the real number through fontNumber. xfFor calls this only to register
        // the font.
        for (std::size_t i = 0; i < fonts_.size(); ++i)
            if (fonts_[i] == k) return i >= 4 ? int(i) + 1 : int(i);
        fonts_.push_back(k);
        const int i = int(fonts_.size()) - 1;
        return i >= 4 ? i + 1 : i; // font 4 is never written
    }

    int formatIndex(const QString &f)
    {
        // Empty formats and General both map to index 0.
        if (f.isEmpty() || f == QLatin1String("General")) return 0;
        if (v_ == Version::Biff4) {
            const auto it = std::find(formats4_.begin(), formats4_.end(), f);
            if (it != formats4_.end()) return int(it - formats4_.begin()) + 1;
            // Excel 4.0 indices are list positions plus one, for up to 254 formats. New formats
            // past that fall back to General.
            if (formats4_.size() >= 254) return 0;
            formats4_.push_back(f);
            return int(formats4_.size());
        }
        const auto it = formats_.find(f);
        if (it != formats_.end()) return it->second;
        const int index = kFirstCustomFormat + int(formats_.size());
        formats_.emplace(f, index);
        return index;
    }

    // The XF a style is written as; the first cell XF is 15 (Excel 5.0 and
    // later keep 0..14 for style XFs), 1 in an Excel 4.0 file.
    int xfFor(std::uint16_t styleId)
    {
        // xfOfStyle_ is indexed by style id and holds -1 for styles not yet used. Each style
        // therefore gets one XF however many cells share it.
        if (styleId >= xfOfStyle_.size()) xfOfStyle_.resize(std::size_t(styleId) + 1, -1);
        int &xf = xfOfStyle_[styleId];
        if (xf >= 0) return xf;
        const CellStyle &s = book_.styles().style(styleId);
        // Registering the font and format now ensures styleRecords writes them, since the globals
        // go out after every sheet.
        fontIndex(s);
        formatIndex(s.numberFormat);
        // Cell XFs follow the style XFs in first-use order. In an Excel 97-2003 file, style 0 gets
        // XF 15 and the next new style gets 16.
        xf = firstCellXf() + int(xfStyles_.size());
        xfStyles_.push_back(styleId);
        return xf;
    }
    int firstCellXf() const { return v_ == Version::Biff4 ? 1 : 15; }

    void styleRecords(QByteArray &out)
    {
        const CellStyle base = book_.styles().style(0);
        // Fonts 0..3 are the default font; they must exist before any other.
        std::vector<FontKey> all;
        // Default fonts take colour 0, which colourIndex turns into the automatic colour.
        const FontKey def{base.fontName, base.fontTwips, 0, base.bold, base.italic, base.underline, base.strikeout, false, false};
        std::vector<FontKey> cellFonts = fonts_;
        fonts_.clear();
        for (int i = 0; i < 4; ++i) fonts_.push_back(def);
        for (const FontKey &k : cellFonts) fonts_.push_back(k);
        // Fonts were numbered before the defaults were put in front.
        fontShift_ = 4;
        // A font's number is its position here, except from position 4 on, where it is one higher.
        // The first cell font, at position 4, is therefore font 5.
        for (const FontKey &f : fonts_) {
            RecordWriter w;
            if (v_ == Version::Biff4) {
                w.begin(rec::Font4);
                const quint16 grbit = (f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0) | (f.strike ? 8 : 0)
                                      | (f.outline ? 0x10 : 0) | (f.shadow ? 0x20 : 0);
                w.u16(quint16(f.twips)).u16(grbit).u16(quint16(colourIndex(f.colour, 0x7FFF)));
            } else {
                w.begin(rec::Font);
                const quint16 grbit = (f.italic ? 2 : 0) | (f.strike ? 8 : 0) | (f.outline ? 0x10 : 0) | (f.shadow ? 0x20 : 0);
                w.u16(quint16(f.twips)).u16(grbit).u16(quint16(colourIndex(f.colour, 0x7FFF)));
                w.u16(f.bold ? 700 : 400).u16(0).u8(f.underline ? 1 : 0).u8(0).u8(0).u8(0);
            }
            shortString(w, f.name);
            w.end(out, maxData_);
        }
        // "General" goes first so that each later format's list position matches formatIndex: the
        // first custom format is 1.
        if (v_ == Version::Biff4) {
            RecordWriter w;
            w.begin(rec::Format);
            w.u16(0);
            shortString(w, QStringLiteral("General"));
            w.end(out, maxData_);
            for (const QString &f : formats4_) {
                w.begin(rec::Format);
                w.u16(0);
                shortString(w, f);
                w.end(out, maxData_);
            }
        } else {
            // formats_ is keyed by text, so sorting by index restores first-use order.
            std::vector<std::pair<int, QString>> ordered;
            for (const auto &[text, index] : formats_) ordered.push_back({index, text});
            std::sort(ordered.begin(), ordered.end());
            for (const auto &[index, text] : ordered) {
                RecordWriter w;
                w.begin(rec::Format);
                w.u16(quint16(index));
                if (v_ == Version::Biff8) unicodeChars(w, text.left(255), false);
                else shortString(w, text);
                w.end(out, maxData_);
            }
        }
        // Style XFs, then one cell XF per style the cells use.
        const int styleXfs = v_ == Version::Biff4 ? 1 : 15;
        // The style XFs copy the default style and fill the numbers below firstCellXf. The cell
        // XFs follow in xfStyles_ order, so each one's position matches the number xfFor gave it.
        for (int i = 0; i < styleXfs; ++i) xfRecord(out, base, true);
        for (std::uint16_t id : xfStyles_) xfRecord(out, book_.styles().style(id), false);
        RecordWriter w;
        w.begin(rec::Style);
        // A single STYLE record, referring to XF 0.
        w.u16(0x8000).u8(0).u8(0xFF);
        w.end(out, maxData_);
        w.begin(rec::Palette);
        // Excel 4.0 palettes hold 16 entries and later versions 56, each written as red, green,
        // blue and a zero byte.
        const int entries = v_ == Version::Biff4 ? 16 : 56;
        w.u16(quint16(entries));
        for (int e = 1; e <= entries; ++e) {
            const QRgb c = book_.paletteColour(e);
            w.u8(quint8(qRed(c))).u8(quint8(qGreen(c))).u8(quint8(qBlue(c))).u8(0);
        }
        w.end(out, maxData_);
    }

    int fontNumber(const CellStyle &s)
    {
        const FontKey k{s.fontName, s.fontTwips, s.fontColour, s.bold, s.italic, s.underline, s.strikeout, s.outline, s.shadow};
        for (std::size_t i = fontShift_; i < fonts_.size(); ++i)
            if (fonts_[i] == k) return i >= 4 ? int(i) + 1 : int(i);
        // A font that is not found falls back to the default font 0.
        return 0;
    }

    // Engine alignments 1..7 map to 0..6; any other value maps to 0.
    static int biffAlign(int h) { return h >= 1 && h <= 7 ? h - 1 : 0; }

    void xfRecord(QByteArray &out, const CellStyle &s, bool style)
    {
        // Style XFs use font 0 and format 0 and set 0xFFF4 in the protection word. Cell XFs carry
        // the style's own font and format, and set 0xFC in their last attribute byte.
        const int font = style ? 0 : fontNumber(s);
        const int format = style ? 0 : formatIndex(s.numberFormat);
        const quint16 prot = quint16((s.locked ? 1 : 0) | (s.hidden ? 2 : 0) | (style ? 0xFFF4 : 0));
        // Vertical alignments 1..3 become 0..2, clamped at both ends.
        const int h = biffAlign(s.hAlign), vert = std::clamp(s.vAlign - 1, 0, 2);
        // Unset fills fall back to 64 and 65, and unset borders to 64.
        const int fg = colourIndex(s.fillFg, 64), bg = colourIndex(s.fillBg, 65);
        int bc[4];
        for (int k = 0; k < 4; ++k) bc[k] = colourIndex(s.borderColour[k], 64);
        RecordWriter w;
        if (v_ == Version::Biff4) {
            // Excel 4.0 colour fields are 5 bits wide, so the automatic values 64 and 65 become 24
            // and 25.
            auto c5 = [](int icv) { return icv >= 64 ? (icv == 64 ? 24 : 25) : icv; };
            w.begin(rec::Xf4);
            w.u8(quint8(font)).u8(quint8(format)).u16(prot);
            w.u8(quint8(h | (s.wrap ? 8 : 0) | (vert << 4) | ((s.orientation & 3) << 6)));
            w.u8(style ? 0 : 0xFC);
            w.u16(quint16((s.fillPattern & 0x3F) | ((c5(fg) & 0x1F) << 6) | ((c5(bg) & 0x1F) << 11)));
            // Line styles are capped at 7 in Excel 4.0 and 5.0, and at 13 in Excel 97-2003.
            auto line = [&](int k) { return quint32(std::min<int>(s.border[k], 7)); };
            w.u32(line(2) | (quint32(c5(bc[2]) & 0x1F) << 3) | (line(0) << 8) | (quint32(c5(bc[0]) & 0x1F) << 11)
                  | (line(3) << 16) | (quint32(c5(bc[3]) & 0x1F) << 19) | (line(1) << 24) | (quint32(c5(bc[1]) & 0x1F) << 27));
        } else if (v_ == Version::Biff5) {
            w.begin(rec::Xf);
            w.u16(quint16(font)).u16(quint16(format)).u16(prot);
            w.u8(quint8(h | (s.wrap ? 8 : 0) | (vert << 4)));
            w.u8(quint8((s.orientation & 3) | (style ? 0 : 0xFC)));
            auto line = [&](int k) { return quint32(std::min<int>(s.border[k], 7)); };
            w.u32(quint32(fg & 0x7F) | (quint32(bg & 0x7F) << 7) | (quint32(s.fillPattern & 0x3F) << 16) | (line(3) << 22)
                  | (quint32(bc[3] & 0x7F) << 25));
            w.u32(line(2) | (line(0) << 3) | (line(1) << 6) | (quint32(bc[2] & 0x7F) << 9) | (quint32(bc[0] & 0x7F) << 16)
                  | (quint32(bc[1] & 0x7F) << 23));
        } else {
            w.begin(rec::Xf);
            w.u16(quint16(font)).u16(quint16(format)).u16(prot);
            w.u8(quint8(h | (s.wrap ? 8 : 0) | (vert << 4)));
            // Orientations 1, 2 and 3 become rotations 255, 90 and 180; any other value becomes 0.
            const int rot = s.orientation == 1 ? 255 : s.orientation == 2 ? 90 : s.orientation == 3 ? 180 : 0;
            w.u8(quint8(rot)).u8(0).u8(style ? 0 : 0xFC);
            auto line = [&](int k) { return quint32(std::min<int>(s.border[k], 13)); };
            w.u32(line(0) | (line(1) << 4) | (line(2) << 8) | (line(3) << 12) | (quint32(bc[0] & 0x7F) << 16)
                  | (quint32(bc[1] & 0x7F) << 23));
            w.u32(quint32(bc[2] & 0x7F) | (quint32(bc[3] & 0x7F) << 7) | (quint32(s.fillPattern & 0x3F) << 26));
            w.u16(quint16((fg & 0x7F) | ((bg & 0x7F) << 7)));
        }
        w.end(out, maxData_);
    }

    // ---- names and references between sheets

    void prepareNames()
    {
        // Names are numbered from 1 in the order book_.names() yields them. nameList_ writes the
        // NAME records in that same order, so a name's number is its record position. Upper-cased
        // keys make the lookups in target ignore case.
        int index = 1;
        for (const auto &[key, n] : book_.names()) {
            nameIndex_.insert(n.name.toUpper(), index++);
            nameList_.push_back(&n);
        }
    }

    FormulaTarget target(int hostSheet, bool forName) const
    {
        FormulaTarget t;
        t.version = v_;
        t.book = &book_;
        t.hostSheet = hostSheet;
        // Formulas of defined names always name their sheet.
        t.alwaysSheet = forName;
        // An unknown name gives 0.
        t.nameIndex = [this](const QString &name) { return nameIndex_.value(name.toUpper(), 0); };
        // A sheet's EXTERNSHEET entry number is its own index, which holds because externSheets
        // writes one entry per sheet in sheet order. Sheets outside the workbook give -1.
        t.externSheet = [this](int sheet) { return sheet >= 0 && sheet < book_.sheetCount() ? sheet : -1; };
        return t;
    }

    void externSheets(QByteArray &out)
    {
        RecordWriter w;
        if (v_ == Version::Biff8) {
            w.begin(rec::SupBook);
            // Excel 97-2003 writes one SUPBOOK holding the sheet count, then one EXTERNSHEET entry
            // per sheet. Each entry points at SUPBOOK 0 with that sheet as both its first and last
            // sheet.
            w.u16(quint16(book_.sheetCount())).u16(0x0401);
            w.end(out, maxData_);
            w.begin(rec::ExternSheet);
            w.u16(quint16(book_.sheetCount()));
            for (int s = 0; s < book_.sheetCount(); ++s) w.u16(0).u16(quint16(s)).u16(quint16(s));
            w.end(out, maxData_);
            return;
        }
        w.begin(0x0016); // EXTERNCOUNT
        w.u16(quint16(book_.sheetCount()));
        w.end(out, maxData_);
        // Earlier versions write an EXTERNCOUNT, then each sheet name as its own EXTERNSHEET
        // record, cut to 254 bytes.
        for (int s = 0; s < book_.sheetCount(); ++s) {
            bool lossy = false;
            const QByteArray name = encodeCodePage(book_.sheetName(s), 1252, &lossy).left(254);
            w.begin(rec::ExternSheet);
            w.u8(quint8(name.size())).u8(0x03).bytes(name); // the count leaves out the type byte
            w.end(out, maxData_);
        }
    }

    void names(QByteArray &out)
    {
        for (const DefinedName *n : nameList_) {
            QByteArray tokens, extra;
            // Names are encoded with sheet 0 as their host sheet.
            if (!encodeFormula(n->code, target(0, true), tokens, extra)) {
                ++lostNames_;
                tokens = QByteArray("\x1C\x17", 2); // #REF! keeps the name's place for the formulas that use it
            }
            RecordWriter w;
            bool lossy = false;
            const QByteArray latin = encodeCodePage(n->name, 1252, &lossy).left(255);
            if (v_ == Version::Biff4) {
                w.begin(rec::Name4);
                // Excel 4.0 NAME records carry the name as Windows-1252 bytes and no extra formula
                // data.
                w.u16(0).u8(0).u8(quint8(latin.size())).u16(quint16(tokens.size())).bytes(latin).bytes(tokens);
            } else {
                w.begin(rec::Name);
                const QString name = n->name.left(255);
                // The length byte counts characters in Excel 97-2003 and encoded bytes in Excel
                // 5.0.
                w.u16(0).u8(0).u8(quint8(v_ == Version::Biff8 ? name.size() : latin.size())).u16(quint16(tokens.size()));
                w.u16(0).u16(0).u8(0).u8(0).u8(0).u8(0);
                if (v_ == Version::Biff8) {
                    const bool wide = isWide(name);
                    w.u8(wide ? 1 : 0);
                    for (QChar c : name) { if (wide) w.u16(c.unicode()); else w.u8(quint8(c.unicode())); }
                } else {
                    w.bytes(latin);
                }
                w.bytes(tokens).bytes(extra);
            }
            w.end(out, maxData_);
        }
    }

    // ---- shared strings (Excel 97-2003)

    int sstIndex(std::uint32_t textId)
    {
        // sstTotal_ counts every use of a shared string, repeats included; the SST header reports
        // it beside the number of distinct texts.
        ++sstTotal_;
        // Lookups go by text id first, then by text, so two ids with equal text share one table
        // entry.
        const auto it = sstOf_.constFind(textId);
        if (it != sstOf_.constEnd()) return *it;
        const int index = sstIndexOf(book_.strings().text(textId));
        sstOf_.insert(textId, index);
        return index;
    }
    // Texts that are no cell's own (a formula's last result kept as a value).
    int sstIndexOf(const QString &text)
    {
        const auto it = sstByText_.constFind(text);
        if (it != sstByText_.constEnd()) return *it;
        const int index = int(sstTexts_.size());
        sstByText_.insert(text, index);
        sstTexts_.push_back(text);
        return index;
    }

    void sst(QByteArray &out)
    {
        // Strings run on across CONTINUE records; a string's header never
        // splits, and its characters restart with a flag byte after a split.
        QByteArray body;
        std::vector<QByteArray> records;
        std::vector<std::pair<qsizetype, qsizetype>> bucketPos; // record index, offset in record data
        // Every perBucket-th string gets an EXTSST entry, with at least 8 strings per bucket. 1000
        // strings give buckets of 8 and 5000 give buckets of 40, which keeps the count at 128
        // buckets or fewer.
        const int perBucket = std::max<int>(8, int(sstTexts_.size() / 128) + 1);
        auto put = [&](const char *d, qsizetype n) { body.append(d, n); };
        auto room = [&] { return maxData_ - body.size(); };
        auto flush = [&] { records.push_back(body); body.clear(); };
        char head[8];
        qToLittleEndian<quint32>(quint32(sstTotal_), head);
        qToLittleEndian<quint32>(quint32(sstTexts_.size()), head + 4);
        put(head, 8);
        for (std::size_t i = 0; i < sstTexts_.size(); ++i) {
            const QString &s = sstTexts_[i];
            const bool wide = isWide(s);
            // Fewer than 4 bytes of room cannot hold the 3-byte header plus one character, so a
            // new CONTINUE is started first.
            if (room() < 4) flush();
            // The bucket entry records where this string's header lands: which record, and the
            // offset within that record's data.
            if (i % std::size_t(perBucket) == 0) bucketPos.push_back({qsizetype(records.size()), body.size()});
            char h[3];
            qToLittleEndian<quint16>(quint16(s.size()), h);
            h[2] = wide ? 1 : 0;
            put(h, 3);
            const int width = wide ? 2 : 1;
            qsizetype k = 0;
            while (k < s.size()) {
                // Only whole characters fit. With wide text and one byte of room none fit, so the
                // string moves straight on to a new record.
                const qsizetype fit = std::min<qsizetype>(s.size() - k, room() / width);
                for (qsizetype j = 0; j < fit; ++j) {
                    const char16_t c = s.at(k + j).unicode();
                    if (wide) { char b[2]; qToLittleEndian<quint16>(c, b); put(b, 2); }
                    else body.append(char(c));
                }
                k += fit;
                if (k < s.size()) {
                    flush();
                    // The new CONTINUE repeats the string's width as a flag byte before its
                    // characters resume.
                    body.append(char(wide ? 1 : 0));
                }
            }
        }
        flush();
        for (std::size_t r = 0; r < records.size(); ++r) {
            // recordStart_ keeps where each SST or CONTINUE record starts in the globals. The
            // globals open the stream, so these are stream offsets.
            recordStart_.push_back(out.size());
            appendRecord(out, r == 0 ? rec::Sst : rec::Continue, records[r]);
        }
        RecordWriter w;
        w.begin(rec::ExtSst);
        w.u16(quint16(perBucket));
        for (const auto &[r, off] : bucketPos) {
            const qsizetype recordAt = recordStart_[std::size_t(r)];
            // Each entry gives the header's stream offset, then its offset within the record
            // counting the 4-byte record header, then 0.
            w.u32(quint32(recordAt + 4 + off)).u16(quint16(4 + off)).u16(0);
        }
        w.end(out, maxData_);
    }

    // ---- sheets

    QByteArray sheetBody(int s)
    {
        const SheetData &sheet = book_.sheet(s);
        std::vector<CellRef> cells;
        cells.reserve(sheet.cells.cellCount());
        sheet.cells.forEach(0, 0, kMaxRows - 1, kMaxCols - 1, [&](int r, int c, const CellRecord &rec) {
            // Cells past the version's last row or column IV are dropped. Only non-empty cells
            // count as lost, so styled empty cells beyond the limit vanish without a notice.
            if (r > maxRow_ || c > 255) {
                if (rec.kind != StoredKind::Empty) ++lostCells_;
                return;
            }
            cells.push_back({r, c, &rec});
        });
        // Records must go out row by row and column by column; the order in which forEach visits
        // cells is not relied on.
        std::sort(cells.begin(), cells.end(), [](const CellRef &a, const CellRef &b) {
            return a.row != b.row ? a.row < b.row : a.col < b.col;
        });
        QByteArray out;
        out.reserve(qsizetype(cells.size()) * 16 + 1024);
        bof(out, 0x0010);
        // Excel 5.0 looks up a formula's other sheets in the list of the sheet it stands on.
        if (v_ == Version::Biff5) externSheets(out);
        // Column widths.
        int lastRow = -1, lastCol = -1;
        for (const CellRef &c : cells) { lastRow = std::max(lastRow, c.row); lastCol = std::max(lastCol, c.col); }
        // Columns with neither a width of their own nor a hidden flag get no COLINFO. Neighbours
        // with the same width and hidden state share one record spanning c..last.
        for (int c = 0; c <= 255;) {
            const auto w = sheet.colTwips.find(c);
            const bool hidden = sheet.hiddenCols.count(c);
            if (w == sheet.colTwips.end() && !hidden) { ++c; continue; }
            const int twips = w != sheet.colTwips.end() ? w->second : kDefaultColTwips;
            int last = c;
            while (last < 255) {
                const auto n = sheet.colTwips.find(last + 1);
                const int nt = n != sheet.colTwips.end() ? n->second : kDefaultColTwips;
                // A column with no width of its own that is not hidden ends the run, even when the
                // run's width equals the default.
                if (nt != twips || bool(sheet.hiddenCols.count(last + 1)) != hidden
                    || (n == sheet.colTwips.end() && !sheet.hiddenCols.count(last + 1)))
                    break;
                ++last;
            }
            RecordWriter r;
            r.begin(rec::ColInfo);
            // Widths are scaled so the default column width becomes 2340; a column twice the
            // default becomes 4680. The result is clamped to 16 bits.
            const int width = std::clamp(int(std::lround(twips * 2340.0 / kDefaultColTwips)), 0, 65535);
            r.u16(quint16(c)).u16(quint16(last)).u16(quint16(width)).u16(quint16(firstCellXf())).u16(hidden ? 1 : 0).u16(0);
            r.end(out, maxData_);
            c = last + 1;
        }
        // Dimensions.
        RecordWriter w;
        w.begin(rec::Dimensions);
        // Dimensions hold one past the last used row and column, so an empty sheet gives 0 and 0.
        // Excel 97-2003 stores the rows in 32 bits.
        if (v_ == Version::Biff8) w.u32(0).u32(quint32(lastRow + 1)).u16(0).u16(quint16(lastCol + 1)).u16(0);
        else w.u16(0).u16(quint16(lastRow + 1)).u16(0).u16(quint16(lastCol + 1)).u16(0);
        w.end(out, maxData_);
        // Rows of their own height or hidden.
        std::set<int> rows;
        // The set keeps rows unique and ascending, whether a row has a height of its own, is
        // hidden, or both.
        for (const auto &[r, t] : sheet.rowTwips) if (r <= maxRow_) rows.insert(r);
        for (int r : sheet.hiddenRows) if (r <= maxRow_) rows.insert(r);
        for (int r : rows) {
            const auto t = sheet.rowTwips.find(r);
            // A hidden row with no height of its own keeps the default height.
            const int twips = t != sheet.rowTwips.end() ? t->second : kDefaultRowTwips;
            const bool hidden = sheet.hiddenRows.count(r);
            w.begin(rec::Row);
            if (v_ == Version::Biff4)
                w.u16(quint16(r)).u16(0).u16(0).u16(quint16(std::clamp(twips, 0, 0x7FFF))).u16(0).u16(0).u16(hidden ? 0x20 : 0).u16(quint16(firstCellXf()));
            else
                w.u16(quint16(r)).u16(0).u16(0).u16(quint16(std::clamp(twips, 0, 0x7FFF))).u16(0).u16(0)
                    .u16(quint16(0x0100 | 0x40 | (hidden ? 0x20 : 0))).u16(quint16(firstCellXf()));
            w.end(out, maxData_);
        }
        for (const CellRef &c : cells) cell(out, s, c);
        // Window.
        w.begin(rec::Window2);
        // Only the active sheet adds 0x0600 to the window flags.
        const bool active = s == std::clamp(active_, 0, book_.sheetCount() - 1);
        const quint16 flags = quint16(0x00B6 | (active ? 0x0600 : 0));
        if (v_ == Version::Biff8) w.u16(flags).u16(0).u16(0).u32(64).u16(0).u16(0).u32(0);
        else w.u16(flags).u16(0).u16(0).u32(0);
        w.end(out, maxData_);
        appendRecord(out, rec::Eof, {});
        return out;
    }

    void cellHeader(RecordWriter &w, quint16 id, const CellRef &c, int xf)
    {
        w.begin(id);
        w.u16(quint16(c.row)).u16(quint16(c.col)).u16(quint16(xf));
    }

    void textCell(QByteArray &out, const CellRef &c, int xf, std::uint32_t textId)
    {
        RecordWriter w;
        if (v_ == Version::Biff8) {
            cellHeader(w, rec::LabelSst, c, xf);
            // Excel 97-2003 cell texts go into the shared string table; earlier versions write
            // them inline.
            w.u32(quint32(sstIndex(textId)));
        } else {
            cellHeader(w, rec::Label, c, xf);
            byteString16(w, book_.strings().text(textId));
        }
        w.end(out, maxData_);
    }
    void sharedTextCell(QByteArray &out, const CellRef &c, int xf, const QString &text)
    {
        RecordWriter w;
        cellHeader(w, rec::LabelSst, c, xf);
        // This path bypasses sstIndex, so it counts the use itself.
        ++sstTotal_;
        w.u32(quint32(sstIndexOf(text)));
        w.end(out, maxData_);
    }

    void byteString16(RecordWriter &w, const QString &text)
    {
        bool lossy = false;
        QByteArray b = encodeCodePage(text, 1252, &lossy);
        // Byte strings are capped at 255 bytes despite their 16-bit count. Cutting counts as lost
        // text, and so do unmappable characters.
        if (b.size() > 255) { b.truncate(255); lossy = true; }
        if (lossy) ++lostText_;
        w.u16(quint16(b.size())).bytes(b);
    }

    void valueCell(QByteArray &out, const CellRef &c, int xf, const Value &v)
    {
        RecordWriter w;
        switch (v.type) {
        case Value::Type::Number: {
            // In the RK form, 42 becomes (42 << 2) | 2 = 170 and -1 becomes 0xFFFFFFFE. NaN,
            // infinities, fractions and wider integers go out as an 8-byte NUMBER.
            const double d = v.number;
            // Whole numbers that fit in 30 bits take the short RK form.
            if (std::isfinite(d) && d == std::floor(d) && d >= -536870912.0 && d <= 536870911.0) {
                cellHeader(w, rec::Rk, c, xf);
                w.u32((quint32(qint32(d)) << 2) | 2);
            } else {
                cellHeader(w, rec::Number, c, xf);
                w.f64(d);
            }
            break;
        }
        case Value::Type::Logical:
        case Value::Type::Error:
            cellHeader(w, rec::BoolErr, c, xf);
            // BOOLERR holds the value byte, then 0 for a logical or 1 for an error code.
            if (v.type == Value::Type::Logical) w.u8(v.number != 0).u8(0);
            else w.u8(quint8(errorToBiff(int(v.error)))).u8(1);
            break;
        case Value::Type::Text:
            if (v_ == Version::Biff8) {
                cellHeader(w, rec::Label, c, xf);
                unicodeChars(w, v.text.left(32767), false);
            } else {
                cellHeader(w, rec::Label, c, xf);
                byteString16(w, v.text);
            }
            break;
        default:
            // Any other value, an empty one included, writes a BLANK that keeps only the XF.
            cellHeader(w, rec::Blank, c, xf);
            break;
        }
        w.end(out, maxData_);
    }

    void cell(QByteArray &out, int s, const CellRef &c)
    {
        const int xf = xfFor(c.rec->style);
        switch (c.rec->kind) {
        case StoredKind::Empty:
            // Empty cells are written only when their style is not 0, so their formatting
            // survives.
            if (c.rec->style) valueCell(out, c, xf, Value());
            return;
        case StoredKind::Number: valueCell(out, c, xf, Value::fromNumber(c.rec->number)); return;
        case StoredKind::Logical: valueCell(out, c, xf, Value::fromBool(c.rec->number != 0)); return;
        // For error and text cells, ref holds the error code and the text id respectively.
        case StoredKind::Error: valueCell(out, c, xf, Value::fromError(ErrorCode(c.rec->ref))); return;
        case StoredKind::Text: textCell(out, c, xf, c.rec->ref); return;
        case StoredKind::Formula: formulaCell(out, s, c, xf); return;
        }
    }

    void formulaCell(QByteArray &out, int s, const CellRef &c, int xf)
    {
        Value v = book_.cellValue(s, c.row, c.col);
        // A range or array result cannot be cached in one cell, so it is kept as #VALUE!.
        if (v.isRange() || v.isArray()) v = Value::fromError(ErrorCode::Value);
        QByteArray tokens, extra;
        RangeRef block;
        const bool inArray = book_.arrayFormulaBlock(s, c.row, c.col, block);
        const FormulaCode *code = book_.formulaCode(s, c.row, c.col);
        bool ok = code && encodeFormula(*code, target(s, false), tokens, extra);
        // A formula whose array block reaches past the version's limits is written as its value
        // instead.
        if (ok && inArray && (block.r2 > maxRow_ || block.c2 > 255)) ok = false;
        if (!ok) {
            // The cells of one array block count as a single lost formula, counted at the block's
            // first cell.
            if (!inArray || (block.r1 == c.row && block.c1 == c.col)) ++lostFormulas_;
            // Excel 97-2003 keeps the fallback text as a shared string.
            if (v.isText() && v_ == Version::Biff8) {
                sharedTextCell(out, c, xf, v.text);
            } else {
                valueCell(out, c, xf, v);
            }
            return;
        }
        RecordWriter w;
        cellHeader(w, v_ == Version::Biff4 ? rec::Formula4 : rec::Formula, c, xf);
        bool stringFollows = false;
        switch (v.type) {
        // The 8-byte result holds a number, or a type byte (1 logical, 2 error, 0 text, 3 empty)
        // with 0xFFFF in the last two bytes. A NaN or infinite number is written as 0.
        case Value::Type::Number: w.f64(std::isfinite(v.number) ? v.number : 0); break;
        case Value::Type::Logical: w.u8(1).u8(0).u8(v.number != 0).u8(0).u16(0).u16(0xFFFF); break;
        case Value::Type::Error: w.u8(2).u8(0).u8(quint8(errorToBiff(int(v.error)))).u8(0).u16(0).u16(0xFFFF); break;
        case Value::Type::Text: w.u8(0).u8(0).u16(0).u16(0).u16(0xFFFF); stringFollows = true; break;
        default:
            // Excel 4.0 and 5.0 get no empty-result type here; an empty result is written as an
            // empty text followed by a STRING record.
            if (v_ == Version::Biff8) w.u8(3).u8(0).u16(0).u16(0).u16(0xFFFF);
            else { w.u8(0).u8(0).u16(0).u16(0).u16(0xFFFF); stringFollows = true; v = Value::fromText(QString()); }
            break;
        }
        w.u16(0x0002); // calculate on load
        // Excel 5.0 and later add a 4-byte field at this point.
        if (v_ != Version::Biff4) w.u32(0);
        if (inArray) {
            // Every cell of the block points at the block's first cell, which
            // carries the formula in the ARRAY record that follows it.
            w.u16(5).u8(0x01).u16(quint16(block.r1)).u16(quint16(block.c1));
        } else {
            w.u16(quint16(tokens.size())).bytes(tokens).bytes(extra);
        }
        w.end(out, maxData_);
        // Records go out in the order FORMULA, then ARRAY at the block's first cell, then STRING
        // for a text result.
        if (inArray && block.r1 == c.row && block.c1 == c.col) {
            RecordWriter a;
            a.begin(rec::Array);
            // Columns are single bytes here, which the check against column 255 above keeps in
            // range.
            a.u16(quint16(block.r1)).u16(quint16(block.r2)).u8(quint8(block.c1)).u8(quint8(block.c2)).u16(0x0002);
            if (v_ != Version::Biff4) a.u32(0);
            a.u16(quint16(tokens.size())).bytes(tokens).bytes(extra);
            a.end(out, maxData_);
        }
        if (stringFollows) {
            RecordWriter t;
            t.begin(rec::String);
            if (v_ == Version::Biff8) unicodeChars(t, v.text.left(32767), false);
            else byteString16(t, v.text);
            t.end(out, maxData_);
        }
    }

    const Workbook &book_;
    int active_;
    Version v_;
    BiffWrite &out_;
    qsizetype maxData_;
    int maxRow_;
    // Font records in write order: only cell fonts until styleRecords runs, then with four default
    // fonts in front.
    std::vector<FontKey> fonts_;
    // The position where fontNumber starts looking: 0 until styleRecords puts the defaults in
    // front, then 4.
    std::size_t fontShift_ = 0;
    // Excel 5.0 and later: each format's text mapped to its index, starting at 164.
    std::map<QString, int> formats_;
    // Excel 4.0: formats in first-use order, each numbered by its position plus one.
    std::vector<QString> formats4_;
    std::vector<int> xfOfStyle_;
    // Style ids in XF order; position i is XF firstCellXf() + i.
    std::vector<std::uint16_t> xfStyles_;
    QHash<QString, int> nameIndex_;
    std::vector<const DefinedName *> nameList_;
    // Shared strings: text id to table index, text to table index, and the distinct texts in table
    // order.
    QHash<std::uint32_t, int> sstOf_;
    QHash<QString, int> sstByText_;
    std::vector<QString> sstTexts_;
    std::vector<qsizetype> recordStart_;
    long long sstTotal_ = 0;
    // Counts turned into notices by run once the sheets are built.
    int lostFormulas_ = 0, lostCells_ = 0, lostText_ = 0, lostNames_ = 0;
};
} // namespace

BiffWrite writeBiffWorkbook(const Workbook &book, int activeSheet, Version version)
{
    BiffWrite out;
    Writer w(book, activeSheet, version, out);
    QByteArray stream = w.run();
    // Excel 4.0 worksheets are a bare stream. Later versions go into a compound file as "Book"
    // (Excel 5.0/95) or "Workbook" (97-2003).
    if (version == Version::Biff4) {
        out.bytes = std::move(stream);
        return out;
    }
    std::vector<CompoundStream> streams;
    streams.push_back({version == Version::Biff8 ? QStringLiteral("Workbook") : QStringLiteral("Book"), std::move(stream)});
    out.bytes = writeCompoundFile(streams);
    return out;
}

} // namespace orvane::sheetfiles::biff
