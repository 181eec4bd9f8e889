// Feeds arbitrary bytes to the launcher configuration decoder. The decoder's own errors are expected; any other
// exception, a sanitizer report, or an accepted document that does not survive the store's own save format is a
// fault.

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Launcher/ConfigurationStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    DarireriConfiguration configuration;
    try {
        configuration = ConfigurationStore::decode(bytes);
    } catch (const Error &) {
        return 0;
    }
    // What the decoder accepts has passed validation, so a save would write it; reading that back must give the
    // same configuration. Errors here are not caught: they would be faults.
    configuration.validate();
    const std::string encoded = JsonDocument::encode(configuration.toJson());
    if (encoded.size() <= ConfigurationStore::kCapBytes && ConfigurationStore::decode(encoded) != configuration)
        std::abort();
    return 0;
}
