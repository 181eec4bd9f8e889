#pragma once

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningStage.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The phase of a running scan. Not stored; raw texts only for creation from text.
enum class SpaceCleaningScanPhase {
    discovering, // walking the scopes and recording pending items
    verifying,   // measuring and re-reading the pending items
    finished,
};

template <> struct EnumCases<SpaceCleaningScanPhase>
{
    static constexpr std::array<std::pair<SpaceCleaningScanPhase, std::string_view>, 3> values{{
        {SpaceCleaningScanPhase::discovering, "discovering"},
        {SpaceCleaningScanPhase::verifying, "verifying"},
        {SpaceCleaningScanPhase::finished, "finished"},
    }};
};

/// One report of a running scan's advance.
struct SpaceCleaningProgress
{
    SpaceCleaningStage stage = SpaceCleaningStage::caches;
    std::optional<Uuid> currentScopeID;
    /// Path of the folder that holds the entry being examined.
    std::optional<std::string> currentPath;
    /// Last path component of the entry being examined.
    std::optional<std::string> currentFileName;
    std::int64_t checkedEntries = 0;
    std::int64_t recordedCandidates = 0;
    /// Total logical size of the recorded candidates.
    std::uint64_t logicalBytes = 0;
    std::int64_t completedScopes = 0;
    std::int64_t totalScopes = 0;
    SpaceCleaningScanPhase phase = SpaceCleaningScanPhase::discovering;
    /// Items of the verification phase finished.
    std::int64_t completedItems = 0;
    /// Items the verification phase has; none while discovering.
    std::optional<std::int64_t> totalItems;

    friend bool operator==(const SpaceCleaningProgress &, const SpaceCleaningProgress &) = default;
};

} // namespace ZazovoruVoda
