/*
 * Turns raw scan bounds into options that keep their ranges. The order matters: verification
 * entries build on the clamped entries, and the maximum file size on the corrected minimum.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningOptions.h"

#include <algorithm>
#include <cmath>

namespace ZazovoruVoda {

SpaceCleaningOptions SpaceCleaningOptions::make(std::int64_t maximumEntries,
                                                std::optional<std::int64_t> maximumVerificationEntries,
                                                std::int64_t maximumDepth, double diagnosticMinimumAge,
                                                SpaceCleaningScanMode mode, std::uint64_t minimumFileBytes,
                                                std::optional<std::uint64_t> maximumFileBytes)
{
    SpaceCleaningOptions options;
    options.maximumEntries = std::clamp<std::int64_t>(maximumEntries, 1, kEntriesCeiling);
    // The default is computed from the clamped entries, so it cannot overflow.
    const std::int64_t verification = maximumVerificationEntries.value_or(5 * options.maximumEntries);
    // With 200,000 entries, no given value yields 1,000,000, and a given 10 is raised to 200,000.
    // The ceiling is applied last.
    options.maximumVerificationEntries =
        std::min(std::max(verification, options.maximumEntries), kVerificationEntriesCeiling);
    options.maximumDepth = std::clamp<std::int64_t>(maximumDepth, 1, kDepthCeiling);
    options.maximumBulkEntries = kBulkEntries;
    // Tested before the sign, because NaN compares false with 0 and would otherwise be stored.
    if (!std::isfinite(diagnosticMinimumAge))
        options.diagnosticMinimumAge = kDefaultDiagnosticMinimumAgeSeconds;
    else if (diagnosticMinimumAge < 0)
        options.diagnosticMinimumAge = 0;
    else
        options.diagnosticMinimumAge = diagnosticMinimumAge;
    options.mode = mode;
    options.minimumFileBytes = minimumFileBytes == 0 ? 1 : minimumFileBytes;
    // A minimum of 100 with a maximum of 50 gives 100 for both; no maximum stays unbounded.
    if (maximumFileBytes)
        options.maximumFileBytes = std::max(*maximumFileBytes, options.minimumFileBytes);
    return options;
}

} // namespace ZazovoruVoda
