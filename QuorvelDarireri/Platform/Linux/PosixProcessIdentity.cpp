/*
 * Thin wrappers over the POSIX identity and signal calls, with IDs cast to fixed-width types.
 */
#include "QuorvelDarireri/Platform/Linux/PosixProcessIdentity.h"

#include <unistd.h>

#include <csignal>

namespace QuorvelDarireri::PosixProcessIdentity {

std::uint32_t userID()
{
    return static_cast<std::uint32_t>(::getuid());
}

std::int32_t processID()
{
    return static_cast<std::int32_t>(::getpid());
}

int sendSignal(std::int32_t pid, int signal)
{
    // Signal 0 delivers nothing and only checks the target.
    return ::kill(pid, signal);
}

} // namespace QuorvelDarireri::PosixProcessIdentity
