#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace ZazovoruVoda {
namespace AIDocumentDate {

namespace {

// Days from 1970-01-01 to the given proleptic Gregorian day.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct CivilDay
{
    std::int64_t year;
    unsigned month;
    unsigned day;
};

CivilDay civilFromDays(std::int64_t days)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

bool isLeapYear(std::int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned daysInMonth(std::int64_t year, unsigned month)
{
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// What the digit at `index` after the decimal point is worth: 0.1 divided by 10 `index` times, the very doubles of
// dividing as the digits come. A timestamp is read for every line of a log, and the chain of divisions cost as much
// as the rest of its reading.
constexpr std::size_t kTabledDigits = 24;
constexpr auto kDigitScales = [] {
    std::array<double, kTabledDigits> scales{};
    double scale = 0.1;
    for (double &entry : scales) {
        entry = scale;
        scale /= 10;
    }
    return scales;
}();

double scaleOfDigit(std::size_t index)
{
    if (index < kTabledDigits)
        return kDigitScales[index];
    double scale = kDigitScales[kTabledDigits - 1];
    for (std::size_t i = kTabledDigits - 1; i < index; ++i)
        scale /= 10;
    return scale;
}

class Scanner
{
public:
    explicit Scanner(std::string_view text, std::size_t position = 0) : m_text(text), m_position(position) {}

    std::optional<unsigned> digits(std::size_t count)
    {
        if (m_position + count > m_text.size())
            return std::nullopt;
        unsigned value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const char c = m_text[m_position + i];
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        m_position += count;
        return value;
    }
    bool literal(char expected)
    {
        if (m_position < m_text.size() && m_text[m_position] == expected) {
            ++m_position;
            return true;
        }
        return false;
    }
    std::optional<char> peek() const
    {
        return m_position < m_text.size() ? std::optional<char>(m_text[m_position]) : std::nullopt;
    }
    bool atEnd() const { return m_position == m_text.size(); }

    /// A run of one or more digits after the decimal point, as a fraction of a second.
    std::optional<double> fraction()
    {
        double value = 0;
        std::size_t count = 0;
        while (m_position < m_text.size() && m_text[m_position] >= '0' && m_text[m_position] <= '9') {
            value += scaleOfDigit(count) * (m_text[m_position] - '0');
            ++m_position;
            ++count;
        }
        return count == 0 ? std::nullopt : std::optional<double>(value);
    }

private:
    std::string_view m_text;
    std::size_t m_position;
};

// The digits of `text` from `at` to `at + count` as a number, or -1 when one of them is no digit.
int fixedDigits(std::string_view text, std::size_t at, std::size_t count)
{
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - '0';
        if (digit > 9)
            return -1;
        value = value * 10 + static_cast<int>(digit);
    }
    return value;
}

// The form every session log writes, "YYYY-MM-DDTHH:MM:SS" with a fraction or not and "Z", read at fixed places:
// one is read for each line of a log. Any other text (and any value out of range) is left to the full reading,
// which decides it; this one gives the same date where it answers.
std::optional<Date> parseUniversalForm(std::string_view text)
{
    if (text.size() < 20 || text.back() != 'Z' || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || (text.size() > 20 && text[19] != '.'))
        return std::nullopt;
    const int year = fixedDigits(text, 0, 4);
    const int month = fixedDigits(text, 5, 2);
    const int day = fixedDigits(text, 8, 2);
    const int hour = fixedDigits(text, 11, 2);
    const int minute = fixedDigits(text, 14, 2);
    const int second = fixedDigits(text, 17, 2);
    if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59 || static_cast<unsigned>(day) > daysInMonth(year, static_cast<unsigned>(month)))
        return std::nullopt;
    double fraction = 0;
    if (text.size() > 20) {
        Scanner scanner(text.substr(0, text.size() - 1), 20);
        const auto value = scanner.fraction();
        if (!value || !scanner.atEnd())
            return std::nullopt;
        fraction = *value;
    }
    const std::int64_t wholeSeconds =
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 + hour * 3600 +
        minute * 60 + second;
    return Date::fromUnixSeconds(static_cast<double>(wholeSeconds) + fraction);
}

} // namespace

std::optional<Date> parseISO8601(std::string_view text)
{
    if (const auto date = parseUniversalForm(text))
        return date;
    Scanner scanner(text);
    const auto year = scanner.digits(4);
    if (!year || !scanner.literal('-'))
        return std::nullopt;
    const auto month = scanner.digits(2);
    if (!month || !scanner.literal('-'))
        return std::nullopt;
    const auto day = scanner.digits(2);
    if (!day || !scanner.literal('T'))
        return std::nullopt;
    const auto hour = scanner.digits(2);
    if (!hour || !scanner.literal(':'))
        return std::nullopt;
    const auto minute = scanner.digits(2);
    if (!minute || !scanner.literal(':'))
        return std::nullopt;
    const auto second = scanner.digits(2);
    if (!second)
        return std::nullopt;
    double fraction = 0;
    if (scanner.literal('.')) {
        const auto value = scanner.fraction();
        if (!value)
            return std::nullopt;
        fraction = *value;
    }
    std::int64_t offsetSeconds = 0;
    if (!scanner.literal('Z')) {
        const auto sign = scanner.peek();
        if (sign != '+' && sign != '-')
            return std::nullopt;
        scanner.literal(*sign);
        const auto offsetHours = scanner.digits(2);
        if (!offsetHours || !scanner.literal(':'))
            return std::nullopt;
        const auto offsetMinutes = scanner.digits(2);
        if (!offsetMinutes || *offsetHours > 23 || *offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = (*sign == '-' ? -1 : 1) * static_cast<std::int64_t>(*offsetHours * 3600 + *offsetMinutes * 60);
    }
    if (!scanner.atEnd())
        return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month) || *hour > 23 || *minute > 59 ||
        *second > 59)
        return std::nullopt;

