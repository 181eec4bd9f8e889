#pragma once

#include "ZazovoruVoda/Foundation/Base64.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace ZazovoruVoda {

/// Runs the private space's key derivation outside this process. Argon2id holds its whole cost in memory (hundreds
/// of MiB where the calibration reaches that) for about half a second; in a short-lived process of its own that
/// memory is returned whole when it ends, and the program's own resident size never carries it. The root installs
/// one with `VaultPrimitives::setKeyDerivationRunner`; without one the derivation runs here.
class VaultKeyDerivationRunning
{
public:
    virtual ~VaultKeyDerivationRunning() = default;
    /// Argon2id (RFC 9106, version 0x13) of the password, with the parameters given; none when it could not be had
    /// from the other process (the caller then derives here, and refuses what the primitive refuses). May be
    /// called from any thread.
    virtual std::optional<Bytes> argon2id(std::string_view password, std::span<const std::uint8_t> salt,
                                          std::uint32_t memoryKiB, std::uint32_t passes, std::uint32_t parallelism,
                                          std::size_t length) = 0;
};

} // namespace ZazovoruVoda
