// Feeds arbitrary bytes to the reader of a vault's plaintext and checks what it accepts. Refusals (DecodingError,
// VaultFailure) are expected; any other exception, a sanitizer report, or valid contents that do not survive being
// written and read again (at version 3) is a fault.

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Vault/VaultContents.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    VaultContents contents;
    try {
        contents = VaultContents::decode(bytes);
        contents.validate();
    } catch (const Error &) {
        return 0;
    }
    VaultContents expected = contents;
    expected.version = VaultContents::kCurrentVersion;
    try {
        const VaultContents again = VaultContents::decode(contents.encode());
        if (!(again == expected))
            std::abort();
        again.validate();
    } catch (const Error &) {
        // What the check accepted must be written and read back; a not-a-number style size never equals itself,
        // but the check refuses it before this.
        std::abort();
    }
    return 0;
}
