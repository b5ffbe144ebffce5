#pragma once

#include <QtGlobal>

namespace orvane {

// Cost of the Argon2id password hash: passes over memory and bytes of
// memory. Protecting uses the configured limits and stores them in the
// file; unprotecting uses the stored ones, but only inside the accepted
// range, so a crafted file cannot make us allocate gigabytes or hash for
// minutes.
struct KdfLimits {
    quint64 opsLimit = 0;
    quint64 memLimit = 0; // bytes

    static KdfLimits smallest();    // the least libsodium allows (tests)
    static KdfLimits interactive(); // the default setting
    static KdfLimits largestAccepted();

    bool acceptable() const;
    bool operator==(const KdfLimits &) const = default;
};

} // namespace orvane
