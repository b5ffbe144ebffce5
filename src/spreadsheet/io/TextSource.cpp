#include "TextSource.h"
#include "Windows1252.h"

#include "OpenForReading.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>

namespace orvane::sheetfiles {

namespace {

bool validUtf8(const unsigned char *p, qsizetype n)
{
    qsizetype i = 0;
    while (i < n) {
        // Runs of ASCII, eight bytes at a time.
        while (i + 8 <= n) {
            quint64 w;
            std::memcpy(&w, p + i, 8);
            if (w & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i >= n) break;
        const unsigned char b = p[i];
        if (b < 0x80) { ++i; continue; }
        int len;
        quint32 cp;
        if (b >= 0xC2 && b <= 0xDF) { len = 2; cp = b & 0x1F; }
        else if (b >= 0xE0 && b <= 0xEF) { len = 3; cp = b & 0x0F; }
        else if (b >= 0xF0 && b <= 0xF4) { len = 4; cp = b & 0x07; }
        else return false;
        if (i + len > n) return false;
        for (int k = 1; k < len; ++k) {
            const unsigned char c = p[i + k];
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += len;
    }
    return true;
}

// Binary files hold NUL bytes early on; text files never do.
bool looksBinary(QByteArrayView head) { return head.first(std::min<qsizetype>(head.size(), 65536)).contains('\0'); }

} // namespace

struct TextSource::Impl {
    QFile file;
    QByteArray owned;
    QByteArrayView text;
    bool utf8 = true;
    TextEncoding encoding = TextEncoding::Utf8;
    QString error;

    void settle(QByteArrayView all)
    {
        bool marked = false; // a byte-order mark says UTF-8 whatever stray bytes follow
        if (all.startsWith("\xEF\xBB\xBF")) {
            text = all.sliced(3);
            marked = true;
            encoding = TextEncoding::Utf8Bom;
        } else if (all.startsWith("\xFF\xFE") || all.startsWith("\xFE\xFF")) {
            encoding = all.startsWith("\xFF\xFE") ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
            QStringDecoder dec(all.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
            owned = QString(dec.decode(all.sliced(2))).toUtf8();
            text = owned;
            marked = true;
        } else {
            text = all;
        }
        if (looksBinary(text)) {
            error = QStringLiteral("The file is not a text file.");
            text = {};
            return;
        }
        utf8 = marked || validUtf8(reinterpret_cast<const unsigned char *>(text.data()), text.size());
        if (!utf8)
            encoding = TextEncoding::Windows1252;
    }
};

TextSource::TextSource() : d(std::make_unique<Impl>()) {}
TextSource::TextSource(TextSource &&) noexcept = default;
TextSource &TextSource::operator=(TextSource &&) noexcept = default;
TextSource::~TextSource() = default;

TextSource TextSource::fromFile(const QString &path)
{
    TextSource s;
    Impl &d = *s.d;
    if (!openForReading(d.file, path, d.error))
        return s;
    const qint64 size = d.file.size();
    if (size > 0) {
        if (uchar *m = d.file.map(0, size)) {
            d.settle(QByteArrayView(reinterpret_cast<const char *>(m), size));
            return s;
        }
    }
    // Files that cannot be mapped, or that the system sizes as empty (an
    // empty file, or one whose size is not known in advance), are read in
    // pieces as long as they give bytes, up to a size a sheet can sensibly
    // come from; nothing is set aside for bytes that never come.
    constexpr qint64 kMaxReadBytes = qint64(1) << 31;
    constexpr qint64 kPiece = qint64(1) << 16;
    char piece[kPiece];
    for (;;) {
        const qint64 got = d.file.read(piece, std::min(kPiece, kMaxReadBytes - d.owned.size()));
        if (got < 0) {
            d.error = QStringLiteral("The file \"%1\" cannot be read: %2").arg(path, d.file.errorString());
            d.owned.clear();
            return s;
        }
        if (got == 0)
            break;
        d.owned.append(piece, got);
        if (d.owned.size() >= kMaxReadBytes) {
            d.error = QStringLiteral("The file is too large to open.");
            d.owned.clear();
            return s;
        }
    }
    d.settle(d.owned);
    return s;
}

TextSource TextSource::fromBytes(QByteArray data)
{
    TextSource s;
    s.d->owned = std::move(data);
    s.d->settle(s.d->owned);
    return s;
}

const QString &TextSource::error() const { return d->error; }
QByteArrayView TextSource::text() const { return d->text; }
bool TextSource::isUtf8() const { return d->utf8; }
TextEncoding TextSource::encoding() const { return d->encoding; }

QString TextSource::decode(QByteArrayView bytes, int maxChars, bool &cut) const
{
    cut = false;
    if (d->utf8) {
        // A character takes at most three bytes per UTF-16 unit, so this many
        // bytes always give more than `maxChars` units when there are more.
        const qsizetype cap = qsizetype(maxChars) * 3 + 3;
        QString s = QString::fromUtf8(bytes.first(std::min(cap, bytes.size())));
        if (s.size() > maxChars) {
            cut = true;
            qsizetype n = maxChars;
            if (n > 0 && s.at(n - 1).isHighSurrogate()) --n;
            s.truncate(n);
        }
        return s;
    }
    if (bytes.size() > maxChars) {
        cut = true;
        bytes = bytes.first(maxChars);
    }
    return Windows1252::decode(bytes);
}

} // namespace orvane::sheetfiles
