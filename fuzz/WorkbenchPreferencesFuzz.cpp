// Feeds arbitrary bytes to the workbench preference decoder. The decoder's own errors are expected; any other
// exception, a sanitizer report, or a decoded document that does not survive its own save format is a fault.

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Workbench/WorkbenchPreferenceStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    WorkbenchPreferences preferences;
    try {
        preferences = WorkbenchPreferenceStore::decode(bytes);
    } catch (const Error &) {
        return 0;
    }
    // Whatever the decoder accepts, the store must be able to write and read back unchanged. Errors here are not
    // caught: they would be faults.
    const std::string encoded = JsonDocument::encode(preferences.toJson());
    if (encoded.size() > WorkbenchPreferenceStore::kCapBytes ||
        WorkbenchPreferenceStore::decode(encoded) != preferences)
        std::abort();
    return 0;
}
