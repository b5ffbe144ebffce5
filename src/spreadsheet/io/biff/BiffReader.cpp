#include "BiffReader.h"

#include "BiffFormula.h"
#include "CompoundFile.h"
#include "SheetCells.h"
#include "Workbook.h"

#include <QHash>
#include <cmath>
#include <map>
#include <new>

namespace orvane::sheetfiles::biff {

using namespace orvane::engine;

namespace {
const QString kDamaged = QStringLiteral("The workbook file is damaged and cannot be opened.");

// Number formats every Excel version knows by number without a FORMAT record.
const std::map<int, QString> &builtinFormats()
{
    static const std::map<int, QString> f = {
        {0, QStringLiteral("General")}, {1, QStringLiteral("0")}, {2, QStringLiteral("0.00")},
        {3, QStringLiteral("#,##0")}, {4, QStringLiteral("#,##0.00")},
        {5, QStringLiteral("\"$\"#,##0_);(\"$\"#,##0)")}, {6, QStringLiteral("\"$\"#,##0_);[Red](\"$\"#,##0)")},
        {7, QStringLiteral("\"$\"#,##0.00_);(\"$\"#,##0.00)")}, {8, QStringLiteral("\"$\"#,##0.00_);[Red](\"$\"#,##0.00)")},
        {9, QStringLiteral("0%")}, {10, QStringLiteral("0.00%")}, {11, QStringLiteral("0.00E+00")},
        {12, QStringLiteral("# ?/?")}, {13, QStringLiteral("# ?""?/??")}, {14, QStringLiteral("m/d/yyyy")},
        {15, QStringLiteral("d-mmm-yy")}, {16, QStringLiteral("d-mmm")}, {17, QStringLiteral("mmm-yy")},
        {18, QStringLiteral("h:mm AM/PM")}, {19, QStringLiteral("h:mm:ss AM/PM")}, {20, QStringLiteral("h:mm")},
        {21, QStringLiteral("h:mm:ss")}, {22, QStringLiteral("m/d/yyyy h:mm")},
        {37, QStringLiteral("#,##0_);(#,##0)")}, {38, QStringLiteral("#,##0_);[Red](#,##0)")},
        {39, QStringLiteral("#,##0.00_);(#,##0.00)")}, {40, QStringLiteral("#,##0.00_);[Red](#,##0.00)")},
        {41, QStringLiteral("_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)")},
        {42, QStringLiteral("_(\"$\"* #,##0_);_(\"$\"* (#,##0);_(\"$\"* \"-\"_);_(@_)")},
        {43, QStringLiteral("_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)")},
        {44, QStringLiteral("_(\"$\"* #,##0.00_);_(\"$\"* (#,##0.00);_(\"$\"* \"-\"??_);_(@_)")},
        {45, QStringLiteral("mm:ss")}, {46, QStringLiteral("[h]:mm:ss")}, {47, QStringLiteral("mm:ss.0")},
        {48, QStringLiteral("##0.0E+0")}, {49, QStringLiteral("@")},
    };
    return f;
}

struct Font {
    QString name = QStringLiteral("Arial");
    int twips = 200;
    bool bold = false, italic = false, underline = false, strike = false, outline = false, shadow = false;
    int colour = 0x7FFF;
};

struct Xf {
    int font = 0, format = 0;
    bool locked = true, hidden = false, wrap = false;
    int hAlign = 0, vAlign = 2, orientation = 0;
    int pattern = 0, fg = 64, bg = 65;
    int border[4] = {0, 0, 0, 0};     // left, right, top, bottom
    int borderColour[4] = {64, 64, 64, 64};
};

struct BoundSheet {
    QString name;
    quint32 offset = 0;
    bool worksheet = true;
    int engineIndex = -1;
};

struct PendingFormula {
    int row, col, xf;
    QByteArray tokens, extra;
    Value cached;
};

struct SharedFormula {
    int r1, r2, c1, c2;
    QByteArray tokens, extra;
    bool array = false;
};

struct NameDef {
    QString name;
    QByteArray tokens;
    bool builtin = false;
};

int borderStyle(int biff) { return biff <= 7 ? biff : (biff == 11 || biff == 12) ? 4 : 3; }

class Reader {
public:
    Reader(Workbook &book, BiffRead &out) : book_(book), out_(out) {}

