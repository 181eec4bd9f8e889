#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Vault/VaultProtectionPreferences.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace ZazovoruVoda;

// Any accepted document must survive being written and read again unchanged; only the decoder's own errors
// (DecodingError, VaultFailure) count as a clean refusal.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    VaultProtectionPreferences preferences;
    try {
        preferences = VaultProtectionPreferences::decode(bytes);
    } catch (const Error &) {
        return 0;
    }
    if (VaultProtectionPreferences::decode(preferences.encode()) != preferences)
        std::abort();
    try {
        preferences.validated();
    } catch (const Error &) {
    }
    return 0;
}
