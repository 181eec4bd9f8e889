#include "ZazovoruVoda/ServiceUsage/UsageCardAppearance.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationError.h"

namespace ZazovoruVoda {

void UsageCardAppearance::validate() const
{
    if (displayName) {
        const std::string &name = *displayName;
        if (name.empty() || Text::trimmed(name) != name || Text::characterCount(name) > kMaximumDisplayNameCharacters ||
            Text::containsControlOrFormatCharacter(name))
            throw UsagePresentationError::invalid();
    }
    icon.validate();
    if (addedAt && !addedAt->isFinite())
        throw UsagePresentationError::invalid();
}

UsageCardAppearance UsageCardAppearance::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    UsageCardAppearance appearance;
    appearance.displayName = reader.optional<std::string>("displayName");
    appearance.icon = reader.valueOr<UsageCardIcon>("icon", UsageCardIcon::automatic());
    appearance.visible = reader.valueOr<bool>("visible", true);
    appearance.categoryID = reader.optional<std::string>("categoryID");
    appearance.addedAt = reader.optional<Date>("addedAt");
    return appearance;
}

Json UsageCardAppearance::toJson() const
{
    Json json = Json::object();
    setIfPresent(json, "displayName", displayName);
    json["icon"] = icon.toJson();
    json["visible"] = visible;
    setIfPresent(json, "categoryID", categoryID);
    setIfPresent(json, "addedAt", addedAt);
    return json;
}

} // namespace ZazovoruVoda
