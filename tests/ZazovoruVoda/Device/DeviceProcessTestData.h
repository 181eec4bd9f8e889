#pragma once

#include "ZazovoruVoda/Device/DeviceProcess.h"
#include "ZazovoruVoda/Device/DeviceProcessApplication.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVodaTests {

inline constexpr std::uint32_t kUserUID = 1000;

/// A process of the test user that the action rules would accept: known start time and owner, an executable in
/// the user's own folder, no application.
inline ZazovoruVoda::DeviceProcess makeProcess(std::int32_t pid, std::string name)
{
    ZazovoruVoda::DeviceProcess process;
    process.pid = pid;
    process.executablePath = "/home/user/bin/" + name;
    process.name = std::move(name);
    process.residentBytes = 1'000'000;
    process.threadCount = 1;
    process.startedMicroseconds = 1'700'000'000'000'000ULL + static_cast<std::uint64_t>(pid);
    process.parentPID = 1;
    process.ownerUID = kUserUID;
    return process;
}

inline ZazovoruVoda::DeviceProcessApplication makeApplication(const std::string &name)
{
    return {
        .bundlePath = "/usr/share/applications/" + name + ".desktop",
        .bundleIdentifier = "org.example." + name,
        .name = name,
        .executablePath = "/opt/" + name + "/" + name,
    };
}

/// The application's main process: its executable is the application's own.
inline ZazovoruVoda::DeviceProcess makeMainProcess(std::int32_t pid, const ZazovoruVoda::DeviceProcessApplication &app)
{
    ZazovoruVoda::DeviceProcess process = makeProcess(pid, app.name);
    process.executablePath = app.executablePath;
    process.application = app;
    return process;
}

/// A helper process of the application: same application, another executable.
inline ZazovoruVoda::DeviceProcess
makeHelperProcess(std::int32_t pid, const ZazovoruVoda::DeviceProcessApplication &app, const std::string &name)
{
    ZazovoruVoda::DeviceProcess process = makeProcess(pid, name);
    process.executablePath = "/opt/" + app.name + "/helpers/" + name;
    process.application = app;
    return process;
}

inline std::vector<std::int32_t> pidsOf(const std::vector<ZazovoruVoda::DeviceProcess> &processes)
{
    std::vector<std::int32_t> pids;
    for (const auto &process : processes)
        pids.push_back(process.pid);
    return pids;
}

} // namespace ZazovoruVodaTests
