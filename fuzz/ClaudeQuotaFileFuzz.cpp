// Feeds arbitrary bytes to the reading of Claude's quota file `claude-quota.json` as the AI usage reader takes it
// (the status-line document, else an imported reading). Its refusals (the AI usage error, the JSON reader's error)
// are expected; any other exception, a sanitizer report, or an accepted reading that is not Claude's or does not
// pass its own validation is a fault.

#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/AIUsage/AIUsageReader.h"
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
    const Date fileDate = Date::fromUnixSeconds(1792403940);

    AIQuotaSnapshot reading;
    try {
        reading = AIUsageReader::decodeQuotaFile(bytes, AIProvider::claude, fileDate, now);
    } catch (const AIUsageError &) {
        return 0;
    } catch (const DecodingError &) {
        return 0;
    }
    if (reading.provider != AIProvider::claude)
        std::abort();
    try {
        reading.validate(now);
    } catch (const AIUsageError &) {
        std::abort();
    }
    return 0;
}
