/*
 * Supplies the Argon2id cost presets from libsodium constants, turns the settings' passes and KiB
 * into a byte-based limit, and checks a cost against the range from libsodium's minimum up to the
 * ceiling.
 */
#include "KdfLimits.h"

#include <sodium.h>

namespace orvane {

KdfLimits KdfLimits::smallest()
{
    return {crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN};
}

KdfLimits KdfLimits::interactive()
{
    return {crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE, crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE};
}

KdfLimits KdfLimits::largestAccepted()
{
    // Well above the default; an attempt still takes about a second.
    return {4, crypto_pwhash_argon2id_MEMLIMIT_MODERATE};
}

KdfLimits KdfLimits::fromSettings(qint64 passes, qint64 memoryKiB)
{
    const KdfLimits floor = interactive();
    KdfLimits limits;
    limits.opsLimit = passes < qint64(floor.opsLimit) ? floor.opsLimit : quint64(passes);
    // Example: 65536 KiB becomes 67108864 bytes. A value below the default is replaced by the
    // default, which is already in bytes.
    limits.memLimit = memoryKiB < qint64(floor.memLimit / 1024) ? floor.memLimit : quint64(memoryKiB) * 1024;
    return limits;
}

bool KdfLimits::acceptable() const
{
    const KdfLimits low = smallest();
    const KdfLimits high = largestAccepted();
    // Both bounds are inclusive: 4 passes are accepted, 5 are not.
    return opsLimit >= low.opsLimit && opsLimit <= high.opsLimit && memLimit >= low.memLimit
           && memLimit <= high.memLimit;
}

} // namespace orvane
