#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// What a scan looks for. Stored by raw value.
enum class SpaceCleaningScanMode {
    cleanup,    // cleanable content by the location and classification rules
    largeFiles, // large files within the size range of the options
};

template <> struct EnumCases<SpaceCleaningScanMode>
{
    static constexpr std::array<std::pair<SpaceCleaningScanMode, std::string_view>, 2> values{{
        {SpaceCleaningScanMode::cleanup, "cleanup"},
        {SpaceCleaningScanMode::largeFiles, "largeFiles"},
    }};
};

} // namespace ZazovoruVoda