    void run(QByteArrayView stream)
    {
        RecordStream rs(stream);
        Record first;
        if (!rs.next(first) || !readBof(first)) {
            if (out_.error.isEmpty()) out_.error = QStringLiteral("The file is not an Excel workbook.");
            return;
        }
        book_.setAutoCalc(false);
        if (out_.version == Version::Biff4) {
            if (dt_ != 0x0010) {
                out_.error = QStringLiteral("Only Excel 4.0 worksheets can be opened, not Excel 4.0 workbooks or macro sheets.");
                return;
            }
            sheetIndex_ = 0;
            if (!substream(rs, 0)) return;
            finishSheet(0);
        } else {
            if (dt_ != 0x0005) {
                out_.error = QStringLiteral("The file is not an Excel workbook.");
                return;
            }
            if (!substream(rs, -1)) return;
            createSheets();
            // Sheets follow the globals and one another; an offset back into
            // what was read already would have the same records read again.
            qsizetype readUpTo = rs.pos();
            for (BoundSheet &s : sheets_) {
                if (s.engineIndex < 0) continue;
                if (qsizetype(s.offset) >= stream.size() || qsizetype(s.offset) < readUpTo) {
                    out_.error = kDamaged;
                    return;
                }
                rs.seek(s.offset);
                Record bof;
                if (!rs.next(bof) || bof.id != rec::Bof) {
                    out_.error = kDamaged;
                    return;
                }
                if (!substream(rs, s.engineIndex)) return;
                readUpTo = rs.pos();
                finishSheet(s.engineIndex);
            }
        }
        defineNames();
        book_.setAutoCalc(true);
        book_.recalcAll();
        if (lostFormulas_)
            out_.notices << QStringLiteral("%1 formulas could not be read and were kept as their last values.").arg(lostFormulas_);
        if (lostNames_)
            out_.notices << QStringLiteral("%1 defined names could not be read.").arg(lostNames_);
        if (merged_)
            out_.notices << QStringLiteral("Merged cells were opened as separate cells.");
    }

private:
    bool readBof(const Record &r)
    {
        ByteReader b(r.data);
        if (r.id == rec::Bof) {
            const quint16 vers = b.u16();
            dt_ = b.u16();
            out_.version = vers == 0x0600 ? Version::Biff8 : Version::Biff5;
            if (vers != 0x0600 && vers != 0x0500 && vers != 0) {
                out_.error = QStringLiteral("The file is not an Excel workbook.");
                return false;
            }
            return !b.bad;
        }
        if (r.id == rec::Bof4) {
            b.u16();
            dt_ = b.u16();
            out_.version = Version::Biff4;
            return !b.bad;
        }
        if (r.id == rec::Bof3 || r.id == rec::Bof2)
            out_.error = QStringLiteral("Workbooks of Excel 2.x and 3.0 cannot be opened; save them as Excel 4.0 or later.");
        return false;
    }

    bool b8() const { return out_.version == Version::Biff8; }

    QString byteOrUnicode(ByteReader &b, bool shortCount)
    {
        return b8() ? readUnicodeString(b, shortCount) : readByteString(b, shortCount, codePage_);
    }

    // One substream up to its EOF. Sheet -1 is the workbook globals.
    bool substream(RecordStream &rs, int sheet)
    {
        Record r;
        int depth = 0; // charts and other substreams inside a sheet
        while (rs.next(r)) {
            if (r.id == rec::Bof || r.id == rec::Bof4) { ++depth; continue; }
            if (r.id == rec::Eof) {
                if (depth == 0) return true;
                --depth;
                continue;
            }
            if (depth > 0) continue;
            ByteReader b(r.data);
            if (!record(r, b, sheet)) {
                if (out_.error.isEmpty()) out_.error = kDamaged;
                return false;
            }
            if (b.bad) {
                out_.error = QStringLiteral("The workbook file is damaged: a record is shorter than what it holds.");
                return false;
            }
        }
        out_.error = rs.truncated ? QStringLiteral("The workbook file is truncated.") : QStringLiteral("The workbook file ends before its last sheet does.");
        return false;
    }

