#include "ZazovoruVoda/DeviceReaders/MachineInfoMachineName.h"

#include "ZazovoruVoda/Device/OperatingSystemVersion.h"
#include "ZazovoruVoda/DeviceReaders/SysfsFiles.h"

namespace ZazovoruVoda {

MachineInfoMachineName::MachineInfoMachineName(std::filesystem::path root) : m_root(std::move(root)) {}

std::optional<std::string> MachineInfoMachineName::machineName(std::chrono::milliseconds)
{
    // machine-info has the os-release form ("PRETTY_HOSTNAME=\"Ann's Laptop\"").
    if (const auto info = SysfsFiles::read(m_root / "etc/machine-info")) {
        const std::string pretty(SysfsFiles::trimmed(OperatingSystemVersion::osReleaseValue(*info, "PRETTY_HOSTNAME")));
        if (!pretty.empty())
            return pretty;
    }
    auto host = SysfsFiles::readLine(m_root / "proc/sys/kernel/hostname");
    if (host && *host == "(none)")
        return std::nullopt;
    return host;
}

} // namespace ZazovoruVoda
