#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserFileDescriptorStream.h"

#include "ZazovoruVoda/Foundation/WriteAll.h"

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

namespace ZazovoruVoda {
namespace {

/// Waits until the descriptor has something to say (data, end of input or an error).
bool waitUntil(int fd, short events)
{
    pollfd watched{fd, events, 0};
    while (true) {
        const int ready = ::poll(&watched, 1, -1);
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

/// Holds SIGPIPE back for the calling thread while it lives; a SIGPIPE that became pending meanwhile (and was not
/// pending before) is taken off again, so the process neither dies nor sees a stray signal later.
class BlockedBrokenPipeSignal
{
public:
    BlockedBrokenPipeSignal()
    {
        sigemptyset(&m_pipeOnly);
        sigaddset(&m_pipeOnly, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        ::sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        ::pthread_sigmask(SIG_BLOCK, &m_pipeOnly, &m_previousMask);
    }
    BlockedBrokenPipeSignal(const BlockedBrokenPipeSignal &) = delete;
    BlockedBrokenPipeSignal &operator=(const BlockedBrokenPipeSignal &) = delete;
    ~BlockedBrokenPipeSignal() { ::pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr); }

    /// Called after a write failed with EPIPE.
    void discardRaisedSignal()
    {
        if (m_wasPending)
            return;
        const timespec immediately{0, 0};
        while (::sigtimedwait(&m_pipeOnly, nullptr, &immediately) < 0 && errno == EINTR) {
        }
    }

private:
    sigset_t m_pipeOnly;
    sigset_t m_previousMask;
    bool m_wasPending = false;
};

} // namespace

std::optional<std::size_t> ProviderUsageBrowserFileDescriptorInput::readSome(char *buffer, std::size_t capacity)
{
    while (true) {
        const ssize_t n = ::read(m_fd, buffer, capacity);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno == EINTR)
            continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitUntil(m_fd, POLLIN))
            continue;
        return std::nullopt;
    }
}

bool ProviderUsageBrowserFileDescriptorOutput::writeAll(std::string_view bytes)
{
    BlockedBrokenPipeSignal blocked;
    // A non-blocking pipe that is full is waited on rather than given up.
    const auto write = [this](const char *data, std::size_t size) {
        while (true) {
            const ssize_t n = ::write(m_fd, data, size);
            const int code = errno;
            if (n < 0 && (code == EAGAIN || code == EWOULDBLOCK) && waitUntil(m_fd, POLLOUT))
                continue;
            errno = code;
            return n;
        }
    };
    const WriteAllResult result = ZazovoruVoda::writeAll(bytes, write);
    if (result.error == EPIPE)
        blocked.discardRaisedSignal();
    return result.complete();
}

} // namespace ZazovoruVoda
