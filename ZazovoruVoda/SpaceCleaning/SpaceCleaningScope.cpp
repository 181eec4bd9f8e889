/*
 * Converts a scope to and from a JSON object with four keys, which must stay the same in both
 * functions.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScope.h"

namespace ZazovoruVoda {

SpaceCleaningScope SpaceCleaningScope::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    // All four fields are required and the initialisers are positional, so they must follow the
    // member order of the struct.
    return SpaceCleaningScope{reader.required<Uuid>("id"), reader.required<SpaceCleaningURL>("directory"),
                              reader.required<SpaceCleaningScopeKind>("kind"), reader.required<std::string>("title")};
}

Json SpaceCleaningScope::toJson() const
{
    Json json = Json::object();
    json["id"] = encodeJson(id);
    json["directory"] = encodeJson(directory);
    json["kind"] = encodeJson(kind);
    json["title"] = title;
    return json;
}

} // namespace ZazovoruVoda
