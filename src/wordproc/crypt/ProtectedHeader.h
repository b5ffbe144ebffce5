#pragma once

#include "KdfLimits.h"

#include <QByteArray>

#include <array>
#include <optional>

namespace orvane {

// The fixed head of a protected file (little-endian):
//
//   0  6  magic "OQPROT"
//   6  1  format version (1)
//   7  1  key derivation: libsodium's Argon2id13 identifier (2)
//   8 16  salt
//  24  4  Argon2id passes
//  28  8  Argon2id memory in bytes
//  36  4  plaintext bytes per chunk
//  40 24  secretstream header
//  64     ciphertext chunks of (chunk size + 17) bytes, the last one shorter
//         and tagged final
//
// Bytes 0 to 39 are authenticated as additional data of every chunk.
struct ProtectedHeader {
    static constexpr int size = 64;
    static constexpr int authenticatedSize = 40;
    static constexpr quint8 currentVersion = 1;
    static constexpr quint32 maxChunkSize = 1u << 20;

    std::array<unsigned char, 16> salt{};
    KdfLimits kdf;
    quint32 chunkSize = 16384;
    std::array<unsigned char, 24> streamHeader{};

    static QByteArray magic();

    QByteArray encode() const;

    // Nothing for a head that is short, of another format or version, or
    // whose numbers are out of range.
    static std::optional<ProtectedHeader> decode(const QByteArray &bytes);
};

} // namespace orvane
