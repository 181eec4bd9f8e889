/*
 * Maps a weather code to a symbol name by testing ranges in turn; night changes the result for
 * codes 0, 1 and 2 only. The views point at string literals, so they stay valid for the whole run.
 */
#include "QuorvelDarireri/WorkbenchContext/WorkbenchWeatherSymbol.h"

namespace QuorvelDarireri {

std::string_view weatherSymbolName(std::optional<std::int64_t> weatherCode, std::optional<bool> isDay)
{
    if (!weatherCode)
        return "cloud";
    const bool night = isDay.has_value() && !*isDay;
    const std::int64_t code = *weatherCode;
    if (code == 0 || code == 1)
        return night ? "moon.stars" : "sun.max";
    if (code == 2)
        return night ? "cloud.moon" : "cloud.sun";
    if (code == 45 || code == 48)
        return "cloud.fog";
    if ((code >= 51 && code <= 67) || (code >= 80 && code <= 82))
        return "cloud.rain";
    if ((code >= 71 && code <= 77) || code == 85 || code == 86)
        return "cloud.snow";
    if (code >= 95 && code <= 99)
        return "cloud.bolt.rain";
    // Code 3 ends here, as do gaps between the ranges such as 68.
    return "cloud";
}

} // namespace QuorvelDarireri
