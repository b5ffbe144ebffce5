/*
 * Saves and loads a workbook as a 12-byte header followed by a zlib stream of one CBOR map. The
 * header holds the magic, the version, a zero field and the inflated length. The map holds
 * settings, app name, active sheet, palette, styles, names and sheets. Writing streams CBOR items
 * through CborDeflater into PieceDeflater, which compresses pieces on worker threads, and the
 * length is patched into the header once the stream ends. Reading checks the header, inflates to
 * exactly that length and walks the document with Reader. Styles, names, objects and formulas wait
 * until every sheet exists; then styles are re-interned, cell style ids remapped and formulas
 * entered with recalculation off.
 */
#include "VtsFile.h"

#include "FormulaParser.h"
#include "ObjectCodec.h"
#include "Workbook.h"

#include <QCborStreamReader>
#include <QtEndian>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <vector>
#include <string>

namespace orvane::engine {

namespace {

// After inflating: several times what a full-size sheet of values takes, a
// fraction of what the process can hold once the cells are built from it.
constexpr quint32 kMaxDocument = 512u << 20;
// Cap on the characters of one text item; Reader::string fails as soon as the text gathered so far
// is longer.
constexpr qsizetype kMaxString = 1 << 24;

QString badFile() { return QStringLiteral("The workbook file is damaged and cannot be read."); }

// Inflates the zlib stream into exactly `length` bytes. The buffer grows with
// the output actually produced, so a stream that lies about its length, or
// stops early, costs no more memory than it delivers.
bool inflateExactly(QByteArrayView stream, quint32 length, QByteArray &out)
{
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit(&zs) != Z_OK)
        return false;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.data()));
    zs.avail_in = uInt(stream.size());
    // The buffer starts at no more than 1 MiB and doubles towards length; for example, a length of
    // 3 MiB takes 1, then 2, then 3 MiB.
    out.resize(qsizetype(std::min<quint32>(length, 1u << 20)));
    qsizetype produced = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
        // The buffer grows only when the previous inflate call filled it.
        if (produced == out.size()) {
            if (out.size() == qsizetype(length)) {
                // Full: the stream must end here, with nothing more to give.
                char extra;
                zs.next_out = reinterpret_cast<Bytef *>(&extra);
                zs.avail_out = 1;
                rc = inflate(&zs, Z_FINISH);
                // If the spare byte gets written, the stream held more than length bytes and is
                // refused; otherwise rc is Z_STREAM_END only when the stream truly ends here.
                if (zs.avail_out == 0) rc = Z_DATA_ERROR;
                break;
            }
            out.resize(qsizetype(std::min<quint64>(quint64(out.size()) * 2, length)));
        }
        zs.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        zs.avail_out = uInt(out.size() - produced);
        rc = inflate(&zs, Z_NO_FLUSH);
        produced = out.size() - qsizetype(zs.avail_out);
        // Z_BUF_ERROR with input still left only means no progress was possible this round, so the
        // loop goes on and grows a full buffer. With no input left, the loop ends and the stream
        // counts as truncated.
        if (rc == Z_BUF_ERROR && zs.avail_in > 0) rc = Z_OK;
    }
    inflateEnd(&zs);
    // Success needs both the stream's end, where zlib checks the Adler-32 trailer, and exactly
    // length bytes.
    return rc == Z_STREAM_END && produced == qsizetype(length);
}

// Compresses the document in pieces, as one zlib stream, on other threads
// while the next piece is encoded. Each piece is a run of raw deflate
// blocks primed with the 32 KiB before it and ended on a byte boundary
// (the last one with the final block), so the pieces joined are one
// deflate stream; the Adler-32 sums of the pieces are combined in order.
class PieceDeflater {
public:
    explicit PieceDeflater(VtsOutput &out) : out_(out) {}
    // Waits for pieces still being compressed, for example when writing stops after a failed
    // write, before the queue goes away.
    ~PieceDeflater()
    {
        for (auto &p : pending_)
            if (p.valid()) p.wait();
    }

