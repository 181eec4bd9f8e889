#include "ZazovoruVoda/Device/DeviceTrafficKeyReading.h"

#include "ZazovoruVoda/Device/DeviceBudgetDate.h"

#include <charconv>

namespace ZazovoruVoda::DeviceTrafficKeyReading {
namespace {

std::optional<std::int64_t> decimalInteger(std::string_view segment)
{
    if (!segment.empty() && segment.front() == '+')
        segment.remove_prefix(1);
    if (segment.empty() || segment.front() < '0' || segment.front() > '9')
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(segment.data(), segment.data() + segment.size(), value);
    if (error != std::errc() || end != segment.data() + segment.size())
        return std::nullopt;
    return value;
}

} // namespace

std::vector<std::int64_t> integers(std::string_view key)
{
    std::vector<std::int64_t> numbers;
    std::size_t begin = 0;
    while (begin <= key.size()) {
        const std::size_t found = key.find('-', begin);
        const std::size_t end = found == std::string_view::npos ? key.size() : found;
        if (end > begin)
            if (const auto number = decimalInteger(key.substr(begin, end - begin)))
                numbers.push_back(*number);
        begin = end + 1;
    }
    return numbers;
}

std::optional<Date> dayStart(std::string_view key, const DeviceCalendar &calendar)
{
    const auto numbers = integers(key);
    if (numbers.size() != 3)
        return std::nullopt;
    return DeviceBudgetDate(numbers[0], numbers[1], numbers[2]).date(calendar);
}

} // namespace ZazovoruVoda::DeviceTrafficKeyReading
