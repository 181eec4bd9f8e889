/*
 * Declares the process queries and signalling that forward to PosixProcessIdentity, except the
 * executable path, which is read from procfs.
 */
#pragma once

#include "QuorvelDarireri/Platform/ProcessSignalling.h"

namespace QuorvelDarireri {

/// getuid(), getpid(), /proc/self/exe and kill(2).
class PosixProcessSignalling final : public ProcessSignalling
{
public:
    std::uint32_t userID() const override;
    std::int32_t processID() const override;
    // Empty when the link cannot be read.
    std::optional<std::string> executablePath() const override;
    int sendSignal(std::int32_t pid, int signal) const override;
};

} // namespace QuorvelDarireri
