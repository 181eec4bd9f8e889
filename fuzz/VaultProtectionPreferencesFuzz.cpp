#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Vault/VaultProtectionPreferences.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace ZazovoruVoda;

// Any accepted document with a valid idle time must survive being written and read again: the same switch, idle
// time and method, at schema 2. Only the decoder's own errors (DecodingError, VaultFailure) count as a clean
// refusal, and writing refuses exactly the records the check refuses.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    VaultProtectionPreferences preferences;
    try {
        preferences = VaultProtectionPreferences::decode(bytes);
    } catch (const Error &) {
        return 0;
    }
    try {
        preferences.validate();
    } catch (const Error &) {
        try {
            preferences.encode();
        } catch (const Error &) {
            return 0;
        }
        std::abort();
    }
    VaultProtectionPreferences expected = preferences;
    expected.schema = 2;
    if (VaultProtectionPreferences::decode(preferences.encode()) != expected)
        std::abort();
    return 0;
}
