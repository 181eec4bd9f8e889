#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ZazovoruVoda {

/// The symmetric key of a vault. Its bytes are overwritten with zeros whenever the key is dropped or replaced.
/// A key of any length can be held (one read from elsewhere may be short); only a 32-byte key opens a vault.
class VaultKey
{
public:
    /// The length of every key a vault accepts: 256 bits.
    static constexpr std::size_t kSize = 32;

    VaultKey() = default;
    explicit VaultKey(std::span<const std::uint8_t> bytes) : m_bytes(bytes.begin(), bytes.end()) {}
    VaultKey(const VaultKey &other) : m_bytes(other.m_bytes) {}
    VaultKey(VaultKey &&other) noexcept : m_bytes(std::move(other.m_bytes)) { other.clear(); }
    VaultKey &operator=(const VaultKey &other);
    VaultKey &operator=(VaultKey &&other) noexcept;
    ~VaultKey() { clear(); }

    std::span<const std::uint8_t> bytes() const { return m_bytes; }
    std::size_t size() const { return m_bytes.size(); }
    bool empty() const { return m_bytes.empty(); }
    /// Overwrites the bytes with zeros and holds none.
    void clear() noexcept;

    /// Constant-time comparison of the bytes.
    friend bool operator==(const VaultKey &a, const VaultKey &b);

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace ZazovoruVoda
