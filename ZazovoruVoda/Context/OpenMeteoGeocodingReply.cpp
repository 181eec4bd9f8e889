/*
 * Decodes a place search reply and turns its entries into cities the program can use. Decoding is
 * strict, so one malformed entry fails the whole reply, while the later conversion is lenient and
 * drops single places that cannot be used.
 */
#include "ZazovoruVoda/Context/OpenMeteoGeocodingReply.h"

#include "ZazovoruVoda/Context/WeatherServiceError.h"
#include "ZazovoruVoda/Foundation/Json.h"

namespace ZazovoruVoda {

OpenMeteoGeocodingReply OpenMeteoGeocodingReply::decode(std::string_view bytes)
{
    const Json json = JsonDocument::parse(bytes);
    if (!json.is_object())
        JsonDetail::throwTypeMismatch({}, "object", json);
    const JsonObjectReader reader(json, {});
    OpenMeteoGeocodingReply reply;
    reply.error = reader.optional<bool>("error");
    const Json *results = reader.find("results");
    // No results key is a normal reply; the list stays absent and the conversion returns no
    // cities.
    if (results == nullptr || results->is_null())
        return reply;
    if (!results->is_array())
        JsonDetail::throwTypeMismatch("results", "array", *results);
    reply.results.emplace();
    reply.results->reserve(results->size());
    std::size_t index = 0;
    for (const Json &element : *results) {
        // The path names the entry for errors: a fault in the third one is reported under
        // "results[2]".
        const std::string path = "results[" + std::to_string(index++) + "]";
        if (!element.is_object())
            JsonDetail::throwTypeMismatch(path, "object", element);
        const JsonObjectReader place(element, path);
        reply.results->push_back(City{
            place.required<std::int64_t>("id"),
            place.required<std::string>("name"),
            place.required<double>("latitude"),
            place.required<double>("longitude"),
            place.optional<std::string>("timezone"),
            place.optional<std::string>("admin1"),
            place.optional<std::string>("country"),
        });
    }
    return reply;
}

std::vector<WeatherCity> OpenMeteoGeocodingReply::cities() const
{
    if (error.value_or(false))
        throw WeatherServiceError::invalidResponse();
    std::vector<WeatherCity> found;
    if (!results)
        return found;
    // The limit is applied before unusable places are dropped. With 12 results and three of the
    // first ten lacking a zone, seven cities come back; the last two are not drawn in.
    const std::size_t count = std::min(results->size(), kMaximumCities);
    for (std::size_t index = 0; index < count; ++index) {
        const City &place = (*results)[index];
        if (!place.timezone)
            continue;
        // The prefix keeps the service's numbers apart from other identifiers: place 42 becomes
        // "open-meteo:42".
        WeatherCity city{"open-meteo:" + std::to_string(place.id),
                         place.name,
                         place.admin1,
                         place.country,
                         place.latitude,
                         place.longitude,
                         *place.timezone};
        try {
            found.push_back(city.validated());
        } catch (const WeatherServiceError &) {
            // A place the city rules refuse cannot be chosen; the others still can.
        }
    }
    return found;
}

} // namespace ZazovoruVoda
