#pragma once

#include "ZazovoruVoda/Foundation/Base64.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// What the key-derivation process is handed on its standard input: Argon2id's parameters, the salt and the
/// password. The bytes: "QKD1", then memory (KiB), passes, lanes, key length and salt length as 32-bit
/// little-endian numbers, the salt, and the password to the end. The process answers with the key's bytes alone.
/// Both sides overwrite the password and the key when done with them.
struct VaultKeyDerivationRequest
{
    /// The longest password and salt a request may carry; a longer one is refused, not cut.
    static constexpr std::size_t kMaximumPasswordBytes = 64 * 1024;
    static constexpr std::size_t kMaximumSaltBytes = 1024;
    static constexpr std::uint32_t kMaximumKeyBytes = 1024;

    std::uint32_t memoryKiB = 0;
    std::uint32_t passes = 0;
    std::uint32_t parallelism = 0;
    std::uint32_t length = 0;
    Bytes salt;
    std::string password;

    /// The request's bytes; none for a password, salt or key length over the limits.
    std::optional<std::string> encoded() const;
    /// The request in `bytes`; none for anything else (another tag, a short or over-long request).
    static std::optional<VaultKeyDerivationRequest> decode(std::string_view bytes);
    /// Overwrites the password and the salt.
    void scrub() noexcept;
};

} // namespace ZazovoruVoda
