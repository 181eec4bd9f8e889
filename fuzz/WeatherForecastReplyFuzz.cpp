// Feeds arbitrary bytes to the Open-Meteo forecast reply decoder, read for a fixed city. Its own errors are
// expected; any other exception, a sanitizer report, or a snapshot that fails its own rules or does not survive the
// cache's format is a fault.

#include "ZazovoruVoda/Context/OpenMeteoForecastReply.h"
#include "ZazovoruVoda/Foundation/Error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const WeatherCity city{"open-meteo:2950159", "Berlin", "Land Berlin", "Deutschland", 52.52437, 13.41053,
                           "Europe/Berlin"};
    WeatherSnapshot snapshot;
    try {
        snapshot =
            OpenMeteoForecastReply::decode(bytes).snapshot(city, Date::fromUnixSeconds(1734444300), "open-meteo");
    } catch (const Error &) {
        return 0;
    }
    if (!(snapshot.validated() == snapshot) || snapshot.city != city)
        std::abort();
    if (snapshot.dailyForecast && snapshot.dailyForecast->size() > WeatherSnapshot::kMaximumForecastDays)
        std::abort();
    if (WeatherSnapshot::fromJson(Json::parse(snapshot.toJson().dump()), {}) != snapshot)
        std::abort();
    return 0;
}
