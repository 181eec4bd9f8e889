#include "ZazovoruVoda/AIUsage/AIUsageSourceConfiguration.h"

namespace ZazovoruVoda {

AIUsageSourceConfiguration AIUsageSourceConfiguration::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    AIUsageSourceConfiguration configuration;
    configuration.provider = reader.required<AIProvider>("provider");
    configuration.enabled = reader.required<bool>("enabled");
    configuration.sessionsPath = reader.required<std::string>("sessionsPath");
    configuration.quotaPath = reader.optional<std::string>("quotaPath");
    if (reader.has("manualSnapshot"))
        configuration.manualSnapshot =
            AIQuotaSnapshot::fromJson(*reader.find("manualSnapshot"), reader.pathOf("manualSnapshot"));
    configuration.manualNote = reader.optional<std::string>("manualNote");
    configuration.declaredPlan = reader.optional<AIAccountPlan>("declaredPlan");
    return configuration;
}

Json AIUsageSourceConfiguration::toJson() const
{
    Json object{{"provider", encodeJson(provider)}, {"enabled", enabled}, {"sessionsPath", sessionsPath}};
    setIfPresent(object, "quotaPath", quotaPath);
    if (manualSnapshot)
        object["manualSnapshot"] = manualSnapshot->toJson();
    setIfPresent(object, "manualNote", manualNote);
    setIfPresent(object, "declaredPlan", declaredPlan);
    return object;
}

} // namespace ZazovoruVoda
