#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningMetadataReader.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <sys/stat.h>

namespace ZazovoruVoda {

SpaceCleaningMetadataReader SpaceCleaningMetadataReader::production()
{
    return SpaceCleaningMetadataReader{
        [](const SpaceCleaningURL &url) -> std::optional<std::uint32_t> {
            struct ::stat status
            {
            };
            if (!url.isFileURL() || ::lstat(url.path().c_str(), &status) != 0)
                return std::nullopt;
            return 0U;
        },
        // Nothing runs before a listing: the walk may then read folders ahead of it on another thread.
        {},
        true,
    };
}

} // namespace ZazovoruVoda
