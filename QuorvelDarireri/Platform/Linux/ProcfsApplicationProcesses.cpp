#include "QuorvelDarireri/Platform/Linux/ProcfsApplicationProcesses.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace QuorvelDarireri {

namespace {

bool procfsApplicationIsPid(const std::string &name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A process that ends while it is read, or belongs to another user, simply yields nothing.
std::optional<std::string> procfsApplicationReadFile(const std::filesystem::path &path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad())
        return std::nullopt;
    return text;
}

// A deleted executable reads as "<path> (deleted)"; that path no longer names the installed file.
std::optional<std::string> procfsApplicationExecutable(const std::filesystem::path &pidFolder)
{
    std::error_code error;
    const auto target = std::filesystem::read_symlink(pidFolder / "exe", error);
    if (error)
        return std::nullopt;
    return target.lexically_normal().string();
}

} // namespace

ProcfsApplicationProcesses::ProcfsApplicationProcesses(std::string procRoot) : m_procRoot(std::move(procRoot)) {}

std::optional<std::string> ProcfsApplicationProcesses::environmentValue(std::string_view environment,
                                                                        std::string_view name)
{
    std::size_t start = 0;
    while (start < environment.size()) {
        std::size_t end = environment.find('\0', start);
        if (end == std::string_view::npos)
            end = environment.size();
        const std::string_view entry = environment.substr(start, end - start);
        if (entry.size() > name.size() && entry.substr(0, name.size()) == name && entry[name.size()] == '=')
            return std::string(entry.substr(name.size() + 1));
        start = end + 1;
    }
    return std::nullopt;
}

bool ProcfsApplicationProcesses::isRunningAny(const std::vector<std::string> &executablePaths) const
{
    if (executablePaths.empty())
        return false;
    const auto wanted = [&](const std::string &path) {
        return std::find(executablePaths.begin(), executablePaths.end(), path) != executablePaths.end();
    };
    std::error_code error;
    std::filesystem::directory_iterator entries(m_procRoot, error);
    if (error)
        return false;
    for (const auto &entry : entries) {
        const std::string name = entry.path().filename().string();
        if (!procfsApplicationIsPid(name))
            continue;
        if (const auto executable = procfsApplicationExecutable(entry.path()); executable && wanted(*executable))
            return true;
        if (const auto environment = procfsApplicationReadFile(entry.path() / "environ")) {
            const auto image = environmentValue(*environment, "APPIMAGE");
            if (!image || image->empty())
                continue;
            std::error_code canonicalError;
            const auto real = std::filesystem::weakly_canonical(*image, canonicalError);
            if (!canonicalError && wanted(real.string()))
                return true;
        }
    }
    return false;
}

} // namespace QuorvelDarireri
