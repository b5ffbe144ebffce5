/*
 * Packs a whole buffer into one zlib stream and unpacks one back, within limits. compress hands
 * all input to deflate at once and drains the output in fixed blocks until the stream ends.
 * decompress checks the two header bytes itself, then inflates block by block, testing each block
 * against a size cap and an expansion ratio before keeping it. It then maps zlib's outcome to a
 * readable reason. Both return an empty byte array on failure.
 */
#include "CompressedRtf.h"

#include <zlib.h>

#include <cstring>

namespace CompressedRtf {
QByteArray compress(QByteArrayView data, CompressionLevel level)
{
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    // Positive window bits of 15 select a zlib header and Adler-32 trailer, not raw deflate or
    // gzip.
    if (deflateInit2(&zs, int(level), Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray out;
    out.reserve(qsizetype(deflateBound(&zs, uLong(data.size()))));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    zs.avail_in = uInt(data.size());
    char block[8192];
    int rc = Z_OK;
    // All input is already present, so each Z_FINISH call only drains into the block. Z_OK means
    // more output waits, Z_STREAM_END means done, and any other code ends the loop with an empty
    // result. Even empty input yields a non-empty stream, so callers can take an empty result as
    // failure.
    do {
        zs.next_out = reinterpret_cast<Bytef *>(block);
        zs.avail_out = sizeof block;
        rc = deflate(&zs, Z_FINISH);
        out.append(block, qsizetype(sizeof block - zs.avail_out));
    } while (rc == Z_OK);
    deflateEnd(&zs);
    return rc == Z_STREAM_END ? out : QByteArray();
}

Inflated decompress(QByteArrayView stream, qsizetype maxSize)
{
    Inflated result;
    if (stream.size() < 2) {
        result.error = QStringLiteral("the file is too short");
        return result;
    }
    const unsigned cmf = uchar(stream[0]), flg = uchar(stream[1]);
    // The header must name deflate (method 8) and a window of at most 32 KiB, must form a multiple
    // of 31 as a 16-bit number, and must not ask for a preset dictionary. The common 0x78 0x9C
    // passes: 0x789C is 30876, which is 31 × 996.
    if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || ((cmf << 8) | flg) % 31 != 0 || (flg & 0x20)) {
        result.error = QStringLiteral("bad header");
        return result;
    }
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit2(&zs, 15) != Z_OK) {
        result.error = QStringLiteral("out of memory");
        return result;
    }
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.data()));
    zs.avail_in = uInt(stream.size());
    char block[65536];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef *>(block);
        zs.avail_out = sizeof block;
        rc = inflate(&zs, Z_NO_FLUSH);
        const qsizetype produced = qsizetype(sizeof block - zs.avail_out);
        const qsizetype total = result.data.size() + produced;
        const qsizetype consumed = qsizetype(zs.total_in);
        // Tested before the block is appended, so refused output is never kept. Example: 32 MiB
        // produced from 100 KiB read is past 16 MiB, and 32 MiB / 256 = 128 KiB exceeds 100 KiB,
        // so the stream is refused.
        if (total > maxSize || (total > kRatioCheckFrom && total / kMaxRatio > consumed)) {
            rc = Z_MEM_ERROR;
            break;
        }
        result.data.append(block, produced);
        if (rc == Z_BUF_ERROR && zs.avail_in == 0)
            break;  // input ended before the stream did
        // Z_BUF_ERROR with input still left only means no progress this round, so inflating goes
        // on.
        if (rc == Z_BUF_ERROR)
            rc = Z_OK;
    }
    if (rc == Z_STREAM_END) {
        if (zs.avail_in != 0)
            result.error = QStringLiteral("data after the end of the compressed stream");
    } else if (rc == Z_DATA_ERROR) {
        // "incorrect data check" is the text zlib gives for an Adler-32 mismatch in the trailer.
        result.error = zs.msg && std::strcmp(zs.msg, "incorrect data check") == 0
                           ? QStringLiteral("wrong checksum")
                           : QStringLiteral("damaged compressed data");
    } else if (rc == Z_MEM_ERROR) {
        result.error = QStringLiteral("it inflates to more than a document holds");
    } else {
        result.error = QStringLiteral("the file is truncated");
    }
    inflateEnd(&zs);
    if (!result.ok())
        result.data = QByteArray();
    return result;
}
}