    const std::int64_t wholeSeconds =
        daysFromCivil(*year, *month, *day) * 86400 + *hour * 3600 + *minute * 60 + *second - offsetSeconds;
    return Date::fromUnixSeconds(static_cast<double>(wholeSeconds) + fraction);
}

std::optional<std::string> formatISO8601(Date date)
{
    if (!date.isFinite())
        return std::nullopt;
    const double unixSeconds = std::floor(date.unixSeconds());
    // Years 1 to 9999 are the ones four digits can write.
    if (unixSeconds < -62135596800.0 || unixSeconds >= 253402300800.0)
        return std::nullopt;
    const auto whole = static_cast<std::int64_t>(unixSeconds);
    const std::int64_t days = (whole >= 0 ? whole : whole - 86399) / 86400;
    const std::int64_t secondOfDay = whole - days * 86400;
    const CivilDay civil = civilFromDays(days);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<long long>(civil.year),
                  civil.month, civil.day, static_cast<long long>(secondOfDay / 3600),
                  static_cast<long long>(secondOfDay / 60 % 60), static_cast<long long>(secondOfDay % 60));
    return std::string(buffer);
}

Date decode(const Json &json, const std::string &path, AIDocumentDateForm form)
{
    if (form == AIDocumentDateForm::secondsSinceReferenceDate)
        return JsonCodec<Date>::decode(json, path);
    if (!json.is_string())
        JsonDetail::throwTypeMismatch(path, "ISO 8601 text", json);
    if (auto date = parseISO8601(json.get_ref<const std::string &>()))
        return *date;
    throw DecodingError(DecodingError::Kind::dataCorrupted, path, "读数时间需为有效 ISO 8601 格式。");
}

Json encode(Date date, AIDocumentDateForm form)
{
    if (form == AIDocumentDateForm::secondsSinceReferenceDate)
        return JsonCodec<Date>::encode(date);
    if (auto text = formatISO8601(date))
        return *text;
    throw EncodingError("日期无法写成 ISO 8601 文本。");
}

} // namespace AIDocumentDate
} // namespace ZazovoruVoda