    // An empty buffer to encode the next piece into: one that held a piece
    // before when there is one, so its pages are already in memory.
    std::string takeBuffer(std::size_t capacity)
    {
        std::string b;
        if (!spare_.empty()) {
            b = std::move(spare_.back());
            spare_.pop_back();
        }
        b.reserve(capacity);
        return b;
    }

    // Takes the next piece of the document; false once a write failed.
    bool add(std::string piece, bool last)
    {
        if (!ok_) return false;
        if (!headerWritten_) {
            headerWritten_ = true;
            const char zlibHeader[2] = {'\x78', '\x01'}; // deflate, 32 KiB window, fastest
            ok_ = out_.write(zlibHeader, 2);
        }
        // The dictionary is the last 32 KiB of everything added before this piece; tail_ then
        // becomes the last 32 KiB including the piece. For example, with a full tail_ and a
        // 100-byte piece, keep is 100, the first 100 bytes of tail_ are dropped and the piece is
        // appended, leaving 32768 bytes.
        std::string dictionary = tail_;
        const std::size_t keep = std::min<std::size_t>(piece.size(), kWindow);
        tail_ = tail_.size() + keep > kWindow ? tail_.substr(tail_.size() + keep - kWindow) : tail_;
        tail_.append(piece, piece.size() - keep, keep);
        // The piece and its dictionary move into the task, and the task hands the piece back as
        // spent, so takeBuffer can reuse its memory.
        pending_.push_back(std::async(std::launch::async, [piece = std::move(piece), dictionary = std::move(dictionary), last]() mutable {
            Compressed c = compress(piece, dictionary, last);
            c.spent = std::move(piece);
            return c;
        }));
        // A few pieces in flight keep both cores busy without holding the document.
        while (ok_ && (pending_.size() > kInFlight || (last && !pending_.empty())))
            takeFront();
        // The zlib trailer is the Adler-32 of the whole uncompressed document, big-endian, after
        // the final deflate block.
        if (last && ok_) {
            char sum[4];
            qToBigEndian<quint32>(quint32(adler_), sum);
            ok_ = out_.write(sum, 4);
        }
        return ok_;
    }

private:
    // The deflate window size, and so the longest dictionary a piece can use.
    static constexpr std::size_t kWindow = 32768;
    static constexpr std::size_t kInFlight = 4;
    struct Compressed {
        // Left uninitialised: only what deflate writes is touched, so a
        // piece costs the pages of its compressed size, not of its bound.
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
        std::string spent; // the piece compressed, whose memory serves again
        // 1 is the Adler-32 of no bytes; length is the piece's uncompressed size, which
        // adler32_combine needs.
        uLong adler = 1;
        uLong length = 0;
        bool ok = false;
    };
    VtsOutput &out_;
    std::deque<std::future<Compressed>> pending_;
    std::vector<std::string> spare_;
    std::string tail_;
    // Running Adler-32 of all pieces written so far, in order.
    uLong adler_ = adler32(0, Z_NULL, 0);
    bool headerWritten_ = false;
    bool ok_ = true;

    // get() blocks until the oldest piece is done. Its input buffer returns to spare_ even on
    // failure. A failed compression or write sets ok_ to false, which stops every later add.
    void takeFront()
    {
        Compressed c = pending_.front().get();
        pending_.pop_front();
        c.spent.clear();
        spare_.push_back(std::move(c.spent));
        if (!c.ok || !out_.write(c.bytes.get(), qsizetype(c.size))) {
            ok_ = false;
            return;
        }
        // Joins the running sum with the piece's sum, given the piece's length; the result is the
        // same as summing the joined bytes.
        adler_ = adler32_combine(adler_, c.adler, z_off_t(c.length));
    }

