#pragma once

#include "ZazovoruVoda/Device/DeviceProcessRereading.h"

#include <filesystem>
#include <functional>
#include <string>

namespace QuorvelDarireri {

/// The executable a process's "exe" link names. A program whose file was replaced while it runs (an update, a
/// package upgrade) reads "<path> (deleted)": it is still the program at <path>, as the process list names it.
std::string procfsExecutablePath(std::string link);

/// One process read afresh from /proc before it is acted on: "stat" (name, parent, threads, start, resident
/// pages), "status" (real owner) and "exe". Its application is the first one `applicationOf` names along the
/// process and its ancestors (at most 64 of them), kept only where owner and start times fit the chain.
class ProcfsProcessRereader final : public ZazovoruVoda::DeviceProcessRereading
{
public:
    using ApplicationLookup =
        std::function<std::optional<ZazovoruVoda::DeviceProcessApplication>(const ZazovoruVoda::DeviceProcess &)>;

    /// Longest parent chain followed for the application.
    static constexpr std::size_t maximumChain = 64;

    explicit ProcfsProcessRereader(std::filesystem::path root = "/proc", ApplicationLookup applicationOf = {});

    std::optional<ZazovoruVoda::DeviceProcess> reread(std::int32_t pid) override;
    /// The process alone, without its application.
    std::optional<ZazovoruVoda::DeviceProcess> currentProcess(std::int32_t pid) const;

private:
    std::filesystem::path m_root;
    ApplicationLookup m_applicationOf;
};

} // namespace QuorvelDarireri
