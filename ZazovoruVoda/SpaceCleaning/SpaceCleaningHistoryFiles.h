#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystem.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSystemCalls.h"

#include <cstdint>
#include <string>
#include <string_view>

/// The file work of the cleaning history: private reads by path, private opens relative to the history folder,
/// positioned writes. Every call goes through the cleaning layer's system calls.
namespace ZazovoruVoda::SpaceCleaningHistoryFiles {

/// A regular file with exactly one link, owned by the user this process runs as.
bool isPrivateFile(const SpaceCleaningStatus &status);

/// Bytes read from a private file and the status of the descriptor they were read from.
struct PrivateRead
{
    std::string bytes;
    SpaceCleaningStatus status;
};

/// Opens `path` read-only without following any symbolic link on the way (failure: `openFailureMessage`),
/// requires a private file of at most `limit` bytes ("清理记录不是有效的私有文件。") and reads it; more than
/// `limit` bytes read fails with "清理记录超过安全容量。".
PrivateRead readPrivateFile(const SpaceCleaningSystemCalls &calls, const std::string &path, std::int64_t limit,
                            std::string_view openFailureMessage);

/// True when status of `path` (without following a final link) fails because nothing is there.
bool isMissing(const SpaceCleaningSystemCalls &calls, const std::string &path);

/// A file opened for writing relative to the history folder, with the status read right after the open.
struct OpenFile
{
    SpaceCleaningDescriptor descriptor;
    SpaceCleaningStatus status;
};

/// Opens `name` in the folder with `flags` (O_NOFOLLOW is always added) and requires a private file. A failed
/// open throws "无法写入清理记录，未操作文件。"; a file that is not private is closed and refused with
/// "清理记录不是有效的私有文件。".
OpenFile openPrivateFile(const SpaceCleaningFilesystem::Directory &directory, const std::string &name, int flags);

/// Writes all of `bytes` at `offset` with `writeAll` through `calls`. A call that makes no progress throws
/// "处理意图写入中断。", any other failure "处理意图未完整写入。".
void writeAt(const SpaceCleaningSystemCalls &calls, int descriptor, std::int64_t offset, std::string_view bytes);

/// Creates the folder at `path` and any missing folder above it with permissions 0700. A failure throws the
/// system's own description of the error.
void createDirectories(const SpaceCleaningSystemCalls &calls, const std::string &path);

/// Flushes the folder's own entries (a created or renamed name) to disk; false when that failed.
bool synchronizeDirectory(const SpaceCleaningFilesystem::Directory &directory);

} // namespace ZazovoruVoda::SpaceCleaningHistoryFiles
