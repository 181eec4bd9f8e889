/*
 * Holds the rules for a city: which values are acceptable, how it is shown, stored, compared and
 * hashed. Reading from JSON checks types but not the city rules, so a caller that needs a usable
 * city must validate it afterwards. Text is compared by canonical equivalence, and hashing
 * composes it first, so that equal cities get equal hashes. A field added to the comparison must
 * treat its hash the same way.
 */
#include "ZazovoruVoda/Context/WeatherCity.h"

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Context/WeatherServiceError.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <cmath>
#include <functional>
#include <vector>

namespace ZazovoruVoda {
namespace {

constexpr std::size_t kWeatherCityMaximumCharacters = 200;

// Two absent texts are equal, but an absent text differs from an empty one.
bool weatherCityOptionalTextEqual(const std::optional<std::string> &a, const std::optional<std::string> &b)
{
    if (!a || !b)
        return !a && !b;
    return Text::canonicallyEqual(*a, *b);
}

void weatherCityCombineHash(std::size_t &seed, std::size_t value)
{
    // The shifts make the result depend on order. With a plain XOR, two fields of equal text, such
    // as a city and its area, would cancel out.
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

std::size_t weatherCityTextHash(const std::string &text)
{
    // "é" may be one code point or "e" with a combining accent. Both compare equal, so both must
    // be hashed in the same form.
    return std::hash<std::string>{}(Text::canonicallyComposed(text));
}

std::size_t weatherCityNumberHash(double value)
{
    // -0.0 equals 0.0 in a comparison, so both are hashed as 0.0.
    return std::hash<double>{}(value == 0 ? 0.0 : value);
}

/// At most `limit` user-perceived characters; a text of no more bytes than that cannot have more characters, so
/// most texts are settled without a break iterator.
bool weatherCityWithinCharacters(const std::string &text, std::size_t limit)
{
    return text.size() <= limit || Text::characterCount(text) <= limit;
}

} // namespace

WeatherCity WeatherCity::validated() const
{
    if (id.empty() || !weatherCityWithinCharacters(id, kWeatherCityMaximumCharacters))
        throw WeatherServiceError::invalidCity();
    // A name of blanks alone is refused, but an accepted name keeps its outer blanks.
    if (Text::trimmed(name).empty() || !weatherCityWithinCharacters(name, kWeatherCityMaximumCharacters))
        throw WeatherServiceError::invalidCity();
    // The finite test is needed because NaN is not greater than 90 and would pass the range test.
    // The limits themselves, 90 and 180, are accepted.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 90 || std::fabs(longitude) > 180)
        throw WeatherServiceError::invalidCity();
    if (!Calendar::isKnownTimeZone(timeZoneIdentifier))
        throw WeatherServiceError::invalidCity();
    return *this;
}

std::string WeatherCity::displayName() const
{
    // The pointers refer to this city's own texts, so nothing is copied until the line is built.
    const std::string *parts[] = {&name, administrativeArea ? &*administrativeArea : nullptr,
                                  country ? &*country : nullptr};
    std::vector<const std::string *> taken;
    for (const std::string *part : parts) {
        if (part == nullptr || part->empty())
            continue;
        bool repeated = false;
        // A part is compared with all those already taken, not just the last: "北京", "北京", "中国"
        // gives "北京 · 中国".
        for (const std::string *earlier : taken)
            repeated = repeated || Text::canonicallyEqual(*earlier, *part);
        if (!repeated)
            taken.push_back(part);
    }
    std::string line;
    for (const std::string *part : taken) {
        if (!line.empty())
            line += " · ";
        line += *part;
    }
    return line;
}

WeatherCity WeatherCity::fromJson(const Json &json, const std::string &path)
{
    if (!json.is_object())
        JsonDetail::throwTypeMismatch(path, "object", json);
    const JsonObjectReader reader(json, path);
    WeatherCity city;
    city.id = reader.required<std::string>("id");
    city.name = reader.required<std::string>("name");
    // The two optional texts may be missing; a missing required key throws and no city is
    // returned.
    city.administrativeArea = reader.optional<std::string>("administrativeArea");
    city.country = reader.optional<std::string>("country");
    city.latitude = reader.required<double>("latitude");
    city.longitude = reader.required<double>("longitude");
    city.timeZoneIdentifier = reader.required<std::string>("timeZoneIdentifier");
    return city;
}

Json WeatherCity::toJson() const
{
    // The key names must stay the same as those fromJson reads, or stored cities can no longer be
    // loaded.
    Json json = Json::object();
    json["id"] = id;
    json["name"] = name;
    setIfPresent(json, "administrativeArea", administrativeArea);
    setIfPresent(json, "country", country);
    json["latitude"] = latitude;
    json["longitude"] = longitude;
    json["timeZoneIdentifier"] = timeZoneIdentifier;
    return json;
}

bool operator==(const WeatherCity &a, const WeatherCity &b)
{
    // Coordinates must match exactly, without a tolerance. They come first because comparing
    // numbers is cheaper than comparing text.
    return a.latitude == b.latitude && a.longitude == b.longitude && Text::canonicallyEqual(a.id, b.id) &&
           Text::canonicallyEqual(a.name, b.name) &&
           weatherCityOptionalTextEqual(a.administrativeArea, b.administrativeArea) &&
           weatherCityOptionalTextEqual(a.country, b.country) &&
           Text::canonicallyEqual(a.timeZoneIdentifier, b.timeZoneIdentifier);
}

std::size_t hashValue(const WeatherCity &city)
{
    std::size_t seed = 0;
    weatherCityCombineHash(seed, weatherCityTextHash(city.id));
    weatherCityCombineHash(seed, weatherCityTextHash(city.name));
    // An absent text adds a fixed 1, so its place in the sequence is still counted. A collision
    // with a real text is harmless, since equality decides.
    weatherCityCombineHash(seed, city.administrativeArea ? weatherCityTextHash(*city.administrativeArea) : 1);
    weatherCityCombineHash(seed, city.country ? weatherCityTextHash(*city.country) : 1);
    weatherCityCombineHash(seed, weatherCityNumberHash(city.latitude));
    weatherCityCombineHash(seed, weatherCityNumberHash(city.longitude));
    weatherCityCombineHash(seed, weatherCityTextHash(city.timeZoneIdentifier));
    return seed;
}

} // namespace ZazovoruVoda
