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
    const std::filesystem::path path(executablePath);
    if (const auto found = m_byPath.find(path.lexically_normal().string()); found != m_byPath.end())
        return m_applications[found->second];
    // An entry that runs a program by name ("Exec=gimp %U") matches the program of that name on the search path;
    // only the usual program folders count, so that a same-named tool elsewhere is not taken for the application.
    const std::string folder = path.parent_path().string();
    static const std::string_view kProgramFolders[] = {"/usr/bin", "/bin", "/usr/local/bin", "/usr/games",
                                                       "/usr/local/games"};
    bool onSearchPath = false;
    for (const std::string_view candidate : kProgramFolders)
        onSearchPath = onSearchPath || folder == candidate;
    if (!onSearchPath)
        return std::nullopt;
    const auto found = m_byBareName.find(path.filename().string());
    if (found == m_byBareName.end())
        return std::nullopt;
    return m_applications[found->second];
}

} // namespace ZazovoruVoda