    // Uses raw deflate (windowBits -15), so pieces carry no header or trailer of their own.
    // Z_SYNC_FLUSH ends a middle piece on a byte boundary, and Z_FINISH writes the final block.
    // The output buffer is deflateBound plus slack, so one deflate call is meant to take the whole
    // piece. A middle piece counts as done only if all its input was consumed. If deflateInit2
    // fails, ok stays false.
    static Compressed compress(const std::string &piece, const std::string &dictionary, bool last)
    {
        Compressed c;
        c.length = uLong(piece.size());
        c.adler = adler32(adler32(0, Z_NULL, 0), reinterpret_cast<const Bytef *>(piece.data()), uInt(piece.size()));
        z_stream zs{};
        if (deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return c;
        // Priming with the previous 32 KiB lets matches reach back across the piece boundary, as
        // one continuous stream would.
        if (!dictionary.empty())
            deflateSetDictionary(&zs, reinterpret_cast<const Bytef *>(dictionary.data()), uInt(dictionary.size()));
        const std::size_t bound = deflateBound(&zs, uLong(piece.size())) + 16;
        c.bytes.reset(new char[bound]);
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(piece.data()));
        zs.avail_in = uInt(piece.size());
        zs.next_out = reinterpret_cast<Bytef *>(c.bytes.get());
        zs.avail_out = uInt(bound);
        const int rc = deflate(&zs, last ? Z_FINISH : Z_SYNC_FLUSH);
        c.ok = last ? rc == Z_STREAM_END : (rc == Z_OK && zs.avail_in == 0);
        c.size = bound - zs.avail_out;
        deflateEnd(&zs);
        return c;
    }
};

// CBOR encoder: items are encoded into a buffer that goes to the deflater
// whenever it fills, so a large workbook is never held as one document.
class CborDeflater {
public:
    // The extra 64 bytes leave room for the small items that push the buffer past kPiece.
    explicit CborDeflater(VtsOutput &out) : zip_(out) { buf_.reserve(kPiece + 64); }

    // The CBOR initial byte carries the major type in its top three bits. An argument below 24
    // fits inline in that byte; larger ones take 1, 2, 4 or 8 following big-endian bytes
    // (additional info 24–27). For example, map(300) becomes 0xB9 0x01 0x2C.
    void head(unsigned major, quint64 v)
    {
        const unsigned char m = static_cast<unsigned char>(major << 5);
        if (v < 24) {
            put(char(m | v));
        } else if (v <= 0xFF) {
            char b[2] = {char(m | 24), char(v)};
            bytes(b, 2);
        } else if (v <= 0xFFFF) {
            char b[3] = {char(m | 25)};
            qToBigEndian<quint16>(quint16(v), b + 1);
            bytes(b, 3);
        } else if (v <= 0xFFFFFFFFull) {
            char b[5] = {char(m | 26)};
            qToBigEndian<quint32>(quint32(v), b + 1);
            bytes(b, 5);
        } else {
            char b[9] = {char(m | 27)};
            qToBigEndian<quint64>(v, b + 1);
            bytes(b, 9);
        }
    }
    void uint(quint64 v) { head(0, v); }
    // A negative n goes as major type 1 with argument -1 - n; for example, -5 becomes 0x24.
    // INT64_MIN gives INT64_MAX, so the subtraction cannot overflow.
    void integer(qint64 v) { if (v >= 0) head(0, quint64(v)); else head(1, quint64(-1 - v)); }
    void real(double d)
    {
        // Whole numbers go as integers (the reader takes either); the rest,
        // and -0, as doubles, so every value comes back bit for bit.
        if (d == std::trunc(d) && std::fabs(d) < 9007199254740992.0 && !(d == 0 && std::signbit(d))) {
            integer(qint64(d));
            return;
        }
        float64(d);
    }
    // Major type 7 with additional info 27 (0xFB), followed by the raw IEEE bits in big-endian
    // order.
    void float64(double d)
    {
        quint64 bits;
        std::memcpy(&bits, &d, 8);
        char b[9] = {char(0xFB)};
        qToBigEndian<quint64>(bits, b + 1);
        bytes(b, 9);
    }
    void boolean(bool b) { put(char(b ? 0xF5 : 0xF4)); }
    void null() { put(char(0xF6)); }
    void array(quint64 n) { head(4, n); }
    void map(quint64 n) { head(5, n); }
    void text(QLatin1StringView s) { head(3, quint64(s.size())); bytes(s.data(), s.size()); }
    void text(const QString &s) { const QByteArray u = s.toUtf8(); utf8(u); }
    void utf8(const QByteArray &u) { head(3, quint64(u.size())); bytes(u.constData(), u.size()); }
    void byteString(const QByteArray &b) { head(2, quint64(b.size())); bytes(b.constData(), b.size()); }

