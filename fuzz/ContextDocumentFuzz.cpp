// Feeds arbitrary bytes to the context document decoder. Its own errors are expected; any other exception, a
// sanitizer report, or an accepted document that does not survive its own save format is a fault.

#include "ZazovoruVoda/Context/WorkbenchContextStore.h"
#include "ZazovoruVoda/Foundation/Error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    WorkbenchContextPreferences preferences;
    try {
        preferences = WorkbenchContextStore::decode(bytes);
    } catch (const Error &) {
        return 0;
    }
    // What the decoder accepts is already normalised: validating again changes nothing, and the written form reads
    // back equal. A document of up to 64 KiB may grow when rewritten (escapes), so the size is not checked here.
    if (preferences.validated() != preferences)
        std::abort();
    const std::string encoded = WorkbenchContextStore::encode(preferences);
    if (encoded.size() <= WorkbenchContextStore::kCapBytes && WorkbenchContextStore::decode(encoded) != preferences)
        std::abort();
    return 0;
}
