#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystem.h"

namespace ZazovoruVoda::SpaceCleaningFilesystem {

/// A folder opened by path, without following any symbolic link on the way, and bound to the identity read from
/// the open descriptor. Owns the descriptor (closed on destruction) and never replaces it. The descriptor is a
/// search descriptor (O_PATH): good for *at calls relative to it; `entryNames` reopens it for reading.
class Directory
{
public:
    /// Opens the folder at `url`. Fails with "位置不是本机目录。", "目录未下载到本机或无法安全访问。",
    /// "目录已变化或无法安全访问。" or "目录身份无法核验。"; a failure leaves nothing open.
    explicit Directory(const SpaceCleaningURL &url, const SpaceCleaningSystemCalls &calls = defaultCalls());
    Directory(const Directory &) = delete;
    Directory &operator=(const Directory &) = delete;
    Directory(Directory &&) = default;
    Directory &operator=(Directory &&) = delete;
    ~Directory() = default;

    int descriptor() const { return m_descriptor.get(); }
    const SpaceCleaningURL &url() const { return m_url; }
    const SpaceCleaningFileIdentity &identity() const { return m_identity; }
    const SpaceCleaningSystemCalls &calls() const { return *m_calls; }

    /// Whether lstat of the path still shows the same folder (device, inode and mode) and no placeholder.
    bool pathStillMatches() const;

private:
    const SpaceCleaningSystemCalls *m_calls;
    SpaceCleaningDescriptor m_descriptor;
    SpaceCleaningURL m_url;
    SpaceCleaningFileIdentity m_identity;
};

} // namespace ZazovoruVoda::SpaceCleaningFilesystem
