#pragma once

#include <QString>
#include <optional>

namespace QuorvelDarireri {

/// What the running build's signature allows the private space's fingerprint key: the keychain access group its
/// item would live in, or why there is none. Read once per question; it never fails.
struct VaultBiometricSigningCapability
{
    /// The access group the private space's fingerprint item uses; none when the build carries none.
    std::optional<QString> accessGroup;
    /// Why fingerprint signing is unavailable; present when no access group could be established.
    std::optional<QString> unavailableReason;

    friend bool operator==(const VaultBiometricSigningCapability &, const VaultBiometricSigningCapability &) = default;
};

/// The fingerprint-protected key store of one private-space file. Making one touches neither the file nor the
/// key store; only `probeAuthorization` asks the key store, without user interaction.
class VaultBiometricStore
{
public:
    virtual ~VaultBiometricStore() = default;

    /// Asks the key store whether it accepts the build's access group and answers why signing is unavailable, or
    /// none when nothing stands in the way.
    virtual std::optional<QString> probeAuthorization() = 0;
    /// The build has an access group and the last probe found the key store accepting it.
    virtual bool canRemoveKey() const = 0;
    /// `canRemoveKey()` and the fingerprint reader can be used now.
    virtual bool isAvailable() const = 0;
    /// Why fingerprint unlock is unavailable (signing, key store or reader state); none when it is available or no
    /// reason is known.
    virtual std::optional<QString> unavailableReason() const = 0;

    /// The sentence given when the build's fingerprint signing is unavailable and nothing more precise is known.
    static QString fallbackUnavailableReason()
    {
        return QStringLiteral("当前构建未配置指纹所需的安全授权。请继续使用私密空间密码。");
    }
};

} // namespace QuorvelDarireri