    // Compresses what is left and ends the stream.
    bool finish()
    {
        total_ += buf_.size();
        return zip_.add(std::move(buf_), true);
    }
    // Uncompressed bytes produced so far, flushed or still buffered; writeVts stores this value as
    // the header length.
    quint64 length() const { return total_ + quint64(buf_.size()); }

private:
    static constexpr std::size_t kPiece = 1 << 18;
    PieceDeflater zip_;
    std::string buf_;
    quint64 total_ = 0;

    // Once the buffer reaches kPiece it becomes a piece, so a single long string can make a piece
    // larger than kPiece.
    void put(char c)
    {
        buf_.push_back(c);
        if (buf_.size() >= kPiece) flushPiece();
    }
    void bytes(const char *p, qsizetype n)
    {
        buf_.append(p, std::size_t(n));
        if (buf_.size() >= kPiece) flushPiece();
    }
    // A recycled buffer is swapped in, so buf_ keeps its capacity and the full buffer goes to the
    // deflater without a copy. The result of add is not checked here: a failed write stays
    // recorded in PieceDeflater, and finish reports it.
    void flushPiece()
    {
        total_ += buf_.size();
        std::string piece = zip_.takeBuffer(kPiece + 64);
        piece.swap(buf_);
        zip_.add(std::move(piece), false);
    }
};

void writeStyle(CborDeflater &w, const CellStyle &s)
{
    // [font, twips, flags, fontColour, hAlign, wrap, vAlign, orientation,
    //  fillPattern, fillFg, fillBg, border x4, borderColour x4, numberFormat]
    w.array(20);
    w.text(s.fontName);
    w.integer(s.fontTwips);
    // Packs the eight font and protection booleans into one integer, from bit 0 (bold) to bit 7
    // (hidden). readStyle unpacks the same bits and rejects values above 255.
    const int flags = (s.bold ? 1 : 0) | (s.italic ? 2 : 0) | (s.underline ? 4 : 0) | (s.strikeout ? 8 : 0)
                      | (s.outline ? 16 : 0) | (s.shadow ? 32 : 0) | (s.locked ? 64 : 0) | (s.hidden ? 128 : 0);
    w.integer(flags);
    w.integer(qint64(s.fontColour));
    w.integer(s.hAlign);
    w.boolean(s.wrap);
    w.integer(s.vAlign);
    w.integer(s.orientation);
    w.integer(s.fillPattern);
    w.integer(qint64(s.fillFg));
    w.integer(qint64(s.fillBg));
    for (int i = 0; i < 4; ++i) w.integer(s.border[i]);
    for (int i = 0; i < 4; ++i) w.integer(s.borderColour[i]);
    w.text(s.numberFormat);
}

// A std::set iterates in ascending order, so the list is written sorted.
void writeIntList(CborDeflater &w, const std::set<int> &s)
{
    w.array(quint64(s.size()));
    for (int v : s) w.integer(v);
}

// A flat array of key, value pairs, twice as long as the map; readVts reads two integers per step.
void writeIntMap(CborDeflater &w, const std::map<int, int> &m)
{
    w.array(quint64(m.size() * 2));
    for (auto [k, v] : m) { w.integer(k); w.integer(v); }
}

// A small reader over QCborStreamReader that stops at the first problem.
class Reader {
public:
    explicit Reader(const QByteArray &data) : r(data) {}
    // r is public so callers can test the type of the next item before choosing how to read it.
    QCborStreamReader r;
    bool failed = false;

