#pragma once

#include "ZazovoruVoda/Foundation/Error.h"

namespace ZazovoruVoda {

/// The error of the private space's core. Failures compare by case; the message is the sentence shown to the user.
class VaultFailure : public Error
{
public:
    enum class Kind {
        /// The private data, its preferences or a backup is not in a form the private space accepts.
        invalidData,
    };

    static VaultFailure invalidData() { return VaultFailure(Kind::invalidData); }

    Kind kind() const noexcept { return m_kind; }
    /// The text shown to the user (same as `message()`).
    const std::string &errorDescription() const noexcept { return message(); }

    friend bool operator==(const VaultFailure &a, const VaultFailure &b) { return a.m_kind == b.m_kind; }

private:
    explicit VaultFailure(Kind kind);

    Kind m_kind;
};

} // namespace ZazovoruVoda
