#pragma once

#include "ZazovoruVoda/Device/DeviceProcessApplication.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The installed applications a process can belong to, by desktop id and by the program their `Exec` runs.
class DeviceApplicationCatalog
{
public:
    /// One application: `bundlePath` is its `.desktop` path, `bundleIdentifier` its desktop id, `executablePath`
    /// the program of its `Exec` (absolute, or a bare name looked up on the search path by `add`).
    explicit DeviceApplicationCatalog(std::vector<DeviceProcessApplication> applications = {});

    /// The application with this desktop id ("org.gnome.Terminal"; a trailing ".desktop" is ignored).
    std::optional<DeviceProcessApplication> byIdentifier(std::string_view desktopID) const;
    /// The application whose `Exec` program is this executable: its absolute path, else, for a program named
    /// without a folder, its file name.
    std::optional<DeviceProcessApplication> byExecutable(std::string_view executablePath) const;

    std::size_t size() const { return m_applications.size(); }

private:
    std::vector<DeviceProcessApplication> m_applications;
    std::map<std::string, std::size_t, std::less<>> m_byIdentifier;
    std::map<std::string, std::size_t, std::less<>> m_byPath;
    std::map<std::string, std::size_t, std::less<>> m_byBareName;
};

} // namespace ZazovoruVoda
