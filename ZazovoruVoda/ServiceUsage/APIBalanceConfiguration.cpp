#include "ZazovoruVoda/ServiceUsage/APIBalanceConfiguration.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceFailure.h"

#include <cmath>

namespace ZazovoruVoda {

namespace APIBalanceDates {

bool isFiniteSince1970(Date date)
{
    const double unixSeconds = date.unixSeconds();
    return std::isfinite(unixSeconds) && unixSeconds >= 0;
}

} // namespace APIBalanceDates

namespace {
constexpr std::size_t kMaximumNameCharacters = 80;
} // namespace

APIBalanceConfiguration::APIBalanceConfiguration(Uuid id, APIBalanceProvider provider, std::string name,
                                                 std::optional<Uuid> credentialID, Date createdAt, bool enabled)
    : name(std::move(name)), credentialID(credentialID), createdAt(createdAt), enabled(enabled), m_id(id),
      m_provider(provider)
{
}

void APIBalanceConfiguration::validate() const
{
    if (Text::trimmed(name).empty() || Text::characterCount(name) > kMaximumNameCharacters ||
        Text::containsControlOrFormatCharacter(name) || !APIBalanceDates::isFiniteSince1970(createdAt))
        throw APIBalanceFailure::invalidConfiguration();
}

APIBalanceConfiguration APIBalanceConfiguration::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    return APIBalanceConfiguration(reader.required<Uuid>("id"), reader.required<APIBalanceProvider>("provider"),
                                   reader.required<std::string>("name"), reader.optional<Uuid>("credentialID"),
                                   reader.required<Date>("createdAt"), reader.required<bool>("enabled"));
}

Json APIBalanceConfiguration::toJson() const
{
    Json json = Json::object();
    json["id"] = encodeJson(m_id);
    json["provider"] = encodeJson(m_provider);
    json["name"] = name;
    setIfPresent(json, "credentialID", credentialID);
    json["createdAt"] = encodeJson(createdAt);
    json["enabled"] = enabled;
    return json;
}

} // namespace ZazovoruVoda
