#include "ZazovoruVoda/Device/DeviceRuleNumber.h"

#include "ZazovoruVoda/Foundation/SessionLocale.h"

#include <locale.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace ZazovoruVoda {

namespace {

/// Unicode space separators, tab and the line breaks that surround a typed number.
bool isRuleTextSpace(char32_t c)
{
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

/// The code point starting at `at` and its length in bytes; a broken sequence reads as one byte that is not a space.
std::pair<char32_t, std::size_t> ruleTextCodePointAt(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    if (length == 0 || at + length > text.size())
        return {0xFFFD, 1};
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return {0xFFFD, 1};
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    return {code, length};
}

/// Start of the last code point ending at `end`.
std::size_t ruleTextLastCodePointStart(std::string_view text, std::size_t end)
{
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4)
        --start;
    return start;
}

std::string_view ruleTextTrimmed(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto [code, length] = ruleTextCodePointAt(text, begin);
        if (!isRuleTextSpace(code))
            break;
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t start = ruleTextLastCodePointStart(text, end);
        const auto [code, length] = ruleTextCodePointAt(text, start);
        if (start + length != end || !isRuleTextSpace(code))
            break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

locale_t ruleTextCLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

/// Fixed-point text with `precision` decimals and a full stop, whatever the process's C locale says (the
/// application sets it from the environment).
std::string ruleTextFixed(double value, int precision)
{
    std::array<char, 512> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, precision);
    if (result.ec != std::errc())
        return {};
    return std::string(buffer.data(), result.ptr);
}

} // namespace

std::string deviceRuleNumberText(double value)
{
    if (std::round(value) == value)
        return ruleTextFixed(value, 0);
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::optional<double> parseDeviceRuleDecimal(std::string_view text, std::string_view decimalSeparator)
{
    std::string number(ruleTextTrimmed(text));
    if (!decimalSeparator.empty() && decimalSeparator != ".") {
        for (std::size_t at = number.find(decimalSeparator); at != std::string::npos;
             at = number.find(decimalSeparator, at + 1))
            number.replace(at, decimalSeparator.size(), ".");
    }
    if (number.empty())
        return std::nullopt;
    switch (number.front()) {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case '\0':
        return std::nullopt;
    default:
        break;
    }
    errno = 0;
    char *end = nullptr;
    const double value = strtod_l(number.c_str(), &end, ruleTextCLocale());
    if (end != number.c_str() + number.size())
        return std::nullopt;
    if (errno == ERANGE && (std::isinf(value) || value == 0))
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> parseDeviceRuleWholeNumber(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // Accumulate toward the sign so that the most negative value fits.
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const int digit = c - '0';
        if (negative) {
            if (value < (std::numeric_limits<std::int64_t>::min() + digit) / 10)
                return std::nullopt;
            value = value * 10 - digit;
        } else {
            if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
                return std::nullopt;
            value = value * 10 + digit;
        }
    }
    return value;
}

std::string formatTrafficBudgetGB(double gigabytes)
{
    std::string text = ruleTextFixed(gigabytes, 2);
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text + " GB";
}

std::string DeviceTrafficDisplay::gigabytesText(std::uint64_t bytes)
{
    return gigabytesText(bytes, SessionLocale::decimalSeparator());
}

std::string DeviceTrafficDisplay::gigabytesText(std::uint64_t bytes, std::string_view decimalSeparator)
{
    if (bytes >= 1 && bytes <= 999)
        return "<0.000001 GB";
    const double gigabytes = static_cast<double>(bytes) / 1e9;
    std::string text;
    if (gigabytes > 0 && gigabytes < 0.01) {
        // Six decimals at most, trailing zeros dropped down to two.
        text = ruleTextFixed(gigabytes, 6);
        const std::size_t point = text.find('.');
        while (text.size() > point + 3 && text.back() == '0')
            text.pop_back();
    } else {
        text = ruleTextFixed(gigabytes, 2);
    }
    if (const std::size_t point = text.find('.'); point != std::string::npos && decimalSeparator != ".")
        text.replace(point, 1, decimalSeparator);
    return text + " GB";
}

} // namespace ZazovoruVoda
