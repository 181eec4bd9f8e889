#include "QuorvelDarireri/Platform/Linux/PosixProcessSignalling.h"

#include "QuorvelDarireri/Platform/Linux/PosixProcessIdentity.h"

#include <filesystem>
#include <system_error>

namespace QuorvelDarireri {

std::uint32_t PosixProcessSignalling::userID() const
{
    return PosixProcessIdentity::userID();
}

std::int32_t PosixProcessSignalling::processID() const
{
    return PosixProcessIdentity::processID();
}

std::optional<std::string> PosixProcessSignalling::executablePath() const
{
    std::error_code error;
    const auto executable = std::filesystem::canonical("/proc/self/exe", error);
    if (error)
        return std::nullopt;
    return executable.string();
}

int PosixProcessSignalling::sendSignal(std::int32_t pid, int signal) const
{
    return PosixProcessIdentity::sendSignal(pid, signal);
}

} // namespace QuorvelDarireri
