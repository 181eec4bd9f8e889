#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocol.h"

#include <array>

#ifndef QUORVEL_BROWSER_EXTENSION_ID
#define QUORVEL_BROWSER_EXTENSION_ID "acigemlnfngideajcpkgmabnhpmpgnio"
#endif

namespace ZazovoruVoda {
namespace ProviderUsageBrowserProtocol {
namespace {

constexpr std::string_view kOriginScheme = "chrome-extension://";

constexpr bool isExtensionIdentifierForm(std::string_view identifier)
{
    if (identifier.size() != 32)
        return false;
    for (const char c : identifier)
        if (c < 'a' || c > 'p')
            return false;
    return true;
}

static_assert(isExtensionIdentifierForm(QUORVEL_BROWSER_EXTENSION_ID),
              "QUORVEL_BROWSER_EXTENSION_ID must be 32 lower-case letters from a to p");

constexpr char kAllowedOrigin[] = "chrome-extension://" QUORVEL_BROWSER_EXTENSION_ID "/";
static_assert(sizeof(kAllowedOrigin) - 1 == 52);

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool allAsciiDigits(std::string_view text)
{
    for (const char c : text)
        if (!isAsciiDigit(c))
            return false;
    return true;
}

int parseDigits(std::string_view digits)
{
    int value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

} // namespace

const std::string_view extensionIdentifier = QUORVEL_BROWSER_EXTENSION_ID;
const std::string_view allowedOrigin = kAllowedOrigin;

bool isValidOrderID(std::string_view text)
{
    return !text.empty() && text.size() <= 20 && text.front() != '0' && allAsciiDigits(text);
}

bool isValidResetDateText(std::string_view text)
{
    if (text.size() != 10)
        return false;
    // Splitting at every "-" must give exactly the pieces 4-2-2: the hyphens sit at 4 and 7 and nowhere else.
    if (text[4] != '-' || text[7] != '-')
        return false;
    const std::string_view yearText = text.substr(0, 4);
    const std::string_view monthText = text.substr(5, 2);
    const std::string_view dayText = text.substr(8, 2);
    if (!allAsciiDigits(yearText) || !allAsciiDigits(monthText) || !allAsciiDigits(dayText))
        return false;
    const int year = parseDigits(yearText);
    const int month = parseDigits(monthText);
    const int day = parseDigits(dayText);
    if (year < 2000 || year > 9999)
        return false;
    return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

bool acceptsCallerArguments(const std::vector<std::string> &arguments)
{
    std::size_t origins = 0;
    bool matches = false;
    for (const auto &argument : arguments) {
        if (!std::string_view(argument).starts_with(kOriginScheme))
            continue;
        ++origins;
        matches = argument == allowedOrigin;
    }
    return origins == 1 && matches;
}

} // namespace ProviderUsageBrowserProtocol
} // namespace ZazovoruVoda
