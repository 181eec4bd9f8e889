#include "ZazovoruVoda/Launcher/ApplicationMetadata.h"

namespace ZazovoruVoda {

ApplicationMetadata ApplicationMetadata::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    ApplicationMetadata metadata;
    metadata.addedAt = reader.required<Date>("addedAt");
    metadata.installedAt = reader.optional<Date>("installedAt");
    metadata.lastUsedAt = reader.optional<Date>("lastUsedAt");
    return metadata;
}

Json ApplicationMetadata::toJson() const
{
    Json json{{"addedAt", encodeJson(addedAt)}};
    setIfPresent(json, "installedAt", installedAt);
    setIfPresent(json, "lastUsedAt", lastUsedAt);
    return json;
}

} // namespace ZazovoruVoda