    bool record(const Record &r, ByteReader &b, int sheet)
    {
        switch (r.id) {
        case rec::FilePass:
            out_.error = QStringLiteral("The workbook is protected with a password; Tabulon cannot open it.");
            return false;
        case rec::CodePage: codePage_ = b.u16(); return true;
        case rec::Font:
        case rec::Font4: {
            Font f;
            f.twips = b.u16();
            const quint16 grbit = b.u16();
            f.colour = b.u16();
            f.italic = grbit & 0x02;
            f.strike = grbit & 0x08;
            f.outline = grbit & 0x10;
            f.shadow = grbit & 0x20;
            if (r.id == rec::Font4) {
                f.bold = grbit & 0x01;
                f.underline = grbit & 0x04;
            } else {
                f.bold = b.u16() >= 600;
                b.u16();
                f.underline = b.u8() != 0;
                b.skip(3);
            }
            f.name = byteOrUnicode(b, true);
            if (f.twips < 20 || f.twips > 8190) f.twips = 200;
            fonts_.push_back(f);
            return true;
        }
        case rec::Format: {
            if (out_.version == Version::Biff4) {
                b.u16();
                formats4_.push_back(readByteString(b, true, codePage_));
            } else {
                const int index = b.u16();
                formats_[index] = b8() ? readUnicodeString(b, false) : readByteString(b, true, codePage_);
            }
            return true;
        }
        case rec::Xf:
        case rec::Xf4: xfs_.push_back(readXf(b, r.id == rec::Xf4)); return true;
        case rec::Palette: {
            const int count = b.u16();
            for (int i = 0; i < count && i < 56 && !b.bad; ++i) {
                const quint8 red = b.u8(), green = b.u8(), blue = b.u8();
                b.u8();
                if (!b.bad) book_.setPaletteColour(i + 1, qRgb(red, green, blue));
            }
            return true;
        }
        case rec::BoundSheet: {
            BoundSheet s;
            s.offset = b.u32();
            b.u8();
            s.worksheet = b.u8() == 0;
            s.name = byteOrUnicode(b, true);
            sheets_.push_back(s);
            return true;
        }
        case rec::Window1: {
            b.skip(10);
            activeFileSheet_ = b.u16();
            b.bad = false; // older versions end earlier
            return true;
        }
        case rec::Sst: return readSst(r, b);
        case rec::SupBook: {
            const int count = b.u16();
            const quint16 marker = b.u16();
            supbooks_.push_back(r.data.size() == 4 && marker == 0x0401 && count >= 0);
            externNames_.emplace_back();
            b.bad = false;
            return true;
        }
        case rec::ExternName: {
            if (!b8() || externNames_.empty()) return true;
            b.skip(6);
            externNames_.back().push_back(readUnicodeString(b, true));
            b.bad = false;
            return true;
        }
        case rec::ExternSheet: {
            if (!b8()) return true;
            const int count = b.u16();
            for (int i = 0; i < count && !b.bad; ++i) {
                const int book = b.u16();
                const int first = b.i16(), last = b.i16();
                externSheets_.push_back({book, first, last});
            }
            return true;
        }
        case rec::Name:
        case rec::Name4: return readName(r, b);
        default: break;
        }
        if (sheet < 0) return true;
        return cellRecord(r, b, sheet);
    }

