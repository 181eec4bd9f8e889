#pragma once

#include <cstdint>

namespace QuorvelDarireri::PosixProcessIdentity {

/// getuid(): the real user this program runs as.
std::uint32_t userID();
/// getpid().
std::int32_t processID();
/// kill(2): 0, or -1 with errno set.
int sendSignal(std::int32_t pid, int signal);

} // namespace QuorvelDarireri::PosixProcessIdentity
