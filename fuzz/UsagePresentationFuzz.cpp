// Feeds arbitrary bytes to the usage card preferences decoder, which also migrates older documents. The decoder's
// own errors are expected; any other exception, a sanitizer report, or a decoded document that does not survive
// its own save format is a fault.

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    UsagePresentationPreferences preferences;
    try {
        preferences = UsagePresentationStore::decode(bytes);
    } catch (const Error &) {
        return 0;
    }
    // Migration is done once: the written document reads back as the same value. Errors here are not caught:
    // they would be faults.
    if (UsagePresentationStore::decode(UsagePresentationStore::encode(preferences)) != preferences)
        std::abort();

    bool valid = true;
    try {
        preferences.validate();
    } catch (const Error &) {
        valid = false;
    }
    for (const auto &[identifier, appearance] : preferences.cards) {
        const std::string resolved = preferences.resolvedCategoryID(appearance.categoryID.value_or(""));
        // A valid document always has somewhere to put a card.
        if (valid && preferences.resolvedCategoryID(resolved) != resolved)
            std::abort();
    }
    return 0;
}
