// Feeds arbitrary bytes to the password-change journal's reader and to the check recovery runs on it. Refusals
// (DecodingError, VaultFailure) are expected; any other exception, a sanitizer report, or an accepted journal that
// does not survive its own encoding is a fault. Nothing here touches a file.

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Vault/VaultFileStore.h"
#include "ZazovoruVoda/Vault/VaultFileSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    VaultPasswordChange change;
    try {
        change = VaultPasswordChange::decode(bytes);
    } catch (const Error &) {
        return 0;
    }
    if (!(VaultPasswordChange::decode(change.encode()) == change))
        std::abort();
    static PosixVaultFileSystem fileSystem;
    const VaultFileStore store("/nonexistent/Vault/private.quorvelvault", fileSystem);
    try {
        store.validate(change);
        change.replacementSalt();
    } catch (const Error &) {
    }
    return 0;
}
