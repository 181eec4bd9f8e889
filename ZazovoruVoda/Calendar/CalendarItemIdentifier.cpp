#include "ZazovoruVoda/Calendar/CalendarItemIdentifier.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace ZazovoruVoda {

std::string creationOrderedItemIdentifier(Date createdAt, const Uuid &unique)
{
    const double microseconds = createdAt.unixSeconds() * 1e6;
    // 16 hexadecimal digits hold every moment up to the year 586,000; later ones keep the last.
    std::uint64_t stamp = 0;
    if (std::isfinite(microseconds) && microseconds > 0)
        stamp = microseconds >= 1.8e19 ? UINT64_MAX : static_cast<std::uint64_t>(microseconds);
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(stamp));
    return std::string(digits) + "-" + unique.text();
}

} // namespace ZazovoruVoda
