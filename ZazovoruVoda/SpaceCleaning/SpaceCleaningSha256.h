#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace ZazovoruVoda {

/// An incremental SHA-256 hasher for the space cleaner's proofs and fingerprints (OpenSSL underneath).
/// Move-only; `finalize()` ends it, and any later use starts a fresh digest.
class SpaceCleaningSha256
{
public:
    using Digest = std::array<std::uint8_t, 32>;

    SpaceCleaningSha256();
    ~SpaceCleaningSha256();
    SpaceCleaningSha256(SpaceCleaningSha256 &&) noexcept;
    SpaceCleaningSha256 &operator=(SpaceCleaningSha256 &&) noexcept;
    SpaceCleaningSha256(const SpaceCleaningSha256 &) = delete;
    SpaceCleaningSha256 &operator=(const SpaceCleaningSha256 &) = delete;

    void update(const void *bytes, std::size_t count);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
    Digest finalize();

    /// The digest of one whole byte string.
    static Digest digest(std::string_view bytes);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace ZazovoruVoda
