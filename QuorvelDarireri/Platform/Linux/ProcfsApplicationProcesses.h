#pragma once

#include "QuorvelDarireri/Platform/ApplicationProcessProbing.h"

#include <optional>
#include <string>
#include <string_view>

namespace QuorvelDarireri {

/// Reads the process table under a /proc folder: each numeric entry's `exe` link and, for AppImages, the
/// `APPIMAGE` variable of its `environ`. Tests point it at a fixture tree.
class ProcfsApplicationProcesses : public ApplicationProcessProbing
{
public:
    explicit ProcfsApplicationProcesses(std::string procRoot = "/proc");

    bool isRunningAny(const std::vector<std::string> &executablePaths) const override;

    /// The value of `name` in an `environ` block (NUL-separated "NAME=value" entries); none when absent.
    static std::optional<std::string> environmentValue(std::string_view environment, std::string_view name);

private:
    std::string m_procRoot;
};

} // namespace QuorvelDarireri
