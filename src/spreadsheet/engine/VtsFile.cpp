#include "VtsFile.h"

#include "FormulaParser.h"
#include "Workbook.h"

#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QtEndian>
#include <zlib.h>

namespace orvane::engine {

namespace {

constexpr quint32 kMaxDocument = 1u << 30;   // 1 GiB after inflating
constexpr qsizetype kMaxString = 1 << 24;

QString badFile() { return QStringLiteral("The workbook file is damaged and cannot be read."); }

void writeStyle(QCborStreamWriter &w, const CellStyle &s)
{
    // [font, twips, flags, fontColour, hAlign, wrap, vAlign, orientation,
    //  fillPattern, fillFg, fillBg, border x4, borderColour x4, numberFormat]
    w.startArray(20);
    w.append(s.fontName);
    w.append(qint64(s.fontTwips));
    const int flags = (s.bold ? 1 : 0) | (s.italic ? 2 : 0) | (s.underline ? 4 : 0) | (s.strikeout ? 8 : 0)
                      | (s.outline ? 16 : 0) | (s.shadow ? 32 : 0) | (s.locked ? 64 : 0) | (s.hidden ? 128 : 0);
    w.append(qint64(flags));
    w.append(qint64(s.fontColour));
    w.append(qint64(s.hAlign));
    w.append(s.wrap);
    w.append(qint64(s.vAlign));
    w.append(qint64(s.orientation));
    w.append(qint64(s.fillPattern));
    w.append(qint64(s.fillFg));
    w.append(qint64(s.fillBg));
    for (int i = 0; i < 4; ++i) w.append(qint64(s.border[i]));
    for (int i = 0; i < 4; ++i) w.append(qint64(s.borderColour[i]));
    w.append(s.numberFormat);
    w.endArray();
}

void writeIntList(QCborStreamWriter &w, const std::set<int> &s)
{
    w.startArray(quint64(s.size()));
    for (int v : s) w.append(qint64(v));
    w.endArray();
}

void writeIntMap(QCborStreamWriter &w, const std::map<int, int> &m)
{
    w.startArray(quint64(m.size() * 2));
    for (auto [k, v] : m) { w.append(qint64(k)); w.append(qint64(v)); }
    w.endArray();
}

// A small reader over QCborStreamReader that stops at the first problem.
class Reader {
public:
    explicit Reader(const QByteArray &data) : r(data) {}
    QCborStreamReader r;
    bool failed = false;

