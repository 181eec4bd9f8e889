/*
 * Converts a URL and its file identity to and from a JSON object; both directions share the keys
 * "url" and "identity", so renaming one means changing both functions.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningPathIdentity.h"

namespace ZazovoruVoda {

SpaceCleaningPathIdentity SpaceCleaningPathIdentity::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    return SpaceCleaningPathIdentity{reader.required<SpaceCleaningURL>("url"),
                                     reader.required<SpaceCleaningFileIdentity>("identity")};
}

Json SpaceCleaningPathIdentity::toJson() const
{
    Json json = Json::object();
    json["url"] = encodeJson(url);
    json["identity"] = encodeJson(identity);
    return json;
}

} // namespace ZazovoruVoda
