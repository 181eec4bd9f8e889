#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace QuorvelDarireri {

/// This program as the machine sees it (its real user, its pid, its own executable) and the signals it sends to
/// other processes. Stateless, callable from any thread.
class ProcessSignalling
{
public:
    virtual ~ProcessSignalling() = default;

    /// The real user this program runs as.
    virtual std::uint32_t userID() const = 0;
    /// This program's pid.
    virtual std::int32_t processID() const = 0;
    /// The running executable with its links resolved; none when it cannot be told.
    virtual std::optional<std::string> executablePath() const = 0;
    /// Sends `signal` to `pid`: 0, or -1 with errno set, as kill(2).
    virtual int sendSignal(std::int32_t pid, int signal) const = 0;
};

} // namespace QuorvelDarireri
