#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// An exact base-10 number: a sign, a mantissa of any number of decimal digits and a power of ten. Sums and
/// differences never round, so money read from a decimal text keeps every digit it was sent with; no binary
/// floating-point value is ever involved.
///
/// Values are kept normalised (no leading or trailing zeros in the mantissa, zero without a sign), so equality is
/// equality of value: 110.00 equals 110.
class Decimal
{
public:
    /// Largest power of ten `parse` accepts in an exponent, either way: enough for any real amount while keeping
    /// the plain text of every value small.
    static constexpr std::int64_t kMaximumExponent = 4096;

    /// Zero.
    Decimal() = default;

    static Decimal fromInteger(std::int64_t value);

    /// Reads a plain decimal text or a JSON number token, in the fixed POSIX form whatever the user's locale:
    /// an optional "-", one or more ASCII digits (leading zeros allowed), optionally "." and one or more digits,
    /// optionally "e" or "E", an optional sign and one or more digits. Anything else (blanks, "+" in front,
    /// grouping separators, a bare point) gives none, and so does an exponent beyond `kMaximumExponent`.
    static std::optional<Decimal> parse(std::string_view text);

    /// Plain decimal text without exponent and without trailing fraction zeros: "110", "-0.01", "0".
    std::string text() const;

    bool isZero() const { return m_digits.empty(); }
    bool isNegative() const { return m_negative; }
    /// Number of digits of the mantissa, from the first to the last non-zero one (0 for zero).
    std::size_t significantDigits() const { return m_digits.size(); }

    Decimal operator-() const;
    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b) { return a + (-b); }

    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b);
    friend bool operator==(const Decimal &, const Decimal &) = default;

private:
    Decimal(bool negative, std::string digits, std::int64_t exponent);

    bool m_negative = false;
    /// Mantissa digits, most significant first; empty for zero.
    std::string m_digits;
    /// The value is the mantissa times 10 to this power.
    std::int64_t m_exponent = 0;
};

} // namespace ZazovoruVoda
