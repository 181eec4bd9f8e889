// Feeds arbitrary text to the release-notes clean-up, as HTML and as plain text. Every note it makes has a title,
// and no title or detail keeps a line end at either end.

#include "ZazovoruVoda/Updates/AppUpdateReleaseNotes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    for (const auto format : {std::optional<std::string_view>(), std::optional<std::string_view>("plain-text")}) {
        for (const auto &note : AppUpdateReleaseNotes::releaseNotes(bytes, format)) {
            if (note.title.empty() || note.title.front() == '\n' || note.title.back() == '\n')
                std::abort();
            if (note.detail && (note.detail->empty() || note.detail->back() == '\n'))
                std::abort();
        }
    }
    return 0;
}
