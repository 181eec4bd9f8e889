#include "ZazovoruVoda/Vault/VaultEnvelope.h"

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Vault/VaultFailure.h"

namespace ZazovoruVoda {

VaultEnvelope VaultEnvelope::make(std::uint32_t rounds, Bytes salt, Bytes sealed)
{
    return VaultEnvelope{std::string(kFormat), kVersion, rounds, std::move(salt), std::move(sealed)};
}

VaultEnvelope VaultEnvelope::decode(std::string_view bytes)
{
    if (bytes.size() > kMaximumFileBytes)
        throw VaultFailure::tooLarge();
    const Json json = JsonDocument::parseOrDiscarded(bytes);
    if (json.is_discarded() || !json.is_object())
        throw VaultFailure::invalidData();
    VaultEnvelope envelope;
    try {
        const JsonObjectReader reader(json, {});
        envelope.format = reader.required<std::string>("format");
        envelope.version = reader.required<std::int64_t>("version");
        envelope.rounds = reader.required<std::uint32_t>("rounds");
        envelope.salt = reader.required<Bytes>("salt");
        envelope.sealed = reader.required<Bytes>("sealed");
    } catch (const DecodingError &) {
        throw VaultFailure::invalidData();
    }
    envelope.validate();
    return envelope;
}

void VaultEnvelope::validate() const
{
    const bool valid = (format == kFormat || format == kLegacyFormat) && version == kVersion && rounds == kRounds &&
                       salt.size() == kSaltBytes && sealed.size() >= kMinimumSealedBytes &&
                       sealed.size() <= kMaximumSealedBytes;
    if (!valid)
        throw VaultFailure::invalidData();
}

std::string VaultEnvelope::encoded() const
{
    validate();
    Json json = Json::object();
    json["format"] = format;
    json["rounds"] = rounds;
    json["salt"] = Base64::encode(salt);
    json["sealed"] = Base64::encode(sealed);
    json["version"] = version;
    return JsonDocument::encodeCompact(json);
}

} // namespace ZazovoruVoda
