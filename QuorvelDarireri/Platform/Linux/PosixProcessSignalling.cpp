#include "QuorvelDarireri/Platform/Linux/PosixProcessSignalling.h"

#include "QuorvelDarireri/Platform/Linux/PosixProcessIdentity.h"
#include "QuorvelDarireri/Platform/Linux/ProcfsProcessRereader.h"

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
    // The link, not its target: once an update has replaced the running program's file, the target is gone and
    // the link reads "<path> (deleted)", still this program's path, as its helpers' links read too.
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty())
        return std::nullopt;
    return procfsExecutablePath(executable.string());
}

int PosixProcessSignalling::sendSignal(std::int32_t pid, int signal) const
{
    return PosixProcessIdentity::sendSignal(pid, signal);
}

} // namespace QuorvelDarireri
