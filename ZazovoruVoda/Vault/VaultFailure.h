#pragma once

#include "ZazovoruVoda/Foundation/Error.h"

#include <cstddef>
#include <functional>

namespace ZazovoruVoda {

/// The error of every private-space operation. Failures compare by case; the message is the sentence shown to the
/// user unchanged.
class VaultFailure : public Error
{
public:
    enum class Kind {
        /// A new password is shorter than `VaultPasswordRules::kMinimumPasswordLength` characters.
        weakPassword,
        /// A password holds more than 4096 bytes of UTF-8.
        passwordTooLong,
        /// The private data, its preferences or a backup is not in a form the private space accepts.
        invalidData,
        /// The key does not open the sealed box: a wrong password and a damaged file cannot be told apart.
        incorrectPassword,
        /// The system's random source failed.
        randomFailure,
        /// No private space has been set up (there is no vault file).
        notConfigured,
        /// The private data or one of its files is larger than the private space supports.
        tooLarge,
        /// A password change to the password in use.
        unchangedPassword,
        /// A password-change journal stands beside the vault file: the change must be completed first.
        passwordChangePending,
        /// A vault file changed while its password was being changed; nothing more is replaced.
        passwordChangeSourceChanged,
    };

    explicit VaultFailure(Kind kind);

    static VaultFailure weakPassword() { return VaultFailure(Kind::weakPassword); }
    static VaultFailure passwordTooLong() { return VaultFailure(Kind::passwordTooLong); }
    static VaultFailure invalidData() { return VaultFailure(Kind::invalidData); }
    static VaultFailure incorrectPassword() { return VaultFailure(Kind::incorrectPassword); }
    static VaultFailure randomFailure() { return VaultFailure(Kind::randomFailure); }
    static VaultFailure notConfigured() { return VaultFailure(Kind::notConfigured); }
    static VaultFailure tooLarge() { return VaultFailure(Kind::tooLarge); }
    static VaultFailure unchangedPassword() { return VaultFailure(Kind::unchangedPassword); }
    static VaultFailure passwordChangePending() { return VaultFailure(Kind::passwordChangePending); }
    static VaultFailure passwordChangeSourceChanged() { return VaultFailure(Kind::passwordChangeSourceChanged); }

    /// Every case, in declaration order.
    static constexpr Kind kAllKinds[] = {
        Kind::weakPassword,
        Kind::passwordTooLong,
        Kind::invalidData,
        Kind::incorrectPassword,
        Kind::randomFailure,
        Kind::notConfigured,
        Kind::tooLarge,
        Kind::unchangedPassword,
        Kind::passwordChangePending,
        Kind::passwordChangeSourceChanged,
    };

    Kind kind() const noexcept { return m_kind; }
    /// The text shown to the user (same as `message()`).
    const std::string &errorDescription() const noexcept { return message(); }

    friend bool operator==(const VaultFailure &a, const VaultFailure &b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};

} // namespace ZazovoruVoda

template <> struct std::hash<ZazovoruVoda::VaultFailure>
{
    std::size_t operator()(const ZazovoruVoda::VaultFailure &failure) const noexcept
    {
        return std::hash<int>()(static_cast<int>(failure.kind()));
    }
};
