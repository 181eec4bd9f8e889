// Feeds arbitrary bytes to the password-hints reader. Refusals (VaultFailure) are expected; any other exception, a
// sanitizer report, or an accepted document that does not survive being written and read again is a fault.

#include "ZazovoruVoda/Vault/VaultFailure.h"
#include "ZazovoruVoda/Vault/VaultPasswordHints.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    VaultPasswordHints hints;
    try {
        hints = VaultPasswordHints::decode(bytes);
    } catch (const VaultFailure &) {
        return 0;
    }
    try {
        if (!(VaultPasswordHints::decode(hints.encode()) == hints))
            std::abort();
    } catch (const VaultFailure &) {
        std::abort();
    }
    for (const auto &record : hints.records) {
        try {
            VaultPasswordHints::normalizedHint(record.text);
        } catch (const VaultHintFailure &) {
        }
    }
    return 0;
}
