#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileIdentity.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// The result of counting one protected directory on request: how much it holds, how far the count got, and the
/// one sentence explaining why it fell short.
/// The reason a stopped count carries.
inline constexpr const char *kDirectorySizeCancelledReason = "统计已取消，保留已读取的部分容量。";

struct SpaceCleaningDirectorySize
{
    /// Sum of the counted regular files' sizes, saturating at the largest 64-bit value.
    std::uint64_t logicalBytes = 0;
    /// Sum of their allocated bytes, saturating likewise.
    std::uint64_t allocatedBytes = 0;
    /// Directory entries examined, "." and ".." excluded.
    std::int64_t checkedEntries = 0;
    bool complete = false;
    bool cancelled = false;
    std::optional<std::string> reason;

    friend bool operator==(const SpaceCleaningDirectorySize &, const SpaceCleaningDirectorySize &) = default;
};

/// Counts a directory the scanner reported without a size: read-only, bounded, on the directory's own volume, never
/// following a link, never opening content that is not on this machine, each hard-linked file once.
class SpaceCleaningDirectorySizeScanner
{
public:
    /// The file-flags word of a status record (the dataless bit 0x40000000 marks cloud-only content). Linux has no
    /// such flags, so the production reader answers 0; tests pass their own.
    using FlagsReader = std::function<std::uint32_t(const struct ::stat &)>;

    static constexpr std::uint32_t kDatalessFlag = 0x40000000U;

    /// `maximumEntries` is clamped to 1...1,000,000 and `maximumDepth` to 0...128. `progress` receives copies of the
    /// result so far, at most every 0.1 s after the first entry, on every early exit and once with the final result.
    static SpaceCleaningDirectorySize
    measure(const SpaceCleaningURL &directory, const SpaceCleaningFileIdentity &expectedIdentity,
            std::int64_t maximumEntries, std::int64_t maximumDepth, const std::function<bool()> &isCancelled,
            const std::function<void(const SpaceCleaningDirectorySize &)> &progress, const FlagsReader &flags = {});
};

} // namespace ZazovoruVoda
