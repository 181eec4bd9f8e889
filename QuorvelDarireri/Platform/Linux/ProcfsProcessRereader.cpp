#include "QuorvelDarireri/Platform/Linux/ProcfsProcessRereader.h"

#include "ZazovoruVoda/Device/DeviceProcessExplorer.h"

#include <unistd.h>

#include <charconv>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

namespace QuorvelDarireri {

namespace {

std::optional<std::string> rereaderReadFile(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
        return std::nullopt;
    return text.str();
}

template <class T> std::optional<T> rereaderNumber(std::string_view text)
{
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::uint64_t> rereaderBootSeconds(const std::filesystem::path &root)
{
    const auto stat = rereaderReadFile(root / "stat");
    if (!stat)
        return std::nullopt;
    std::istringstream lines(*stat);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("btime ", 0) == 0)
            return rereaderNumber<std::uint64_t>(std::string_view(line).substr(6));
    }
    return std::nullopt;
}

std::optional<std::uint32_t> rereaderRealUID(const std::string &status)
{
    std::istringstream lines(status);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("Uid:", 0) != 0)
            continue;
        std::istringstream fields(line.substr(4));
        std::uint64_t uid = 0;
        if (fields >> uid && uid <= UINT32_MAX)
            return static_cast<std::uint32_t>(uid);
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

ProcfsProcessRereader::ProcfsProcessRereader(std::filesystem::path root, ApplicationLookup applicationOf)
    : m_root(std::move(root)), m_applicationOf(std::move(applicationOf))
{
}

std::string procfsExecutablePath(std::string link)
{
    constexpr std::string_view deleted = " (deleted)";
    if (std::string_view(link).ends_with(deleted))
        link.resize(link.size() - deleted.size());
    return link;
}

std::optional<ZazovoruVoda::DeviceProcess> ProcfsProcessRereader::currentProcess(std::int32_t pid) const
{
    if (pid <= 0)
        return std::nullopt;
    const std::filesystem::path folder = m_root / std::to_string(pid);
    const auto stat = rereaderReadFile(folder / "stat");
    const auto status = rereaderReadFile(folder / "status");
    const auto boot = rereaderBootSeconds(m_root);
    if (!stat || !status || !boot)
        return std::nullopt;
    // The name may itself hold ") ": it runs from the first "(" to the last ")".
    const auto open = stat->find('(');
    const auto close = stat->rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return std::nullopt;
    if (rereaderNumber<std::int32_t>(std::string_view(*stat).substr(0, open == 0 ? 0 : open - 1)) != pid)
        return std::nullopt;
    std::vector<std::string> fields;
    std::istringstream rest(stat->substr(close + 1));
    for (std::string field; rest >> field;)
        fields.push_back(field);
    // Fields after the name, counted from 3 (state) as proc(5) numbers them.
    const auto field = [&fields](std::size_t number) -> std::optional<std::string_view> {
        if (number < 3 || number - 3 >= fields.size())
            return std::nullopt;
        return std::string_view(fields[number - 3]);
    };
    const auto parent = field(4) ? rereaderNumber<std::int32_t>(*field(4)) : std::nullopt;
    const auto threads = field(20) ? rereaderNumber<std::int64_t>(*field(20)) : std::nullopt;
    const auto startTicks = field(22) ? rereaderNumber<std::uint64_t>(*field(22)) : std::nullopt;
    const auto residentPages = field(24) ? rereaderNumber<std::int64_t>(*field(24)) : std::nullopt;
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (!parent || !threads || !startTicks || !residentPages || ticksPerSecond <= 0)
        return std::nullopt;

    ZazovoruVoda::DeviceProcess process;
    process.pid = pid;
    process.name = stat->substr(open + 1, close - open - 1);
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink(folder / "exe", error);
    if (!error && !executable.empty())
        process.executablePath = procfsExecutablePath(executable.string());
    process.residentBytes = static_cast<std::uint64_t>(std::max<std::int64_t>(*residentPages, 0)) *
                            static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    process.threadCount = *threads;
    process.sampledAt = ZazovoruVoda::Date::now();
    process.startedMicroseconds =
        *boot * 1'000'000 + *startTicks * 1'000'000 / static_cast<std::uint64_t>(ticksPerSecond);
    process.parentPID = *parent;
    process.ownerUID = rereaderRealUID(*status);
    if (m_applicationOf)
        process.application = m_applicationOf(process);
    return process;
}

std::optional<ZazovoruVoda::DeviceProcess> ProcfsProcessRereader::reread(std::int32_t pid)
{
    const auto first = currentProcess(pid);
    if (!first)
        return std::nullopt;
    std::vector<ZazovoruVoda::DeviceProcess> chain{*first};
    std::set<std::int32_t> visited{pid};
    while (!chain.back().application) {
        const std::int32_t parent = chain.back().parentPID;
        if (parent < 2 || visited.contains(parent))
            break;
        const auto next = currentProcess(parent);
        if (!next || chain.size() >= maximumChain)
            break;
        chain.push_back(*next);
        visited.insert(parent);
    }
    const auto resolved = ZazovoruVoda::DeviceProcessExplorer::inheritApplications(chain);
    if (resolved.empty())
        return std::nullopt;
    return resolved.front();
}

} // namespace QuorvelDarireri
