// Feeds arbitrary bytes to the update feed's decoder (as if they carried a good signature) and to the offered
// release's stored form. Refusals are expected; an exception, a sanitizer report, an item that breaks the decoder's
// own rules, or a release that does not read back as itself is a fault.

#include "ZazovoruVoda/Updates/AppUpdateRelease.h"
#include "ZazovoruVoda/Updates/UpdateFeed.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    if (const auto feed = UpdateFeed::decode(bytes)) {
        for (const auto &item : feed->items) {
            if (!UpdateBuildNumber::isValid(item.build) || (!item.informationOnly && item.archives.empty()))
                std::abort();
            for (const auto &[architecture, archive] : item.archives)
                if (archive.length < 1 || archive.sha256.size() != 64)
                    std::abort();
            const AppUpdateRelease release =
                makeRelease(item, "x86_64", {{"github.com", "/vintrope/Quorvel/releases", false}});
            if (AppUpdateRelease::decode(release.encoded()) != release)
                std::abort();
        }
        (void)feed->newestOffer("1", "x86_64");
    }
    if (const auto release = AppUpdateRelease::decode(bytes))
        if (AppUpdateRelease::decode(release->encoded()) != release)
            std::abort();
    return 0;
}
