#pragma once

#include "ZazovoruVoda/Device/DeviceMachineNameProviding.h"

#include <filesystem>

namespace ZazovoruVoda {

/// The machine's name from the files the host name service keeps: the pretty name of `etc/machine-info`, else the
/// kernel's host name. Reads files only, so it answers at once whatever the timeout; for a machine without the
/// service, or a sandbox where the bus is not reachable.
class MachineInfoMachineName final : public DeviceMachineNameProviding
{
public:
    /// `root` holds "etc" and "proc".
    explicit MachineInfoMachineName(std::filesystem::path root = "/");

    std::optional<std::string> machineName(std::chrono::milliseconds timeout) override;

private:
    std::filesystem::path m_root;
};

} // namespace ZazovoruVoda