    // Returns false so callers can write return fail().
    bool fail() { failed = true; return false; }
    bool enterArray() { if (failed || !r.isArray()) return fail(); return r.enterContainer(); }
    bool enterMap() { if (failed || !r.isMap()) return fail(); return r.enterContainer(); }
    // Gives false after any failure or stream error, which ends every loop over a container.
    bool hasNext() { return !failed && r.lastError() == QCborError::NoError && r.hasNext(); }
    void leave() { if (!failed) { if (r.lastError() != QCborError::NoError) fail(); else r.leaveContainer(); } }
    // next(32) skips one whole item, nested containers included, up to 32 levels deep; deeper
    // nesting fails.
    void skip() { if (!failed && !r.next(32)) fail(); }
    // Reads in chunks and fails as soon as the text passes kMaxString characters, so a huge
    // declared string is never gathered whole. EndOfString ends the loop normally.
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
    // The same chunked reading as string, with the cap given by the caller in bytes.
    bool byteString(QByteArray &out, qsizetype limit)
    {
        if (failed || !r.isByteArray()) return fail();
        auto res = r.readByteArray();
        while (res.status == QCborStreamReader::Ok) {
            out += res.data;
            if (out.size() > limit) return fail();
            res = r.readByteArray();
        }
        if (res.status == QCborStreamReader::Error) return fail();
        return true;
    }
    // Magnitudes beyond qint64 are clamped to INT64_MAX instead of wrapping; any non-integer item
    // fails.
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
    // Accepts all three float widths and also integers, since real writes whole numbers as
    // integers.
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
    // An out-of-range value fails and returns lo, so the caller gets an in-range value even then;
    // callers check failed afterwards.
    int bounded(qint64 lo, qint64 hi)
    {
        const qint64 v = integer();
        if (v < lo || v > hi) { fail(); return int(lo); }
        return int(v);
    }
};

// Reads the fields in writeStyle's order, each bound to the range the field may take. Extra
// trailing items are skipped. Returns false after any failure inside the record.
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

// Needs the whole 12-byte header, not only the magic.
bool looksLikeVts(const QByteArray &head)
{
    return head.size() >= 12 && head.startsWith(QByteArray(kVtsMagic, 4));
}

