#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSha256.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda::SpaceCleaningFilesystem {

/// How the walks open a child folder or file by name: never through a link, never blocking on a FIFO or device.
inline constexpr int kChildFolderFlags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_DIRECTORY;
inline constexpr int kChildFileFlags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY;

/// The digest as 32 texts of two lower-case hexadecimal digits each, in byte order; callers join them without
/// separator into the 64-character digest text.
std::vector<std::string> hexString(const SpaceCleaningSha256::Digest &digest);
/// The 64-character lower-case hexadecimal text of a digest (`hexString` joined).
std::string hexDigest(const SpaceCleaningSha256::Digest &digest);

/// Status of `name` inside the folder open as `directoryDescriptor`, never following a symbolic link: a link is
/// described itself. Returns fstatat's result, 0 on success, -1 with errno set on failure.
int statEntry(std::string_view name, int directoryDescriptor, struct stat &status);

} // namespace ZazovoruVoda::SpaceCleaningFilesystem
