// Feeds arbitrary bytes to the cleaning history's snapshot reader (a JSON array of records, bounded in count,
// without repeated ids, every record validated). Refusals are expected; any other exception, a sanitizer report,
// or an accepted snapshot that does not read back the same after being written again is a fault.

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningHistoryCoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    namespace Coding = SpaceCleaningHistoryCoding;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    constexpr std::int64_t kLiveRecords = 10'000;
    Coding::RecordMap values;
    try {
        values = Coding::checkedSnapshot(bytes, kLiveRecords);
    } catch (const Error &) {
        return 0;
    }
    std::string document;
    try {
        document = Coding::encodeSnapshot(values);
    } catch (const EncodingError &) {
        return 0;
    }
    if (Coding::checkedSnapshot(document, kLiveRecords) != values)
        std::abort();
    const std::vector<Uuid> chosen = Coding::archiveSelection(values, 0);
    if (chosen.size() > values.size())
        std::abort();
    return 0;
}