// The header's length field is written as 0 and patched after finish, because the inflated size is
// known only then. The top-level map declares seven keys and writes exactly those seven, in a
// fixed order.
bool writeVts(const Workbook &book, int activeSheet, VtsOutput &out)
{
    char header[12];
    memcpy(header, kVtsMagic, 4);
    qToBigEndian<quint16>(kVtsVersion, header + 4);
    qToBigEndian<quint16>(0, header + 6);
    qToBigEndian<quint32>(0, header + 8); // the length follows once the document is written
    if (!out.write(header, 12))
        return false;
    CborDeflater w(out);
    w.map(7);
    w.text(QLatin1String("settings"));
    w.map(quint64(book.settings().size()));
    for (auto it = book.settings().cbegin(); it != book.settings().cend(); ++it) {
        w.text(it.key());
        const QVariant &v = it.value();
        // Bool, Int, LongLong and Double keep their CBOR types; any other QVariant is stored as
        // its text, so it reads back as a string.
        if (v.typeId() == QMetaType::Bool) w.boolean(v.toBool());
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) w.integer(v.toLongLong());
        else if (v.typeId() == QMetaType::Double) w.float64(v.toDouble());
        else w.text(v.toString());
    }
    w.text(QLatin1String("app"));
    w.text(QLatin1String("Orvane Tabulon"));
    w.text(QLatin1String("active"));
    // A negative activeSheet is written as 0.
    w.uint(quint64(std::max(0, activeSheet)));
    w.text(QLatin1String("palette"));
    w.array(56);
    // Palette entries 1 to 56 are written as 24-bit RGB, with the alpha byte dropped.
    for (int i = 1; i <= 56; ++i) w.uint(quint64(book.paletteColour(i) & 0xFFFFFF));
    w.text(QLatin1String("styles"));
    w.array(quint64(book.styles().size()));
    // Styles are written in id order, so a cell's style id indexes this array when read back.
    for (std::size_t i = 0; i < book.styles().size(); ++i) writeStyle(w, book.styles().style(std::uint16_t(i)));
    w.text(QLatin1String("names"));
    w.array(quint64(book.names().size()));
    for (const auto &[key, n] : book.names()) {
        w.array(2);
        w.text(n.name);
        // Each name is stored as formula text printed with sheet 0's syntax; defineName parses it
        // again on load.
        w.text(printFormula(n.code, book.syntaxFor(0)));
    }
    // Each text is turned into UTF-8 once, however many cells hold it.
    std::vector<QByteArray> utf8(book.strings().size());
    std::vector<bool> encoded(book.strings().size(), false);
    // Caches the UTF-8 of each string id on first use; an id outside the pool gives an empty byte
    // array.
    auto textOf = [&](std::uint32_t id) -> const QByteArray & {
        static const QByteArray none;
        if (id >= utf8.size()) return none;
        if (!encoded[id]) {
            utf8[id] = book.strings().text(id).toUtf8();
            encoded[id] = true;
        }
        return utf8[id];
    };
    w.text(QLatin1String("sheets"));
    w.array(quint64(book.sheetCount()));
    for (int s = 0; s < book.sheetCount(); ++s) {
        const SheetData &sh = book.sheet(s);
        // Ten keys, plus objects only when the sheet has any, matching exactly the keys written
        // below.
        w.map(sh.objects.empty() ? 10 : 11);
        w.text(QLatin1String("name")); w.text(sh.name);
        if (!sh.objects.empty()) {
            w.text(QLatin1String("objects"));
            w.byteString(encodeObjects(sh.objects));
        }
        w.text(QLatin1String("protected")); w.boolean(sh.protectedSheet);
        w.text(QLatin1String("back")); w.uint(quint64(sh.backColour & 0xFFFFFF));
        w.text(QLatin1String("rowTwips")); writeIntMap(w, sh.rowTwips);
        w.text(QLatin1String("colTwips")); writeIntMap(w, sh.colTwips);
        w.text(QLatin1String("hiddenRows")); writeIntList(w, sh.hiddenRows);
        w.text(QLatin1String("hiddenCols")); writeIntList(w, sh.hiddenCols);
        w.text(QLatin1String("rowBreaks")); writeIntList(w, sh.rowBreaks);
        w.text(QLatin1String("colBreaks")); writeIntList(w, sh.colBreaks);
        w.text(QLatin1String("cells"));
        // A flat array of five items per cell (row, column, kind, value, style). Its declared
        // length assumes forEach visits exactly cellCount cells.
        w.array(quint64(sh.cells.cellCount() * 5));
        const FormulaSyntax syn = book.syntaxFor(s);
        sh.cells.forEach(0, 0, kMaxRows - 1, kMaxCols - 1, [&](int r, int c, const CellRecord &rec) {
            w.uint(quint64(r));
            w.uint(quint64(c));
            // Kind codes are 0 empty, 1 number, 2 text, 3 logical, 4 error code, 5 formula, 6 text
            // flagged as quoted and 7 array formula; readVts's switch reads the same codes.
            switch (rec.kind) {
            case StoredKind::Empty: w.uint(0); w.null(); break;
            case StoredKind::Number: w.uint(1); w.real(rec.number); break;
            case StoredKind::Text:
                w.uint((rec.flags & FlagQuotedText) ? 6 : 2);
                w.utf8(textOf(rec.ref));
                break;
            // A logical is held in number, and any nonzero value counts as true.
            case StoredKind::Logical: w.uint(3); w.boolean(rec.number != 0); break;
            case StoredKind::Error: w.uint(4); w.uint(rec.ref); break;
            case StoredKind::Formula: {
                const FormulaCode *code = book.formulaCode(s, r, c);
                RangeRef block;
                if (!book.arrayFormulaBlock(s, r, c, block)) {
                    w.uint(5);
                    w.text(code ? printFormula(*code, syn) : QString());
                } else if (block.r1 == r && block.c1 == c) {
                    // An array formula: its text and block, in its top-left cell.
                    w.uint(7);
                    w.array(3);
                    w.text(code ? printFormula(*code, syn) : QString());
                    w.uint(quint64(block.rows()));
                    w.uint(quint64(block.cols()));
                } else {
                    // The other cells of the block keep only their style.
                    w.uint(0);
                    w.null();
                }
                break;
            }
            }
            w.uint(rec.style);
        });
    }
    // Checked before the last buffer goes out, when length() already counts every byte of the
    // document.
    if (w.length() > kMaxDocument)
        return false; // readers refuse documents this large
    // Taken before finish, which moves the buffer away.
    const quint64 length = w.length();
    return w.finish() && out.patchLength(quint32(length));
}

