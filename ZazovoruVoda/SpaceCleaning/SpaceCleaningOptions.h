#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanMode.h"

#include <cstdint>
#include <optional>

namespace ZazovoruVoda {

/// The bounds and the choice of one scan or re-check. Built only through `make`, which clamps every value into its
/// range, so raw user input can be passed.
struct SpaceCleaningOptions
{
    static constexpr std::int64_t kEntriesCeiling = 1'000'000;
    static constexpr std::int64_t kVerificationEntriesCeiling = 5'000'000;
    static constexpr std::int64_t kDepthCeiling = 128;
    static constexpr std::int64_t kBulkEntries = 5'000'000;
    /// Thirty days, taken when the given diagnostic age is not a finite number.
    static constexpr double kDefaultDiagnosticMinimumAgeSeconds = 2'592'000;

    /// Entries the discovery phase may examine; also the bound of one item's measurement. 1 ... 1,000,000.
    std::int64_t maximumEntries = 1;
    /// Entries the verification phase may examine. `maximumEntries` ... 5,000,000.
    std::int64_t maximumVerificationEntries = 5;
    /// Directory levels below a scope's folder, and below an item while it is measured. 1 ... 128.
    std::int64_t maximumDepth = 1;
    /// Bound of the large counts (Developer folder discovery, a simulator device, a folder verified as a whole).
    std::int64_t maximumBulkEntries = kBulkEntries;
    /// Age in seconds from which a diagnostic report is old; 0 or more, finite.
    double diagnosticMinimumAge = kDefaultDiagnosticMinimumAgeSeconds;
    SpaceCleaningScanMode mode = SpaceCleaningScanMode::cleanup;
    /// Smallest file size of the large-file range; 1 or more.
    std::uint64_t minimumFileBytes = 1;
    /// Largest file size of the large-file range, at least `minimumFileBytes`; none means no upper bound.
    std::optional<std::uint64_t> maximumFileBytes;
    /// Threads the walk and the checks of a scan use; 0 for one per core the process may use, at most 8. The
    /// findings are the same whatever the number.
    int threads = 0;

    /// Clamps, in this order: entries to 1 ... 1,000,000; verification entries (5 x entries when none) to
    /// entries ... 5,000,000; depth to 1 ... 128; a non-finite age to thirty days and a negative one to 0;
    /// a minimum of 0 to 1; a maximum below the minimum up to the minimum.
    static SpaceCleaningOptions make(std::int64_t maximumEntries,
                                     std::optional<std::int64_t> maximumVerificationEntries, std::int64_t maximumDepth,
                                     double diagnosticMinimumAge, SpaceCleaningScanMode mode,
                                     std::uint64_t minimumFileBytes, std::optional<std::uint64_t> maximumFileBytes);

    friend bool operator==(const SpaceCleaningOptions &, const SpaceCleaningOptions &) = default;
};

} // namespace ZazovoruVoda