    bool fail() { failed = true; return false; }
    bool enterArray() { if (failed || !r.isArray()) return fail(); return r.enterContainer(); }
    bool enterMap() { if (failed || !r.isMap()) return fail(); return r.enterContainer(); }
    bool hasNext() { return !failed && r.lastError() == QCborError::NoError && r.hasNext(); }
    void leave() { if (!failed) { if (r.lastError() != QCborError::NoError) fail(); else r.leaveContainer(); } }
    void skip() { if (!failed && !r.next(32)) fail(); }
    QString string()
    {
        if (failed || !r.isString()) { fail(); return QString(); }
        QString out;
        auto res = r.readString();
        while (res.status == QCborStreamReader::Ok) {
            out += res.data;
            if (out.size() > kMaxString) { fail(); return QString(); }
            res = r.readString();
        }
        if (res.status == QCborStreamReader::Error) fail();
        return out;
    }
    qint64 integer()
    {
        qint64 v = 0;
        if (failed) return 0;
        if (r.isUnsignedInteger()) v = qint64(std::min<quint64>(r.toUnsignedInteger(), quint64(INT64_MAX)));
        else if (r.isNegativeInteger()) v = -qint64(std::min<quint64>(quint64(r.toNegativeInteger()), quint64(INT64_MAX)));
        else { fail(); return 0; }
        r.next();
        return v;
    }
    double number()
    {
        if (failed) return 0;
        double v = 0;
        if (r.isDouble()) v = r.toDouble();
        else if (r.isFloat()) v = double(r.toFloat());
        else if (r.isFloat16()) v = double(r.toFloat16());
        else if (r.isInteger()) return double(integer());
        else { fail(); return 0; }
        r.next();
        return v;
    }
    bool boolean()
    {
        if (failed || !r.isBool()) { fail(); return false; }
        const bool b = r.toBool();
        r.next();
        return b;
    }
    int bounded(qint64 lo, qint64 hi)
    {
        const qint64 v = integer();
        if (v < lo || v > hi) { fail(); return int(lo); }
        return int(v);
    }
};

bool readStyle(Reader &rd, CellStyle &s)
{
    if (!rd.enterArray()) return false;
    s.fontName = rd.string();
    s.fontTwips = rd.bounded(0, 32767);
    const int flags = rd.bounded(0, 255);
    s.bold = flags & 1; s.italic = flags & 2; s.underline = flags & 4; s.strikeout = flags & 8;
    s.outline = flags & 16; s.shadow = flags & 32; s.locked = flags & 64; s.hidden = flags & 128;
    s.fontColour = rd.bounded(0, 56);
    s.hAlign = rd.bounded(0, 7);
    s.wrap = rd.boolean();
    s.vAlign = rd.bounded(0, 4);
    s.orientation = rd.bounded(0, 3);
    s.fillPattern = rd.bounded(0, 18);
    s.fillFg = rd.bounded(0, 56);
    s.fillBg = rd.bounded(0, 56);
    for (int i = 0; i < 4; ++i) s.border[i] = std::uint8_t(rd.bounded(0, 13));
    for (int i = 0; i < 4; ++i) s.borderColour[i] = std::uint8_t(rd.bounded(0, 56));
    s.numberFormat = rd.string();
    while (rd.hasNext()) rd.skip();
    rd.leave();
    return !rd.failed;
}

} // namespace

bool looksLikeVts(const QByteArray &head)
{
    return head.size() >= 12 && head.startsWith(QByteArray(kVtsMagic, 4));
}

QByteArray writeVts(const Workbook &book, int activeSheet)
{
    QByteArray doc;
    {
        QCborStreamWriter w(&doc);
        w.startMap(7);
        w.append(QLatin1String("settings"));
        w.startMap(quint64(book.settings().size()));
        for (auto it = book.settings().cbegin(); it != book.settings().cend(); ++it) {
            w.append(it.key());
            const QVariant &v = it.value();
            if (v.typeId() == QMetaType::Bool) w.append(v.toBool());
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) w.append(qint64(v.toLongLong()));
            else if (v.typeId() == QMetaType::Double) w.append(v.toDouble());
            else w.append(v.toString());
        }
        w.endMap();
        w.append(QLatin1String("app"));
        w.append(QLatin1String("Orvane Tabulon"));
        w.append(QLatin1String("active"));
        w.append(quint64(std::max(0, activeSheet)));
        w.append(QLatin1String("palette"));
        w.startArray(56);
        for (int i = 1; i <= 56; ++i) w.append(quint64(book.paletteColour(i) & 0xFFFFFF));
        w.endArray();
        w.append(QLatin1String("styles"));
        w.startArray(quint64(book.styles().size()));
        for (std::size_t i = 0; i < book.styles().size(); ++i) writeStyle(w, book.styles().style(std::uint16_t(i)));
        w.endArray();
        w.append(QLatin1String("names"));
        w.startArray(quint64(book.names().size()));
        for (const auto &[key, n] : book.names()) {
            w.startArray(2);
            w.append(n.name);
            w.append(printFormula(n.code, book.syntaxFor(0)));
            w.endArray();
        }
        w.endArray();
        w.append(QLatin1String("sheets"));
        w.startArray(quint64(book.sheetCount()));
        for (int s = 0; s < book.sheetCount(); ++s) {
            const SheetData &sh = book.sheet(s);
            w.startMap(10);
            w.append(QLatin1String("name")); w.append(sh.name);
            w.append(QLatin1String("protected")); w.append(sh.protectedSheet);
            w.append(QLatin1String("back")); w.append(quint64(sh.backColour & 0xFFFFFF));
            w.append(QLatin1String("rowTwips")); writeIntMap(w, sh.rowTwips);
            w.append(QLatin1String("colTwips")); writeIntMap(w, sh.colTwips);
            w.append(QLatin1String("hiddenRows")); writeIntList(w, sh.hiddenRows);
            w.append(QLatin1String("hiddenCols")); writeIntList(w, sh.hiddenCols);
            w.append(QLatin1String("rowBreaks")); writeIntList(w, sh.rowBreaks);
            w.append(QLatin1String("colBreaks")); writeIntList(w, sh.colBreaks);
            w.append(QLatin1String("cells"));
            w.startArray(quint64(sh.cells.cellCount() * 5));
            const FormulaSyntax syn = book.syntaxFor(s);
            sh.cells.forEach(0, 0, kMaxRows - 1, kMaxCols - 1, [&](int r, int c, const CellRecord &rec) {
                w.append(quint64(r));
                w.append(quint64(c));
                switch (rec.kind) {
                case StoredKind::Empty: w.append(quint64(0)); w.append(nullptr); break;
                case StoredKind::Number: w.append(quint64(1)); w.append(rec.number); break;
                case StoredKind::Text:
                    w.append(quint64((rec.flags & FlagQuotedText) ? 6 : 2));
                    w.append(book.strings().text(rec.ref));
                    break;
                case StoredKind::Logical: w.append(quint64(3)); w.append(rec.number != 0); break;
                case StoredKind::Error: w.append(quint64(4)); w.append(quint64(rec.ref)); break;
                case StoredKind::Formula: {
                    const FormulaCode *code = book.formulaCode(s, r, c);
                    RangeRef block;
                    if (!book.arrayFormulaBlock(s, r, c, block)) {
                        w.append(quint64(5));
                        w.append(code ? printFormula(*code, syn) : QString());
                    } else if (block.r1 == r && block.c1 == c) {
                        // An array formula: its text and block, in its top-left cell.
                        w.append(quint64(7));
                        w.startArray(3);
                        w.append(code ? printFormula(*code, syn) : QString());
                        w.append(quint64(block.rows()));
                        w.append(quint64(block.cols()));
                        w.endArray();
                    } else {
                        // The other cells of the block keep only their style.
                        w.append(quint64(0));
                        w.append(nullptr);
                    }
                    break;
                }
                }
                w.append(quint64(rec.style));
            });
            w.endArray();
            w.endMap();
        }
        w.endArray();
        w.endMap();
    }
    uLongf bound = compressBound(uLong(doc.size()));
    QByteArray out(12 + qsizetype(bound), Qt::Uninitialized);
    memcpy(out.data(), kVtsMagic, 4);
    qToBigEndian<quint16>(kVtsVersion, out.data() + 4);
    qToBigEndian<quint16>(0, out.data() + 6);
    qToBigEndian<quint32>(quint32(doc.size()), out.data() + 8);
    compress2(reinterpret_cast<Bytef *>(out.data() + 12), &bound, reinterpret_cast<const Bytef *>(doc.constData()),
              uLong(doc.size()), Z_BEST_SPEED); // saving fast matters more than a few bytes
    out.resize(12 + qsizetype(bound));
    return out;
}