    Xf readXf(ByteReader &b, bool biff4)
    {
        Xf x;
        if (biff4) {
            x.font = b.u8();
            x.format = b.u8();
            const quint16 prot = b.u16();
            x.locked = prot & 1;
            x.hidden = prot & 2;
            const quint8 align = b.u8();
            x.hAlign = align & 7;
            x.wrap = align & 8;
            x.vAlign = (align >> 4) & 3;
            x.orientation = (align >> 6) & 3;
            b.u8();
            const quint16 fill = b.u16();
            x.pattern = fill & 0x3F;
            x.fg = (fill >> 6) & 0x1F;
            x.bg = (fill >> 11) & 0x1F;
            const quint32 border = b.u32();
            x.border[2] = border & 7;          x.borderColour[2] = (border >> 3) & 0x1F;
            x.border[0] = (border >> 8) & 7;   x.borderColour[0] = (border >> 11) & 0x1F;
            x.border[3] = (border >> 16) & 7;  x.borderColour[3] = (border >> 19) & 0x1F;
            x.border[1] = (border >> 24) & 7;  x.borderColour[1] = (border >> 27) & 0x1F;
            return x;
        }
        x.font = b.u16();
        x.format = b.u16();
        const quint16 prot = b.u16();
        x.locked = prot & 1;
        x.hidden = prot & 2;
        const quint8 align = b.u8();
        x.hAlign = align & 7;
        x.wrap = align & 8;
        x.vAlign = (align >> 4) & 7;
        if (b8()) {
            const quint8 rot = b.u8();
            x.orientation = rot == 255 ? 1 : (rot >= 1 && rot <= 90) ? 2 : (rot > 90 && rot <= 180) ? 3 : 0;
            b.u8();
            b.u8();
            const quint32 b1 = b.u32(), b2 = b.u32();
            const quint16 fill = b.u16();
            x.border[0] = b1 & 0xF;          x.border[1] = (b1 >> 4) & 0xF;
            x.border[2] = (b1 >> 8) & 0xF;   x.border[3] = (b1 >> 12) & 0xF;
            x.borderColour[0] = (b1 >> 16) & 0x7F; x.borderColour[1] = (b1 >> 23) & 0x7F;
            x.borderColour[2] = b2 & 0x7F;   x.borderColour[3] = (b2 >> 7) & 0x7F;
            x.pattern = (b2 >> 26) & 0x3F;
            x.fg = fill & 0x7F;
            x.bg = (fill >> 7) & 0x7F;
        } else {
            x.orientation = b.u8() & 3;
            const quint32 c1 = b.u32(), c2 = b.u32();
            x.fg = c1 & 0x7F;
            x.bg = (c1 >> 7) & 0x7F;
            x.pattern = (c1 >> 16) & 0x3F;
            x.border[3] = (c1 >> 22) & 7;  x.borderColour[3] = (c1 >> 25) & 0x7F;
            x.border[2] = c2 & 7;          x.border[0] = (c2 >> 3) & 7;   x.border[1] = (c2 >> 6) & 7;
            x.borderColour[2] = (c2 >> 9) & 0x7F; x.borderColour[0] = (c2 >> 16) & 0x7F;
            x.borderColour[1] = (c2 >> 23) & 0x7F;
        }
        return x;
    }

    // A colour number of the file as a palette entry of the engine; 0 is automatic.
    int colour(int icv) const
    {
        const int paletteEnd = out_.version == Version::Biff4 ? 24 : 64;
        if (icv >= 8 && icv < paletteEnd) return icv - 7;
        if (icv >= 0 && icv < 8) return icv + 1; // the fixed colours open the default palette too
        return 0;
    }

    std::uint16_t styleFor(int xfIndex)
    {
        if (xfIndex < 0 || std::size_t(xfIndex) >= xfs_.size()) return 0;
        if (xfStyles_.size() < xfs_.size()) xfStyles_.resize(xfs_.size(), -1);
        int &cached = xfStyles_[std::size_t(xfIndex)];
        if (cached >= 0) return std::uint16_t(cached);
        const Xf &x = xfs_[std::size_t(xfIndex)];
        CellStyle s;
        // Font 4 does not exist in these files: numbers past it are one higher.
        const int fontIndex = x.font >= 4 ? x.font - 1 : x.font;
        if (fontIndex >= 0 && std::size_t(fontIndex) < fonts_.size()) {
            const Font &f = fonts_[std::size_t(fontIndex)];
            s.fontName = f.name.isEmpty() ? s.fontName : f.name;
            s.fontTwips = f.twips;
            s.bold = f.bold; s.italic = f.italic; s.underline = f.underline; s.strikeout = f.strike;
            s.outline = f.outline; s.shadow = f.shadow;
            s.fontColour = colour(f.colour);
        }
        s.numberFormat = formatText(x.format);
        s.hAlign = x.hAlign == 7 ? 6 : x.hAlign + 1;
        s.wrap = x.wrap;
        s.vAlign = std::min(x.vAlign, 2) + 1;
        s.orientation = x.orientation;
        s.fillPattern = std::min(x.pattern, 18);
        if (s.fillPattern) {
            s.fillFg = colour(x.fg);
            s.fillBg = colour(x.bg);
        }
        for (int k = 0; k < 4; ++k) {
            s.border[k] = std::uint8_t(borderStyle(x.border[k]));
            s.borderColour[k] = std::uint8_t(x.border[k] ? colour(x.borderColour[k]) : 0);
        }
        s.locked = x.locked;
        s.hidden = x.hidden;
        cached = book_.styles().intern(s);
        return std::uint16_t(cached);
    }

