#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace QuorvelDarireri::TestSupport {

/// Peers of this user on a local socket that hold up to `count` connections open, each sending `greeting` (nothing
/// when empty) and connecting again as soon as its connection is closed or refused, for as long as `running` holds: a
/// flood a listener cannot drain. `dropped` counts the connections the listener closed.
inline void floodWithReconnectingPeers(const std::string &path, std::size_t count, const std::atomic<bool> &running,
                                       std::atomic<int> &dropped, const std::string &greeting)
{
    const auto connectOnce = [&path, &greeting] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0) {
            if (!greeting.empty())
                (void)::send(fd, greeting.data(), greeting.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            return fd;
        }
        ::close(fd);
        return -1;
    };
    std::vector<pollfd> open;
    while (running.load()) {
        while (open.size() < count) {
            const int fd = connectOnce();
            if (fd < 0)
                break;
            open.push_back({fd, POLLIN, 0});
        }
        if (open.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (::poll(open.data(), nfds_t(open.size()), 5) <= 0)
            continue;
        for (std::size_t index = 0; index < open.size();) {
            if (open[index].revents == 0) {
                ++index;
                continue;
            }
            ::close(open[index].fd);
            open[index] = open.back();
            open.pop_back();
            ++dropped;
        }
    }
    for (const pollfd &connection : open)
        ::close(connection.fd);
}

/// Peers that say nothing: see `floodWithReconnectingPeers`.
inline void floodWithReconnectingSilentPeers(const std::string &path, std::size_t count,
                                             const std::atomic<bool> &running, std::atomic<int> &dropped)
{
    floodWithReconnectingPeers(path, count, running, dropped, std::string());
}

} // namespace QuorvelDarireri::TestSupport
