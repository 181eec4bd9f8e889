// Feeds arbitrary bytes to the vault envelope's reader, then opens what it accepts with one fixed key, as a
// fingerprint unlock would with a stored key. Refusals (VaultFailure) are expected; any other exception, a
// sanitizer report, an accepted envelope that does not survive its own encoding, or a box that opens under the
// wrong key is a fault.

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Vault/VaultCryptography.h"
#include "ZazovoruVoda/Vault/VaultFailure.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    VaultEnvelope envelope;
    try {
        envelope = VaultEnvelope::decode(bytes);
    } catch (const VaultFailure &) {
        return 0;
    }
    if (VaultEnvelope::decode(envelope.encoded()) != envelope)
        std::abort();
    static const VaultKey key(Bytes(VaultKey::kSize, 0x42));
    try {
        VaultCryptography::open(envelope, key);
        // Nobody seals under this key: a box that authenticates would mean the tag is not checked.
        std::abort();
    } catch (const VaultFailure &failure) {
        if (failure.kind() != VaultFailure::Kind::incorrectPassword)
            std::abort();
    }
    return 0;
}
