// Feeds arbitrary bytes to the quota alert document reader. Its refusals (`AIUsageError`, `DecodingError`) are
// expected; any other exception, a sanitizer report, or an accepted document that does not survive its own
// written form is a fault.

#include "ZazovoruVoda/AIUsage/AIQuotaAlertStore.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/CodingError.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace ZazovoruVoda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    AIQuotaAlertConfiguration configuration;
    try {
        configuration = AIQuotaAlertStore::decode(bytes);
    } catch (const AIUsageError &) {
        return 0;
    } catch (const DecodingError &) {
        return 0;
    }
    // What was accepted must save: valid, within the cap, and reading back as the same document.
    const std::string written = AIQuotaAlertStore::encode(configuration);
    if (written.size() > AIQuotaAlertStore::kMaximumBytes)
        std::abort();
    try {
        configuration.validate();
        if (AIQuotaAlertStore::decode(written) != configuration)
            std::abort();
    } catch (const Error &) {
        std::abort();
    }
    return 0;
}
