#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace QuorvelBench {

/// The real executable of this build, which the start-up, status-line, transport and presentation benchmarks start.
const char *executablePath();

/// The source folder bench/IdleProbe, whose scripts the rest benchmark runs beside the program: its round through
/// the program's pages and the status area it gives the program on the session bus.
const char *idleProbeScriptFolder();

/// Whether a started program's single-instance socket at `path` takes a connection yet: the sign it has reached
/// its event loop.
inline bool instanceAnswers(const std::string &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

} // namespace QuorvelBench
