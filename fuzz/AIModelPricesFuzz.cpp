// Feeds arbitrary bytes to the reader of the model prices. Its refusals (`AIUsageError`, `DecodingError`) are
// expected; a crash, a sanitizer report, or accepted prices that do not read back from their written form are faults.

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
    std::vector<AITokenPrice> prices;
    try {
        prices = AIUsageDocuments::decodePrices(bytes);
    } catch (const AIUsageError &) {
        return 0;
    } catch (const DecodingError &) {
        return 0;
    }
    // Every accepted price passed the validating constructor, so it has a UTF-8 model and finite prices.
    if (AIUsageDocuments::decodePrices(AIUsageDocuments::encodePrices(prices)) != prices)
        std::abort();
    return 0;
}
