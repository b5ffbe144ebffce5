/*
 * Maps RTF \fcharset numbers to Windows code pages and back, and decodes byte runs into text.
 * Single-byte pages use a per-page table cached in the decoder: it starts as Windows-1252, and
 * when iconv can open the page, bytes 0x80 and up are replaced one by one. Multi-byte pages keep
 * one iconv converter per page, reset at the start of each run, and the decoder closes those
 * converters when it is destroyed.
 */
#include "RtfCodePage.h"

#include "Windows1252.h"

#include <QHash>
#include <array>
#include <cerrno>
#include <iconv.h>
#include <vector>

namespace {
// Only these five pages take the converter path in decode; every other page is decoded byte by
// byte through a table.
bool isMultiByte(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950
        || codePage == 1361;
}

// Most pages are named "CP" plus the number, so 1251 becomes "CP1251"; the listed pages use names
// that differ from that pattern.
QByteArray iconvName(int codePage)
{
    switch (codePage) {
    case 10000: return "MACINTOSH";
    case 1361: return "JOHAB";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 65001: return "UTF-8";
    default: return "CP" + QByteArray::number(codePage);
    }
}

using Table = std::array<char16_t, 256>;
}

namespace RtfCodePage {
// Any charset not listed gives 0, which decode treats as Windows-1252.
int forCharset(int charset)
{
    switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;  // ANSI, default and symbol fonts use the document page
    }
}

// The two arrays are parallel and must keep the same length and order: index 4 pairs page 936 with
// charset 134. A page with no entry, 1252 among them, gives 0.
int charsetFor(int codePage)
{
    static const int pages[] = {10000, 932, 949, 1361, 936, 950, 1253, 1254, 1258,
                                1255,  1256, 1257, 1251, 874, 1250, 437, 850};
    static const int sets[] = {77, 128, 129, 130, 134, 136, 161, 162, 163,
                               177, 178, 186, 204, 222, 238, 254, 255};
    for (size_t i = 0; i < std::size(pages); ++i)
        if (pages[i] == codePage)
            return sets[i];
    return 0;
}
}

namespace RtfWindows1252 {
int byteOf(char16_t c)
{
    return Windows1252::byteOf(QChar(c));
}
}

struct RtfTextDecoder::Impl {
    // Built tables, keyed by code page, so each page is converted through iconv only once.
    QHash<int, Table> tables;
    // Failed opens are stored as iconv_t(-1) too, so a page iconv cannot open is not tried again.
    QHash<int, iconv_t> converters;

    const Table &tableFor(int codePage)
    {
        auto it = tables.find(codePage);
        if (it != tables.end())
            return *it;
        Table t;
        for (int b = 0; b < 256; ++b)
            t[b] = Windows1252::charOf(static_cast<unsigned char>(b)).unicode();
        if (codePage != 1252) {
            iconv_t cd = iconv_open("UTF-16LE", iconvName(codePage).constData());
            if (cd != iconv_t(-1)) {
                for (int b = 0x80; b < 256; ++b) {
                    char in = char(b);
                    char16_t outc[2] = {0xFFFD, 0};
                    char *ip = &in;
                    char *op = reinterpret_cast<char *>(outc);
                    size_t il = 1, ol = sizeof outc;
                    // The state is reset before each byte so that a byte which fails cannot affect
                    // the next one.
                    iconv(cd, nullptr, nullptr, nullptr, nullptr);
                    // The output starts with 4 bytes of room; one UTF-16 unit leaves 2. A byte
                    // that yields no unit, or two, becomes U+FFFD.
                    if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || ol != 2)
                        outc[0] = 0xFFFD;
                    t[b] = outc[0];
                }
                iconv_close(cd);
            }
        }
        return *tables.insert(codePage, t);
    }

    iconv_t converterFor(int codePage)
    {
        auto it = converters.find(codePage);
        if (it != converters.end())
            return *it;
        iconv_t cd = iconv_open("UTF-16LE", iconvName(codePage).constData());
        converters.insert(codePage, cd);
        return cd;
    }

    void decodeMultiByte(QByteArrayView bytes, iconv_t cd, QString &out)
    {
        // Two UTF-16 units per input byte plus 4 spare: 10 bytes get 24 units. If that is still
        // too small, E2BIG makes the loop keep what was produced and continue with the same
        // buffer.
        std::vector<char16_t> buffer(size_t(bytes.size()) * 2 + 4);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char *ip = const_cast<char *>(bytes.data());
        size_t il = size_t(bytes.size());
        while (il > 0) {
            char *op = reinterpret_cast<char *>(buffer.data());
            size_t ol = buffer.size() * sizeof(char16_t);
            const size_t r = iconv(cd, &ip, &il, &op, &ol);
            // The units written are taken from the output room iconv left unused.
            const size_t produced = (buffer.size() * sizeof(char16_t) - ol) / sizeof(char16_t);
            out.append(reinterpret_cast<const QChar *>(buffer.data()), qsizetype(produced));
            if (r == size_t(-1)) {
                if (errno == E2BIG)
                    continue;
                // Invalid or incomplete sequence: mark it and go on after one byte.
                out.append(QChar(0xFFFD));
                ++ip;
                --il;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
            }
        }
    }
};

RtfTextDecoder::RtfTextDecoder() : d(std::make_unique<Impl>()) {}

// Only converters that opened are closed; failed entries hold iconv_t(-1).
RtfTextDecoder::~RtfTextDecoder()
{
    for (iconv_t cd : std::as_const(d->converters))
        if (cd != iconv_t(-1))
            iconv_close(cd);
}

// Empty input appends nothing. A multi-byte page whose converter failed to open falls through to
// the table path.
void RtfTextDecoder::decode(QByteArrayView bytes, int codePage, QString &out)
{
    if (bytes.isEmpty())
        return;
    if (isMultiByte(codePage)) {
        iconv_t cd = d->converterFor(codePage);
        if (cd != iconv_t(-1)) {
            d->decodeMultiByte(bytes, cd, out);
            return;
        }
    }
    // A code page of 0 or below, as forCharset gives for unlisted charsets, decodes as
    // Windows-1252.
    const Table &t = d->tableFor(codePage <= 0 ? 1252 : codePage);
    const qsizetype start = out.size();
    // Exactly one character per byte, so the string is grown once and filled in place.
    out.resize(start + bytes.size());
    QChar *dst = out.data() + start;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = QChar(t[static_cast<unsigned char>(bytes[i])]);
}
