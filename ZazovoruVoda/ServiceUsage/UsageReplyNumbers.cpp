#include "ZazovoruVoda/ServiceUsage/UsageReplyNumbers.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <ctime>

namespace ZazovoruVoda::UsageReplyNumbers {

namespace {

constexpr std::array<std::string_view, 7> kHTTPDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kHTTPMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::optional<int> fixedDigits(std::string_view text)
{
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return text.empty() ? std::nullopt : std::optional<int>(value);
}

/// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
long long daysFromCivil(long long year, unsigned month, unsigned day)
{
    year -= month <= 2;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = unsigned(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace

std::optional<double> strictDecimal(std::string_view text)
{
    // One sign at most: "+5" is 5, while "+-5" and "++5" are no number at all.
    bool plus = false;
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        plus = true;
    }
    if (text.empty() || text.front() == '+' || text.front() == ' ' || (plus && text.front() == '-'))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<Date> httpDate(std::string_view text)
{
    // "Sun, 06 Nov 1994 08:49:37 GMT": 29 characters, every field at its place.
    if (text.size() != 29 || text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' || text[16] != ' ' ||
        text[19] != ':' || text[22] != ':' || text[25] != ' ')
        return std::nullopt;
    const std::string_view zone = text.substr(26);
    if (zone != "GMT" && zone != "UTC")
        return std::nullopt;
    int month = 0;
    for (std::size_t i = 0; i < kHTTPMonthNames.size(); ++i)
        if (kHTTPMonthNames[i] == text.substr(8, 3))
            month = int(i) + 1;
    const auto day = fixedDigits(text.substr(5, 2));
    const auto year = fixedDigits(text.substr(12, 4));
    const auto hour = fixedDigits(text.substr(17, 2));
    const auto minute = fixedDigits(text.substr(20, 2));
    const auto second = fixedDigits(text.substr(23, 2));
    if (month == 0 || !day || !year || !hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 60)
        return std::nullopt;
    constexpr std::array<int, 12> kMonthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int monthDays = kMonthDays[std::size_t(month - 1)] + (month == 2 && isLeapYear(*year) ? 1 : 0);
    if (*day < 1 || *day > monthDays)
        return std::nullopt;
    const long long days = daysFromCivil(*year, unsigned(month), unsigned(*day));
    // 1970-01-01 was a Thursday.
    const long long weekday = ((days % 7) + 7 + 4) % 7;
    if (kHTTPDayNames[std::size_t(weekday)] != text.substr(0, 3))
        return std::nullopt;
    const double unixSeconds = double(days) * 86400.0 + *hour * 3600.0 + *minute * 60.0 + *second;
    return Date::fromUnixSeconds(unixSeconds);
}

std::optional<std::pair<std::string, std::string>> hostAndPath(std::string_view url)
{
    std::string_view rest;
    if (url.starts_with("https://"))
        rest = url.substr(8);
    else if (url.starts_with("http://"))
        rest = url.substr(7);
    else
        return std::nullopt;
    const std::size_t authorityEnd = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, authorityEnd);
    if (authority.empty() || authority.find('@') != std::string_view::npos)
        return std::nullopt;
    std::string_view host = authority.substr(0, authority.rfind(':'));
    if (authority.find(']') != std::string_view::npos)
        host = authority.substr(0, authority.find(']') + 1);
    std::string lowered;
    for (char c : host)
        lowered.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    std::string_view path = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
    path = path.substr(0, path.find_first_of("?#"));
    return std::pair{lowered, std::string(path.empty() ? "/" : path)};
}

} // namespace ZazovoruVoda::UsageReplyNumbers
