// Feeds arbitrary bytes to the cleaning record decoder and validator (every line of the cleaning history is one
// record). Decoding and validation failures are expected; any other exception, a sanitizer report, or a record
// that does not survive its own compact JSON form is a fault.

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningHistoryCoding.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    SpaceCleaningRecord record;
    try {
        record = decodeJson<SpaceCleaningRecord>(JsonDocument::parse(bytes));
    } catch (const Error &) {
        return 0;
    }
    bool valid = true;
    try {
        record.validated();
    } catch (const Error &) {
        valid = false;
    }
    (void)record.canRestore();

    std::string line;
    try {
        line = SpaceCleaningHistoryCoding::encodeLine(record);
    } catch (const EncodingError &) {
        return 0; // text that is not UTF-8 cannot be stored, and the store refuses it before writing
    }
    const SpaceCleaningRecord again =
        decodeJson<SpaceCleaningRecord>(JsonDocument::parse(std::string_view(line).substr(0, line.size() - 1)));
    if (again != record)
        std::abort();
    if (valid && SpaceCleaningHistoryCoding::decodeRecord(line.substr(0, line.size() - 1)) != record)
        std::abort();
    return 0;
}
