// Feeds arbitrary bytes to the scan report decoder. Decoding errors are expected; any other exception, a sanitizer
// report, or an accepted report that does not survive its own JSON form is a fault.

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningReport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    SpaceCleaningReport report;
    try {
        report = decodeJson<SpaceCleaningReport>(JsonDocument::parse(bytes));
    } catch (const Error &) {
        return 0;
    }
    const SpaceCleaningReport again =
        decodeJson<SpaceCleaningReport>(JsonDocument::parse(JsonDocument::encode(encodeJson(report))));
    if (again != report)
        std::abort();
    return 0;
}
