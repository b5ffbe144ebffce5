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
    return {16, crypto_pwhash_argon2id_MEMLIMIT_SENSITIVE};
}

bool KdfLimits::acceptable() const
{
    const KdfLimits low = smallest();
    const KdfLimits high = largestAccepted();
    return opsLimit >= low.opsLimit && opsLimit <= high.opsLimit && memLimit >= low.memLimit
           && memLimit <= high.memLimit;
}

} // namespace orvane
