#include "ZazovoruVoda/AIUsage/AITokenCounts.h"

#include <algorithm>
#include <limits>

namespace ZazovoruVoda {

namespace {

std::int64_t nonNegative(std::int64_t value)
{
    return std::max<std::int64_t>(value, 0);
}

// Counts from a hand-edited document may be anywhere in the 64-bit range; sums saturate instead of overflowing.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t result = 0;
    if (!__builtin_add_overflow(a, b, &result))
        return result;
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::int64_t saturatingSubtract(std::int64_t a, std::int64_t b)
{
    std::int64_t result = 0;
    if (!__builtin_sub_overflow(a, b, &result))
        return result;
    return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

} // namespace

AITokenCounts::AITokenCounts(std::int64_t input, std::int64_t output, std::int64_t cacheRead, std::int64_t cacheWrite)
    : input(nonNegative(input)), output(nonNegative(output)), cacheRead(nonNegative(cacheRead)),
      cacheWrite(nonNegative(cacheWrite))
{
}

std::int64_t AITokenCounts::total() const
{
    return saturatingAdd(saturatingAdd(saturatingAdd(input, output), cacheRead), cacheWrite);
}

AITokenCounts AITokenCounts::subtracting(const AITokenCounts &other) const
{
    return {saturatingSubtract(input, other.input), saturatingSubtract(output, other.output),
            saturatingSubtract(cacheRead, other.cacheRead), saturatingSubtract(cacheWrite, other.cacheWrite)};
}

AITokenCounts AITokenCounts::componentwiseMax(const AITokenCounts &other) const
{
    return {std::max(input, other.input), std::max(output, other.output), std::max(cacheRead, other.cacheRead),
            std::max(cacheWrite, other.cacheWrite)};
}

AITokenCounts operator+(const AITokenCounts &a, const AITokenCounts &b)
{
    return {saturatingAdd(a.input, b.input), saturatingAdd(a.output, b.output), saturatingAdd(a.cacheRead, b.cacheRead),
            saturatingAdd(a.cacheWrite, b.cacheWrite)};
}

AITokenCounts AITokenCounts::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    AITokenCounts counts;
    counts.input = reader.required<std::int64_t>("input");
    counts.output = reader.required<std::int64_t>("output");
    counts.cacheRead = reader.required<std::int64_t>("cacheRead");
    counts.cacheWrite = reader.required<std::int64_t>("cacheWrite");
    return counts;
}

Json AITokenCounts::toJson() const
{
    return Json{{"input", input}, {"output", output}, {"cacheRead", cacheRead}, {"cacheWrite", cacheWrite}};
}

} // namespace ZazovoruVoda
