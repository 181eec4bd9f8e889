#pragma once

#include "ZazovoruVoda/Foundation/FileDescriptor.h"

#include <filesystem>
#include <optional>

namespace QuorvelDarireri {

/// Marks an update's download or staging folder as still in use by a living process: a lock file beside it
/// ("<name>.lock") held with `flock` for as long as the claim lives. A start removes what an interrupted update
/// left behind only when nobody holds its claim, so a second launch never takes a download or an unpack away from
/// the instance that is running it, and a killed process's claim ends with it.
class UpdateClaim
{
public:
    /// Claims `target` (which need not exist yet); none when the lock file cannot be made or another process
    /// holds it.
    static std::optional<UpdateClaim> take(const std::filesystem::path &target);
    /// Whether a living process holds the claim of `target`.
    static bool held(const std::filesystem::path &target);
    /// The lock file of `target`.
    static std::filesystem::path lockPath(const std::filesystem::path &target);

    UpdateClaim(UpdateClaim &&other) noexcept = default;
    UpdateClaim &operator=(UpdateClaim &&other) noexcept;
    /// Releases the claim and removes its lock file.
    ~UpdateClaim();

private:
    UpdateClaim(std::filesystem::path lock, ZazovoruVoda::FileDescriptor fd);
    void release();

    std::filesystem::path m_lock;
    ZazovoruVoda::FileDescriptor m_fd;
};

} // namespace QuorvelDarireri
