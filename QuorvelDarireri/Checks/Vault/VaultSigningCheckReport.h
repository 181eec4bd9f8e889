#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace QuorvelDarireri {

/// The vault signing diagnostic's answer: may this build keep the private space's key behind the fingerprint
/// reader, and can the reader be used. Encoded, never decoded, by the program.
struct VaultSigningCheckReport
{
    enum class SigningStatus { authorized, unavailable };
    enum class HardwareStatus { available, unavailable, notChecked };

    static constexpr const char *schemaIdentifier = "quorvel.vault-signing-check/1";

    std::string schema = schemaIdentifier;
    SigningStatus signingStatus = SigningStatus::unavailable;
    /// Why signing is unavailable; none when authorized.
    std::optional<QString> reason;
    /// The access group the build's signature carries; none when it carries none.
    std::optional<QString> keychainAccessGroup;
    HardwareStatus hardwareStatus = HardwareStatus::notChecked;
    /// Why the reader is unavailable; only with `HardwareStatus::unavailable`, and only when a reason is known.
    std::optional<QString> hardwareReason;

    friend bool operator==(const VaultSigningCheckReport &, const VaultSigningCheckReport &) = default;

    /// 0 when signing is authorized, 1 otherwise.
    int exitStatus() const { return signingStatus == SigningStatus::authorized ? 0 : 1; }

    /// The printed form: one object, members sorted by key, each on its own line indented by two blanks as
    /// `"key" : value`, absent members left out, "/" and non-ASCII characters written as they are (UTF-8), no line
    /// break after the closing brace. None when a text cannot be written as UTF-8 (a lone surrogate).
    std::optional<std::string> encodedJSON() const;

    static std::string rawValue(SigningStatus status);
    static std::string rawValue(HardwareStatus status);
    /// The case of a raw string; none for any other string.
    static std::optional<SigningStatus> signingStatusFromRaw(std::string_view raw);
    static std::optional<HardwareStatus> hardwareStatusFromRaw(std::string_view raw);
};

} // namespace QuorvelDarireri
