#include "ZazovoruVoda/Vault/VaultPasswordChange.h"

#include "ZazovoruVoda/Vault/VaultEnvelope.h"
#include "ZazovoruVoda/Vault/VaultFailure.h"

namespace ZazovoruVoda {
namespace {

VaultPasswordChange::Target targetFromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    VaultPasswordChange::Target target;
    target.name = reader.required<std::string>("name");
    target.originalDigest = reader.required<Bytes>("originalDigest");
    if (auto replacement = reader.optional<Bytes>("replacement"))
        target.replacement = std::string(replacement->begin(), replacement->end());
    return target;
}

} // namespace

Bytes VaultPasswordChange::replacementSalt() const
{
    for (const Target &target : targets) {
        if (target.name != vaultName)
            continue;
        if (!target.replacement)
            break;
        return VaultEnvelope::decode(*target.replacement).salt;
    }
    throw VaultFailure::invalidData();
}

VaultPasswordChange VaultPasswordChange::decode(std::string_view bytes)
{
    const Json json = JsonDocument::parse(bytes);
    const JsonObjectReader reader(json, {});
    VaultPasswordChange change;
    change.schema = reader.required<std::int64_t>("schema");
    change.vaultName = reader.required<std::string>("vaultName");
    const Json *targets = reader.find("targets");
    if (targets == nullptr)
        throw DecodingError(DecodingError::Kind::keyNotFound, {}, "targets");
    if (!targets->is_array())
        JsonDetail::throwTypeMismatch("targets", "array", *targets);
    for (std::size_t i = 0; i < targets->size(); ++i)
        change.targets.push_back(targetFromJson((*targets)[i], "targets[" + std::to_string(i) + "]"));
    return change;
}

std::string VaultPasswordChange::encode() const
{
    Json json = Json::object();
    json["schema"] = schema;
    json["vaultName"] = vaultName;
    Json array = Json::array();
    for (const Target &target : targets) {
        Json entry = Json::object();
        entry["name"] = target.name;
        entry["originalDigest"] = Base64::encode(target.originalDigest);
        if (target.replacement)
            entry["replacement"] = Base64::encode(Bytes(target.replacement->begin(), target.replacement->end()));
        array.push_back(std::move(entry));
    }
    json["targets"] = std::move(array);
    return JsonDocument::encodeCompact(json);
}

} // namespace ZazovoruVoda
