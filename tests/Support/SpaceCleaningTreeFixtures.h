#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystem.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace ZazovoruVodaTests {

inline ZazovoruVoda::SpaceCleaningURL fileURL(const std::filesystem::path &path)
{
    return ZazovoruVoda::SpaceCleaningURL::fileURL(path.string());
}

/// The lstat identity of a path; fails the test when there is none.
inline ZazovoruVoda::SpaceCleaningFileIdentity identityOf(const std::filesystem::path &path)
{
    const auto identity = ZazovoruVoda::SpaceCleaningFilesystem::identity(fileURL(path));
    EXPECT_TRUE(identity.has_value()) << path;
    return identity.value_or(ZazovoruVoda::SpaceCleaningFileIdentity{});
}

/// The message of the layer's failure that `action` throws, or "<no failure>".
inline std::string failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const ZazovoruVoda::SpaceCleaningFilesystem::Failure &failure) {
        return failure.message();
    }
    return "<no failure>";
}

inline void makeFifo(const std::filesystem::path &path)
{
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

/// Sets a path's modification time (seconds, nanoseconds) without following a link.
inline void setModified(const std::filesystem::path &path, long seconds, long nanoseconds = 0)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

} // namespace ZazovoruVodaTests