QByteArray writeVts(const Workbook &book, int activeSheet)
{
    // Collects the file in memory; patchLength overwrites bytes 8 to 11 of the header, which was
    // written first.
    class Bytes : public VtsOutput {
    public:
        QByteArray data;
        bool write(const char *p, qsizetype n) override { data.append(p, n); return true; }
        bool patchLength(quint32 length) override
        {
            qToBigEndian<quint32>(length, data.data() + 8);
            return true;
        }
    } out;
    writeVts(book, activeSheet, out);
    return out.data;
}

// Header and length checks run before any inflation. The book is reset only after the document has
// inflated to its exact length, so a file refused up to then leaves the book untouched.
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
    QByteArray doc;
    if (!inflateExactly(QByteArrayView(data).sliced(12), length, doc))
        return EngineStatus::failure(badFile());

    book.reset();
    const bool wasAuto = book.autoCalc();
    book.setAutoCalc(false);
    Reader rd(doc);
    // blockRows of 0 marks a plain formula; otherwise blockRows and blockCols give the array
    // block's size.
    struct PendingFormula { int s, r, c; QString text; std::uint16_t style; int blockRows, blockCols; };
    std::vector<PendingFormula> formulas;
    std::vector<std::pair<QString, QString>> names;
    std::vector<CellStyle> styles;
    std::vector<std::pair<int, QByteArray>> objectItems; // decoded once every sheet is known
    int active = 0;
    bool firstSheet = true;
    // Any failure after this point empties the book again and restores the calculation mode, so a
    // damaged file leaves no half-read workbook.
    auto fail = [&]() {
        book.reset();
        book.setAutoCalc(wasAuto);
        return EngineStatus::failure(badFile());
    };
    if (!rd.enterMap()) return fail();
    // Top-level keys may come in any order; unknown ones, such as app, are skipped.
    while (rd.hasNext()) {
        const QString key = rd.string();
        if (rd.failed) return fail();
        if (key == QLatin1String("settings")) {
            if (!rd.enterMap()) return fail();
            // Settings are a few short values; a megabyte of them is a crafted file.
            qsizetype settingsChars = 0;
            while (rd.hasNext()) {
                const QString k = rd.string();
                if (rd.failed) return fail();
                settingsChars += k.size();
                QCborStreamReader &r = rd.r;
                // Each value is read according to its CBOR type, so the types writeVts writes come
                // back the same. Values of other types are skipped and their key is not stored.
                if (r.isBool()) book.settings().insert(k, rd.boolean());
                else if (r.isInteger()) book.settings().insert(k, rd.integer());
                else if (r.isDouble() || r.isFloat() || r.isFloat16()) book.settings().insert(k, rd.number());
                else if (r.isString()) {
                    const QString v = rd.string();
                    settingsChars += v.size();
                    book.settings().insert(k, v);
                } else rd.skip();
                if (rd.failed || book.settings().size() > 4096 || settingsChars > (1 << 20)) return fail();
            }
            rd.leave();
        } else if (key == QLatin1String("active")) {
            // Clamped to the last sheet at the end of the read.
            active = rd.bounded(0, 65535);
        } else if (key == QLatin1String("palette")) {
            if (!rd.enterArray()) return fail();
            int i = 1;
            // Entries past the 56th are read and ignored; a shorter list leaves the remaining
            // palette entries unchanged.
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
                // Holds the style count to 65535.
                if (!readStyle(rd, s) || styles.size() >= 65535) return fail();
                styles.push_back(s);
            }
            rd.leave();
        } else if (key == QLatin1String("names")) {
            if (!rd.enterArray()) return fail();
            while (rd.hasNext()) {
                // Each name is a pair of texts; any extra items in the pair are skipped.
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
                // The first sheet record fills sheet 0 instead of a new sheet; each later record
                // inserts a sheet at the end. A file with too many sheets fails.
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
                        // A name that renameSheet refuses fails the whole read.
                        if (!book.renameSheet(s, n).ok()) return fail();
                    } else if (k == QLatin1String("protected")) {
                        sh.protectedSheet = rd.boolean();
                    } else if (k == QLatin1String("back")) {
                        // Only the 24 RGB bits are read; the colour is always made opaque.
                        sh.backColour = 0xFF000000u | QRgb(rd.integer() & 0xFFFFFF);
                    } else if (k == QLatin1String("rowTwips") || k == QLatin1String("colTwips")) {
                        const bool rows = k == QLatin1String("rowTwips");
                        if (!rd.enterArray()) return fail();
                        while (rd.hasNext()) {
                            // Row or column indexes outside the sheet fail the read.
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
                    } else if (k == QLatin1String("objects")) {
                        QByteArray item;
                        // Objects are kept as bytes and decoded only after every sheet exists,
                        // since decodeObjects is given the final sheet count.
                        if (!rd.byteString(item, kMaxDocument)) return fail();
                        objectItems.emplace_back(s, std::move(item));
                    } else if (k == QLatin1String("cells")) {
                        // Each cell is five items in writeVts's order. Row, column and kind are
                        // checked before the value, because the kind decides how the value is
                        // read.
                        if (!rd.enterArray()) return fail();
                        while (rd.hasNext()) {
                            const int r = rd.bounded(0, kMaxRows - 1);
                            const int c = rd.bounded(0, kMaxCols - 1);
                            const int kind = rd.bounded(0, 7);
                            if (rd.failed) return fail();
                            QString formula;
                            int blockRows = 0, blockCols = 0;
                            switch (kind) {
                            // An empty cell skips its value, but its style is still applied below.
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
                                // The block must fit the sheet from its top-left cell: at most
                                // kMaxRows - r rows and kMaxCols - c columns.
                                blockRows = rd.bounded(1, kMaxRows - r);
                                blockCols = rd.bounded(1, kMaxCols - c);
                                rd.leave();
                                break;
                            }
                            const int style = rd.bounded(0, 65535);
                            if (rd.failed) return fail();
                            // Formulas wait until every sheet and name is in place, as their text
                            // may refer to them; style 0 is left unset.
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
    // Index 0 stays the default style; every other index maps to the id that intern returns, so
    // repeated records share one id.
    for (std::size_t i = 0; i < styles.size(); ++i) remap[i] = i == 0 ? 0 : book.styles().intern(styles[i]);
    for (int s = 0; s < book.sheetCount(); ++s)
        book.sheet(s).cells.forEach(0, 0, kMaxRows - 1, kMaxCols - 1, [&](int, int, CellRecord &rec) {
            // Style ids beyond the style list fall back to 0.
            rec.style = rec.style < remap.size() ? remap[rec.style] : 0;
        });
    for (const auto &[s, item] : objectItems)
        if (!decodeObjects(item, book.sheet(s).objects, book.sheetCount())) return fail();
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
        // Starts as a failure, so an array formula past the bound falls through to the text
        // branch.
        EngineStatus st = EngineStatus::failure(QString());
        if (p.blockRows == 0)
            st = book.setFormula(p.s, p.r, p.c, p.text);
        else if (arrayCells <= kMaxArrayCellsPerFile)
            st = book.setArrayFormula(RangeRef{p.s, p.r, p.c, p.r + p.blockRows - 1, p.c + p.blockCols - 1}, p.text);
        if (!st.ok())
            book.setText(p.s, p.r, p.c, p.blockRows ? QStringLiteral("{=") + p.text + u'}' : u'=' + p.text, true);
        // The deferred style goes through the same remap as the other cells.
        if (p.style) book.setStyleId(p.s, p.r, p.c, p.style < remap.size() ? remap[p.style] : 0);
    }
    book.setAutoCalc(wasAuto);
    book.recalcAll();
    book.setModified(false);
    // activeSheet may be null; the stored index is clamped to the last sheet.
    if (activeSheet) *activeSheet = std::min(active, book.sheetCount() - 1);
    return EngineStatus::success();
}

} // namespace orvane::engine
