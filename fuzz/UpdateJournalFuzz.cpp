// Feeds arbitrary bytes to the per-user installer's journal decoder, which every start reads to finish or undo a
// killed update. Refusals are expected; an exception, a sanitizer report, a journal whose staging name could leave
// the prefix, or one that does not read back as itself is a fault.

#include "ZazovoruVoda/Updates/UpdateJournal.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using ZazovoruVoda::UpdateJournal;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const auto journal = UpdateJournal::decode(bytes);
    if (!journal)
        return 0;
    if (!UpdateJournal::isStagingName(journal->staging) || journal->staging.find('/') != std::string::npos ||
        journal->staging.find("..") != std::string::npos)
        std::abort();
    if (UpdateJournal::decode(journal->encoded()) != journal)
        std::abort();
    return 0;
}
