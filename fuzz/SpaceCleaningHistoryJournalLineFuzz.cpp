// Feeds arbitrary bytes to the cleaning history's journal reader: the first line alone, and the whole input as a
// journal replayed onto an empty history. Refusals are expected; any other exception, a sanitizer report, a replay
// that counts bytes past the last line feed, or an accepted line that does not survive its own form is a fault.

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

    const std::string_view firstLine = bytes.substr(0, bytes.find('\n'));
    try {
        const SpaceCleaningRecord record = Coding::decodeJournalLine(firstLine);
        const std::string line = Coding::encodeLine(record);
        if (line.empty() || line.back() != '\n' ||
            Coding::decodeJournalLine(std::string_view(line).substr(0, line.size() - 1)) != record)
            std::abort();
    } catch (const Error &) {
    }

    Coding::RecordMap values;
    try {
        const std::int64_t complete = Coding::replayJournal(bytes, values);
        if (complete < 0 || static_cast<std::size_t>(complete) > size ||
            (complete > 0 && bytes[static_cast<std::size_t>(complete) - 1] != '\n') ||
            bytes.substr(static_cast<std::size_t>(complete)).find('\n') != std::string_view::npos)
            std::abort();
    } catch (const Error &) {
    }
    return 0;
}
