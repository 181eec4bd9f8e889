#include "ZazovoruVoda/Foundation/Decimal.h"

#include <algorithm>

namespace ZazovoruVoda {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// Compares two digit strings of the same length or of different lengths without leading zeros.
int compareMagnitudes(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::string stripLeadingZeros(std::string digits)
{
    const auto first = digits.find_first_not_of('0');
    digits.erase(0, first == std::string::npos ? digits.size() : first);
    return digits;
}

std::string addMagnitudes(const std::string &a, const std::string &b)
{
    std::string result;
    result.reserve(std::max(a.size(), b.size()) + 1);
    int carry = 0;
    auto i = a.rbegin();
    auto j = b.rbegin();
    while (i != a.rend() || j != b.rend() || carry != 0) {
        int sum = carry;
        if (i != a.rend())
            sum += *i++ - '0';
        if (j != b.rend())
            sum += *j++ - '0';
        result.push_back(static_cast<char>('0' + sum % 10));
        carry = sum / 10;
    }
    std::reverse(result.begin(), result.end());
    return result;
}

/// `larger` minus `smaller`, both without leading zeros and `larger` >= `smaller`.
std::string subtractMagnitudes(const std::string &larger, const std::string &smaller)
{
    std::string result;
    result.reserve(larger.size());
    int borrow = 0;
    auto i = larger.rbegin();
    auto j = smaller.rbegin();
    while (i != larger.rend()) {
        int difference = (*i++ - '0') - borrow;
        if (j != smaller.rend())
            difference -= *j++ - '0';
        borrow = difference < 0 ? 1 : 0;
        result.push_back(static_cast<char>('0' + difference + 10 * borrow));
    }
    std::reverse(result.begin(), result.end());
    return stripLeadingZeros(std::move(result));
}

} // namespace

Decimal::Decimal(bool negative, std::string digits, std::int64_t exponent)
{
    digits = stripLeadingZeros(std::move(digits));
    const auto last = digits.find_last_not_of('0');
    if (last == std::string::npos)
        return; // zero: no sign, no digits, exponent 0
    exponent += static_cast<std::int64_t>(digits.size() - 1 - last);
    digits.erase(last + 1);
    m_negative = negative;
    m_digits = std::move(digits);
    m_exponent = exponent;
}

Decimal Decimal::fromInteger(std::int64_t value)
{
    const bool negative = value < 0;
    // Through the unsigned magnitude, so that the smallest int64 has a magnitude too.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return Decimal(negative, std::to_string(magnitude), 0);
}

std::optional<Decimal> Decimal::parse(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    std::string digits;
    const std::size_t integerStart = i;
    while (i < text.size() && isDigit(text[i]))
        digits.push_back(text[i++]);
    if (i == integerStart)
        return std::nullopt;

    std::int64_t exponent = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const std::size_t fractionStart = i;
        while (i < text.size() && isDigit(text[i]))
            digits.push_back(text[i++]);
        if (i == fractionStart)
            return std::nullopt;
        exponent = -static_cast<std::int64_t>(i - fractionStart);
    }

    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            exponentNegative = text[i++] == '-';
        const std::size_t exponentStart = i;
        std::int64_t written = 0;
        while (i < text.size() && isDigit(text[i])) {
            written = written * 10 + (text[i++] - '0');
            if (written > kMaximumExponent)
                return std::nullopt;
        }
        if (i == exponentStart)
            return std::nullopt;
        exponent += exponentNegative ? -written : written;
    }
    if (i != text.size())
        return std::nullopt;
    return Decimal(negative, std::move(digits), exponent);
}

std::string Decimal::text() const
{
    if (isZero())
        return "0";
    std::string result = m_negative ? "-" : "";
    if (m_exponent >= 0) {
        result += m_digits;
        result.append(static_cast<std::size_t>(m_exponent), '0');
        return result;
    }
    const auto places = static_cast<std::size_t>(-m_exponent);
    if (m_digits.size() > places) {
        result += m_digits.substr(0, m_digits.size() - places);
        result += '.';
        result += m_digits.substr(m_digits.size() - places);
    } else {
        result += "0.";
        result.append(places - m_digits.size(), '0');
        result += m_digits;
    }
    return result;
}

Decimal Decimal::operator-() const
{
    Decimal negated = *this;
    if (!negated.isZero())
        negated.m_negative = !negated.m_negative;
    return negated;
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    if (a.isZero())
        return b;
    if (b.isZero())
        return a;
    const std::int64_t exponent = std::min(a.m_exponent, b.m_exponent);
    std::string left = a.m_digits;
    left.append(static_cast<std::size_t>(a.m_exponent - exponent), '0');
    std::string right = b.m_digits;
    right.append(static_cast<std::size_t>(b.m_exponent - exponent), '0');

    if (a.m_negative == b.m_negative)
        return Decimal(a.m_negative, addMagnitudes(left, right), exponent);
    const int order = compareMagnitudes(left, right);
    if (order == 0)
        return Decimal();
    if (order > 0)
        return Decimal(a.m_negative, subtractMagnitudes(left, right), exponent);
    return Decimal(b.m_negative, subtractMagnitudes(right, left), exponent);
}

std::strong_ordering operator<=>(const Decimal &a, const Decimal &b)
{
    const auto signOf = [](const Decimal &d) { return d.isZero() ? 0 : (d.m_negative ? -1 : 1); };
    if (const int sa = signOf(a), sb = signOf(b); sa != sb)
        return sa <=> sb;
    if (a.isZero())
        return std::strong_ordering::equal;

    // Both non-zero with one sign: compare magnitudes, then flip for negatives.
    std::strong_ordering magnitude = std::strong_ordering::equal;
    const std::int64_t leadA = static_cast<std::int64_t>(a.m_digits.size()) + a.m_exponent;
    const std::int64_t leadB = static_cast<std::int64_t>(b.m_digits.size()) + b.m_exponent;
    if (leadA != leadB) {
        magnitude = leadA <=> leadB;
    } else {
        // Same position of the leading digit: digit by digit, the shorter mantissa padded with zeros.
        const std::size_t length = std::max(a.m_digits.size(), b.m_digits.size());
        for (std::size_t k = 0; k < length && magnitude == std::strong_ordering::equal; ++k) {
            const char da = k < a.m_digits.size() ? a.m_digits[k] : '0';
            const char db = k < b.m_digits.size() ? b.m_digits[k] : '0';
            magnitude = da <=> db;
        }
    }
    if (a.m_negative)
        return 0 <=> magnitude;
    return magnitude;
}

} // namespace ZazovoruVoda