    QString formatText(int index) const
    {
        if (out_.version == Version::Biff4) {
            if (index >= 0 && std::size_t(index) < formats4_.size()) return formats4_[std::size_t(index)];
            return QStringLiteral("General");
        }
        const auto own = formats_.find(index);
        if (own != formats_.end()) return own->second;
        const auto builtin = builtinFormats().find(index);
        return builtin != builtinFormats().end() ? builtin->second : QStringLiteral("General");
    }

    bool readSst(const Record &r, ByteReader &b)
    {
        b.u32();
        const quint32 unique = b.u32();
        sst_.reserve(std::min<quint32>(unique, quint32(r.data.size())));
        for (quint32 i = 0; i < unique && !b.atEnd(); ++i) {
            sst_.push_back(readUnicodeString(b, false, r.seams));
            if (b.bad) return false;
        }
        return true;
    }

    bool readName(const Record &r, ByteReader &b)
    {
        NameDef n;
        const quint16 grbit = b.u16();
        b.u8();
        const int length = b.u8();
        const int cce = b.u16();
        n.builtin = grbit & 0x20;
        if (r.id == rec::Name4) {
            n.name = decodeCodePage(b.bytes(length), codePage_);
        } else {
            b.skip(4);
            b.skip(4);
            n.name = b8() ? readUnicodeChars(b, length, b.u8() & 1, {}) : decodeCodePage(b.bytes(length), codePage_);
        }
        n.tokens = b.bytes(cce).toByteArray();
        names_.push_back(n);
        return true;
    }

