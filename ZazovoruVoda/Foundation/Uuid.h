#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// A 128-bit identifier. Its text is the canonical form in upper-case hexadecimal, groups 8-4-4-4-12.
class Uuid
{
public:
    Uuid() = default;
    explicit Uuid(const std::array<std::uint8_t, 16> &bytes) : m_bytes(bytes) {}

    /// A new random (version 4) identifier from the system's cryptographic generator.
    static Uuid random();
    /// Parses the canonical text in either case; anything else gives none.
    static std::optional<Uuid> parse(std::string_view text);

    std::string text() const;
    const std::array<std::uint8_t, 16> &bytes() const { return m_bytes; }

    friend auto operator<=>(const Uuid &, const Uuid &) = default;
    friend bool operator==(const Uuid &, const Uuid &) = default;

private:
    std::array<std::uint8_t, 16> m_bytes{};
};

} // namespace ZazovoruVoda