EngineStatus readVts(const QByteArray &data, Workbook &book, int *activeSheet)
{
    if (!looksLikeVts(data))
        return EngineStatus::failure(QStringLiteral("The file is not a Tabulon workbook."));
    const quint16 version = qFromBigEndian<quint16>(data.constData() + 4);
    if (version > kVtsVersion)
        return EngineStatus::failure(QStringLiteral("The workbook was written by a newer version of Tabulon."));
    const quint32 length = qFromBigEndian<quint32>(data.constData() + 8);
    if (length == 0 || length > kMaxDocument)
        return EngineStatus::failure(badFile());
    // A deflate stream expands at most about 1032:1; refuse lengths the input cannot hold.
    if (quint64(length) > quint64(data.size() - 12) * 1100 + 64)
        return EngineStatus::failure(badFile());
    QByteArray doc(qsizetype(length), Qt::Uninitialized);
    uLongf outLen = length;
    const int rc = uncompress(reinterpret_cast<Bytef *>(doc.data()), &outLen,
                              reinterpret_cast<const Bytef *>(data.constData() + 12), uLong(data.size() - 12));
    if (rc != Z_OK || outLen != length)
        return EngineStatus::failure(badFile());

    book.reset();
    const bool wasAuto = book.autoCalc();
    book.setAutoCalc(false);
    Reader rd(doc);
    struct PendingFormula { int s, r, c; QString text; std::uint16_t style; int blockRows, blockCols; };
    std::vector<PendingFormula> formulas;
    std::vector<std::pair<QString, QString>> names;
    std::vector<CellStyle> styles;
    int active = 0;
    bool firstSheet = true;
    auto fail = [&]() {
        book.reset();
        book.setAutoCalc(wasAuto);
        return EngineStatus::failure(badFile());
    };
    if (!rd.enterMap()) return fail();
    while (rd.hasNext()) {
        const QString key = rd.string();
        if (rd.failed) return fail();
        if (key == QLatin1String("settings")) {
            if (!rd.enterMap()) return fail();
            while (rd.hasNext()) {
                const QString k = rd.string();
                if (rd.failed) return fail();
                QCborStreamReader &r = rd.r;
                if (r.isBool()) book.settings().insert(k, rd.boolean());
                else if (r.isInteger()) book.settings().insert(k, rd.integer());
                else if (r.isDouble() || r.isFloat() || r.isFloat16()) book.settings().insert(k, rd.number());
                else if (r.isString()) book.settings().insert(k, rd.string());
                else rd.skip();
                if (rd.failed || book.settings().size() > 4096) return fail();
            }
            rd.leave();
        } else if (key == QLatin1String("active")) {
            active = rd.bounded(0, 65535);
        } else if (key == QLatin1String("palette")) {
            if (!rd.enterArray()) return fail();
            int i = 1;
            while (rd.hasNext()) {
                const qint64 c = rd.integer();
                if (i <= 56) book.setPaletteColour(i, QRgb(c & 0xFFFFFF));
                ++i;
            }
            rd.leave();
        } else if (key == QLatin1String("styles")) {
            if (!rd.enterArray()) return fail();
            while (rd.hasNext()) {
                CellStyle s;
                if (!readStyle(rd, s) || styles.size() >= 65535) return fail();
                styles.push_back(s);
            }
            rd.leave();
        } else if (key == QLatin1String("names")) {
            if (!rd.enterArray()) return fail();
            while (rd.hasNext()) {
                if (!rd.enterArray()) return fail();
                QString n = rd.string();
                QString f = rd.string();
                while (rd.hasNext()) rd.skip();
                rd.leave();
                names.emplace_back(n, f);
            }
            rd.leave();
        } else if (key == QLatin1String("sheets")) {
            if (!rd.enterArray()) return fail();
            while (rd.hasNext()) {
                if (book.sheetCount() >= 4096) return fail();
                int s = 0;
                if (firstSheet) firstSheet = false;
                else { s = book.sheetCount(); book.insertSheet(s, QString()); }
                SheetData &sh = book.sheet(s);
                if (!rd.enterMap()) return fail();
                while (rd.hasNext()) {
                    const QString k = rd.string();
                    if (rd.failed) return fail();
                    if (k == QLatin1String("name")) {
                        const QString n = rd.string();
                        if (!book.renameSheet(s, n).ok()) return fail();
                    } else if (k == QLatin1String("protected")) {
                        sh.protectedSheet = rd.boolean();
                    } else if (k == QLatin1String("back")) {
                        sh.backColour = 0xFF000000u | QRgb(rd.integer() & 0xFFFFFF);
                    } else if (k == QLatin1String("rowTwips") || k == QLatin1String("colTwips")) {
                        const bool rows = k == QLatin1String("rowTwips");
                        if (!rd.enterArray()) return fail();
                        while (rd.hasNext()) {
                            const int idx = rd.bounded(0, rows ? kMaxRows - 1 : kMaxCols - 1);
                            const int tw = rd.bounded(0, 65535);
                            if (rows) book.setRowTwips(s, idx, tw); else book.setColTwips(s, idx, tw);
                        }
                        rd.leave();
                    } else if (k == QLatin1String("hiddenRows") || k == QLatin1String("hiddenCols")
                               || k == QLatin1String("rowBreaks") || k == QLatin1String("colBreaks")) {
                        const bool rows = k == QLatin1String("hiddenRows") || k == QLatin1String("rowBreaks");
                        std::set<int> &target = k == QLatin1String("hiddenRows") ? sh.hiddenRows
                                              : k == QLatin1String("hiddenCols") ? sh.hiddenCols
                                              : k == QLatin1String("rowBreaks") ? sh.rowBreaks : sh.colBreaks;
                        if (!rd.enterArray()) return fail();
                        while (rd.hasNext()) target.insert(rd.bounded(0, rows ? kMaxRows - 1 : kMaxCols - 1));
                        rd.leave();
                    } else if (k == QLatin1String("cells")) {
                        if (!rd.enterArray()) return fail();
                        while (rd.hasNext()) {
                            const int r = rd.bounded(0, kMaxRows - 1);
                            const int c = rd.bounded(0, kMaxCols - 1);
                            const int kind = rd.bounded(0, 7);
                            if (rd.failed) return fail();
                            QString formula;
                            int blockRows = 0, blockCols = 0;
                            switch (kind) {
                            case 0: rd.skip(); break;
                            case 1: book.setNumber(s, r, c, rd.number()); break;
                            case 2: book.setText(s, r, c, rd.string()); break;
                            case 6: book.setText(s, r, c, rd.string(), true); break;
                            case 3: book.setLogical(s, r, c, rd.boolean()); break;
                            case 4: book.setError(s, r, c, ErrorCode(rd.bounded(1, 7))); break;
                            case 5: formula = rd.string(); break;
                            case 7:
                                if (!rd.enterArray()) return fail();
                                formula = rd.string();
                                blockRows = rd.bounded(1, kMaxRows - r);
                                blockCols = rd.bounded(1, kMaxCols - c);
                                rd.leave();
                                break;
                            }
                            const int style = rd.bounded(0, 65535);
                            if (rd.failed) return fail();
                            if (kind == 5 || kind == 7)
                                formulas.push_back({s, r, c, formula, std::uint16_t(style), blockRows, blockCols});
                            else if (style != 0) book.setStyleId(s, r, c, std::uint16_t(style));
                        }
                        rd.leave();
                    } else {
                        rd.skip();
                    }
                    if (rd.failed) return fail();
                }
                rd.leave();
            }
            rd.leave();
        } else {
            rd.skip();
        }
        if (rd.failed) return fail();
    }
    rd.leave();
    if (rd.failed) return fail();

    // Styles first took their ids in file order; intern them in that order so ids match.
    book.styles().clear();
    for (std::size_t i = 0; i < styles.size(); ++i) {
        if (i == 0) book.styles().setDefault(styles[0]);
        else if (book.styles().intern(styles[i]) != i) {
            // A repeated style record: map later uses onto the first copy.
        }
    }
    // Cell style ids refer to file order; remap through the interned table.
    std::vector<std::uint16_t> remap(styles.size());
    for (std::size_t i = 0; i < styles.size(); ++i) remap[i] = i == 0 ? 0 : book.styles().intern(styles[i]);
    for (int s = 0; s < book.sheetCount(); ++s)
        book.sheet(s).cells.forEach(0, 0, kMaxRows - 1, kMaxCols - 1, [&](int, int, CellRecord &rec) {
            rec.style = rec.style < remap.size() ? remap[rec.style] : 0;
        });
    for (const auto &[n, f] : names)
        book.defineName(n, f); // a name that no longer parses is dropped
    constexpr long long kMaxArrayCellsPerFile = 4'000'000;
    long long arrayCells = 0;
    for (const PendingFormula &p : formulas) {
        // A formula that no longer parses (nested past the limit, say) is
        // kept as its text rather than lost. So are array formulas past a
        // bound on all their blocks together: a few small records could
        // otherwise ask for billions of cells.
        arrayCells += (long long)p.blockRows * p.blockCols;
        EngineStatus st = EngineStatus::failure(QString());
        if (p.blockRows == 0)
            st = book.setFormula(p.s, p.r, p.c, p.text);
        else if (arrayCells <= kMaxArrayCellsPerFile)
            st = book.setArrayFormula(RangeRef{p.s, p.r, p.c, p.r + p.blockRows - 1, p.c + p.blockCols - 1}, p.text);
        if (!st.ok())
            book.setText(p.s, p.r, p.c, p.blockRows ? QStringLiteral("{=") + p.text + u'}' : u'=' + p.text, true);
        if (p.style) book.setStyleId(p.s, p.r, p.c, p.style < remap.size() ? remap[p.style] : 0);
    }
    book.setAutoCalc(wasAuto);
    book.recalcAll();
    book.setModified(false);
    if (activeSheet) *activeSheet = std::min(active, book.sheetCount() - 1);
    return EngineStatus::success();
}

} // namespace orvane::engine
