// Feeds arbitrary bytes to the Open-Meteo geocoding reply decoder. Its own errors are expected; any other
// exception, a sanitizer report, more than ten cities, or a city that fails its own rules is a fault.

#include "ZazovoruVoda/Context/OpenMeteoGeocodingReply.h"
#include "ZazovoruVoda/Foundation/Error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    std::vector<WeatherCity> cities;
    try {
        cities = OpenMeteoGeocodingReply::decode(bytes).cities();
    } catch (const Error &) {
        return 0;
    }
    if (cities.size() > OpenMeteoGeocodingReply::kMaximumCities)
        std::abort();
    for (const WeatherCity &city : cities)
        if (!(city.validated() == city) || city.id.rfind("open-meteo:", 0) != 0)
            std::abort();
    return 0;
}
