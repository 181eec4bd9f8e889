#include "QuorvelDarireri/Platform/Linux/UpdateClaim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace QuorvelDarireri {

using ZazovoruVoda::FileDescriptor;
namespace fs = std::filesystem;

namespace {

bool lockWithoutWaiting(int fd)
{
    int result;
    do
        result = flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

} // namespace

fs::path UpdateClaim::lockPath(const fs::path &target)
{
    fs::path lock = target;
    lock += ".lock";
    return lock;
}

std::optional<UpdateClaim> UpdateClaim::take(const fs::path &target)
{
    const fs::path lock = lockPath(target);
    FileDescriptor fd(open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid() || !lockWithoutWaiting(fd.get()))
        return std::nullopt;
    return UpdateClaim(lock, std::move(fd));
}

bool UpdateClaim::held(const fs::path &target)
{
    FileDescriptor fd(open(lockPath(target).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    // No lock file: nobody claimed it, or its claimant released it. A lock file that is not ours to open (a link,
    // another user's) is taken as held, so nothing is removed on its word.
    if (!fd.valid())
        return errno != ENOENT;
    return !lockWithoutWaiting(fd.get());
}

UpdateClaim::UpdateClaim(fs::path lock, FileDescriptor fd) : m_lock(std::move(lock)), m_fd(std::move(fd)) {}

UpdateClaim &UpdateClaim::operator=(UpdateClaim &&other) noexcept
{
    if (this != &other) {
        release();
        m_lock = std::move(other.m_lock);
        m_fd = std::move(other.m_fd);
    }
    return *this;
}

UpdateClaim::~UpdateClaim()
{
    release();
}

void UpdateClaim::release()
{
    if (!m_fd.valid())
        return;
    // Removed while still locked, so no other process can find the file unlocked and still ours.
    unlink(m_lock.c_str());
    m_fd.reset();
}

} // namespace QuorvelDarireri