    bool cellRecord(const Record &r, ByteReader &b, int sheet)
    {
        switch (r.id) {
        case rec::Number: {
            const int row = b.u16(), col = b.u16(), xf = b.u16();
            const double d = b.f64();
            setNumber(sheet, row, col, xf, d);
            return true;
        }
        case rec::Rk: {
            const int row = b.u16(), col = b.u16(), xf = b.u16();
            setNumber(sheet, row, col, xf, rkValue(b.u32()));
            return true;
        }
        case rec::MulRk: {
            const int row = b.u16(), first = b.u16();
            const int count = int((r.data.size() - 6) / 6);
            for (int i = 0; i < count && !b.bad; ++i) {
                const int xf = b.u16();
                setNumber(sheet, row, first + i, xf, rkValue(b.u32()));
            }
            return true;
        }
        case rec::Label:
        case rec::RString: {
            const int row = b.u16(), col = b.u16(), xf = b.u16();
            const QString text = b8() ? readUnicodeString(b, false) : readByteString(b, false, codePage_);
            b.bad = b.bad && r.id != rec::RString; // runs after the text are not needed
            setText(sheet, row, col, xf, text);
            return true;
        }
        case rec::LabelSst: {
            const int row = b.u16(), col = b.u16(), xf = b.u16();
            const quint32 index = b.u32();
            if (index >= sst_.size()) {
                out_.error = QStringLiteral("The workbook file is damaged: a cell refers to a shared text that does not exist.");
                return false;
            }
            setText(sheet, row, col, xf, sst_[index]);
            return true;
        }
        case rec::Blank: {
            const int row = b.u16(), col = b.u16(), xf = b.u16();
            setBlank(sheet, row, col, xf);
            return true;
        }
        case rec::MulBlank: {
            const int row = b.u16(), first = b.u16();
            const int count = int((r.data.size() - 6) / 2);
            for (int i = 0; i < count && !b.bad; ++i) setBlank(sheet, row, first + i, b.u16());
            return true;
        }
        case rec::BoolErr: {
            const int row = b.u16(), col = b.u16(), xf = b.u16();
            const quint8 value = b.u8(), isError = b.u8();
            if (!inRange(row, col)) return true;
            if (isError) {
                const int e = errorFromBiff(value);
                book_.setError(sheet, row, col, ErrorCode(e ? e : int(ErrorCode::NA)));
            } else {
                book_.setLogical(sheet, row, col, value != 0);
            }
            book_.setStyleId(sheet, row, col, styleFor(xf));
            return true;
        }
        case rec::Formula:
        case rec::Formula4: {
            PendingFormula f;
            f.row = b.u16();
            f.col = b.u16();
            f.xf = b.u16();
            const QByteArrayView value = b.bytes(8);
            b.u16();
            if (r.id == rec::Formula) b.u32();
            const int cce = b.u16();
            f.tokens = b.bytes(cce).toByteArray();
            f.extra = b.bytes(b.remaining()).toByteArray();
            if (b.bad || !inRange(f.row, f.col)) return !b.bad;
            ByteReader v(value);
            if (quint8(value[6]) == 0xFF && quint8(value[7]) == 0xFF) {
                const quint8 kind = v.u8();
                v.u8();
                const quint8 data = v.u8();
                if (kind == 1) f.cached = Value::fromBool(data != 0);
                else if (kind == 2) f.cached = Value::fromError(ErrorCode(errorFromBiff(data) ? errorFromBiff(data) : int(ErrorCode::NA)));
                else f.cached = Value::fromText(QString());
                awaitingString_ = kind == 0;
            } else {
                f.cached = Value::fromNumber(v.f64());
                awaitingString_ = false;
            }
            formulas_.push_back(std::move(f));
            return true;
        }
        case rec::String: {
            const QString text = b8() ? readUnicodeString(b, false) : readByteString(b, false, codePage_);
            if (awaitingString_ && !formulas_.empty()) formulas_.back().cached = Value::fromText(text);
            awaitingString_ = false;
            return true;
        }
        case rec::ShrFmla:
        case rec::Array: {
            SharedFormula s;
            s.r1 = b.u16();
            s.r2 = b.u16();
            s.c1 = b.u8();
            s.c2 = b.u8();
            s.array = r.id == rec::Array;
            if (s.array) {
                b.u16();
                if (out_.version != Version::Biff4) b.u32();
            } else {
                b.u16();
            }
            const int cce = b.u16();
            s.tokens = b.bytes(cce).toByteArray();
            s.extra = b.bytes(b.remaining()).toByteArray();
            shared_[key(s.r1, s.c1)] = std::move(s);
            return true;
        }
        case rec::Row: {
            const int row = b.u16();
            b.skip(4);
            const quint16 height = b.u16();
            b.skip(4);
            const quint16 grbit = b.u16();
            if (row >= kMaxRows) return true;
            const int twips = height & 0x7FFF;
            const bool custom = out_.version == Version::Biff4 ? !(height & 0x8000) : (grbit & 0x40);
            if (custom && twips > 0 && twips != kDefaultRowTwips) book_.setRowTwips(sheet, row, twips);
            if (grbit & 0x20) book_.sheet(sheet).hiddenRows.insert(row);
            return true;
        }
        case rec::ColInfo: {
            const int first = b.u16();
            const int last = std::min<int>(b.u16(), 255);
            const int width = b.u16();
            b.u16();
            const quint16 grbit = b.u16();
            b.bad = false; // some writers leave out the reserved field
            for (int c = first; c <= last; ++c) {
                const int twips = int(std::lround(width * double(kDefaultColTwips) / 2340.0));
                if (twips > 0 && twips != kDefaultColTwips) book_.setColTwips(sheet, c, twips);
                if (grbit & 1) book_.sheet(sheet).hiddenCols.insert(c);
            }
            return true;
        }
        case rec::MergedCells: merged_ = true; return true;
        default: return true;
        }
    }

