#include "ZazovoruVoda/ServiceUsage/ProviderUsageConfiguration.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"

#include <algorithm>

namespace ZazovoruVoda {
namespace {

constexpr std::size_t kMaximumNameCharacters = 80;
constexpr std::size_t kMaximumResourceIDDigits = 20;

bool isPlainPositiveNumber(const std::string &text)
{
    // ASCII digits only, so characters and bytes coincide; full-width digits and other numerals are refused.
    if (text.empty() || text.size() > kMaximumResourceIDDigits)
        return false;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return text.front() != '0';
}

} // namespace

void ProviderUsageConfiguration::validate() const
{
    if (Text::trimmed(name).empty())
        throw ProviderUsageFailure::invalidConfiguration();
    // The stored name counts, trailing spaces included: they are shown as typed.
    if (Text::characterCount(name) > kMaximumNameCharacters)
        throw ProviderUsageFailure::invalidConfiguration();
    if (Text::containsControlOrFormatCharacter(name))
        throw ProviderUsageFailure::invalidConfiguration();
    if (!isPlainPositiveNumber(resourceID))
        throw ProviderUsageFailure::invalidConfiguration();
    refreshPolicy.validate();
}

ProviderUsageConfiguration ProviderUsageConfiguration::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    return ProviderUsageConfiguration{
        .id = reader.required<Uuid>("id"),
        .kind = reader.required<ProviderUsageKind>("kind"),
        .name = reader.required<std::string>("name"),
        .resourceID = reader.required<std::string>("resourceID"),
        .enabled = reader.required<bool>("enabled"),
        .refreshPolicy = reader.required<ProviderUsageRefreshPolicy>("refreshPolicy"),
        .credentialID = reader.optional<Uuid>("credentialID"),
    };
}

Json ProviderUsageConfiguration::toJson() const
{
    Json json = Json::object();
    json["id"] = encodeJson(id);
    json["kind"] = encodeJson(kind);
    json["name"] = name;
    json["resourceID"] = resourceID;
    json["enabled"] = enabled;
    json["refreshPolicy"] = refreshPolicy.toJson();
    setIfPresent(json, "credentialID", credentialID);
    return json;
}

} // namespace ZazovoruVoda
