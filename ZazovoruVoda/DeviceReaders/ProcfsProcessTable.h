#pragma once

#include "ZazovoruVoda/Platform/ProcessTableReading.h"

#include <filesystem>

namespace ZazovoruVoda {

/// The process table of a Linux machine from /proc: the numeric folders, and in each "comm", "exe" and "cmdline".
/// Takes the root folder so that tests read fixture trees laid out like /proc.
class ProcfsProcessTable final : public ProcessTableReading
{
public:
    explicit ProcfsProcessTable(std::filesystem::path root = "/proc");

    std::optional<std::vector<std::int32_t>> processIdentifiers() const override;
    std::optional<std::string> shortName(std::int32_t pid, std::size_t maximumNameBytes) const override;
    std::optional<std::string> executablePath(std::int32_t pid, std::size_t maximumPathBytes) const override;
    std::optional<std::size_t> maximumArgumentBytes() const override;
    std::optional<std::size_t> readArgumentArea(std::int32_t pid, std::vector<char> &buffer) const override;

    /// The kernel keeps 15 bytes of a process name in "comm".
    static constexpr std::size_t kKernelNameBytes = 15;

private:
    std::filesystem::path m_root;
};

} // namespace ZazovoruVoda
