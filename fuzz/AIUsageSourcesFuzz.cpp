// Feeds arbitrary bytes to the reader of the AI source settings. Its refusals (`AIUsageError`, `DecodingError`)
// are expected; a crash, a sanitizer report, or accepted settings that do not read back from their written form
// are faults.

#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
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
    const Date now = Date::fromUnixSeconds(1792404000);
    std::vector<AIUsageSourceConfiguration> configurations;
    try {
        configurations = AIUsageDocuments::decodeConfigurations(bytes, now);
    } catch (const AIUsageError &) {
        return 0;
    } catch (const DecodingError &) {
        return 0;
    }
    std::string written;
    try {
        written = AIUsageDocuments::encodeConfigurations(configurations);
    } catch (const EncodingError &) {
        // Text that is not UTF-8 reads but cannot be written; a save then fails and keeps the old file.
        return 0;
    }
    if (AIUsageDocuments::decodeConfigurations(written, now) != configurations)
        std::abort();
    return 0;
}
