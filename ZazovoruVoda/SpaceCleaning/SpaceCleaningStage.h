#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The stages a running scan reports, then the end states a report carries. Stored by raw value.
enum class SpaceCleaningStage {
    caches,
    development,
    downloads,
    protection,
    complete,
    cancelled,
    failed,
};

template <> struct EnumCases<SpaceCleaningStage>
{
    static constexpr std::array<std::pair<SpaceCleaningStage, std::string_view>, 7> values{{
        {SpaceCleaningStage::caches, "caches"},
        {SpaceCleaningStage::development, "development"},
        {SpaceCleaningStage::downloads, "downloads"},
        {SpaceCleaningStage::protection, "protection"},
        {SpaceCleaningStage::complete, "complete"},
        {SpaceCleaningStage::cancelled, "cancelled"},
        {SpaceCleaningStage::failed, "failed"},
    }};
};

} // namespace ZazovoruVoda
