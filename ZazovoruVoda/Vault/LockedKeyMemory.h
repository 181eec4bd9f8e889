#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace ZazovoruVoda {

/// One page of memory for a secret key: locked in RAM (never swapped out) and left out of core dumps, zeroed before
/// it is given back. Where the system refuses the lock (a low memory-lock limit) the key still lives here, only
/// without that guarantee: `isLocked` tells.
class LockedKeyMemory
{
public:
    static constexpr std::size_t kCapacity = 64;

    LockedKeyMemory();
    ~LockedKeyMemory();
    LockedKeyMemory(const LockedKeyMemory &) = delete;
    LockedKeyMemory &operator=(const LockedKeyMemory &) = delete;

    /// Replaces the held bytes (at most `kCapacity`; more are refused and nothing is held).
    bool assign(std::span<const std::uint8_t> bytes);
    /// Zeroes the held bytes; holds none.
    void clear() noexcept;

    std::span<const std::uint8_t> bytes() const { return {m_page, m_size}; }
    bool empty() const { return m_size == 0; }
    /// The page is locked in RAM.
    bool isLocked() const { return m_locked; }
    /// The page is left out of core dumps.
    bool isExcludedFromDumps() const { return m_dontDump; }

private:
    std::uint8_t *m_page = nullptr;
    std::size_t m_pageSize = 0;
    std::size_t m_size = 0;
    bool m_locked = false;
    bool m_dontDump = false;
};

} // namespace ZazovoruVoda
