// Feeds arbitrary bytes to the space-cleaning candidate decoder (candidates are stored inside every cleaning
// record). Decoding errors are expected; any other exception, a sanitizer report, or an accepted candidate that does
// not survive its own JSON form is a fault.

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    SpaceCleaningCandidate candidate;
    try {
        candidate = decodeJson<SpaceCleaningCandidate>(JsonDocument::parse(bytes));
    } catch (const Error &) {
        return 0;
    }
    const SpaceCleaningCandidate again =
        decodeJson<SpaceCleaningCandidate>(JsonDocument::parse(JsonDocument::encode(encodeJson(candidate))));
    if (again != candidate)
        std::abort();
    (void)candidate.isCleanupSuggestion();
    return 0;
}
