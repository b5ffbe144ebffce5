/*
 * Writes and reads the fixed 64-byte head. encode places each field at its offset in little-endian
 * order. decode checks magic, version, algorithm and ranges, and refuses anything else.
 */
#include "ProtectedHeader.h"

#include <sodium.h>

#include <QtEndian>

#include <algorithm>

namespace orvane {

// These pin the array sizes the fixed offsets depend on: salt at 8 to 23, stream header at 40 to
// 63.
static_assert(crypto_pwhash_SALTBYTES == 16);
static_assert(crypto_secretstream_xchacha20poly1305_HEADERBYTES == 24);

namespace {
constexpr quint8 argon2id = crypto_pwhash_ALG_ARGON2ID13;
}

QByteArray ProtectedHeader::magic()
{
    return QByteArrayLiteral("OQPROT");
}

QByteArray ProtectedHeader::encode() const
{
    // Zero-filled to the full size, so no byte of the head is left undefined.
    QByteArray out(size, '\0');
    auto *p = reinterpret_cast<unsigned char *>(out.data());
    std::copy_n(magic().constData(), 6, out.data());
    p[6] = currentVersion;
    p[7] = argon2id;
    std::copy(salt.begin(), salt.end(), p + 8);
    // Passes are stored in 4 bytes; every cost that acceptable() allows fits.
    qToLittleEndian(quint32(kdf.opsLimit), p + 24);
    qToLittleEndian(kdf.memLimit, p + 28);
    qToLittleEndian(chunkSize, p + 36);
    std::copy(streamHeader.begin(), streamHeader.end(), p + 40);
    return out;
}

std::optional<ProtectedHeader> ProtectedHeader::decode(const QByteArray &bytes)
{
    // The size check comes first so reads up to offset 63 stay in bounds.
    if (bytes.size() < size || !bytes.startsWith(magic()))
        return std::nullopt;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    if (p[6] != currentVersion || p[7] != argon2id)
        return std::nullopt;
    ProtectedHeader h;
    std::copy_n(p + 8, h.salt.size(), h.salt.begin());
    h.kdf.opsLimit = qFromLittleEndian<quint32>(p + 24);
    h.kdf.memLimit = qFromLittleEndian<quint64>(p + 28);
    h.chunkSize = qFromLittleEndian<quint32>(p + 36);
    std::copy_n(p + 40, h.streamHeader.size(), h.streamHeader.begin());
    // A zero chunk size, an oversized one or a cost outside the accepted range is refused, so the
    // head can never demand an unbounded buffer or hash cost.
    if (!h.kdf.acceptable() || h.chunkSize == 0 || h.chunkSize > maxChunkSize)
        return std::nullopt;
    return h;
}

} // namespace orvane
