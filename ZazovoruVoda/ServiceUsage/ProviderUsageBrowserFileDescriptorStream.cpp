#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserFileDescriptorStream.h"

#include "ZazovoruVoda/Foundation/BlockedBrokenPipeSignal.h"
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
