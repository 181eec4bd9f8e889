// Feeds arbitrary bytes to the weather cache decoder. Its own errors are expected; any other exception, a sanitizer
// report, or an accepted document whose snapshots do not survive the cache's own format is a fault.

#include "ZazovoruVoda/Context/WeatherJSONFileCache.h"
#include "ZazovoruVoda/Foundation/Error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    std::vector<WeatherSnapshot> snapshots;
    try {
        snapshots = WeatherJSONFileCache::decode(bytes);
    } catch (const Error &) {
        return 0;
    }
    if (snapshots.size() > WeatherJSONFileCache::kMaximumSnapshots)
        std::abort();
    const std::string encoded = WeatherJSONFileCache::encode(snapshots);
    if (encoded.size() <= WeatherJSONFileCache::kCapBytes && WeatherJSONFileCache::decode(encoded) != snapshots)
        std::abort();
    if (WeatherJSONFileCache::retained(snapshots).size() > snapshots.size())
        std::abort();
    return 0;
}