    static int key(int row, int col) { return row * 256 + col; }

    static double rkValue(quint32 rk)
    {
        double d;
        if (rk & 2) {
            d = double(qint32(rk) >> 2);
        } else {
            const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
            std::memcpy(&d, &bits, 8);
        }
        return (rk & 1) ? d / 100 : d;
    }

    bool inRange(int row, int col) const { return row >= 0 && row < kMaxRows && col >= 0 && col < kMaxCols; }

    void setNumber(int sheet, int row, int col, int xf, double d)
    {
        if (!inRange(row, col)) return;
        if (!std::isfinite(d)) {
            book_.setError(sheet, row, col, ErrorCode::Num);
            book_.setStyleId(sheet, row, col, styleFor(xf));
            return;
        }
        CellRecord &rec = book_.sheet(sheet).cells.touch(row, col);
        rec.kind = StoredKind::Number;
        rec.number = d;
        rec.style = styleFor(xf);
    }
    void setText(int sheet, int row, int col, int xf, const QString &text)
    {
        if (!inRange(row, col)) return;
        book_.setText(sheet, row, col, text);
        book_.setStyleId(sheet, row, col, styleFor(xf));
    }
    void setBlank(int sheet, int row, int col, int xf)
    {
        if (!inRange(row, col)) return;
        const std::uint16_t style = styleFor(xf);
        if (style) book_.setStyleId(sheet, row, col, style);
    }

    void createSheets()
    {
        int engine = 0;
        for (BoundSheet &s : sheets_) {
            if (!s.worksheet) continue;
            QString name = s.name;
            if (engine == 0) {
                if (!book_.renameSheet(0, name).ok()) book_.renameSheet(0, QStringLiteral("Sheet1"));
            } else {
                book_.insertSheet(engine, book_.freeSheetName());
                if (!book_.renameSheet(engine, name).ok()) {} // keeps the free name
            }
            s.engineIndex = engine++;
        }
        for (std::size_t i = 0; i < sheets_.size(); ++i)
            if (int(i) == activeFileSheet_ && sheets_[i].engineIndex >= 0) out_.activeSheet = sheets_[i].engineIndex;
    }

    FormulaNames formulaNames() const
    {
        FormulaNames n;
        n.version = out_.version;
        n.sheetName = [this](int fileSheet) -> QString {
            if (out_.version == Version::Biff4) return fileSheet == 0 ? book_.sheetName(0) : QString();
            if (fileSheet < 0 || std::size_t(fileSheet) >= sheets_.size() || sheets_[std::size_t(fileSheet)].engineIndex < 0) return {};
            return book_.sheetName(sheets_[std::size_t(fileSheet)].engineIndex);
        };
        n.definedName = [this](int index) -> QString {
            if (index < 1 || std::size_t(index) > names_.size() || names_[std::size_t(index - 1)].builtin) return {};
            return names_[std::size_t(index - 1)].name;
        };
        n.externSheet = [this](int ixti, int &first, int &last) {
            if (ixti < 0 || std::size_t(ixti) >= externSheets_.size()) return false;
            const ExternSheet &e = externSheets_[std::size_t(ixti)];
            if (e.book < 0 || std::size_t(e.book) >= supbooks_.size() || !supbooks_[std::size_t(e.book)]) return false;
            first = e.first;
            last = e.last;
            return true;
        };
        n.externName = [this](int ixti, int index) -> QString {
            if (ixti < 0 || std::size_t(ixti) >= externSheets_.size()) return {};
            const int book = externSheets_[std::size_t(ixti)].book;
            if (book < 0 || std::size_t(book) >= externNames_.size()) return {};
            const auto &list = externNames_[std::size_t(book)];
            return index >= 1 && std::size_t(index) <= list.size() ? list[std::size_t(index - 1)] : QString();
        };
        return n;
    }

