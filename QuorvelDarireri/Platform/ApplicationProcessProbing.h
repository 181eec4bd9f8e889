#pragma once

#include <string>
#include <vector>

namespace QuorvelDarireri {

/// Whether an application installed at a path is running for anyone on this machine: a process executes that
/// file, or an AppImage runtime runs it (the runtime names its image in the `APPIMAGE` environment variable).
class ApplicationProcessProbing
{
public:
    virtual ~ApplicationProcessProbing() = default;

    /// True when some process runs one of `executablePaths` (absolute, links already resolved). A process whose
    /// details cannot be read counts as not running that file.
    virtual bool isRunningAny(const std::vector<std::string> &executablePaths) const = 0;
};

} // namespace QuorvelDarireri
