#include "ZazovoruVoda/Foundation/UsagePercentage.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace ZazovoruVoda::UsagePercentage {
namespace {

constexpr const char *kUnavailable = "—";

} // namespace

std::string text(std::optional<double> percent)
{
    if (!percent || !std::isfinite(*percent) || *percent < 0)
        return kUnavailable;
    if (*percent > 0 && *percent < 1)
        return "<1";
    // Negative zero is a reading of nothing used, and "%.0f" would write its sign.
    const double whole = *percent == 0 ? 0.0 : std::floor(*percent);
    // "%.0f" of a very large value is long (up to 309 digits) but exact; size the buffer from the first pass.
    const int length = std::snprintf(nullptr, 0, "%.0f", whole);
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::snprintf(buffer.data(), buffer.size(), "%.0f", whole);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::string percentText(std::optional<double> percent)
{
    std::string result = text(percent);
    if (result != kUnavailable)
        result += "%";
    return result;
}

} // namespace ZazovoruVoda::UsagePercentage
