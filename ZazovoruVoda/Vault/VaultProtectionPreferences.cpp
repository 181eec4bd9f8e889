#include "ZazovoruVoda/Vault/VaultProtectionPreferences.h"

#include "ZazovoruVoda/Vault/VaultFailure.h"

#include <algorithm>

namespace ZazovoruVoda {
namespace {

bool isKnownSchema(std::int64_t schema)
{
    return schema == 1 || schema == 2;
}

} // namespace

VaultProtectionPreferences VaultProtectionPreferences::make(std::int64_t idleMinutes, bool biometricEnabled,
                                                            VaultUnlockMethod preferredUnlockMethod)
{
    return VaultProtectionPreferences{2, idleMinutes, biometricEnabled,
                                      biometricEnabled ? preferredUnlockMethod : VaultUnlockMethod::password};
}

void VaultProtectionPreferences::validate() const
{
    const bool knownIdleTime = std::ranges::find(kIdleMinuteChoices, idleMinutes) != kIdleMinuteChoices.end();
    if (!isKnownSchema(schema) || !knownIdleTime)
        throw VaultFailure::invalidData();
}

VaultProtectionPreferences VaultProtectionPreferences::validated() const
{
    validate();
    return *this;
}

VaultProtectionPreferences VaultProtectionPreferences::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    VaultProtectionPreferences preferences;
    preferences.schema = reader.required<std::int64_t>("schema");
    if (!isKnownSchema(preferences.schema))
        throw VaultFailure::invalidData();
    preferences.idleMinutes = reader.required<std::int64_t>("idleMinutes");
    preferences.biometricEnabled = preferences.schema == 2 ? reader.required<bool>("biometricEnabled")
                                                           : reader.valueOr<bool>("biometricEnabled", false);
    // With biometric unlock off the stored method is not even looked at: the locked page offers the password.
    preferences.preferredUnlockMethod = preferences.biometricEnabled
                                            ? reader.valueOr("preferredUnlockMethod", VaultUnlockMethod::password)
                                            : VaultUnlockMethod::password;
    return preferences;
}

Json VaultProtectionPreferences::toJson() const
{
    validate();
    Json json = Json::object();
    json["schema"] = 2;
    json["idleMinutes"] = idleMinutes;
    json["biometricEnabled"] = biometricEnabled;
    if (biometricEnabled && preferredUnlockMethod == VaultUnlockMethod::touchID)
        json["preferredUnlockMethod"] = encodeJson(preferredUnlockMethod);
    return json;
}

VaultProtectionPreferences VaultProtectionPreferences::decode(std::string_view bytes)
{
    return fromJson(JsonDocument::parse(bytes));
}

std::string VaultProtectionPreferences::encode() const
{
    return JsonDocument::encode(toJson());
}

} // namespace ZazovoruVoda
