#pragma once

#include <QtGlobal>

namespace orvane {

// Cost of the Argon2id password hash: passes over memory and bytes of
// memory. Protecting uses the configured limits and stores them in the
// file; unprotecting uses the stored ones, but only up to the ceiling, so a
// crafted file cannot make each attempt take a gigabyte and many seconds
// before anything is checked. The same ceiling holds for the settings.
struct KdfLimits {
    quint64 opsLimit = 0;
    quint64 memLimit = 0; // bytes

    static KdfLimits smallest();    // the least libsodium allows (tests)
    static KdfLimits interactive(); // the built-in default, and the least the settings give
    static KdfLimits largestAccepted(); // the ceiling: 4 passes over 256 MiB

    // The cost from the settings "KDF Passes" and "KDF Memory KiB": each
    // below the default is raised to it; a cost above the ceiling is kept,
    // so that protecting refuses it rather than quietly using another.
    static KdfLimits fromSettings(qint64 passes, qint64 memoryKiB);

    bool acceptable() const;
    bool operator==(const KdfLimits &) const = default;
};

} // namespace orvane
