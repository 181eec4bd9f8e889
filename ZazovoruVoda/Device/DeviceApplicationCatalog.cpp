#include "ZazovoruVoda/Device/DeviceApplicationCatalog.h"

#include <filesystem>

namespace ZazovoruVoda {

DeviceApplicationCatalog::DeviceApplicationCatalog(std::vector<DeviceProcessApplication> applications)
    : m_applications(std::move(applications))
{
    // The first entry of an id or a program wins, as the first entry of a desktop id on the data path does.
    for (std::size_t index = 0; index < m_applications.size(); ++index) {
        const DeviceProcessApplication &application = m_applications[index];
        std::string id = application.bundleIdentifier;
        if (id.ends_with(".desktop"))
            id.resize(id.size() - 8);
        if (!id.empty())
            m_byIdentifier.emplace(id, index);
        const std::string &program = application.executablePath;
        if (program.empty())
            continue;
        if (program.front() == '/')
            m_byPath.emplace(std::filesystem::path(program).lexically_normal().string(), index);
        else if (program.find('/') == std::string::npos)
            m_byBareName.emplace(program, index);
    }
}

std::optional<DeviceProcessApplication> DeviceApplicationCatalog::byIdentifier(std::string_view desktopID) const
{
    if (desktopID.ends_with(".desktop"))
        desktopID.remove_suffix(8);
    const auto found = m_byIdentifier.find(desktopID);
    if (found == m_byIdentifier.end())
        return std::nullopt;
    return m_applications[found->second];
}

std::optional<DeviceProcessApplication> DeviceApplicationCatalog::byExecutable(std::string_view executablePath) const
{
    if (executablePath.empty() || executablePath.front() != '/')
        return std::nullopt;
    // The system names executables by their canonical path, so the path is looked up as it comes; only a path
    // with empty, "." or ".." parts is normalised first (a normal path is its own normal form).
    const auto needsNormalising = [](std::string_view path) {
        return path.find("//") != std::string_view::npos || path.find("/./") != std::string_view::npos ||
               path.find("/../") != std::string_view::npos || path.ends_with("/.") || path.ends_with("/..") ||
               (path.size() > 1 && path.ends_with('/'));
    };
    std::string normalised;
    std::string_view path = executablePath;
    if (needsNormalising(path)) {
        normalised = std::filesystem::path(executablePath).lexically_normal().string();
        path = normalised;
    }
    if (const auto found = m_byPath.find(path); found != m_byPath.end())
        return m_applications[found->second];
    // An entry that runs a program by name ("Exec=gimp %U") matches the program of that name on the search path;
    // only the usual program folders count, so that a same-named tool elsewhere is not taken for the application.
    const std::size_t slash = path.rfind('/');
    const std::string_view folder = slash == 0 ? std::string_view("/") : path.substr(0, slash);
    const std::string_view file = path.substr(slash + 1);
    static const std::string_view kProgramFolders[] = {"/usr/bin", "/bin", "/usr/local/bin", "/usr/games",
                                                       "/usr/local/games"};
    bool onSearchPath = false;
    for (const std::string_view candidate : kProgramFolders)
        onSearchPath = onSearchPath || folder == candidate;
    if (!onSearchPath)
        return std::nullopt;
    const auto found = m_byBareName.find(file);
    if (found == m_byBareName.end())
        return std::nullopt;
    return m_applications[found->second];
}

} // namespace ZazovoruVoda
