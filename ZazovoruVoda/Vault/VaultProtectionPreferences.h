#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// How the locked private space offers itself to be opened first.
enum class VaultUnlockMethod { password, touchID };

template <> struct EnumCases<VaultUnlockMethod>
{
    static constexpr std::array<std::pair<VaultUnlockMethod, std::string_view>, 2> values{{
        {VaultUnlockMethod::password, "password"},
        {VaultUnlockMethod::touchID, "touchID"},
    }};
};

/// The private space's lock preferences, kept in `protection.json` in the folder `Workbench/Vault` of the data
/// directory.
struct VaultProtectionPreferences
{
    /// Name of the document in the private space's folder.
    static constexpr std::string_view kFileName = "protection.json";
    /// The idle times, in minutes, after which the unlocked space may lock itself.
    static constexpr std::array<std::int64_t, 3> kIdleMinuteChoices{1, 5, 10};

    /// Record format: 1 or 2.
    std::int64_t schema = 2;
    /// Minutes without activity before the unlocked space locks itself.
    std::int64_t idleMinutes = 5;
    /// Unlocking with the fingerprint is switched on.
    bool biometricEnabled = false;
    /// Always `password` when `biometricEnabled` is off.
    VaultUnlockMethod preferredUnlockMethod = VaultUnlockMethod::password;

    /// A new record (schema 2); the method is kept only while biometric unlock is on, else it is `password`.
    /// Nothing is checked.
    static VaultProtectionPreferences make(std::int64_t idleMinutes, bool biometricEnabled,
                                           VaultUnlockMethod preferredUnlockMethod);

    /// Throws `VaultFailure::invalidData()` unless `schema` is 1 or 2 and `idleMinutes` one of `kIdleMinuteChoices`.
    void validate() const;
    /// `validate()`, then the preferences unchanged.
    VaultProtectionPreferences validated() const;

    /// Reads a document: `schema` and `idleMinutes` are required and a schema other than 1 or 2 throws
    /// `VaultFailure::invalidData()`; schema 1 may leave out `biometricEnabled` (off); `preferredUnlockMethod` is
    /// only read while biometric unlock is on and is `password` when missing or when it is off. Other failures
    /// are `DecodingError`. The idle time is not checked here: that is `validated()`'s job.
    static VaultProtectionPreferences fromJson(const Json &json, const std::string &path = {});
    /// Validates first (`VaultFailure::invalidData()`), then writes "schema" as 2, "idleMinutes" and
    /// "biometricEnabled", and "preferredUnlockMethod" only when biometric unlock is on and the method is `touchID`.
    Json toJson() const;

    /// `fromJson` of a document's bytes (`DecodingError` when they are not JSON).
    static VaultProtectionPreferences decode(std::string_view bytes);
    /// The document's bytes.
    std::string encode() const;

    friend bool operator==(const VaultProtectionPreferences &, const VaultProtectionPreferences &) = default;
};

} // namespace ZazovoruVoda