    void finishSheet(int sheet)
    {
        const FormulaNames names = formulaNames();
        std::set<int> arraysDone;
        for (PendingFormula &f : formulas_) {
            QByteArray tokens = f.tokens, extra = f.extra;
            bool isArray = false;
            RangeRef block{sheet, f.row, f.col, f.row, f.col};
            if (tokens.size() == 5 && quint8(tokens[0]) == 0x01) {
                ByteReader e(tokens, 1);
                const int row = e.u16(), col = e.u16() & 0xFF;
                const auto it = shared_.find(key(row, col));
                if (it == shared_.end()) { keepValue(sheet, f); continue; }
                tokens = it->second.tokens;
                extra = it->second.extra;
                if (it->second.array) {
                    if (arraysDone.count(it->first)) continue;
                    arraysDone.insert(it->first);
                    isArray = true;
                    block = {sheet, it->second.r1, it->second.c1, it->second.r2, it->second.c2};
                }
            }
            QString text;
            const bool decoded = decodeFormula(tokens, extra, names, f.row, f.col, text);
            const bool set = decoded && (isArray ? book_.setArrayFormula(block, text).ok() : book_.setFormula(sheet, f.row, f.col, text).ok());
            if (!set) { keepValue(sheet, f); continue; }
            book_.setStyleId(sheet, f.row, f.col, styleFor(f.xf));
        }
        formulas_.clear();
        shared_.clear();
        awaitingString_ = false;
    }

    void keepValue(int sheet, const PendingFormula &f)
    {
        ++lostFormulas_;
        const Value &v = f.cached;
        switch (v.type) {
        case Value::Type::Number: book_.setNumber(sheet, f.row, f.col, v.number); break;
        case Value::Type::Logical: book_.setLogical(sheet, f.row, f.col, v.number != 0); break;
        case Value::Type::Error: book_.setError(sheet, f.row, f.col, v.error); break;
        default: book_.setText(sheet, f.row, f.col, v.text); break;
        }
        book_.setStyleId(sheet, f.row, f.col, styleFor(f.xf));
    }

    void defineNames()
    {
        const FormulaNames names = formulaNames();
        for (const NameDef &n : names_) {
            if (n.builtin || n.name.isEmpty()) continue;
            QString text;
            if (!decodeFormula(n.tokens, {}, names, 0, 0, text) || !book_.defineName(n.name, text).ok()) ++lostNames_;
        }
    }

    struct ExternSheet {
        int book, first, last;
    };

    Workbook &book_;
    BiffRead &out_;
    quint16 dt_ = 0;
    int codePage_ = 1252;
    int sheetIndex_ = 0;
    int activeFileSheet_ = 0;
    std::vector<Font> fonts_;
    std::map<int, QString> formats_;
    std::vector<QString> formats4_;
    std::vector<Xf> xfs_;
    std::vector<int> xfStyles_;
    std::vector<BoundSheet> sheets_;
    std::vector<QString> sst_;
    std::vector<NameDef> names_;
    std::vector<bool> supbooks_; // true: this workbook's own sheets
    std::vector<std::vector<QString>> externNames_;
    std::vector<ExternSheet> externSheets_;
    std::vector<PendingFormula> formulas_;
    std::map<int, SharedFormula> shared_;
    bool awaitingString_ = false;
    bool merged_ = false;
    int lostFormulas_ = 0, lostNames_ = 0;
};
} // namespace

BiffRead readBiffWorkbook(QByteArrayView file, Workbook &book)
{
    BiffRead out;
    QByteArray streamBytes;
    QByteArrayView stream = file;
    if (isCompoundFile(file)) {
        const CompoundRead found = readCompoundStream(file, {QStringLiteral("Workbook"), QStringLiteral("Book")});
        if (!found.ok()) {
            out.error = found.error;
            return out;
        }
        streamBytes = found.data;
        stream = streamBytes;
    }
    book.reset();
    try {
        Reader reader(book, out);
        reader.run(stream);
    } catch (const std::bad_alloc &) {
        out.error = QStringLiteral("There is not enough memory to open the file.");
    }
    if (!out.ok()) book.reset();
    return out;
}

} // namespace orvane::sheetfiles::biff
