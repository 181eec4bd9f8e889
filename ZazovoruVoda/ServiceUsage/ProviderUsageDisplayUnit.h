#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// How a provider counts a gigabyte: it decides how byte counts become GB figures and which note is shown under
/// them. Stored by raw value.
enum class ProviderUsageDisplayUnit {
    decimalGB,
    binaryGB,
};

template <> struct EnumCases<ProviderUsageDisplayUnit>
{
    static constexpr std::array<std::pair<ProviderUsageDisplayUnit, std::string_view>, 2> values{{
        {ProviderUsageDisplayUnit::decimalGB, "decimalGB"},
        {ProviderUsageDisplayUnit::binaryGB, "binaryGB"},
    }};
};

/// Bytes in one of the provider's gigabytes: 10^9 or 2^30.
double bytesPerGigabyte(ProviderUsageDisplayUnit unit);
/// The note shown under the figures.
std::string explanation(ProviderUsageDisplayUnit unit);

} // namespace ZazovoruVoda
