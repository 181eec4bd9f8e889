#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace ZazovoruVoda {

class SpaceCleaningURL;

/// The file-flags reader a scan is given. Linux has no file-flags word with cloud-placeholder or hidden bits, so the
/// production reader answers 0 for every object it can read; the rules that test the flags stay in place and tests
/// reach them with a reader of their own.
struct SpaceCleaningMetadataReader
{
    /// The object's flags word (status record of the URL, final link not followed); none for other URLs and
    /// failed status calls.
    std::function<std::optional<std::uint32_t>(const SpaceCleaningURL &)> flags;
    /// Called before the traversal enumerates a directory, just before its listing; none in production, so the walk
    /// may read folders ahead of it.
    std::function<void(const SpaceCleaningURL &)> willEnumerate;
    /// The reader never reports a dataless object, so a scan need not ask it (one status call less per entry).
    bool neverDataless = false;

    /// The object exists only in the cloud; reading it would start a download.
    static constexpr std::uint32_t kDatalessFlag = 0x40000000;

    static SpaceCleaningMetadataReader production();
};

} // namespace ZazovoruVoda
