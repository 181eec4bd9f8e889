// Feeds arbitrary bytes to the provider-usage document decoder. The decoder's own errors are expected; any other
// exception, a sanitizer report, or an accepted document that does not survive its own save format is a fault.

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    // One fixed moment keeps every run reproducible; seeds are dated around it.
    const Date now = Date::fromUnixSeconds(1'795'132'800.0);
    ProviderUsageDocument document;
    try {
        document = ProviderUsageStore::decode(bytes, now);
    } catch (const Error &) {
        return 0;
    }
    // Whatever the decoder accepts, a save must be able to write and read back unchanged. Errors here are not
    // caught: they would be faults.
    document.validate(now);
    const std::string encoded = ProviderUsageStore::encode(document);
    if (encoded.size() <= ProviderUsageStore::capBytes && ProviderUsageStore::decode(encoded, now) != document)
        std::abort();
    return 0;
}
